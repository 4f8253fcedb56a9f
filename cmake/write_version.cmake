# Writes the version header at build time, so that the commit it names is the one built, not the
# one configured. Rewritten only when it changes, so that nothing recompiles needlessly.
#   cmake -DVERSION=X.Y -DSOURCE_DIR=... -DOUTPUT=.../tsumugi_version.h -P write_version.cmake
set(commit "")
if(EXISTS "${SOURCE_DIR}/.git")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --short=10 HEAD
                    WORKING_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE commit
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
set(text "#define TSUMUGI_VERSION \"${VERSION}\"\n#define TSUMUGI_COMMIT \"${commit}\"\n")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
