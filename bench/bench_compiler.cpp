// Scenario compiling speed over a generated game of about 24 MB of Shift-JIS scenario text, next
// to two baselines over the same bytes: a plain copy that steps over double-byte pairs, and a
// copy of each line found with memchr. The goal for compiling is 500 MB/s or more, also for
// folders of 100 MB and 1 GB, which are compiled beside a plain read of the same files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/byte_buffer.h"
#include "base/sjis.h"
#include "platform/posix/posix_file_system.h"
#include "script/scenario_program.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFileCount = 48;
constexpr size_t kFileSize = 512 * 1024;

class LineMaker {
 public:
  explicit LineMaker(uint32_t seed) : random_(seed) {}

  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // One character of running Japanese text: mostly hiragana, then kanji, katakana, punctuation.
  void AppendCharacter(std::string& out) {
    int kind = Uniform(0, 99);
    if (kind < 50) {
      AppendPair(out, 0x82, Uniform(0x9F, 0xF1));  // hiragana
    } else if (kind < 80) {
      int trail = Uniform(0x40, 0xFB);
      if (trail == 0x7F) trail = 0x80;
      AppendPair(out, Uniform(0x88, 0x98), trail);  // first-level kanji
    } else if (kind < 92) {
      int trail = Uniform(0x40, 0x96);
      if (trail == 0x7F) trail = 0x80;
      AppendPair(out, 0x83, trail);  // katakana
    } else {
      static const uint8_t kPunctuation[] = {0x41, 0x42, 0x48, 0x49, 0x75, 0x76, 0x5B, 0x63};
      AppendPair(out, 0x81, kPunctuation[Uniform(0, 7)]);
    }
  }

  void AppendText(std::string& out, int low, int high) {
    for (int i = Uniform(low, high); i > 0; --i) AppendCharacter(out);
  }

  void AppendLine(std::string& out, int& labelNumber) {
    int kind = Uniform(0, 99);
    if (kind < 62) {
      if (Uniform(0, 9) == 0) out += "  ";
      AppendText(out, 20, 60);
      if (Uniform(0, 3) == 0) out += "\\c";
    } else if (kind < 72) {
      out += ".pic \"bg\\bg" + std::to_string(Uniform(1, 99)) + ".bmp\" screen " +
             std::to_string(Uniform(0, 640)) + " " + std::to_string(Uniform(0, 480));
    } else if (kind < 80) {
      out += ".txt \"";
      AppendText(out, 2, 6);
      out += "\" " + std::to_string(Uniform(0, 600)) + " " + std::to_string(Uniform(0, 400));
    } else if (kind < 86) {
      out += "\t.let count = [count] + " + std::to_string(Uniform(1, 9));
    } else if (kind < 89) {
      out += ":scene" + std::to_string(labelNumber++);
    } else if (kind < 93) {
      out += "# ";
      AppendText(out, 5, 20);
    } else if (kind < 96) {
      out += ".jmp :scene" + std::to_string(Uniform(0, labelNumber));
    }
    out += "\r\n";
  }

 private:
  static void AppendPair(std::string& out, int lead, int trail) {
    out += static_cast<char>(lead);
    out += static_cast<char>(trail);
  }

  std::mt19937 random_;
};

struct Corpus {
  fs::path root;                     // holds the game's "data" folder
  std::vector<std::string> sources;  // the same files, in memory
  size_t totalBytes = 0;
};

// Namespace scope, so that it outlives the exit handler that removes the folder.
fs::path corpusRoot;

void RemoveCorpus() {
  std::error_code error;
  fs::remove_all(corpusRoot, error);
}

// Made once per run in a fresh temporary folder and removed at exit.
const Corpus& GetCorpus() {
  static Corpus corpus = [] {
    Corpus made;
    made.root = fs::temp_directory_path() / ("tsumugi_bench_compiler_" + std::to_string(getpid()));
    const char* folders[] = {"data", "data/ch1", "data/ch2", "data/ch2/ev"};
    for (const char* folder : folders) fs::create_directories(made.root / folder);
    LineMaker maker(20240601);
    for (int i = 0; i < kFileCount; ++i) {
      std::string text;
      int labelNumber = 0;
      while (text.size() < kFileSize) maker.AppendLine(text, labelNumber);
      fs::path path = made.root / folders[i % 4] / ("scene" + std::to_string(i) + ".txt");
      std::ofstream(path, std::ios::binary)
          .write(text.data(), static_cast<std::streamsize>(text.size()));
      made.totalBytes += text.size();
      made.sources.push_back(std::move(text));
    }
    corpusRoot = made.root;
    std::atexit(RemoveCorpus);
    return made;
  }();
  return corpus;
}

