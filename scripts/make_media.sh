#!/usr/bin/env bash
# Makes the small media files of the tests and the demo with ffmpeg, each a few kilobytes:
#   make_media.sh OUT_DIR          the test files:
#   tone.mp3     1.2 s, 440 Hz, MP3 at 8 kHz
#   track02.ogg  0.6 s, Ogg Vorbis      track03.wav  0.4 s, 8-bit PCM   (CD tracks; no track01)
#   click.wav    0.3 s, 8-bit PCM       (a sound effect)
#   movie.avi    0.6 s, 64 x 48 at 10 fps, Microsoft Video 1: 0.3 s red then 0.3 s blue, with
#                8-bit PCM sound
#   make_media.sh demo GAME_DIR    the demo game's: data/piece.mp3 (a 3 s arpeggio),
#                cd/track02.ogg (a fading chord), data/chime.wav (a falling chirp) and
#                data/opening.avi (1.5 s of a test picture with a rising tone)
set -eu
ff() { ffmpeg -hide_banner -loglevel error -y -bitexact "$@"; }
if [ "${1:-}" = demo ]; then
  game=${2:?usage: make_media.sh demo GAME_DIR}
  mkdir -p "$game/data" "$game/cd"
  ff -f lavfi -i "aevalsrc='0.3*sin(2*PI*t*(440+220*floor(mod(t*4\,4))))*exp(-3*mod(t\,0.25))':s=22050:d=3" \
    -ac 1 -c:a libmp3lame -b:a 24k "$game/data/piece.mp3"
  ff -f lavfi -i "aevalsrc='0.2*(sin(2*PI*262*t)+sin(2*PI*330*t)+sin(2*PI*392*t))*exp(-0.7*t)':s=16000:d=3" \
    -ac 1 -c:a libvorbis -q:a 0 "$game/cd/track02.ogg"
  ff -f lavfi -i "aevalsrc='0.5*sin(2*PI*t*(1200-2000*t))*exp(-12*t)':s=22050:d=0.3" \
    -ac 1 -c:a pcm_u8 "$game/data/chime.wav"
  ff -f lavfi -i "testsrc2=s=80x60:r=10:d=1.5" \
    -f lavfi -i "aevalsrc='0.3*sin(2*PI*(300+200*t)*t)':s=8000:d=1.5" -map 0:v -map 1:a \
    -c:v msvideo1 -c:a pcm_u8 -ac 1 "$game/data/opening.avi"
  exit 0
fi
out=${1:?usage: make_media.sh OUT_DIR | demo GAME_DIR}
mkdir -p "$out"
ff -f lavfi -i "sine=frequency=440:sample_rate=8000:duration=1.2" -ac 1 -c:a libmp3lame -b:a 8k \
  "$out/tone.mp3"
ff -f lavfi -i "sine=frequency=660:sample_rate=8000:duration=0.6" -ac 1 -c:a libvorbis \
  "$out/track02.ogg"
ff -f lavfi -i "sine=frequency=550:sample_rate=8000:duration=0.4" -ac 1 -c:a pcm_u8 \
  "$out/track03.wav"
ff -f lavfi -i "sine=frequency=880:sample_rate=8000:duration=0.3" -ac 1 -c:a pcm_u8 \
  "$out/click.wav"
ff -f lavfi -i "color=c=red:s=64x48:r=10:d=0.3" -f lavfi -i "color=c=blue:s=64x48:r=10:d=0.3" \
  -f lavfi -i "sine=frequency=330:sample_rate=8000:duration=0.6" \
  -filter_complex "[0:v][1:v]concat=n=2:v=1:a=0[v]" -map "[v]" -map 2:a \
  -c:v msvideo1 -c:a pcm_u8 -ac 1 "$out/movie.avi"
