// Plays a game in the browser build under headless Chromium and in the headless engine, with
// the same input, and compares them: the canvas at given game times equals the headless
// snapshot pixel for pixel, or, in frames with text, has the same text layout over the same
// picture (text_layout.mjs), and the variables at the end are the same.
// With `after-reload`, the page is then loaded again and the game played once more: what it
// saved the first time must be found (the variables it names have those values at the end).
//
// node browser_test.mjs SITE TSUMUGI NODE_MODULES CASE_FOLDER
// CASE_FOLDER holds `game` (a path to the game folder, relative to the source tree), `input.txt`
// (an --input script: click, down, up, move, key), `snapshots` (MS NAME lines; MS NAME over
// BACKGROUND for text over the frame of an earlier snapshot BACKGROUND; MS NAME movie for a
// movie's picture), `until` and optionally `after-reload` (--dump-vars lines).
// Exits 77 (skipped) when Chromium or the npm packages are missing.
import { spawnSync } from "node:child_process";
import { createServer } from "node:http";
import { cpSync, existsSync, mkdtempSync, readFileSync, readdirSync, statSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { extname, join, resolve, relative } from "node:path";
import { readPng } from "./png.mjs";
import { compareTextLayout } from "./text_layout.mjs";

const [site, tsumugi, nodeModules, caseFolder] = process.argv.slice(2).map((p) => resolve(p));
const sourceRoot = resolve(new URL("../..", import.meta.url).pathname);
const chromium = ["/usr/bin/chromium", "/usr/bin/chromium-browser"].find(existsSync);
function skip(why) {
  console.log("SKIP: " + why);
  process.exit(77);
}
if (!chromium) skip("Chromium is not installed (apt-get install chromium)");
if (!existsSync(join(site, "tsumugi.wasm"))) skip("the browser build is missing (make web; needs emscripten)");
if (!existsSync(join(nodeModules, "puppeteer-core"))) skip("puppeteer-core is missing (scripts/setup installs it)");
const puppeteer = createRequire(join(nodeModules, "x.js"))("puppeteer-core");

const read = (name) => readFileSync(join(caseFolder, name), "utf8");
const gameFolder = resolve(sourceRoot, read("game").trim());
const until = Number(read("until").trim());
const inputText = read("input.txt");
const snapshots = read("snapshots").split("\n").map((l) => l.replace(/#.*/, "").trim()).filter(Boolean)
  .map((l) => {
    const [ms, name, kind, background] = l.split(/\s+/);
    return { time: Number(ms), name, background: kind === "over" ? background : null, movie: kind === "movie" };
  });
// A movie's pictures are scaled by FFmpeg in WebAssembly, whose rounding differs from the
// desktop's by a step of a channel's five bits here and there; another picture differs by far more.
const MOVIE_TOLERANCE = 16;

// --- the headless run ---------------------------------------------------------------------
const work = mkdtempSync(join(tmpdir(), "tsumugi-web-"));
const args = ["--headless", "--until", String(until), "--input", join(caseFolder, "input.txt"),
  "--dump-vars", join(work, "vars"), "--audio-log", join(work, "audio"), "--midi-log", join(work, "midi")];
for (const s of snapshots) args.push("--snapshot", `${s.time}:${join(work, s.name + ".png")}`);
// On a copy of the game folder, so that what the game saves stays out of the source tree.
const headlessGame = join(work, "game");
cpSync(gameFolder, headlessGame, { recursive: true, filter: (path) => !path.endsWith(".sav") });
const headless = spawnSync(tsumugi, [...args, headlessGame], { encoding: "utf8" });
if (headless.status !== 0) throw new Error("headless run failed: " + headless.stderr);
const expectedVars = readFileSync(join(work, "vars"), "utf8");
// The sounds the headless devices played, the waves the game waited for among them (the
// start-up's silent one too): those start before their wait ends, or not at all. A movie's
// sound is one of them.
const expectedSounds = readFileSync(join(work, "audio"), "utf8").split("\n")
  .filter((l) => / (wave|mp3|cd|movie) play /.test(l)).length;
// Whether the game sent MIDI music: then the page must have loaded the synthesizer.
const playsMidi = readFileSync(join(work, "midi"), "utf8").trim() !== "";

// --- the page, served as a static site, the game folder beside it --------------------------
const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css",
  ".wasm": "application/wasm", ".json": "application/json" };
function listFiles(folder) {
  const out = [];
  (function walk(dir) {
    for (const name of readdirSync(dir)) {
      const path = join(dir, name);
      if (statSync(path).isDirectory()) walk(path); else if (!name.endsWith(".sav")) out.push(relative(folder, path));
    }
  })(folder);
  return out;
}
const server = createServer((request, response) => {
  const path = decodeURIComponent(new URL(request.url, "http://x").pathname);
  if (path === "/game/files.json") {
    response.writeHead(200, { "content-type": "application/json" });
    response.end(JSON.stringify(listFiles(gameFolder)));
    return;
  }
  const file = path.startsWith("/game/") ? join(gameFolder, path.substring(6)) : join(site, path);
  if (!file.startsWith(site) && !file.startsWith(gameFolder) || !existsSync(file) || statSync(file).isDirectory()) {
    response.writeHead(404);
    response.end();
    return;
  }
  response.writeHead(200, { "content-type": types[extname(file)] || "application/octet-stream" });
  response.end(readFileSync(file));
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const base = `http://127.0.0.1:${server.address().port}/`;

const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: join(work, "profile"),
  args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required", "--window-size=1280,960"],
});
let failures = 0;
function fail(message) {
  console.log("FAIL: " + message);
  failures++;
}

try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 960 });
  page.on("dialog", (dialog) => dialog.accept());
  page.on("pageerror", (error) => fail("page error: " + error.message));
  page.on("console", (message) => { if (process.env.TSUMUGI_WEB_VERBOSE) console.log("page: " + message.text()); });
  page.on("response", (response) => {
    if (process.env.TSUMUGI_WEB_VERBOSE && response.status() >= 400) console.log(`page: ${response.status()} ${response.url()}`);
  });
  await page.goto(base + "index.html?manifest=game/files.json&virtual-clock&until=" + until + (process.env.TSUMUGI_WEB_VERBOSE ? "&trace" : ""));
  const started = () => page.waitForFunction(
    () => window.Module && Module._tsumugi_now && window.tsumugiPage.ready, { timeout: 30000 });
  await started();

  // Holds the virtual clock at `time` and waits until the game got there (or ended).
  async function runUntil(time) {
    await page.evaluate((t) => Module._tsumugi_hold(t), time);
    await page.waitForFunction((t) => tsumugiPage.ended !== null ||
      (Module._tsumugi_now() >= t && Module._tsumugi_held()), { timeout: 60000, polling: 5 }, time);
  }
  async function clientPoint(x, y) {
    return page.evaluate((x, y) => {
      const r = Module.canvas.getBoundingClientRect();
      return [r.left + (x + 0.5) * r.width / Module.canvas.width,
              r.top + (y + 0.5) * r.height / Module.canvas.height];
    }, x, y);
  }
  const keyNames = { Return: "Enter", Space: "Space", Escape: "Escape", Left: "ArrowLeft",
    Right: "ArrowRight", Up: "ArrowUp", Down: "ArrowDown" };

  // The input script's events and the snapshots, in time order; a click is down, then up 1 ms
  // later, as the headless engine plays it.
  const steps = [];
  for (const line of inputText.split("\n")) {
    const words = line.replace(/#.*/, "").trim().split(/\s+/).filter(Boolean);
    if (words.length < 2) continue;
    const time = Number(words[0]), kind = words[1];
    if (kind === "click") {
      steps.push({ time, kind: "down", words }, { time: time + 1, kind: "up", words });
    } else if (kind === "key") {
      steps.push({ time, kind: "keydown", words }, { time: time + 1, kind: "keyup", words });
    } else {
      steps.push({ time, kind, words });
    }
  }
  for (const s of snapshots) steps.push({ time: s.time, kind: "snapshot", snapshot: s });
  // At one time, a snapshot is taken before the input (the headless engine writes the picture
  // shown at or before the time, before that time's events are handled).
  steps.sort((a, b) => a.time - b.time || (a.kind === "snapshot" ? -1 : 0) - (b.kind === "snapshot" ? -1 : 0));

  for (const step of steps) {
    // A snapshot shows what was presented at or before its time: everything at that time runs.
    await runUntil(step.kind === "snapshot" ? step.time + 1 : step.time);
    if (process.env.TSUMUGI_WEB_VERBOSE) console.log("at " + await page.evaluate(() => Module._tsumugi_now()) + ": " + step.kind);
    const w = step.words || [];
    if (step.kind === "snapshot" && step.snapshot.movie) {
      // The page decodes the movie on its own time: the picture is shown once it has it.
      await page.waitForFunction(() => tsumugiMovies.state.core !== "loading" && !tsumugiMovies.state.behind,
                                 { timeout: 60000, polling: 5 });
    }
    if (step.kind === "snapshot") {
      const pixels = await page.evaluate(() => {
        const c = Module.canvas;
        return Array.from(c.getContext("2d").getImageData(0, 0, c.width, c.height).data);
      });
      const expected = readPng(join(work, step.snapshot.name + ".png"));
      const name = `snapshot ${step.snapshot.name} at ${step.time}`;
      if (pixels.length !== expected.rgba.length) {
        fail(`${name}: the canvas holds ${pixels.length / 4} pixels, the headless frame ${expected.rgba.length / 4}`);
      } else if (step.snapshot.background) {
        const background = readPng(join(work, step.snapshot.background + ".png"));
        const problems = compareTextLayout(expected, { ...expected, rgba: pixels }, background);
        for (const problem of problems) fail(`${name}, text over ${step.snapshot.background}: ${problem}`);
        if (!problems.length) console.log(`ok: ${name}, the text laid out as headless`);
      } else {
        const tolerance = step.snapshot.movie ? MOVIE_TOLERANCE : 0;
        let differing = 0, first = -1;
        for (let i = 0; i < expected.rgba.length; i++) {
          if (Math.abs(pixels[i] - expected.rgba[i]) > tolerance) { if (first < 0) first = i >> 2; differing++; }
        }
        if (differing) {
          fail(`${name}: ${differing} channel values differ, the first at (${first % expected.width}, ${(first / expected.width) | 0})`);
        } else {
          console.log(`ok: ${name}`);
        }
      }
    } else if (step.kind === "move" || step.kind === "down" || step.kind === "up") {
      const positioned = step.kind === "move" ? w.slice(2) : w.slice(3);
      if (positioned.length === 2) {
        const [x, y] = await clientPoint(Number(positioned[0]), Number(positioned[1]));
        await page.mouse.move(x, y);
      }
      const button = w[2] === "right" ? "right" : "left";
      if (step.kind === "down") await page.mouse.down({ button });
      if (step.kind === "up") await page.mouse.up({ button });
    } else if (step.kind === "keydown" || step.kind === "keyup") {
      const key = keyNames[w[2]] || w[2];
      if (step.kind === "keydown") await page.keyboard.down(key); else await page.keyboard.up(key);
    }
  }
  await page.evaluate(() => Module._tsumugi_hold(0xFFFFFFFF));
  await page.waitForFunction(() => tsumugiPage.ended !== null, { timeout: 60000 });
  const vars = await page.evaluate(() => Module.UTF8ToString(Module._tsumugi_variables()));
  if (vars !== expectedVars) {
    const a = vars.split("\n"), b = expectedVars.split("\n");
    const i = a.findIndex((line, n) => line !== b[n]);
    fail(`variables differ from the headless run's, first at line ${i + 1}: "${a[i]}" / "${b[i]}"`);
  } else {
    console.log(`ok: ${a_count(vars)} variables as in the headless run`);
  }

  // A game that played MIDI music had the synthesizer loaded, with its SoundFont.
  const midi = await page.evaluate(() => new Promise((ok) => {
    const check = () => tsumugiAudio.state.midi === "loading" ? setTimeout(check, 50) : ok(tsumugiAudio.state.midi);
    check();
  }));
  if (midi === "ready") console.log("ok: the MIDI synthesizer played");
  else if (midi === "silent") fail("the MIDI synthesizer did not load");
  else if (playsMidi) fail("the game played MIDI music but the page never opened the synthesizer");
  // And the sounds played were decoded and heard.
  if (expectedSounds > 0) {
    // The browser decodes a sound file on its own time: on a busy machine the last one may
    // start a little after the game ended.
    await page.waitForFunction((n) => tsumugiAudio.state.heard >= n, { timeout: 15000 },
                               expectedSounds).catch(() => {});
    const heard = await page.evaluate(() => tsumugiAudio.state.heard);
    if (heard < expectedSounds) fail(`${heard} sounds heard, the headless run played ${expectedSounds}`);
    else console.log(`ok: ${heard} sounds heard`);
  }

  if (existsSync(join(caseFolder, "after-reload"))) {
    // Once the saves are in IndexedDB, the page starts again from nothing but the browser's
    // storage, and plays the game to its end once more.
    await page.waitForFunction(() => tsumugiPage.persisting === 0, { timeout: 30000 });
    await page.reload();
    await started();
    await page.evaluate(() => Module._tsumugi_hold(0xFFFFFFFF));
    await page.waitForFunction(() => tsumugiPage.ended !== null, { timeout: 60000 });
    const again = (await page.evaluate(() => Module.UTF8ToString(Module._tsumugi_variables()))).split("\n");
    for (const line of read("after-reload").split("\n").map((l) => l.replace(/#.*/, "").trim()).filter(Boolean)) {
      const name = line.split(" ").slice(0, 2).join(" ") + " ";
      const found = again.find((l) => l.startsWith(name));
      if (found !== line) fail(`after the reload: "${found}", not "${line}"`);
      else console.log(`ok: after the reload, ${line}`);
    }
  }
} finally {
  await browser.close();
  server.close();
  rmSync(work, { recursive: true, force: true });
}

function a_count(text) { return text.split("\n").filter(Boolean).length; }
process.exit(failures ? 1 : 0);
