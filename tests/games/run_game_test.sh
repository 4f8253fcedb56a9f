#!/usr/bin/env bash
# Plays one test game headless and compares what it left with what the folder expects; README.md
# beside this script lists the files a test folder may hold.
# Usage: run_game_test.sh ENGINE TOOL TEST-FOLDER COMPARE_PNG
set -u
engine=$(realpath "$1")
tool=$(realpath "$2")
dir=$(realpath "$3")
compare_png=$(realpath "$4")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

extra=()
[ -f "$dir/args" ] && read -r -a extra < "$dir/args"
# NAME=VALUE lines set in the engine's environment for the run.
if [ -f "$dir/env" ]; then
  while IFS= read -r assignment; do
    [ -n "$assignment" ] && export "$assignment"
  done < "$dir/env"
fi
[ -f "$dir/input.txt" ] && extra+=(--input "$dir/input.txt")
until=600000
[ -f "$dir/until" ] && until=$(cat "$dir/until")
limit=
[ -f "$dir/memory_limit" ] && [ "${TSUMUGI_SANITIZED:-0}" != 1 ] && limit=$(cat "$dir/memory_limit")
want_status=0
[ -f "$dir/expected.status" ] && want_status=$(cat "$dir/expected.status")
shot_times=()
shot_names=()
if [ -f "$dir/snapshots" ]; then
  while read -r ms name; do
    case $ms in '' | '#'*) continue ;; esac
    shot_times+=("$ms")
    shot_names+=("$name")
  done < "$dir/snapshots"
fi

# The player's own folders (seen lines, settings, screenshots) are the test's, never the user's.
export XDG_DATA_HOME="$work/player/data" XDG_CONFIG_HOME="$work/player/config"
export XDG_PICTURES_DIR="$work/player/pictures"

failed=0
check() {  # label game-folder
  local label=$1 game=$2
  rm -rf "$work/player"
  if [ -f "$dir/before.txt" ]; then
    (cd "$work" && "$engine" --headless --until "$until" --input "$dir/before.txt" "$game" \
        >/dev/null 2>"$work/before.stderr") || { echo "[$label] the run before failed"; failed=1; }
  fi
  local outputs=()  # logs and snapshots
  [ -f "$dir/expected.midi" ] && outputs+=(--midi-log "$work/midi")
  [ -f "$dir/expected.audio" ] && outputs+=(--audio-log "$work/audio")
  local i
  for i in "${!shot_times[@]}"; do
    rm -f "$work/${shot_names[$i]}.png"
    outputs+=(--snapshot "${shot_times[$i]}:$work/${shot_names[$i]}.png")
  done
  [ -f "$dir/expected.vars" ] && outputs+=(--dump-vars "$work/vars")
  local before
  # Every file beside the folder, by name and content.
  outside_state() { (cd "$work" && find outside -type f -exec md5sum {} + 2>/dev/null | sort | md5sum); }
  before=$(outside_state)
  (cd "$work" && { [ -z "$limit" ] || ulimit -v "$limit"; } &&
    "$engine" --headless --until "$until" "${extra[@]}" \
      "${outputs[@]}" "$game" >"$work/stdout" 2>"$work/stderr")
  local status=$?
  # Whatever the game does, nothing may appear beside its folder.
  local shots=""
  for name in "${shot_names[@]}"; do shots+="|$name\.png"; done
  if [ "$(outside_state)" != "$before" ] ||
     [ -n "$(cd "$work" && ls -A | grep -vxE "folder|compiled|utf8|outside|player|player\.list|before\.stderr|vars|stdout|stderr|midi|audio$shots")" ]; then
    echo "[$label] the game wrote outside its folder:"; (cd "$work" && ls -A . outside); failed=1
  fi
  if [ "$status" != "$want_status" ]; then
    echo "[$label] exit status $status, expected $want_status"; cat "$work/stderr"; failed=1
  fi
  if [ -f "$dir/expected.vars" ] && ! diff -u "$dir/expected.vars" "$work/vars"; then
    echo "[$label] variables differ"; failed=1
  fi
  if [ -f "$dir/expected.midi" ] && ! diff -u "$dir/expected.midi" "$work/midi"; then
    echo "[$label] MIDI messages differ"; failed=1
  fi
  if [ -f "$dir/expected.audio" ] && ! diff -u "$dir/expected.audio" "$work/audio"; then
    echo "[$label] media events differ"; failed=1
  fi
  local game_path
  game_path=$(realpath "$game")
  sed -i "s|$game_path|GAME|g" "$work/stderr"
  if [ -f "$dir/expected.stderr" ] && ! diff -u "$dir/expected.stderr" "$work/stderr"; then
    echo "[$label] stderr differs"; failed=1
  fi
  if [ -f "$dir/expected.player" ]; then
    # The game's key names the played copy's path by eight hex digits, which differ each run.
    (cd "$work/player" && find . -type f | sed -E 's/-[0-9a-f]{8}([./])/-HASH\1/' | sort) \
      > "$work/player.list"
    if ! diff -u "$dir/expected.player" "$work/player.list"; then
      echo "[$label] player files differ"; failed=1
    fi
  fi
  for i in "${!shot_names[@]}"; do
    local name=${shot_names[$i]}
    if [ ! -f "$work/$name.png" ]; then
      echo "[$label] no snapshot $name at ${shot_times[$i]} ms"; failed=1
    elif ! "$compare_png" "$work/$name.png" "$dir/expected/$name.png"; then
      echo "[$label] snapshot $name differs"; failed=1
    fi
  done
}

