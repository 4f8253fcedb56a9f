# Puts the page's own files beside the program: the page, the demo game with its files.json,
# the bundled font with its licence, and the npm packages the page loads.
# cmake -DROOT=... -DSITE=... -DFONT=... -DFONT_LICENCE=... -DNPM_MODULES=... -P stage_site.cmake
foreach(file index.html page.js page.css audio.js)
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

if(EXISTS ${NPM_MODULES}/js-synthesizer/dist/js-synthesizer.min.js)
  file(COPY ${NPM_MODULES}/js-synthesizer/dist/js-synthesizer.min.js
            ${NPM_MODULES}/js-synthesizer/externals/libfluidsynth-2.3.0.js
       DESTINATION ${SITE}/lib)
endif()
