// Every compositing operation on full 640 x 480 surfaces: the vector kernels, the portable ones
// and the table-driven reference forms side by side, beside a memcpy of one frame measured in
// the same run and, where pixman is installed, its composite on x1r5g5b5 images for the
// operations it has. A summary table with microseconds per frame and the ratios follows the
// usual output.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gfx/color_tables.h"
#include "gfx/compositing_kernels.h"
#include "gfx/reference_compositing.h"
#include "gfx/surface.h"

#if defined(TSUMUGI_HAVE_PIXMAN)
#include <pixman.h>
#endif

namespace tsumugi {
namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr ColorRef kKey = 0x00FF00FF;  // magenta
constexpr int32_t kLevel = 128;

struct Frames {
  Surface dst, src, alphaSrc;
};

// Noise, with the key colour filling a quarter of the source (a sprite's background), and an
// alpha plane of random opacities: no vector step can take the all-clear or all-opaque shortcut.
Frames& GetFrames() {
  static Frames* frames = [] {
    auto* f = new Frames;
    std::mt19937 random(1);
    for (Surface* s : {&f->dst, &f->src, &f->alphaSrc}) {
      s->Create(kWidth, kHeight);
      for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) s->Row(y)[x] = random() & 0x7FFF;
      }
    }
    f->src.Fill(0, 0, kWidth / 2, kHeight / 2, kKey);
    f->alphaSrc.CreateAlpha();
    for (int32_t i = 0; i < kWidth * kHeight; ++i) f->alphaSrc.Alpha()[i] = random() & 0xFF;
    BuildColorTables();
    return f;
  }();
  return *frames;
}

using Operation = std::function<void(Surface& dst, const Surface& src, const Surface& alphaSrc)>;

struct Entry {
  std::string name;
  Operation fast;
  Operation reference;
};

