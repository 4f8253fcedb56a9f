# Puts the page's own files beside the program: the page, the demo game with its files.json,
# the bundled font and SoundFont with their licences, and the npm packages the page loads.
# cmake -DROOT=... -DSITE=... -DFONT=... -DFONT_LICENCE=... -DNPM_MODULES=... -DSOUNDFONT=...
#       -DSOUNDFONT_LICENCE=... -P stage_site.cmake
foreach(file index.html page.js page.css audio.js movies.js movie_worker.js)
  if(EXISTS ${ROOT}/web/${file})
    file(COPY ${ROOT}/web/${file} DESTINATION ${SITE})
  endif()
endforeach()

file(REMOVE_RECURSE ${SITE}/demo)
file(GLOB_RECURSE demo RELATIVE ${ROOT}/games/demo ${ROOT}/games/demo/*)
list(FILTER demo EXCLUDE REGEX "\\.sav$")
list(SORT demo)
set(json "[")
foreach(name ${demo})
  get_filename_component(dir ${name} DIRECTORY)
  file(COPY ${ROOT}/games/demo/${name} DESTINATION ${SITE}/demo/${dir})
  if(NOT json STREQUAL "[")
    string(APPEND json ",")
  endif()
  string(APPEND json "\n  \"${name}\"")
endforeach()
file(WRITE ${SITE}/demo/files.json "${json}\n]\n")

file(COPY ${FONT} DESTINATION ${SITE}/fonts)
file(COPY ${FONT_LICENCE} DESTINATION ${SITE}/fonts)

# Without a SoundFont the page plays without MIDI music.
get_filename_component(SOUNDFONT_NAME ${SOUNDFONT} NAME)
if(EXISTS ${SOUNDFONT})
  file(COPY ${SOUNDFONT} DESTINATION ${SITE}/sf2)
  file(RENAME ${SITE}/sf2/${SOUNDFONT_NAME} ${SITE}/sf2/gm.sf2)
  if(EXISTS ${SOUNDFONT_LICENCE})
    file(COPY ${SOUNDFONT_LICENCE} DESTINATION ${SITE}/sf2)
  endif()
endif()

# js-synthesizer runs on the page's AudioWorklet: FluidSynth and the worklet's side there, the
# page's side on the page.
set(SYNTH ${NPM_MODULES}/js-synthesizer)
if(EXISTS ${SYNTH}/dist/js-synthesizer.min.js)
  file(COPY ${SYNTH}/dist/js-synthesizer.min.js ${SYNTH}/dist/js-synthesizer.worklet.min.js
            ${SYNTH}/externals/libfluidsynth-2.3.0.js ${SYNTH}/externals/LICENSE.fluidsynth.txt
            ${SYNTH}/LICENSE
       DESTINATION ${SITE}/lib)
  file(RENAME ${SITE}/lib/LICENSE ${SITE}/lib/LICENSE.js-synthesizer.txt)
endif()

# FFmpeg in WebAssembly decodes the movies in the page's worker; the single-threaded core, as a
# page without cross-origin isolation has no shared memory. Without it movies are not shown.
set(FFMPEG_CORE ${NPM_MODULES}/@ffmpeg/core)
if(EXISTS ${FFMPEG_CORE}/dist/umd/ffmpeg-core.wasm)
  file(COPY ${FFMPEG_CORE}/dist/umd/ffmpeg-core.js ${FFMPEG_CORE}/dist/umd/ffmpeg-core.wasm
       DESTINATION ${SITE}/lib)
  file(COPY ${ROOT}/web/LICENSE.ffmpeg-core.txt DESTINATION ${SITE}/lib)
endif()
