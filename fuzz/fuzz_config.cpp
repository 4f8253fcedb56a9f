// The configuration script as a game's "config" file holds it: declarations of every size,
// .scr, .bgc, .cap, .cur and .def, then a short start scenario that uses what was declared.
// A file of the input (see game_files.h) may replace that scenario or add others. Whatever is
// declared, the engine starts or stops with its message, within bounded memory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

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

// Declarations of more than 100,000 elements in all, and more than 64 offscreens, are skipped:
// making them is what would take the fuzzer's time, and the limits themselves are covered by
// the tests. An array count that is not a plain number may hold at most three digits.
bool SmallEnough(std::string_view text) {
  uint64_t elements = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (line.starts_with(".scr")) {
      std::string_view count = line.substr(4);
      count.remove_prefix(std::min(count.find_first_not_of(" \t"), count.size()));
      while (!count.empty() && (count.back() == '\r' || count.back() == ' ')) count.remove_suffix(1);
      if (count.size() > 3 || count.find_first_not_of("-0123456789") != std::string_view::npos ||
          std::strtol(std::string(count).c_str(), nullptr, 10) > 64) {
        return false;
      }
    } else if (line.starts_with(".int") || line.starts_with(".str")) {
      for (size_t open = line.find('['); open != std::string_view::npos;
           open = line.find('[', open + 1)) {
        std::string_view inside = line.substr(open + 1);
        inside = inside.substr(0, inside.find(']'));
        const size_t digits = std::count_if(inside.begin(), inside.end(),
                                            [](char c) { return c >= '0' && c <= '9'; });
        if (digits == inside.size() && digits > 0) {
          if (digits > 6) return false;
          elements += std::stoull(std::string(inside));
        } else if (digits > 3) {
          return false;
        }
      }
      if (elements > 100000) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  if (!SmallEnough(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  tsumugi::testing::MemoryFileSystem files;
  files.Add("data\\start.txt", kStart);
  tsumugi::fuzzing::AddGameFiles(files, data, size, "data\\config.txt");
  tsumugi::fuzzing::HeadlessGame game(files);
  if (!game.Load() || !game.Start()) return 0;
  game.Play(200);
  return 0;
}
