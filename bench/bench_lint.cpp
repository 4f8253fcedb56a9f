// tsumugi-tool lint over a generated game of 20 MB (and 100 MB) of scenario text, as an editor
// would run it on every save: compiling, checking every line, and looking up every media file it
// names.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/text_encoding.h"
#include "lint.h"
#include "platform/posix/posix_file_system.h"
#include "script/scenario_program.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kBytesPerFile = 200 * 1024;
constexpr int kFilesPerMegabyte = 5;
constexpr int kPictures = 50;

// One scene: the mix of text, pictures, variables, branches, choices and calls of a typical
// game, all of it correct, so that every check runs to its end.
std::string Scene(int file, int scene, int files) {
  std::string next = std::to_string(scene + 1);
  std::string picture = std::to_string((file * 7 + scene) % kPictures);
  return ":scene" + std::to_string(scene) +
         "\n"
         ".pic screen bg" +
         picture +
         " 0 0 0 0 0 0 0\n"
         ".let a = a + " +
         std::to_string(scene) +
         " * 2\n"
         ".let flag[n] = [flag[a]] + 1\n"
         "　[name]は静かに窓の外を見ていた。雨はまだ止みそうにない。\\c\n"
         "　遠くで鐘が鳴っている。いつもと同じ午後、いつもと同じ音だった。\n"
         "　「[name]さん、もう帰りますか？」と、誰かが声をかけた。\\t\n"
         "　街の灯りがひとつ、またひとつと点っていく。今日も一日が終わる。\n"
         ".cas a % 3\n"
         ".== 0\n"
         ".wat 100\n"
         ".skp\n"
         ".== 1\n"
         ".sub common:hook\n"
         ".skp\n"
         ".els\n"
         ".wat 200\n"
         ".skp\n"
         ".\n"
         ".slt add 先へ進む :scene" +
         next +
         "\n"
         ".slt add 戻る ch" +
         std::to_string((file + 1) % files) +
         ":scene0\n"
         ".slt exec\n";
}

class GeneratedGame {
 public:
  explicit GeneratedGame(int megabytes) : megabytes(megabytes) {
    std::string pattern = (fs::temp_directory_path() / "tsumugi_bench_lint_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    fs::create_directories(fs::path(folder) / "data");
    Write("data/config.txt", ".int a n flag[1000]\n.str name\n");
    Write("data/start.txt", ".let n = 1\n.jmp ch0:scene0\n");
    Write("data/common.txt", ":hook\n.wat 10\n.sub exit\n");
    for (int i = 0; i < kPictures; ++i) Write("data/bg" + std::to_string(i) + ".bmp", "");
    const int files = megabytes * kFilesPerMegabyte;
    for (int file = 0; file < files; ++file) {
      std::string text;
      int scene = 0;
      while (text.size() < kBytesPerFile) text += tsumugi::Utf8ToCp932(Scene(file, scene++, files));
      text += ":scene" + std::to_string(scene) + "\n.jmp start\n";
      Write("data/ch" + std::to_string(file) + ".txt", text);
      scenarioBytes += text.size();
    }
  }
  ~GeneratedGame() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(fs::path(folder) / path, std::ios::binary) << bytes;
  }

  int megabytes;
  std::string folder;
  size_t scenarioBytes = 0;
};

// One game at a time: the next size replaces it, and the last is removed at exit.
const GeneratedGame& Game(int megabytes) {
  static std::unique_ptr<GeneratedGame> game;
  if (!game || game->megabytes != megabytes) {
    game.reset();
    game = std::make_unique<GeneratedGame>(megabytes);
  }
  return *game;
}

// range(0): megabytes of scenario; range(1): 0 lints the game, 1 only compiles it as the engine
// does, which lint starts with: what the checks add is the difference.
void BM_LintGame(benchmark::State& state) {
  const GeneratedGame& game = Game(static_cast<int>(state.range(0)));
  const bool lint = state.range(1) == 0;
  tsumugi::PosixFileSystem files;
  files.SetWorkingDirectory(tsumugi::ByteString(game.folder.c_str()));
  size_t findings = 0;
  for (auto _ : state) {
    if (lint) {
      tsumugi::LintReport report;
      std::string error;
      if (!tsumugi::LintGame(game.folder, report, error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      findings = report.findings.size();
      benchmark::DoNotOptimize(report);
    } else {
      tsumugi::ScenarioProgram program;
      program.CompileFolder(files, tsumugi::ByteString("data"), tsumugi::ByteString(".txt"));
      benchmark::DoNotOptimize(program);
    }
  }
  state.SetLabel(lint ? "lint" : "compile");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * game.scenarioBytes));
  state.counters["scenario_MB"] = static_cast<double>(game.scenarioBytes) / (1024.0 * 1024.0);
  if (lint) state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_LintGame)
    ->Args({20, 0})
    ->Args({20, 1})
    ->Args({100, 0})
    ->Args({100, 1})
    ->UseRealTime()  // lint checks the files on several threads
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
