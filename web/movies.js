// The page's movies, for the engine's web movie device (src/platform/web/web_movie_device.*):
// web/movie_worker.js decodes them with FFmpeg in WebAssembly, started with the first movie a
// game opens. A playing movie's pictures are asked for a span at a time, a little ahead of where
// it plays (a repeated one's next round before it comes), and kept until they are shown or
// passed; its sound is handed to the page's audio as the wave the engine plays in the movies
// group.
"use strict";

const tsumugiMovies = (() => {
  const SPAN_MS = 2000;   // the pictures asked for at once
  const AHEAD_MS = 1000;  // and asked for when this little is left of them
  let worker = null;
  // id -> { sound, playing, end, repeat, generation, round, next (ms of the round decoded up to),
  // asking, broken, pictures (times counted from the play's start) }
  const movies = new Map();
  const sounds = new Map();  // id -> the resolver of its sound's wave
  // core: "unused", "loading", "ready" or "failed"; behind: the last picture asked for is still
  // being decoded; shown: the pictures handed to the engine.
  const state = { core: "unused", behind: false, shown: 0 };

  function answer({ data }) {
    if (data.kind === "ready") {
      state.core = "ready";
    } else if (data.kind === "failed") {
      console.warn("tsumugi: movies are not shown: " + data.error);
      state.core = "failed";
      for (const resolve of sounds.values()) resolve(null);
      sounds.clear();
    } else if (data.kind === "sound") {
      const resolve = sounds.get(data.id);
      sounds.delete(data.id);
      if (resolve) resolve(data.bytes);
    } else if (data.kind === "pictures") {
      const movie = movies.get(data.id);
      if (!movie || data.generation !== movie.generation) return;
      for (const p of data.pictures) {
        movie.pictures.push({ time: data.offset + p.time, pixels: new Uint8Array(p.pixels) });
      }
      movie.next = data.to;
      movie.broken = data.failed;
      movie.asking = false;
    }
  }

  function decoder() {
    if (!worker) {
      state.core = "loading";
      worker = new Worker("movie_worker.js");
      worker.onmessage = answer;
      worker.onerror = (event) =>
        answer({ data: { kind: "failed", error: event.message || "no decoder" } });
    }
    return worker;
  }

  const finished = (movie) =>
    movie.broken || (movie.next >= movie.end && !(movie.repeat && movie.end > 0));

  function ask(id, movie, elapsed) {
    if (movie.asking || finished(movie)) return;
    if (movie.next >= movie.end) {
      movie.round++;
      movie.next = 0;
    }
    const offset = movie.round * movie.end;
    if (offset + movie.next > elapsed + AHEAD_MS) return;
    movie.asking = true;
    const to = Math.min(movie.end, movie.next + SPAN_MS);
    decoder().postMessage({ kind: "pictures", id, generation: movie.generation, offset,
                            from: movie.next, to });
  }

  return {
    state,
    open(id, sound, bytes) {
      const movie = { sound, playing: false, end: 0, repeat: false, generation: 0, round: 0,
                      next: 0, asking: false, broken: false, pictures: [] };
      movies.set(id, movie);
      const wave = new Promise((resolve) => sounds.set(id, resolve));
      if (Module.audio) Module.audio.decode(sound, wave);
      decoder().postMessage({ kind: "open", id, bytes }, [bytes.buffer]);
    },
    // From the beginning up to `end` ms, and round again with `repeat`.
    play(id, end, repeat) {
      const movie = movies.get(id);
      if (!movie) return;
      Object.assign(movie, { playing: true, end, repeat, generation: movie.generation + 1, round: 0,
                             next: 0, asking: false, broken: false, pictures: [] });
      ask(id, movie, 0);
    },
    stop(id) {
      const movie = movies.get(id);
      if (!movie) return;
      Object.assign(movie, { playing: false, generation: movie.generation + 1, asking: false,
                             pictures: [] });
      state.behind = false;
    },
    close(id) {
      this.stop(id);
      movies.delete(id);
      if (worker) worker.postMessage({ kind: "close", id });
    },
    // The latest picture due `elapsed` ms into the play not shown yet (those before it are
    // passed), or null.
    picture(id, elapsed) {
      const movie = movies.get(id);
      if (!movie || !movie.playing) return null;
      let due = null;
      const pictures = movie.pictures;
      while (pictures.length && pictures[0].time <= elapsed) due = pictures.shift();
      ask(id, movie, elapsed);
      state.behind = movie.round * movie.end + movie.next <= elapsed && !finished(movie) &&
                     state.core !== "failed";
      if (due) state.shown++;
      return due ? due.pixels : null;
    },
  };
})();
