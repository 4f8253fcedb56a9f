// The page's sound, for the engine's web devices (src/platform/web/web_audio.*, web_midi_out.*):
// sound files decoded by the browser and played as voices into three gains (music, sounds,
// movies), which the player's volumes set, and the MIDI synthesizer, js-synthesizer on an
// AudioWorklet with the bundled General MIDI SoundFont, into the music gain.
"use strict";

const tsumugiAudio = (() => {
  const SYNTH_GAIN = 1.7;    // as loud as the desktop synthesizer, beside the other sounds
  const KEEP_DECODED = 8;    // decoded sounds kept for playing again
  let context = null;
  const groups = [];
  const gains = [1, 1, 1];
  const files = new Map();   // sound -> the file's bytes
  const decoded = new Map(); // sound -> Promise of its AudioBuffer (null: undecodable), oldest first
  const voices = new Map();  // voice -> { node, stopped }
  let synth = null, synthLoading = null, held = [];
  // midi: "loading", "ready" or "silent" once the game opens it; heard: the sounds started.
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

  function buffer(sound) {
    let promise = decoded.get(sound);
    if (promise) {
      decoded.delete(sound);
    } else {
      const bytes = files.get(sound);
      if (!bytes) return Promise.resolve(null);
      promise = audio().decodeAudioData(bytes.slice().buffer).catch(() => null);
      while (decoded.size >= KEEP_DECODED) decoded.delete(decoded.keys().next().value);
    }
    decoded.set(sound, promise);
    return promise;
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
      buffer(sound).then((data) => {
        if (!data || entry.stopped) return;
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
        state.heard++;
      });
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