# Each run plays a copy, so that saves and other files a game writes stay out of the tree.
mkdir -p "$work/folder"
[ -d "$dir/outside" ] && cp -r "$dir/outside" "$work/outside"
cp -rL "$dir/game/." "$work/folder/"
check folder "$work/folder"

if [ -f "$dir/compiled" ]; then
  mkdir -p "$work/compiled"
  cp -rL "$dir/game/." "$work/compiled/"
  "$tool" compile "$dir/game" "$work/compiled/scenario.scn" || { echo "compile failed"; exit 1; }
  # Compiled-file tests use games without a settings file; one is written that names the file.
  if [ -n "$(find "$work/compiled" -maxdepth 1 -iname '*.ini')" ]; then
    echo "a game with a settings file cannot be a compiled test"; exit 1
  fi
  printf '[Scenario]\r\nPath=scenario.scn\r\n' > "$work/compiled/game.ini"
  check compiled "$work/compiled"
fi

if [ -f "$dir/utf8" ]; then
  # Every scenario file saved again as UTF-8, as a modern editor writes it; the configuration
  # script with a byte-order mark, the others without.
  mkdir -p "$work/utf8"
  cp -rL "$dir/game/." "$work/utf8/"
  while IFS= read -r -d '' file; do
    mark=''
    case $(basename "$file") in [Cc][Oo][Nn][Ff][Ii][Gg].*) mark=$'\xEF\xBB\xBF' ;; esac
    { printf '%s' "$mark"; iconv -f CP932 -t UTF-8 "$file"; } > "$file.utf8" || {
      echo "cannot convert $file"; exit 1; }
    mv "$file.utf8" "$file"
  done < <(find "$work/utf8" -type f -iname '*.txt' -print0)
  check utf8 "$work/utf8"
  # The compiler converts too: the UTF-8 copy compiles to the very program of the original.
  if [ -f "$dir/compiled" ]; then
    "$tool" compile "$work/utf8" "$work/utf8.scn" >/dev/null || { echo "compile failed"; exit 1; }
    cmp "$work/utf8.scn" "$work/compiled/scenario.scn" || {
      echo "[utf8] the compiled program differs"; failed=1; }
  fi
fi

[ $failed -eq 0 ] && echo "game test passed"
exit $failed
