// A scenario file played for a bounded number of ticks on the headless backend with the real
// fonts: text lines with their escapes, the text commands, .tsw/.thd, the click waits (ended
// by clicks every few ticks) and the wait mark. Nothing may crash, hang a tick or touch memory
// outside a surface, whatever the numbers and bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/headless_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  // start.txt is the input; nothing else exists.
  tsumugi::testing::MemoryFileSystem files;
  files.Add("data\\start.txt", std::vector<uint8_t>(data, data + size));
  tsumugi::fuzzing::HeadlessGame game(files);
  if (!game.Load() || !game.Start()) return 0;
  game.Play(3000);
  game.engine().CurText();
  return 0;
}
