// The configuration script as a game's "config" file holds it: declarations of every size,
// .scr, .bgc, .cap, .cur and .def, then a short start scenario that uses what was declared.
// A file of the input (see game_files.h) may replace that scenario or add others. Whatever is
// declared, the engine starts or stops with its message, within bounded memory.
#include <cstddef>
#include <cstdint>

#include "support/game_files.h"
#include "support/headless_game.h"

namespace {

// Names the seeds declare, so that the start scenario reaches them.
constexpr char kStart[] =
    ".let a = 1\n"
    ".let s = \"x[a]\"\n"
    ".let arr[a] = [a] + 1\n"
    "[s][arr1][name0]\n"
    ".greet you\n"
    ".page 2\n"
    ".pic off1 #ff0000\n"
    ".end\n"
    ":greet\n"
    "[hero]\n"
    ".sub exit\n"
    ":turn_page\n"
    ".let page = page + 1\n"
    ".sub exit\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  tsumugi::testing::MemoryFileSystem files;
  files.Add("data\\start.txt", kStart);
  tsumugi::fuzzing::AddGameFiles(files, data, size, "data\\config.txt");
  tsumugi::fuzzing::HeadlessGame game(files);
  if (!game.Load() || !game.Start()) return 0;
  game.Play(200);
  return 0;
}
