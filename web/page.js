// The page around the engine: it puts a game folder into the engine's in-memory file system —
// dropped or picked as a folder or a .zip, or the bundled demo when nothing is chosen — shows
// the loading's progress, and turns the engine's message boxes into the page's dialogs.
// Query options: ?game=demo plays the demo at once; ?zip=URL or ?manifest=URL (a files.json
// listing the folder's files beside it) play another game; &virtual-clock is the test mode.
"use strict";

const params = new URLSearchParams(location.search);
const canvas = document.getElementById("screen");
const startPanel = document.getElementById("start");
const progressPanel = document.getElementById("progress");
const DEMO_DELAY_S = 5;

const page = {
  messages: [],    // every message box, as the engine's stderr line has it
  ended: null,     // the exit status once the game is over
  persisting: 0,   // writes to IndexedDB still under way
  ready: false,    // the engine runs
};
window.tsumugiPage = page;

function progress(text, fraction) {
  startPanel.hidden = true;
  progressPanel.hidden = false;
  document.getElementById("progress-text").textContent = text;
  const bar = document.getElementById("progress-bar");
  if (fraction === undefined) bar.removeAttribute("value"); else bar.value = fraction;
}

var Module = {
  canvas,
  audio: tsumugiAudio,
  movies: tsumugiMovies,
  noInitialRun: true,
  print: (line) => console.log(line),
  printErr: (line) => {
    console.warn(line);
    if (line.startsWith("message: ") || line.startsWith("script error: ")) page.messages.push(line);
  },
  showMessage: (text, caption) => {
    if (!params.has("virtual-clock")) alert(caption ? caption + "\n\n" + text : text);
  },
  askYesNo: (text, caption) => params.has("virtual-clock") || confirm(caption ? caption + "\n\n" + text : text),
  persist: () => {
    page.persisting++;
    FS.syncfs(false, (error) => {
      page.persisting--;
      if (error) console.warn("tsumugi: saves could not be stored: " + error);
    });
  },
  onGameEnd: (status) => {
    page.ended = status;
    document.title = "tsumugi";
  },
};

// --- the game's files -------------------------------------------------------------------

function writeFile(root, relative, bytes) {
  const path = root + "/" + relative;
  FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
  FS.writeFile(path, bytes);
}

// The game folder is read-only in memory: what the game writes goes to /persist, which
// IndexedDB keeps across reloads.
function lockFolder(path) {
  for (const name of FS.readdir(path)) {
    if (name === "." || name === "..") continue;
    const child = path + "/" + name;
    if (FS.isDir(FS.stat(child).mode)) lockFolder(child);
  }
  FS.chmod(path, 0o555);
}

async function fetchBytes(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error("cannot load " + url + " (" + response.status + ")");
  return new Uint8Array(await response.arrayBuffer());
}

async function loadManifest(root, url) {
  const base = new URL(".", new URL(url, location.href));
  const files = await (await fetch(url)).json();
  let done = 0;
  await Promise.all(files.map(async (name) => {
    const bytes = await fetchBytes(new URL(name.split("/").map(encodeURIComponent).join("/"), base));
    writeFile(root, name, bytes);
    progress("Loading the game…", ++done / files.length);
  }));
}

// A .zip's entries, stored or deflated; names without the UTF-8 flag are Shift-JIS, as the
// archivers of Japanese Windows wrote them.
async function loadZip(root, bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let end = bytes.length - 22;
  while (end >= 0 && view.getUint32(end, true) !== 0x06054b50) end--;
  if (end < 0) throw new Error("this is not a .zip file");
  const count = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  const utf8 = new TextDecoder("utf-8"), sjis = new TextDecoder("shift_jis");
  const entries = [];
  for (let i = 0; i < count; i++) {
    if (view.getUint32(at, true) !== 0x02014b50) throw new Error("the .zip file is damaged");
    const flags = view.getUint16(at + 8, true), method = view.getUint16(at + 10, true);
    const size = view.getUint32(at + 20, true);
    const nameLength = view.getUint16(at + 28, true), extra = view.getUint16(at + 30, true);
    const comment = view.getUint16(at + 32, true), local = view.getUint32(at + 42, true);
    const rawName = bytes.subarray(at + 46, at + 46 + nameLength);
    const name = ((flags & 0x800) ? utf8 : sjis).decode(rawName).replace(/\\/g, "/");
    entries.push({ name, method, size, local });
    at += 46 + nameLength + extra + comment;
  }
  const files = entries.filter((e) => !e.name.endsWith("/"));
  // One folder holding everything is the game folder itself.
  const first = files.length ? files[0].name.split("/")[0] : "";
  const strip = first && files.every((e) => e.name.startsWith(first + "/")) ? first.length + 1 : 0;
  let done = 0;
  for (const e of files) {
    const start = e.local + 30 + view.getUint16(e.local + 26, true) + view.getUint16(e.local + 28, true);
    const compressedSize = view.getUint32(e.local + 18, true) || bytes.length - start;
    let data = bytes.subarray(start, start + compressedSize);
    if (e.method === 8) {
      const stream = new Blob([data]).stream().pipeThrough(new DecompressionStream("deflate-raw"));
      data = new Uint8Array(await new Response(stream).arrayBuffer());
    } else if (e.method !== 0) {
      throw new Error(e.name + ": compression method " + e.method + " is not supported");
    }
    writeFile(root, e.name.substring(strip), data);
    progress("Unpacking the game…", ++done / files.length);
  }
}