#define W kWidth, kHeight
std::vector<Entry> Entries() {
  using R = const Surface&;
  return {
      {"Copy", [](Surface& d, R s, R) { d.Copy(0, 0, W, s, 0, 0); },
       [](Surface& d, R s, R) { reference::Copy(d, 0, 0, W, s, 0, 0); }},
      {"CopyKeyed", [](Surface& d, R s, R) { d.CopyKeyed(0, 0, W, s, 0, 0, kKey); },
       [](Surface& d, R s, R) { reference::CopyKeyed(d, 0, 0, W, s, 0, 0, kKey); }},
      {"BlendCopy", [](Surface& d, R s, R) { d.BlendCopy(0, 0, W, s, 0, 0, kLevel); },
       [](Surface& d, R s, R) { reference::BlendCopy(d, 0, 0, W, s, 0, 0, kLevel); }},
      {"BlendCopyKeyed",
       [](Surface& d, R s, R) { d.BlendCopyKeyed(0, 0, W, s, 0, 0, kKey, kLevel); },
       [](Surface& d, R s, R) { reference::BlendCopyKeyed(d, 0, 0, W, s, 0, 0, kKey, kLevel); }},
      {"AddCopy", [](Surface& d, R s, R) { d.AddCopy(0, 0, W, s, 0, 0); },
       [](Surface& d, R s, R) { reference::AddCopy(d, 0, 0, W, s, 0, 0); }},
      {"SubtractCopy", [](Surface& d, R s, R) { d.SubtractCopy(0, 0, W, s, 0, 0); },
       [](Surface& d, R s, R) { reference::SubtractCopy(d, 0, 0, W, s, 0, 0); }},
      {"DarkenCopy", [](Surface& d, R s, R) { d.DarkenCopy(0, 0, W, s, 0, 0, kLevel); },
       [](Surface& d, R s, R) { reference::DarkenCopy(d, 0, 0, W, s, 0, 0, kLevel); }},
      {"DarkenCopyKeyed",
       [](Surface& d, R s, R) { d.DarkenCopyKeyed(0, 0, W, s, 0, 0, kKey, kLevel); },
       [](Surface& d, R s, R) { reference::DarkenCopyKeyed(d, 0, 0, W, s, 0, 0, kKey, kLevel); }},
      {"WhitenCopy", [](Surface& d, R s, R) { d.WhitenCopy(0, 0, W, s, 0, 0, kLevel); },
       [](Surface& d, R s, R) { reference::WhitenCopy(d, 0, 0, W, s, 0, 0, kLevel); }},
      {"WhitenCopyKeyed",
       [](Surface& d, R s, R) { d.WhitenCopyKeyed(0, 0, W, s, 0, 0, kKey, kLevel); },
       [](Surface& d, R s, R) { reference::WhitenCopyKeyed(d, 0, 0, W, s, 0, 0, kKey, kLevel); }},
      {"AlphaCopy", [](Surface& d, R, R a) { d.AlphaCopy(0, 0, W, a, 0, 0); },
       [](Surface& d, R, R a) { reference::AlphaCopy(d, 0, 0, W, a, 0, 0); }},
      {"ShrinkCopyKeyed/2",
       [](Surface& d, R s, R) { d.ShrinkCopyKeyed(0, 0, W, s, 0, 0, kKey, 2); },
       [](Surface& d, R s, R) { reference::ShrinkCopyKeyed(d, 0, 0, W, s, 0, 0, kKey, 2); }},
      {"ShrinkCopyKeyed/3",
       [](Surface& d, R s, R) { d.ShrinkCopyKeyed(0, 0, W, s, 0, 0, kKey, 3); },
       [](Surface& d, R s, R) { reference::ShrinkCopyKeyed(d, 0, 0, W, s, 0, 0, kKey, 3); }},
      {"ShrinkCopyKeyed/4",
       [](Surface& d, R s, R) { d.ShrinkCopyKeyed(0, 0, W, s, 0, 0, kKey, 4); },
       [](Surface& d, R s, R) { reference::ShrinkCopyKeyed(d, 0, 0, W, s, 0, 0, kKey, 4); }},
      {"Fill", [](Surface& d, R, R) { d.Fill(0, 0, W, 0x00336699); },
       [](Surface& d, R, R) { reference::Fill(d, 0, 0, W, 0x00336699); }},
      {"BlendFill", [](Surface& d, R, R) { d.BlendFill(0, 0, W, 0x00336699, kLevel); },
       [](Surface& d, R, R) { reference::BlendFill(d, 0, 0, W, 0x00336699, kLevel); }},
      {"AddFill", [](Surface& d, R, R) { d.AddFill(0, 0, W, 0x00101010); },
       [](Surface& d, R, R) { reference::AddFill(d, 0, 0, W, 0x00101010); }},
      {"SubtractFill", [](Surface& d, R, R) { d.SubtractFill(0, 0, W, 0x00101010); },
       [](Surface& d, R, R) { reference::SubtractFill(d, 0, 0, W, 0x00101010); }},
      {"DarkenFill", [](Surface& d, R, R) { d.DarkenFill(0, 0, W, 0x00336699, kLevel); },
       [](Surface& d, R, R) { reference::DarkenFill(d, 0, 0, W, 0x00336699, kLevel); }},
      {"WhitenFill", [](Surface& d, R, R) { d.WhitenFill(0, 0, W, 0x00336699, kLevel); },
       [](Surface& d, R, R) { reference::WhitenFill(d, 0, 0, W, 0x00336699, kLevel); }},
  };
}
#undef W

void RunOperation(benchmark::State& state, const Operation& op, CompositingPath path) {
  Frames& f = GetFrames();
  SetCompositingPath(path);
  for (auto _ : state) {
    op(f.dst, f.src, f.alphaSrc);
    benchmark::DoNotOptimize(f.dst.Pixels());
    benchmark::ClobberMemory();
  }
}

void FrameMemcpy(benchmark::State& state) {
  Frames& f = GetFrames();
  const size_t bytes = static_cast<size_t>(f.dst.Stride()) * kHeight;
  for (auto _ : state) {
    std::memcpy(f.dst.Pixels(), f.src.Pixels(), bytes);
    benchmark::DoNotOptimize(f.dst.Pixels());
    benchmark::ClobberMemory();
  }
}

