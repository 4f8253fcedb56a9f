// An --input script: read by the headless backend, its start, set and load events taken as the
// command line takes them, then replayed into a small game played to a fixed game time, with
// every event written back by --record. A malformed line is refused with its reason; nothing
// else may go wrong, whatever the times, keys and positions. Snapshots are not written.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/start_point.h"
#include "support/headless_game.h"

namespace {

constexpr char kConfig[] = ".int a b\n.str s\n";
constexpr char kStart[] =
    ".let a = a + 1\n"
    "the first page, ended by a click [s]\n"
    ".wat 200\n"
    ".sav 1\n"
    "the second page [a] [b]\n"
    ".cur hide\n"
    ".wat 100\n"
    ".cur show\n"
    "the third page\n"
    ".wat 500\n"
    "the last page\n"
    ".end\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  tsumugi::testing::MemoryFileSystem files;
  files.Add("data\\config.txt", kConfig);
  files.Add("data\\start.txt", kStart);
  files.Add("data\\other.txt", ":here\nanother file\n.end\n");
  tsumugi::fuzzing::HeadlessGame game(files);
  tsumugi::HeadlessPlatform& headless = game.headless();
  std::string recorded;
  headless.RecordTo([&recorded](const std::string& line) { recorded += line; });
  headless.SnapshotsTo([](const std::string&, const tsumugi::PixelView&) {});
  game.bundle().Services().recorder = &headless;

  std::string error;
  const std::string script(reinterpret_cast<const char*>(data), size);
  if (!headless.ParseInputScript(script, error)) return 0;
  tsumugi::Engine& e = game.engine();
  e.options.hasSeed = game.bundle().Seed(e.options.seed);
  if (!tsumugi::AddStartOptions(e.options, headless.StartEvents(), {}, error)) return 0;
  game.Run(20000);
  headless.Finish();
  return 0;
}
