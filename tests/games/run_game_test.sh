#!/usr/bin/env bash
# Plays one test game headless and compares what it left with what the folder expects.
#   game/            the game folder (Shift-JIS scenario files under game/data/ by default)
#   args             extra command-line options, one line (optional)
#   input.txt        an --input script (optional)
#   until            game time to stop at in ms (default 600000)
#   expected.vars    the --dump-vars output, exactly (optional)
#   expected.stderr  the stderr lines, exactly (optional; UTF-8)
#   expected.status  exit status (default 0)
#   expected.midi    the --midi-log output, exactly (optional)
#   expected.audio   the --audio-log output, exactly (optional)
#   compiled         when present, the game is also played from `tsumugi-tool compile` output
#                    (a written settings file pointing at it) and must give the same results;
#                    such a game has no settings file of its own
#   outside/         files put beside the game folder, for games that try to reach out of it
#   memory_limit     the engine's address space in KiB (ulimit -v; not under the sanitizers)
#   timeout          seconds CTest gives the test (default 60); slow: labelled slow
# Whatever the game does, nothing may be written beside its folder.
set -u
engine=$(realpath "$1")
tool=$(realpath "$2")
dir=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

extra=()
[ -f "$dir/args" ] && read -r -a extra < "$dir/args"
[ -f "$dir/input.txt" ] && extra+=(--input "$dir/input.txt")
until=600000
[ -f "$dir/until" ] && until=$(cat "$dir/until")
limit=
[ -f "$dir/memory_limit" ] && [ "${TSUMUGI_SANITIZED:-0}" != 1 ] && limit=$(cat "$dir/memory_limit")
want_status=0
[ -f "$dir/expected.status" ] && want_status=$(cat "$dir/expected.status")

failed=0
check() {  # label game-folder
  local label=$1 game=$2
  local logs=()
  [ -f "$dir/expected.midi" ] && logs+=(--midi-log "$work/midi")
  [ -f "$dir/expected.audio" ] && logs+=(--audio-log "$work/audio")
  local before
  before=$(cd "$work" && ls -A outside 2>/dev/null | sort | md5sum)
  [ -f "$dir/expected.vars" ] && logs+=(--dump-vars "$work/vars")
  (cd "$work" && { [ -z "$limit" ] || ulimit -v "$limit"; } &&
    "$engine" --headless --until "$until" "${extra[@]}" \
      "${logs[@]}" "$game" >"$work/stdout" 2>"$work/stderr")
  local status=$?
  if [ "$status" != "$want_status" ]; then
    echo "[$label] exit status $status, expected $want_status"; cat "$work/stderr"; failed=1
  fi
  if [ "$(cd "$work" && ls -A outside 2>/dev/null | sort | md5sum)" != "$before" ] ||
     [ -n "$(cd "$work" && ls -A | grep -vxE 'folder|compiled|outside|vars|stdout|stderr|midi|audio')" ]; then
    echo "[$label] the game wrote outside its folder:"; (cd "$work" && ls -A . outside); failed=1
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
  if [ -f "$dir/expected.stderr" ] && ! diff -u "$dir/expected.stderr" "$work/stderr"; then
    echo "[$label] stderr differs"; failed=1
  fi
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

[ $failed -eq 0 ] && echo "game test passed"
exit $failed
