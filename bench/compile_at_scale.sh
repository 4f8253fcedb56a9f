#!/bin/sh
# tsumugi-tool compile as a whole process over generated scenario folders of 100 MB and 1 GB (or
# the sizes given, in MB), beside a plain read of the same files with cat. The files are read
# once beforehand, so both run from the page cache. The tool lints a game before compiling it;
# these folders pass it, as a game being shipped does. The folders live under /tmp and are
# removed.
#   bench/compile_at_scale.sh [TOOL] [MB...]
set -eu
tool=${1:-build/release/tsumugi-tool}
[ $# -gt 0 ] && shift
sizes=${*:-100 1000}
work=$(mktemp -d /tmp/tsumugi_compile_at_scale.XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM

# 48 different 512 KB files of Shift-JIS text, commands, labels and comments, as a game has.
python3 - "$work/seed" <<'PY'
import os, random, sys
random.seed(20240601)
os.makedirs(sys.argv[1])
def text(n):
    out = bytearray()
    for _ in range(n):
        k = random.randrange(100)
        if k < 50: out += bytes([0x82, random.randint(0x9F, 0xF1)])
        elif k < 80: out += bytes([random.randint(0x88, 0x98), random.choice([t for t in range(0x40, 0xFC) if t != 0x7F])])
        elif k < 92: out += bytes([0x83, random.choice([t for t in range(0x40, 0x97) if t != 0x7F])])
        else: out += bytes([0x81, random.choice([0x41, 0x42, 0x48, 0x49, 0x75, 0x76, 0x5B, 0x63])])
    return bytes(out)
for i in range(48):
    out, label, after = bytearray(), 0, 0
    while len(out) < 512 * 1024:
        k = random.randrange(100)
        if k < 62: out += text(random.randint(20, 60)) + (b"\\c" if k % 4 == 0 else b"")
        elif k < 72: out += b'.pic screen bg%d.png 1 %d' % (random.randint(1, 9), random.randint(0, 255))
        elif k < 80: out += b'.txt space pos %d %d' % (random.randint(0, 600), random.randint(0, 400))
        elif k < 86: out += b"\t.let count = count + %d" % random.randint(1, 9)
        elif k < 89: out += b":scene%d" % label; label += 1
        elif k < 93: out += b"# " + text(random.randint(5, 20))
        elif k < 96 and label > 0:
            out += b".jmp :scene%d\r\n:after%d" % (random.randrange(label), after); after += 1
        out += b"\r\n"
    open(os.path.join(sys.argv[1], "s%d.txt" % i), "wb").write(out)
PY

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
for mb in $sizes; do
  game="$work/game$mb"
  mkdir -p "$game/data"
  # What the scenes name: the variable, the pictures and a start.
  printf '.int count\r\n' > "$game/data/config.txt"
  printf '.end\r\n' > "$game/data/start.txt"
  for n in 1 2 3 4 5 6 7 8 9; do cp games/demo/data/sky.png "$game/data/bg$n.png"; done
  i=0
  while [ $((i * 512 / 1024)) -lt "$mb" ]; do
    mkdir -p "$game/data/part$((i % 16))"
    cp "$work/seed/s$((i % 48)).txt" "$game/data/part$((i % 16))/scene$i.txt"
    i=$((i + 1))
  done
  bytes=$(cat "$game"/data/*/*.txt | wc -c)
  for run in 1 2 3 4 5; do
    /usr/bin/time -f "%e %U %S %M" -o "$work/read.$run" sh -c "cat '$game'/data/*/*.txt > /dev/null"
    /usr/bin/time -f "%e %U %S %M" -o "$work/compile.$run" \
      "$tool" compile "$game" "$work/out.scn" > /dev/null 2>&1
    rm -f "$work/out.scn"
  done
  for what in read compile; do
    wall=$(cat "$work/$what".* | awk '{print $1}' | median)
    user=$(cat "$work/$what".* | awk '{print $2}' | median)
    sys=$(cat "$work/$what".* | awk '{print $3}' | median)
    rss=$(cat "$work/$what".* | awk '{print $4}' | median)
    awk -v w="$wall" -v u="$user" -v s="$sys" -v r="$rss" -v b="$bytes" -v mb="$mb" -v what="$what" \
      'BEGIN { printf "%5d MB %-8s %7.3f s (user %.2f, sys %.2f)  %7.0f MB/s  peak RSS %.0f MiB\n",
               mb, what, w, u, s, b / w / 1e6, r / 1024 }'
  done
  rm -rf "$game"
done
