#!/usr/bin/env bash
# Engine code above src/platform/ speaks only the platform interfaces: no SDL, no third-party
# library and no OS header may be included there.
set -u
root=$1
forbidden='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(SDL|png|zlib|ft2build|freetype|fontconfig|fluidsynth|sndfile|libav|libsw|gif_lib|jpeglib|dlfcn|unistd|fcntl|iconv|dirent|pthread|poll|termios|signal\.h|sys/|alsa|X11|windows)'
hits=$(grep -rnE "$forbidden" "$root/src" --include='*.h' --include='*.cpp' --include='*.inc' |
  grep -v "^$root/src/platform/")
if [ -n "$hits" ]; then
  echo "platform or library headers included outside src/platform/:"
  echo "$hits"
  exit 1
fi
echo "include rule holds"
