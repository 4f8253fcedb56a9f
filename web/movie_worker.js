// The movies' decoder, for web/movies.js: FFmpeg in WebAssembly (@ffmpeg/core, the single-threaded
// build: a page without cross-origin isolation has no shared memory), run in this worker so that
// the page's turns go on while it works. Each movie is decoded by the ffmpeg program itself: its
// sound once, whole, into a wave, and its pictures a span at a time, scaled to the client area
// as the desktop's decoder scales them (bilinear, into the engine's 16-bit pixels), each with its
// time from the showinfo filter.
"use strict";

const WIDTH = 640, HEIGHT = 480, PICTURE_BYTES = WIDTH * HEIGHT * 2;

importScripts("lib/ffmpeg-core.js");
const core = createFFmpegCore({
  // The core finds its wasm through the address after the '#'.
  mainScriptUrlOrBlob: "lib/ffmpeg-core.js#" +
    btoa(JSON.stringify({ wasmURL: new URL("lib/ffmpeg-core.wasm", self.location).href })),
});
let log = [];
core.then((ffmpeg) => {
  ffmpeg.setLogger(({ message }) => log.push(message));
  postMessage({ kind: "ready" });
}, (error) => postMessage({ kind: "failed", error: String(error) }));

function run(ffmpeg, args) {
  log = [];
  ffmpeg.exec("-hide_banner", "-nostats", ...args);
  const status = ffmpeg.ret;
  ffmpeg.reset();
  return status;
}

function take(ffmpeg, path) {
  try {
    const bytes = ffmpeg.FS.readFile(path);
    ffmpeg.FS.unlink(path);
    return bytes;
  } catch (error) {
    return null;
  }
}

const input = (id) => "/movie" + id + ".avi";
const seconds = (ms) => (ms / 1000).toFixed(4);

const handlers = {
  open(ffmpeg, { id, bytes }) {
    ffmpeg.FS.writeFile(input(id), bytes);
    // Stereo at the movie's own rate, as the desktop's mixer takes it.
    const wave = "/sound" + id + ".wav";
    const status = run(ffmpeg, ["-i", input(id), "-map", "0:a:0", "-ac", "2", "-c:a", "pcm_f32le",
                                "-f", "wav", "-y", wave]);
    const sound = take(ffmpeg, wave);
    postMessage({ kind: "sound", id, bytes: status === 0 ? sound : null },
                status === 0 && sound ? [sound.buffer] : []);
  },
  // The pictures whose times lie in [from, to) ms. Spans are cut half a millisecond before their
  // ends so that no picture's time falls on a cut.
  pictures(ffmpeg, { id, generation, offset, from, to }) {
    const low = from > 0 ? seconds(from - 0.5) : "-1", high = seconds(to - 0.5);
    const out = "/pictures" + id + ".raw";
    const args = from > 0 ? ["-ss", low] : [];
    args.push("-t", seconds(to - from + 1000), "-copyts", "-i", input(id), "-an",
              "-vf", `select=gte(t\\,${low})*lt(t\\,${high}),showinfo,` +
                     `scale=${WIDTH}:${HEIGHT}:flags=bilinear,format=rgb555le`,
              "-fps_mode", "passthrough", "-f", "rawvideo", "-y", out);
    const status = run(ffmpeg, args);
    const raw = take(ffmpeg, out) || new Uint8Array(0);
    const times = log.map((line) => /pts_time:\s*(\S+)/.exec(line)).filter(Boolean)
      .map((match) => Math.round(Number(match[1]) * 1000));
    const pictures = [];
    for (let n = 0; n < times.length && (n + 1) * PICTURE_BYTES <= raw.length; n++) {
      const pixels = raw.slice(n * PICTURE_BYTES, (n + 1) * PICTURE_BYTES);
      pictures.push({ time: times[n], pixels });
    }
    postMessage({ kind: "pictures", id, generation, offset, to, failed: status !== 0, pictures },
                pictures.map((p) => p.pixels.buffer));
  },
  close(ffmpeg, { id }) {
    take(ffmpeg, input(id));
  },
};

// One job at a time, in the order asked, once FFmpeg has loaded.
let queue = core;
onmessage = ({ data }) => {
  queue = queue.then((ffmpeg) => {
    try {
      handlers[data.kind](ffmpeg, data);
    } catch (error) {
      // This movie cannot be decoded; the others still can.
      console.warn("tsumugi: a movie cannot be decoded: " + error);
      if (data.kind === "open") postMessage({ kind: "sound", id: data.id, bytes: null });
      if (data.kind === "pictures") postMessage({ ...data, failed: true, pictures: [] });
    }
    return ffmpeg;
  });
};
