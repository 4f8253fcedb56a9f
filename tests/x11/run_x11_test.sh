#!/usr/bin/env bash
# The real SDL backend end to end, under Xvfb with a small window manager: the window's class,
# icon, size and picture at --scale 2 with the game's own cursor file, real pointer and key events
# sent by xdotool, .mcm moving the real pointer, full screen by F4 and Alt+Enter (letterboxed
# picture), the single-instance check, and a --record of the session that replays headless to
# the same variables.
#   run_x11_test.sh ENGINE GAME    exit 0 passed, 1 failed, 77 skipped (no X server or tools)
set -u

if [ "${1:-}" != "--inside" ]; then
  engine=$(realpath "$1")
  game=$(realpath "$2")
  for tool in Xvfb xauth xdotool xwininfo xprop import compare convert evilwm; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed (scripts/setup installs it)"
      exit 77
    fi
  done
  work=$(mktemp -d)
  xvfb_pid=
  trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
  # The server picks a display number that is free both as a lock file and as a socket
  # (-displayfd). xvfb-run -a looks at lock files only, so where another container shares the
  # network namespace a client can reach that container's server through the abstract socket
  # and be refused. The cookie is a wildcard entry, as the number is known only once the server
  # runs; the server takes every cookie of its file whatever the display.
  cookie=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
  touch "$work/xauthority"
  echo "ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 $cookie" |
    xauth -f "$work/xauthority" nmerge - || { echo "SKIP: xauth could not write a cookie"; exit 77; }
  Xvfb -displayfd 3 -screen 0 1600x1100x24 -nolisten tcp -auth "$work/xauthority" \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 400); do
    grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  if ! grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null; then
    echo "SKIP: no X server could be started: $(cat "$work/xvfb.log")"
    exit 77
  fi
  DISPLAY=":$(cat "$work/display")" XAUTHORITY="$work/xauthority" \
    bash "$0" --inside "$engine" "$game" "$work" >"$work/log" 2>&1
  status=$?
  cat "$work/log"
  exit $status
fi

engine=$2
game=$3
work=$4
caption_game=$(dirname "$game")/caption_game
# A lock folder of the test's own, so that a game being played on this machine is not met.
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# And player folders of its own: seen lines, settings and screenshots stay in the test.
export XDG_DATA_HOME="$work/player/data" XDG_CONFIG_HOME="$work/player/config"
export XDG_PICTURES_DIR="$work/player/pictures"

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# wait_for DESCRIPTION COMMAND...: retries the command for up to thirty seconds (a loaded
# machine can take that long to map a window).
wait_for() {
  local what=$1
  shift
  for _ in $(seq 1 600); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.05
  done
  fail "timed out waiting for $what"
  return 1
}

# Every client below reaches this server: a refusal here is the server's, not the engine's.
wait_for "the X server to answer a client" xwininfo -root || exit 1

# The picture the window must show, from the headless backend, scaled as the window shows it.
"$engine" --headless --until 300 --snapshot "200:$work/expected.png" "$game" 2>"$work/headless.err" ||
  fail "headless run failed: $(cat "$work/headless.err")"
convert "$work/expected.png" -filter point -resize 200% "$work/expected_window.png"
convert "$work/expected_window.png" -background black -gravity center -extent 1600x1100 \
  "$work/expected_full.png"

same_picture() {  # same_picture SHOT EXPECTED: pixel for pixel
  local diff
  diff=$(compare -metric AE "$1" "$2" null: 2>&1)
  [ "$diff" = "0" ] || { echo "$(basename "$1"): $diff pixels differ"; return 1; }
}

title_is() { [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]; }
width_is() { xwininfo -id "$window" | grep -q "Width: $1\$"; }