void BM_CompileFolder(benchmark::State& state) {
  const Corpus& corpus = GetCorpus();
  tsumugi::PosixFileSystem files;
  files.SetWorkingDirectory(tsumugi::ByteString(corpus.root.string()));
  tsumugi::ScenarioProgram program;
  for (auto _ : state) {
    program.CompileFolder(files, "data", ".txt");
    benchmark::DoNotOptimize(program.Code().data());
  }
  if (program.Labels().size() < kFileCount) state.SkipWithError("scenario files not found");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.totalBytes));
}
// Real time: a folder this size compiles on several threads.
BENCHMARK(BM_CompileFolder)->UseRealTime()->Unit(benchmark::kMillisecond);

// Baseline: only reading the same files through the file system into one buffer, as
// CompileFolder does.
void BM_ReadFolderFiles(benchmark::State& state) {
  const Corpus& corpus = GetCorpus();
  tsumugi::PosixFileSystem files;
  files.SetWorkingDirectory(tsumugi::ByteString(corpus.root.string()));
  std::vector<tsumugi::ByteString> paths;
  for (const char* folder : {"data", "data\\ch1", "data\\ch2", "data\\ch2\\ev"}) {
    std::vector<tsumugi::FolderEntry> entries;
    files.ListFolder(folder, entries);
    for (const tsumugi::FolderEntry& entry : entries) {
      if (entry.isFolder) continue;
      tsumugi::ByteString path(folder);
      path.AppendByte('\\');
      path.Append(entry.name);
      paths.push_back(path);
    }
  }
  size_t bytes = 0;
  for (auto _ : state) {
    tsumugi::ByteBuffer source;
    bytes = 0;
    for (const tsumugi::ByteString& path : paths) {
      files.ReadFile(path, source);
      bytes += source.size();
      benchmark::DoNotOptimize(source.data());
    }
  }
  if (bytes != corpus.totalBytes) state.SkipWithError("scenario files not all read");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.totalBytes));
}
BENCHMARK(BM_ReadFolderFiles)->Unit(benchmark::kMillisecond);

// The compiler alone, over sources already in memory (the code grows from empty each time).
void BM_CompileInMemory(benchmark::State& state) {
  const Corpus& corpus = GetCorpus();
  tsumugi::ScenarioProgram program;
  for (auto _ : state) {
    program.Clear();
    for (size_t i = 0; i < corpus.sources.size(); ++i) {
      const std::string& source = corpus.sources[i];
      program.CompileFile(tsumugi::ByteString(std::to_string(i)),
                          reinterpret_cast<const uint8_t*>(source.data()), source.size());
    }
    benchmark::DoNotOptimize(program.Code().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.totalBytes));
}
BENCHMARK(BM_CompileInMemory)->Unit(benchmark::kMillisecond);

