#include "platform/web/persisted_files.h"

#include <emscripten.h>

namespace tsumugi {

namespace {

// The page's persist hook writes the changed files to IndexedDB (FS.syncfs); the page counts
// the writes still under way, so that a test can wait for them.
EM_JS(void, JsPersist, (), {
  if (Module.persist) Module.persist();
});

}  // namespace

bool PersistedFiles::WriteFileAtomically(const ByteString& path, const uint8_t* data, size_t size) {
  if (!files_.WriteFileAtomically(path, data, size)) return false;
  JsPersist();
  return true;
}

}  // namespace tsumugi
