// The page's sound, for the engine's web devices (src/platform/web/web_audio.*, web_midi_out.*):
// plain PCM waves read here, other sound files decoded by the browser, played as voices into
// three gains (music, sounds, movies), which the player's volumes set, and the MIDI synthesizer, js-synthesizer on an
// AudioWorklet with the bundled General MIDI SoundFont, into the music gain.
"use strict";

const tsumugiAudio = (() => {
  const SYNTH_GAIN = 1.7;    // as loud as the desktop synthesizer, beside the other sounds
  const KEEP_DECODED = 8;    // decoded sounds kept for playing again
  let context = null;
  const groups = [];
  const gains = [1, 1, 1];
  const files = new Map();   // sound -> the file's bytes
  const decoded = new Map(); // sound -> its AudioBuffer or a Promise of it, oldest first
  const voices = new Map();  // voice -> { node, stopped }
  let synth = null, synthLoading = null, held = [];
  // midi: "loading", "ready" or "silent" once the game opens it; heard: the sounds started (or
  // whose time was over when they were decoded).
  const state = { midi: "unused", heard: 0 };

  function audio() {
    if (context) return context;
    context = new AudioContext();
    for (let g = 0; g < 3; g++) {
      const gain = context.createGain();
      gain.gain.value = gains[g];
      gain.connect(context.destination);
      groups.push(gain);
    }
    // Browsers keep a page's sound suspended until the player first presses something.
    const resume = () => { if (context.state === "suspended") context.resume(); };
    for (const type of ["pointerdown", "keydown"]) document.addEventListener(type, resume, true);
    resume();
    return context;
  }

  // A plain PCM or float wave, read here at once into an AudioBuffer; null for any other file.
  // A wave the game waits for is waited for while the page cannot run, and decodeAudioData
  // answers only after that: read here, it starts when asked, and every such wave starts on time.
  function pcmWave(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const tag = (at) => String.fromCharCode(...bytes.subarray(at, at + 4));
    if (bytes.length < 12 || tag(0) !== "RIFF" || tag(8) !== "WAVE") return null;
    let format = null;
    for (let at = 12; at + 8 <= bytes.length;) {
      const id = tag(at), size = view.getUint32(at + 4, true), body = at + 8;
      if (id === "fmt " && size >= 16) {
        let kind = view.getUint16(body, true);
        if (kind === 0xFFFE && size >= 40) kind = view.getUint16(body + 24, true);  // extensible
        format = { kind, channels: view.getUint16(body + 2, true), rate: view.getUint32(body + 4, true),
                   align: view.getUint16(body + 12, true), bits: view.getUint16(body + 14, true) };
      } else if (id === "data" && format) {
        return pcmSamples(view, body, Math.min(size, bytes.length - body), format);
      }
      at = body + size + (size & 1);
    }
    return null;
  }

  function pcmSamples(view, start, size, { kind, channels, rate, align, bits }) {
    const width = bits / 8;
    const read = kind === 3 && bits === 32 ? (at) => view.getFloat32(at, true)
      : kind !== 1 ? null
      : bits === 8 ? (at) => (view.getUint8(at) - 128) / 128
      : bits === 16 ? (at) => view.getInt16(at, true) / 32768
      : bits === 24 ? (at) => ((view.getInt8(at + 2) << 16) | view.getUint16(at, true)) / 8388608
      : bits === 32 ? (at) => view.getInt32(at, true) / 2147483648
      : null;
    if (!read || channels < 1 || align !== channels * width) return null;
    const frames = Math.floor(size / align);
    if (frames === 0) return null;
    let data;
    try {
      data = audio().createBuffer(channels, frames, rate);
    } catch (error) {
      return null;  // a rate Web Audio does not take; the browser's decoder may
    }
    for (let c = 0; c < channels; c++) {
      const out = data.getChannelData(c);
      for (let f = 0, at = start + c * width; f < frames; f++, at += align) out[f] = read(at);
    }
    return data;
  }

  // The sound's AudioBuffer, or a Promise of it from the browser's decoder (null: undecodable).
  function buffer(sound) {
    let data = decoded.get(sound);
    if (data) {
      decoded.delete(sound);
    } else {
      const bytes = files.get(sound);
      if (!bytes) return null;
      // A movie's sound comes later, from the page's decoder.
      data = bytes instanceof Promise
        ? bytes.then((b) => b && (pcmWave(b) || audio().decodeAudioData(b.slice().buffer)),
                     () => null)
        : pcmWave(bytes) || audio().decodeAudioData(bytes.slice().buffer).catch(() => null);
      while (decoded.size >= KEEP_DECODED) decoded.delete(decoded.keys().next().value);
    }
    decoded.set(sound, data);
    return data;
  }

  // A MIDI message for the synthesizer, or held while it loads: settings are kept, notes dropped.
  function send(kind, args) {
    if (synth) {
      synth[kind](...args);
    } else if (synthLoading && kind !== "midiNoteOn" && kind !== "midiNoteOff") {
      held.push([kind, args]);
    }
  }

  async function loadSynth() {
    const c = audio();
    try {
      await c.audioWorklet.addModule("lib/libfluidsynth-2.3.0.js");
      await c.audioWorklet.addModule("lib/js-synthesizer.worklet.min.js");
      const s = new JSSynth.AudioWorkletNodeSynthesizer();
      s.init(c.sampleRate, { initialGain: SYNTH_GAIN });
      const node = s.createAudioNode(c, { initialGain: SYNTH_GAIN });
      node.connect(groups[0]);
      const response = await fetch("sf2/gm.sf2");
      if (!response.ok) throw new Error("no SoundFont (" + response.status + ")");
      await s.loadSFont(await response.arrayBuffer());
      synth = s;
      for (const [kind, args] of held) synth[kind](...args);
      state.midi = "ready";
    } catch (error) {
      console.warn("tsumugi: MIDI music is silent: " + error.message);
      state.midi = "silent";
    }
    held = [];
  }

  return {
    state,
    decode(sound, bytes) { files.set(sound, bytes); },
    forget(sound) { files.delete(sound); decoded.delete(sound); },
    // Seconds of the sound; `to` negative: its end. A voice asked for before its sound is
    // decoded starts as far in as it would be by then.
    play(voice, sound, from, to, loop, group) {
      this.stop(voice);
      const c = audio();
      const asked = c.currentTime;
      const entry = { node: null, stopped: false };
      voices.set(voice, entry);
      const begin = (data) => {
        if (!data || entry.stopped) return;
        // Counted when it starts, or when its time was over by the time it was decoded (a short
        // sound on a busy machine): not when the engine stopped it before it could start.
        state.heard++;
        const node = c.createBufferSource();
        node.buffer = data;
        const end = to < 0 ? data.duration : Math.min(to, data.duration);
        let at = from + (c.currentTime - asked);
        if (loop) {
          node.loop = true;
          node.loopStart = from;
          node.loopEnd = end;
          if (end > from) at = from + (at - from) % (end - from);
          node.start(0, at);
        } else {
          if (at >= end) return;
          node.start(0, at, end - at);
        }
        node.connect(groups[group]);
        entry.node = node;
      };
      const data = buffer(sound);
      if (data instanceof Promise) data.then(begin); else begin(data);
    },
    stop(voice) {
      const entry = voices.get(voice);
      if (!entry) return;
      entry.stopped = true;
      if (entry.node) {
        try { entry.node.stop(); } catch (e) { /* never started */ }
        entry.node.disconnect();
      }
      voices.delete(voice);
    },
    volume(group, gain) {
      gains[group] = gain;
      if (context) groups[group].gain.value = gain;
    },

    midiOpen() {
      if (typeof JSSynth === "undefined" || !window.AudioWorkletNode) return false;
      if (!synthLoading) {
        state.midi = "loading";
        synthLoading = loadSynth();
      }
      return true;
    },
    midiShort(status, a, b) {
      const channel = status & 15;
      switch (status & 0xF0) {
        case 0x80: send("midiNoteOff", [channel, a]); break;
        case 0x90: send("midiNoteOn", [channel, a, b]); break;
        case 0xA0: send("midiKeyPressure", [channel, a, b]); break;
        case 0xB0: send("midiControl", [channel, a, b]); break;
        case 0xC0: send("midiProgramChange", [channel, a]); break;
        case 0xD0: send("midiChannelPressure", [channel, a]); break;
        case 0xE0: send("midiPitchBend", [channel, a | (b << 7)]); break;
      }
    },
    midiSysEx(body) { send("midiSysEx", [body]); },
    midiReset() { if (synth) synth.midiAllNotesOff(); },
    midiClose() { if (synth) synth.midiSystemReset(); else held = []; },
  };
})();