window=""
find_window() { window=$(xdotool search --classname '^tsumugi$' | head -1); [ -n "$window" ]; }
# Without a window manager a full-screen request changes nothing on the server, though SDL
# reports the desktop's size at once: the picture and the pointer must stay as in the window.
"$engine" --scale 2 "$game" 2>"$work/nowm.err" &
nowm_pid=$!
if wait_for "the window without a window manager" find_window; then
  wait_for "the first title without a window manager" bash -c "xdotool getwindowname $window | grep -q '^p-'"
  xdotool key F4
  sleep 0.5
  width_is 1280 || fail "the window changed size with no window manager: $(xwininfo -id "$window" | grep Width)"
  xdotool mousemove --window "$window" 201 101
  wait_for "the pointer at 100,50 after a full screen that did not happen" title_is "p-100-50"
  import -window "$window" "$work/nowm.png"
  same_picture "$work/nowm.png" "$work/expected_window.png" || fail "picture after a full screen that did not happen"
  xdotool key Escape
else
  kill "$nowm_pid" 2>/dev/null
fi
wait "$nowm_pid" || fail "engine without a window manager exited with $?: $(cat "$work/nowm.err")"

# The title in both the legacy and the EWMH property under a UTF-8 locale.
LC_ALL=C.UTF-8 "$engine" --scale 1 "$caption_game" 2>"$work/caption.err" &
caption_pid=$!
if wait_for "the captioned window" find_window; then
  wait_for "the Japanese title" title_is "紬の窓"
  for property in WM_NAME _NET_WM_NAME; do
    value=$(LC_ALL=C.UTF-8 xprop -id "$window" "$property")
    case "$value" in
      *'= "紬の窓"') ;;
      *) fail "$property does not hold the caption: $value" ;;
    esac
  done
  xdotool key Escape
else
  kill "$caption_pid" 2>/dev/null
fi
wait "$caption_pid" || fail "captioned engine exited with $?: $(cat "$work/caption.err")"

# Full screen needs a window manager: without one SDL reports the new size while the X server
# changes nothing. evilwm's default font is not in every font package; "fixed" is in xfonts-base.
evilwm -fn fixed >"$work/wm.log" 2>&1 &
wm_pid=$!
# The window manager is up when the root names a window of its own that exists. xprop exits 0
# even when the property is missing, so read the id from what it prints.
wm_running() {
  local id
  kill -0 "$wm_pid" 2>/dev/null || return 1
  id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-fA-F]*\).*/\1/p')
  [ -n "$id" ] && xwininfo -id "$id" >/dev/null 2>&1
}
if ! wait_for "the window manager" wm_running; then
  echo "FAIL: the window manager evilwm did not start: $(cat "$work/wm.log")"
  echo "(scripts/setup installs evilwm and the X core fonts of xfonts-base that it needs)"
  exit 1
fi

"$engine" --scale 2 --record "$work/session.txt" --dump-vars "$work/real.vars" "$game" \
  2>"$work/engine.err" &
engine_pid=$!

if ! wait_for "the window" find_window; then
  kill "$engine_pid" 2>/dev/null
  exit 1
fi

# The window class is the program's, whatever the caption, as the desktop file names it; the
# window has the icon; the client area is 640 x 480 times the scale.
xprop -id "$window" WM_CLASS | grep -q '"tsumugi", "tsumugi"' || fail "window class: $(xprop -id "$window" WM_CLASS)"
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (48 x 48)' ||
  fail "window icon: $(xprop -id "$window" _NET_WM_ICON | head -c 200)"
width_is 1280 || fail "window width: $(xwininfo -id "$window" | grep Width)"
xwininfo -id "$window" | grep -q "Height: 960$" || fail "window height"
wait_for "the game's first title" bash -c "xdotool getwindowname $window | grep -q '^p-'"
import -window "$window" "$work/window.png"
same_picture "$work/window.png" "$work/expected_window.png" || fail "window picture"

