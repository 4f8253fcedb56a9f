#!/usr/bin/env bash
# The Debian package, from the build tree's programs: built by cpack, unpacked with dpkg -x into
# a scratch root, and played from there as an installed copy would be.
#   run_package_test.sh BUILD_DIR    exit 0 passed, 1 failed, 77 skipped (no dpkg-deb)
set -u
build=$(realpath "$1")
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (scripts/setup installs it)"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The player's own folders (seen lines, settings) are the test's, never the user's.
export XDG_DATA_HOME="$work/player/data" XDG_CONFIG_HOME="$work/player/config"
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

if ! cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi
deb=$(ls "$work"/out/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libfluidsynth; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
# Reading aloud is optional: speech-dispatcher's library is opened at run time, never required.
grep -q speechd <<<"$depends" && fail "Depends names speech-dispatcher: $depends"
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/tsumugi ./usr/bin/tsumugi-tool ./usr/share/tsumugi/games/demo/demo.ini \
  ./usr/share/applications/tsumugi.desktop ./usr/share/icons/hicolor/scalable/apps/tsumugi.svg \
  ./usr/share/icons/hicolor/48x48/apps/tsumugi.png ./usr/share/icons/hicolor/256x256/apps/tsumugi.png \
  ./usr/share/man/man6/tsumugi.6 ./usr/share/man/man1/tsumugi-tool.1 \
  ./usr/lib/tsumugi/tsumugi-sndfile.so ./usr/lib/tsumugi/tsumugi-ffmpeg.so \
  ./usr/lib/tsumugi/tsumugi-fluidsynth.so ./usr/lib/tsumugi/tsumugi-alsa.so \
  ./usr/lib/tsumugi/tsumugi-speechd.so; do
  grep -q " $file\$" <<<"$contents" || fail "the package lacks $file"
done

root="$work/root"
dpkg -x "$deb" "$root"
grep -q '^StartupWMClass=tsumugi$' "$root/usr/share/applications/tsumugi.desktop" ||
  fail "the desktop file does not name the window class"

version=$("$root/usr/bin/tsumugi" --version) || fail "installed tsumugi --version exited with $?"
[[ $version == "tsumugi "[0-9]* ]] || fail "installed tsumugi --version said: $version"
"$root/usr/bin/tsumugi-tool" --version >/dev/null || fail "installed tsumugi-tool --version"

# Without GAME the installed program plays the installed demo, found beside it: from the
# scratch root no source tree is above it, and the working directory holds no games/demo.
(cd "$work" && "$root/usr/bin/tsumugi" --headless --until 2000 \
  --dump-vars "$work/vars" >"$work/out.txt" 2>"$work/err.txt")
status=$?
[ $status -eq 0 ] || fail "the installed demo exited with $status: $(cat "$work/err.txt")"
[ -s "$work/vars" ] || fail "the installed demo left no variables"
# A game with sounds plays them through the installed sound-file module, found from the
# program's place; without its modules the program still plays, saying once what it lacks.
sound_game=$(realpath "$(dirname "$0")/../games/mci/game")
(cd "$work" && "$root/usr/bin/tsumugi" --headless --until 5000 "$sound_game" >/dev/null \
  2>"$work/err.txt") || fail "the sound game exited with $?: $(cat "$work/err.txt")"
grep -q 'tsumugi-.*\.so' "$work/err.txt" && fail "the installed program missed a module: $(cat "$work/err.txt")"
rm -r "$root/usr/lib/tsumugi"
(cd "$work" && "$root/usr/bin/tsumugi" --headless --until 5000 "$sound_game" >/dev/null \
  2>"$work/err.txt") || fail "the sound game without modules exited with $?: $(cat "$work/err.txt")"
[ "$(grep -c 'tsumugi-sndfile.so' "$work/err.txt")" = 1 ] ||
  fail "without its modules the program did not warn once: $(cat "$work/err.txt")"
# --speak without the speech module: one warning, and the game plays on.
page_game=$(realpath "$(dirname "$0")/../games/comfort_replay/game")
(cd "$work" && "$root/usr/bin/tsumugi" --headless --speak --until 3000 "$page_game" >/dev/null \
  2>"$work/err.txt") || fail "the speaking game without modules exited with $?: $(cat "$work/err.txt")"
[ "$(grep -c 'read aloud' "$work/err.txt")" = 1 ] && grep -q 'tsumugi-speechd.so' "$work/err.txt" ||
  fail "without its speech module the program did not warn once: $(cat "$work/err.txt")"

[ $failed -eq 0 ] && echo "package test passed"
exit $failed