#if defined(TSUMUGI_HAVE_PIXMAN)
pixman_image_t* PixmanImage(Surface& s) {
  return pixman_image_create_bits(PIXMAN_x1r5g5b5, s.Width(), s.Height(),
                                  reinterpret_cast<uint32_t*>(s.Pixels()), s.Stride());
}

void Pixman(benchmark::State& state, pixman_op_t op, bool solidMask) {
  Frames& f = GetFrames();
  pixman_image_t* dst = PixmanImage(f.dst);
  pixman_image_t* src = PixmanImage(f.src);
  pixman_color_t half = {0, 0, 0, 0x8080};  // level 128 as an opacity
  pixman_image_t* mask = solidMask ? pixman_image_create_solid_fill(&half) : nullptr;
  for (auto _ : state) {
    pixman_image_composite32(op, src, mask, dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  if (mask != nullptr) pixman_image_unref(mask);
  pixman_image_unref(src);
  pixman_image_unref(dst);
}
#endif

// The console output as usual, then one table: each operation's forms in microseconds per frame
// and their ratios to the frame memcpy, to the reference form and to pixman.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      // Every benchmark here reports microseconds.
      micros_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    auto find = [this](const std::string& name) {
      auto it = micros_.find(name);
      return it == micros_.end() ? 0.0 : it->second;
    };
    const double frame = find("FrameMemcpy");
    std::printf("\nmicroseconds per 640 x 480 frame; frame memcpy %.1f us\n", frame);
    std::printf("%-18s %9s %9s %10s %9s %9s %9s %10s\n", "operation", "fast", "portable",
                "reference", "fast/mem", "ref/fast", "pixman", "pixm/fast");
    for (const Entry& e : Entries()) {
      double fast = find(e.name + "/fast"), portable = find(e.name + "/portable"),
             ref = find(e.name + "/reference"), pixman = find(PixmanName(e.name));
      if (fast == 0) continue;
      std::printf("%-18s %9.1f %9.1f %10.1f %9.2f %9.1f", e.name.c_str(), fast, portable, ref,
                  frame > 0 ? fast / frame : 0.0, ref / fast);
      if (pixman > 0) {
        std::printf(" %9.1f %10.1f", pixman, pixman / fast);
      }
      std::printf("\n");
    }
  }

  static std::string PixmanName(const std::string& op) {
    if (op == "Copy") return "pixman/SRC";
    if (op == "AddCopy") return "pixman/ADD";
    if (op == "BlendCopy") return "pixman/OVER_solid_mask";
    return "";
  }

 private:
  std::map<std::string, double> micros_;
};

}  // namespace
}  // namespace tsumugi

int main(int argc, char** argv) {
  using namespace tsumugi;
  const bool vectors = CompositingPathAvailable(CompositingPath::Avx2);
  benchmark::RegisterBenchmark("FrameMemcpy", FrameMemcpy)->Unit(benchmark::kMicrosecond);
  for (const Entry& e : Entries()) {
    const CompositingPath best = vectors ? CompositingPath::Avx2 : CompositingPath::Portable;
    benchmark::RegisterBenchmark((e.name + "/fast").c_str(), RunOperation, e.fast, best)
        ->Unit(benchmark::kMicrosecond);
    if (vectors) {
      benchmark::RegisterBenchmark((e.name + "/portable").c_str(), RunOperation, e.fast,
                                   CompositingPath::Portable)
          ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark((e.name + "/reference").c_str(), RunOperation, e.reference, best)
        ->Unit(benchmark::kMicrosecond);
  }
#if defined(TSUMUGI_HAVE_PIXMAN)
  benchmark::RegisterBenchmark("pixman/SRC", Pixman, PIXMAN_OP_SRC, false)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("pixman/ADD", Pixman, PIXMAN_OP_ADD, false)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("pixman/OVER_solid_mask", Pixman, PIXMAN_OP_OVER, true)
      ->Unit(benchmark::kMicrosecond);
#endif
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