# The pointer in picture coordinates at twice the size.
xdotool mousemove --window "$window" 201 101
wait_for "the pointer at 100,50" title_is "p-100-50"
# At x = 600 the game moves the pointer itself, in 32 steps, to (10, 20).
xdotool mousemove --window "$window" 1201 101
wait_for ".mcm to reach 10,20" title_is "p-10-20"
eval "$(xdotool getmouselocation --shell)"
eval "$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print "left=" $4} /Absolute upper-left Y/ {print "top=" $4}')"
[ $((X - left)) -ge 20 ] && [ $((X - left)) -le 21 ] && [ $((Y - top)) -ge 40 ] &&
  [ $((Y - top)) -le 41 ] || fail "pointer after .mcm at $X,$Y, window at $left,$top"

# Real button and key events, as the recording saw them.
xdotool mousemove --window "$window" 401 301 click 1
xdotool key Return key space
wait_for "the click in the recording" grep -q "down left 200 150" "$work/session.txt"
wait_for "the keys in the recording" grep -q "keyup Space" "$work/session.txt"
for line in "up left 200 150" "keydown Return" "keyup Return" "keydown Space"; do
  grep -q "$line" "$work/session.txt" || fail "recording lacks: $line"
done

# F4: full screen, the picture scaled by 2 and centred with black bars; F4 again: a window.
xdotool key F4
wait_for "full screen" width_is 1600
sleep 0.3
import -window root "$work/full.png"
same_picture "$work/full.png" "$work/expected_full.png" || fail "full-screen picture"
xdotool key F4
wait_for "the window again" width_is 1280
xdotool key alt+Return
wait_for "full screen by Alt+Enter" width_is 1600
xdotool key alt+Return
wait_for "the window again after Alt+Enter" width_is 1280

# The player's comforts in the real window: Ctrl held, Tab, A, the wheel, the menu and a
# screenshot. The engine goes on, the picture lands in the pictures folder, and the recording
# has every key.
xdotool keydown ctrl
sleep 0.2
xdotool keyup ctrl key Tab key Tab key a key a
xdotool click 4 click 5
xdotool key F1
sleep 0.2
xdotool key Escape key Print
wait_for "a screenshot" bash -c "ls '$XDG_PICTURES_DIR'/tsumugi/*.png"
wait_for "the comfort keys in the recording" grep -q "keyup PrintScreen" "$work/session.txt"
for line in "keydown Ctrl" "keyup Ctrl" "keydown Tab" "keydown A" "wheel up" "wheel down" \
  "keydown F1"; do
  grep -q "$line" "$work/session.txt" || fail "recording lacks: $line"
done
find_window || fail "no window after the comforts"

# A second copy of the same game ends by itself and opens no window.
timeout 20 "$engine" "$game" 2>"$work/second.err"
second=$?
[ $second -eq 0 ] || fail "second copy exited with $second: $(cat "$work/second.err")"
count=$(xdotool search --classname '^tsumugi$' | wc -l)
[ "$count" -eq 1 ] || fail "$count windows after the second copy"

xdotool key Escape
wait "$engine_pid"
status=$?
[ $status -eq 0 ] || fail "engine exited with $status: $(cat "$work/engine.err")"

# The recorded session, replayed headless, ends the same way with the same variables.
head -2 "$work/session.txt" | grep -q "^0 seed [0-9]" || fail "recording does not start with its seed"
last=$(tail -1 "$work/session.txt" | cut -d' ' -f1)
"$engine" --headless --input "$work/session.txt" --until $((last + 1000)) \
  --dump-vars "$work/replay.vars" "$game" 2>"$work/replay.err" || fail "replay failed"
diff -u "$work/real.vars" "$work/replay.vars" || fail "replay ended with other variables"
grep -q "int moved 1" "$work/real.vars" || fail "the game did not move the pointer once"

if [ $failed -eq 0 ]; then
  echo "x11 test passed"
else
  echo "--- recording"; cat "$work/session.txt"
fi
exit $failed