async function loadPicked(root, fileList) {
  const files = Array.from(fileList);
  let done = 0;
  for (const file of files) {
    const relative = file.webkitRelativePath || file.name;
    writeFile(root, relative.substring(relative.indexOf("/") + 1), new Uint8Array(await file.arrayBuffer()));
    progress("Reading the game folder…", ++done / files.length);
  }
}

// A dropped folder, read entry by entry.
async function loadDropped(root, entry) {
  const files = [];
  async function walk(e, prefix) {
    if (e.isFile) {
      files.push({ e, path: prefix + e.name });
    } else if (e.isDirectory) {
      const reader = e.createReader();
      for (;;) {
        const batch = await new Promise((ok, fail) => reader.readEntries(ok, fail));
        if (!batch.length) break;
        for (const child of batch) await walk(child, prefix + e.name + "/");
      }
    }
  }
  await walk(entry, "");
  let done = 0;
  for (const { e, path } of files) {
    const file = await new Promise((ok, fail) => e.file(ok, fail));
    writeFile(root, path.substring(path.indexOf("/") + 1), new Uint8Array(await file.arrayBuffer()));
    progress("Reading the game folder…", ++done / files.length);
  }
}

// --- start-up ---------------------------------------------------------------------------

let runtimeReady;
const runtime = new Promise((resolve) => { runtimeReady = resolve; });
Module.onRuntimeInitialized = () => runtimeReady();

let starting = false;
async function play(load) {
  if (starting) return;
  starting = true;
  clearInterval(countdownTimer);
  try {
    progress("Starting…");
    await runtime;
    FS.mkdir("/persist");
    FS.mount(IDBFS, {}, "/persist");
    await new Promise((ok) => FS.syncfs(true, (error) => {
      if (error) console.warn("tsumugi: no saved games: " + error);
      ok();
    }));
    progress("Loading the fonts…");
    writeFile("/fonts", "ipag.ttf", await fetchBytes("fonts/ipag.ttf"));
    const root = "/games/" + (await load("/games/game") || "game");
    lockFolder(root);
    progressPanel.hidden = true;
    canvas.focus();
    const args = [root];
    if (params.has("virtual-clock")) args.push("--virtual-clock");
    if (params.has("log")) args.push("--log", "-");
    if (params.has("until")) args.push("--until", params.get("until"));
    if (params.has("trace")) args.push("--trace");
    page.ready = true;
    Module.callMain(args);
  } catch (error) {
    progressPanel.hidden = true;
    alert("tsumugi: " + error.message);
    console.warn("tsumugi: " + error.message);
    page.ended = 1;
  }
}

function renameTo(name) {
  return (root) => {
    const target = "/games/" + name;
    if (root !== target) FS.rename(root, target);
    return name;
  };
}

const playDemo = () => play(async (root) => {
  await loadManifest(root, "demo/files.json");
  return renameTo("demo")(root);
});

function playZip(bytesPromise, name) {
  play(async (root) => {
    progress("Loading " + name + "…");
    await loadZip(root, await bytesPromise);
    return renameTo(name.replace(/\.zip$/i, ""))(root);
  });
}

document.getElementById("play-demo").onclick = playDemo;
document.getElementById("pick-folder").onchange = (event) => {
  const files = event.target.files;
  if (!files.length) return;
  const name = (files[0].webkitRelativePath || "game").split("/")[0];
  play(async (root) => { await loadPicked(root, files); return renameTo(name)(root); });
};
document.getElementById("pick-zip").onchange = (event) => {
  const file = event.target.files[0];
  if (file) playZip(file.arrayBuffer().then((b) => new Uint8Array(b)), file.name);
};
document.addEventListener("dragover", (event) => {
  event.preventDefault();
  startPanel.classList.add("dragging");
  stopCountdown();
});
document.addEventListener("dragleave", () => startPanel.classList.remove("dragging"));
document.addEventListener("drop", (event) => {
  event.preventDefault();
  if (page.ready) return;
  const item = event.dataTransfer.items[0];
  const entry = item && item.webkitGetAsEntry && item.webkitGetAsEntry();
  if (entry && entry.isDirectory) {
    play(async (root) => { await loadDropped(root, entry); return renameTo(entry.name)(root); });
  } else if (event.dataTransfer.files[0]) {
    const file = event.dataTransfer.files[0];
    playZip(file.arrayBuffer().then((b) => new Uint8Array(b)), file.name);
  }
});

// With no choice made, the demo plays.
let countdownTimer = 0;
function stopCountdown() {
  clearInterval(countdownTimer);
  document.getElementById("countdown").textContent = "";
}
if (params.get("game") === "demo") {
  playDemo();
} else if (params.has("zip")) {
  const url = params.get("zip");
  playZip(fetchBytes(url), url.substring(url.lastIndexOf("/") + 1));
} else if (params.has("manifest")) {
  play(async (root) => { await loadManifest(root, params.get("manifest")); return "game"; });
} else {
  let left = DEMO_DELAY_S;
  const show = () => {
    document.getElementById("countdown").textContent = "The demo starts in " + left + " s.";
  };
  show();
  countdownTimer = setInterval(() => {
    if (--left <= 0) { stopCountdown(); playDemo(); } else show();
  }, 1000);
  startPanel.addEventListener("pointerdown", stopCountdown, { once: true });
}

const script = document.createElement("script");
script.src = "tsumugi.js";
document.body.appendChild(script);
