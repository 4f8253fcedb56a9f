#!/bin/sh
# tsumugi beside ONScripter as whole processes in one Xvfb: exec -> first non-black pixel on the
# screen, resident memory and CPU in a click wait, and CPU while text appears at a character
# every 100 ms. Each engine plays a minimal game of its own that the script writes: a white
# screen and one click wait, and six lines of 25 characters at 100 ms a character. Runs are
# interleaved; the medians and the ratios tsumugi / ONScripter are printed.
#   bench/compare.sh [ENGINE] [RUNS]       (ENGINE: build/release/tsumugi, RUNS: 5)
# ONScripter is measured when it is installed (Debian: apt-get install onscripter); otherwise
# only tsumugi's figures are printed. Needs Xvfb (package xvfb), python3, libX11 and a Japanese
# TrueType font found by fc-match (fonts-ipafont-gothic) for ONScripter's default.ttf.
# A manual benchmark: it takes about a minute per run of both engines.
set -eu
engine=$(realpath "${1:-build/release/tsumugi}")
runs=${2:-5}
onscripter=$(command -v onscripter || ls /usr/games/onscripter 2>/dev/null || true)
work=$(mktemp -d /tmp/tsumugi_compare.XXXXXX)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# A display of our own with a black root window (-br), so that any non-black pixel is a game's.
display=
for n in $(seq 91 120); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  display=$n
  break
done
[ -n "$display" ] || { echo "no free X display number" >&2; exit 1; }
Xvfb ":$display" -screen 0 800x600x24 -br -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.05
done
export DISPLAY=":$display"
export SDL_AUDIODRIVER=dummy
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

font=$(fc-match -f '%{file}' 'sans:lang=ja' 2>/dev/null || true)

python3 - "$work" "$engine" "$onscripter" "$font" "$runs" <<'PY'
import ctypes, os, shutil, statistics, subprocess, sys, time

work, engine, onscripter, font, runs = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])
kana = "".join(chr(c) for c in range(0x3042, 0x3042 + 75))  # あ… : 25 characters a line
lines = [kana[i % 3 * 25:i % 3 * 25 + 25] for i in range(6)]

def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, "wb").write(text.replace("\n", "\r\n").encode("cp932"))

# tsumugi: a settings file beside the scenario folder; grey background and the message window shown.
def tsumugi_game(name, start):
    root = os.path.join(work, "tsumugi_" + name)
    write(os.path.join(root, "game.ini"),
          "[Scenario]\nPath=data\nExtension=.txt\n[Data]\nPath=data\n[Save]\nPath=save\n"
          "[Settings]\nStyle=Window\n")
    write(os.path.join(root, "data", "config.txt"), ".bgc #808080\n")
    write(os.path.join(root, "data", "start.txt"), ".tsw\n" + start)
    os.makedirs(os.path.join(root, "save"), exist_ok=True)
    return [engine, os.path.join(root, "game.ini")]

def onscripter_game(name, start):
    root = os.path.join(work, "ons_" + name)
    write(os.path.join(root, "0.txt"), "*define\ngame\n*start\nbg white,1\n" + start)
    shutil.copy(font, os.path.join(root, "default.ttf"))
    return [onscripter, "--window", "-r", root]

games = {"tsumugi": {"click": tsumugi_game("click", "\u3042\\c\n.end\n"),
                     "text": tsumugi_game("text", ".tsp 100 100\n" + "\n".join(lines) + "\\c\n.end\n")}}
if onscripter and font:
    games["ONScripter"] = {"click": onscripter_game("click", "\u3042@\nend\n"),
                           "text": onscripter_game("text", "!s100\n" + "\n".join(lines) + "@\nend\n")}

# The screen through Xlib: any non-black pixel of the root window.
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
dpy = x11.XOpenDisplay(None)
root = x11.XDefaultRootWindow(dpy)

class XImageHead(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int)]

def screen_lit():
    # Planes 0xFFFFFF only, so that padding bits read as zero; ZPixmap = 2.
    image = x11.XGetImage(dpy, root, 0, 0, 800, 600, 0xFFFFFF, 2)
    if not image:
        return False
    head = XImageHead.from_address(image)
    data = ctypes.string_at(head.data, head.height * head.bytes_per_line)
    x11.XFree(head.data)
    x11.XFree(image)
    return data.count(0) != len(data)

def ticks(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime

def rss_mib(pid):
    for line in open("/proc/%d/status" % pid):
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / 1024.0
    return 0.0

hz = os.sysconf("SC_CLK_TCK")

def cpu_percent(pid, seconds):
    start_ticks, start = ticks(pid), time.monotonic()
    time.sleep(seconds)
    return 100.0 * (ticks(pid) - start_ticks) / hz / (time.monotonic() - start)

def wait_black():
    for _ in range(400):
        if not screen_lit():
            return
        time.sleep(0.01)

def launch(command):
    wait_black()
    start = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    first = None
    while time.monotonic() - start < 10 and process.poll() is None:
        if screen_lit():
            first = (time.monotonic() - start) * 1000.0
            break
    return process, first

def stop(process):
    process.terminate()
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()

results = {name: {"first": [], "rss": [], "wait": [], "text": []} for name in games}
for run in range(runs):
    for name, game in games.items():
        process, first = launch(game["click"])
        if first is not None and process.poll() is None:
            time.sleep(2)
            results[name]["first"].append(first)
            results[name]["rss"].append(rss_mib(process.pid))
            results[name]["wait"].append(cpu_percent(process.pid, 10))
        stop(process)
        process, first = launch(game["text"])
        if first is not None and process.poll() is None:
            time.sleep(1)
            results[name]["text"].append(cpu_percent(process.pid, 10))
        stop(process)
    print("run %d of %d done (load %s)" % (run + 1, runs, open("/proc/loadavg").read().split()[0]),
          file=sys.stderr)

rows = [("exec -> first non-black pixel", "first", "ms"), ("RSS in a click wait", "rss", "MiB"),
        ("CPU in a click wait", "wait", "%"), ("CPU while text appears (100 ms)", "text", "%")]
names = list(games)
print("%-34s" % "median of %d runs" % runs + "".join("%14s" % n for n in names) +
      ("%10s" % "ratio" if len(names) > 1 else ""))
for label, key, unit in rows:
    medians = [statistics.median(results[n][key]) if results[n][key] else float("nan") for n in names]
    line = "%-34s" % (label + " (" + unit + ")") + "".join("%14.2f" % m for m in medians)
    if len(names) > 1:
        line += "%10.2f" % (medians[0] / medians[1] if medians[1] else float("nan"))
    print(line)
if len(names) == 1:
    print("(ONScripter not measured: install the onscripter package and a Japanese font)")
PY