// The compiler's own pace: one file again and again, its code buffer warm in the cache.
void BM_CompileOneFileWarm(benchmark::State& state) {
  const Corpus& corpus = GetCorpus();
  const std::string& source = corpus.sources[0];
  tsumugi::ScenarioProgram program;
  for (auto _ : state) {
    program.Clear();
    program.CompileFile("scene0", reinterpret_cast<const uint8_t*>(source.data()), source.size());
    benchmark::DoNotOptimize(program.Code().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_CompileOneFileWarm)->Unit(benchmark::kMicrosecond);

// Baseline: every byte looked at once, double-byte pairs copied as pairs.
void BM_PlainSjisCopy(benchmark::State& state) {
  const Corpus& corpus = GetCorpus();
  std::vector<uint8_t> out(corpus.totalBytes);
  for (auto _ : state) {
    uint8_t* o = out.data();
    for (const std::string& source : corpus.sources) {
      const auto* p = reinterpret_cast<const uint8_t*>(source.data());
      const uint8_t* end = p + source.size();
      while (p < end) {
        if (tsumugi::IsLeadByte(*p) && p + 1 < end) {
          o[0] = p[0];
          o[1] = p[1];
          o += 2;
          p += 2;
        } else {
          *o++ = *p++;
        }
      }
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.totalBytes));
}
BENCHMARK(BM_PlainSjisCopy)->Unit(benchmark::kMillisecond);

// Baseline: each line found with memchr and copied whole.
void BM_MemchrPerLine(benchmark::State& state) {
  const Corpus& corpus = GetCorpus();
  std::vector<uint8_t> out(corpus.totalBytes);
  for (auto _ : state) {
    uint8_t* o = out.data();
    for (const std::string& source : corpus.sources) {
      const char* p = source.data();
      const char* end = p + source.size();
      while (p < end) {
        const char* lineFeed = static_cast<const char*>(std::memchr(p, '\n', end - p));
        const char* next = lineFeed ? lineFeed + 1 : end;
        std::memcpy(o, p, next - p);
        o += next - p;
        p = next;
      }
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.totalBytes));
}
BENCHMARK(BM_MemchrPerLine)->Unit(benchmark::kMillisecond);

// A folder of `megabytes` MB: the corpus's files over and over, in 16 subfolders.
class ScaleFolder {
 public:
  explicit ScaleFolder(int megabytes) : megabytes_(megabytes) {
    const Corpus& corpus = GetCorpus();
    root_ = fs::temp_directory_path() / ("tsumugi_bench_compiler_" + std::to_string(getpid()) +
                                         "_" + std::to_string(megabytes));
    const size_t target = static_cast<size_t>(megabytes) << 20;
    for (size_t i = 0; bytes_ < target; ++i) {
      const std::string& text = corpus.sources[i % corpus.sources.size()];
      fs::path folder = root_ / "data" / ("part" + std::to_string(i % 16));
      if (i < 16) fs::create_directories(folder);
      std::ofstream(folder / ("scene" + std::to_string(i) + ".txt"), std::ios::binary)
          .write(text.data(), static_cast<std::streamsize>(text.size()));
      bytes_ += text.size();
      paths_.emplace_back("data\\part" + std::to_string(i % 16) + "\\scene" + std::to_string(i) +
                          ".txt");
    }
  }
  ~ScaleFolder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  int megabytes() const { return megabytes_; }
  const fs::path& root() const { return root_; }
  size_t bytes() const { return bytes_; }
  const std::vector<tsumugi::ByteString>& paths() const { return paths_; }

 private:
  int megabytes_;
  fs::path root_;
  size_t bytes_ = 0;
  std::vector<tsumugi::ByteString> paths_;
};

// One folder at a time: the next size replaces it, so that 1 GB is never held twice.
const ScaleFolder& GetScaleFolder(int megabytes) {
  static std::unique_ptr<ScaleFolder> folder;
  if (!folder || folder->megabytes() != megabytes) {
    folder.reset();
    folder = std::make_unique<ScaleFolder>(megabytes);
  }
  return *folder;
}

// range(0): megabytes; range(1): 0 compiles the folder, 1 only reads its files into one buffer.
void BM_FolderAtScale(benchmark::State& state) {
  const ScaleFolder& folder = GetScaleFolder(static_cast<int>(state.range(0)));
  tsumugi::PosixFileSystem files;
  files.SetWorkingDirectory(tsumugi::ByteString(folder.root().string()));
  const bool compile = state.range(1) == 0;
  for (auto _ : state) {
    if (compile) {
      tsumugi::ScenarioProgram program;
      program.CompileFolder(files, "data", ".txt");
      if (program.Labels().size() < folder.paths().size()) state.SkipWithError("files missing");
      benchmark::DoNotOptimize(program.Code().data());
    } else {
      tsumugi::ByteBuffer source;
      for (const tsumugi::ByteString& path : folder.paths()) {
        files.ReadFile(path, source);
        benchmark::DoNotOptimize(source.data());
      }
    }
  }
  state.SetLabel(compile ? "compile" : "read");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * folder.bytes()));
}
BENCHMARK(BM_FolderAtScale)
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->UseRealTime()  // the folder compiles on several threads
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
