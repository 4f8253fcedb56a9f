#!/bin/sh
# tsumugi-tool lint as a whole process over generated games of 20 MB and 100 MB of scenario (or
# the sizes given, in MB), the game bench_lint makes: text, pictures, variables, branches,
# choices and calls, all correct, so every check runs to its end. Each size is linted 5 times
# after a run that fills the page cache; the median is shown. The games live under /tmp and are
# removed.
#   bench/lint_at_scale.sh [TOOL] [MB...]
set -eu
tool=${1:-build/release/tsumugi-tool}
[ $# -gt 0 ] && shift
sizes=${*:-20 100}
work=$(mktemp -d /tmp/tsumugi_lint_at_scale.XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
for mb in $sizes; do
  game="$work/game$mb"
  python3 - "$game" "$mb" <<'PY'
import os, sys
game, megabytes = sys.argv[1], int(sys.argv[2])
pictures, files = 50, megabytes * 5
os.makedirs(os.path.join(game, "data"))
def write(path, data):
    with open(os.path.join(game, path), "wb") as f: f.write(data)
write("data/config.txt", b".int a n flag[1000]\n.str name\n")
write("data/start.txt", b".let n = 1\n.jmp ch0:scene0\n")
write("data/common.txt", b":hook\n.wat 10\n.sub exit\n")
for i in range(pictures): write("data/bg%d.bmp" % i, b"")
def scene(file, n):
    return (":scene%d\n.pic screen bg%d 0 0 0 0 0 0 0\n.let a = a + %d * 2\n"
            ".let flag[n] = [flag[a]] + 1\n"
            "　[name]は静かに窓の外を見ていた。雨はまだ止みそうにない。\\c\n"
            "　遠くで鐘が鳴っている。いつもと同じ午後、いつもと同じ音だった。\n"
            "　「[name]さん、もう帰りますか？」と、誰かが声をかけた。\\t\n"
            "　街の灯りがひとつ、またひとつと点っていく。今日も一日が終わる。\n"
            ".cas a %% 3\n.== 0\n.wat 100\n.skp\n.== 1\n.sub common:hook\n.skp\n.els\n"
            ".wat 200\n.skp\n.\n.slt add 先へ進む :scene%d\n.slt add 戻る ch%d:scene0\n"
            ".slt exec\n") % (n, (file * 7 + n) % pictures, n, n + 1, (file + 1) % files)
for file in range(files):
    text, n = bytearray(), 0
    while len(text) < 200 * 1024:
        text += scene(file, n).encode("cp932"); n += 1
    text += b":scene%d\n.jmp start\n" % n
    write("data/ch%d.txt" % file, bytes(text))
PY
  bytes=$(cat "$game"/data/*.txt | wc -c)
  "$tool" lint "$game" > /dev/null
  for run in 1 2 3 4 5; do
    /usr/bin/time -f "%e %U %S %M" -o "$work/lint.$run" "$tool" lint "$game" > /dev/null
  done
  wall=$(cat "$work"/lint.* | awk '{print $1}' | median)
  user=$(cat "$work"/lint.* | awk '{print $2}' | median)
  sys=$(cat "$work"/lint.* | awk '{print $3}' | median)
  rss=$(cat "$work"/lint.* | awk '{print $4}' | median)
  awk -v w="$wall" -v u="$user" -v s="$sys" -v r="$rss" -v b="$bytes" -v mb="$mb" \
    'BEGIN { printf "%5d MB lint %7.3f s (user %.2f, sys %.2f)  %7.0f MB/s  peak RSS %.0f MiB\n",
             mb, w, u, s, b / w / 1e6, r / 1024 }'
  rm -rf "$game" "$work"/lint.*
done
