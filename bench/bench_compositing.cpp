// Every compositing operation on full 640 x 480 surfaces: the fastest kernels, the AVX2 ones
// where AVX-512 is faster, the portable ones and the table-driven reference forms side by side,
// beside a memcpy of one frame measured in the same run and, where pixman is installed, its
// composite on x1r5g5b5 images for the operations it has. A summary table with microseconds per
// frame and the ratios follows the usual output.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "gfx/compositing_kernels.h"
#include "gfx/reference_compositing.h"
#include "gfx/surface.h"

#if defined(TSUMUGI_HAVE_PIXMAN)
#include <pixman.h>
#endif

namespace tsumugi {
namespace {

// Every surface and every benchmark here shares this size: 640 x 480 is 307,200 pixels. The
// summary's heading repeats the numbers as text, so a change here has to be made there too.
constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr ColourRef kKey = 0x00FF00FF;  // magenta
// The fast and the reference forms get the same level, and Pixman() builds its mask from the same
// number, so a change here must reach that mask as well.
constexpr int32_t kLevel = 128;

// The benchmarks share one set of these. Operations write to `dst`, which is not reset between
// iterations or benchmarks, so a blend starts from what the run before it left there. The other
// three serve as sources.
struct Frames {
  Surface dst, src, alphaSrc, spriteSrc;
};

// Noise, with the key colour filling a quarter of the source (a sprite's background), and an
// alpha plane of random opacities: no vector step can take the all-clear or all-opaque shortcut.
Frames& GetFrames() {
  // Built on the first call and deliberately left on the heap, so no destructor runs at exit. The
  // fixed seed gives the same frames in each run of the program, which keeps timings from
  // different runs comparable.
  static Frames* frames = [] {
    auto* f = new Frames;
    std::mt19937 random(1);
    for (Surface* s : {&f->dst, &f->src, &f->alphaSrc}) {
      s->Create(kWidth, kHeight);
      for (int32_t y = 0; y < kHeight; ++y) {
        // The mask keeps the 15 colour bits, five per channel, and leaves the top bit clear.
        for (int32_t x = 0; x < kWidth; ++x) s->Row(y)[x] = random() & 0x7FFF;
      }
    }
    // Must come after the noise loop, which would otherwise overwrite the key colour.
    f->src.Fill(0, 0, kWidth / 2, kHeight / 2, kKey);
    f->alphaSrc.CreateAlpha();
    // The alpha plane is one byte per pixel in rows of exactly kWidth, without padding, so a
    // single index runs through the whole plane.
    for (int32_t i = 0; i < kWidth * kHeight; ++i) f->alphaSrc.Alpha()[i] = random() & 0xFF;
    // A sprite: an opaque disc with a soft edge 8 pixels wide, clear around it.
    f->spriteSrc.Create(kWidth, kHeight);
    // The sprite takes its colours from alphaSrc, so the two AlphaCopy benchmarks differ in their
    // opacities and not in their colours.
    f->spriteSrc.Copy(0, 0, kWidth, kHeight, f->alphaSrc, 0, 0);
    f->spriteSrc.CreateAlpha();
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        double r = std::hypot(x - kWidth / 2.0, y - kHeight / 2.0);
        // Opacity falls in a line from 1 at radius 192 to 0 at radius 200. At r = 196, (200 - 196)
        // / 8 = 0.5, which is stored as 127 because the cast drops the fraction. The clamp keeps
        // the centre, where the quotient is 25, from overflowing the byte.
        double a = std::clamp((200.0 - r) / 8.0, 0.0, 1.0);
        f->spriteSrc.Alpha()[y * kWidth + x] = static_cast<uint8_t>(a * 255.0);
      }
    }
    return f;
  }();
  return *frames;
}

using Operation = std::function<void(Surface& dst, const Surface& src, const Frames& frames)>;

// One operation in two forms that must do the same work, or the ratio between them means nothing.
// `fast` goes through the Surface method and is run once per compositing path; `reference` calls
// the free function. `name` is also the stem of the benchmark names under which the summary finds
// the times.
struct Entry {
  std::string name;
  Operation fast;
  Operation reference;
};

// Stands for two arguments, width and height, so it fits only inside an argument list. It is
// undefined again right after the table.
#define W kWidth, kHeight
// Called twice: main() registers benchmarks from the list, and Finalize() walks it again to print
// the rows in the same order. An operation added here therefore shows up in both. The lambdas
// share one signature, and those that need no plain source leave that parameter unnamed.
std::vector<Entry> Entries() {
  using R = const Surface&;
  using F = const Frames&;
  return {
      {"Copy", [](Surface& d, R s, F) { d.Copy(0, 0, W, s, 0, 0); },
       [](Surface& d, R s, F) { reference::Copy(d, 0, 0, W, s, 0, 0); }},
      {"CopyKeyed", [](Surface& d, R s, F) { d.CopyKeyed(0, 0, W, s, 0, 0, kKey); },
       [](Surface& d, R s, F) { reference::CopyKeyed(d, 0, 0, W, s, 0, 0, kKey); }},
      {"BlendCopy", [](Surface& d, R s, F) { d.BlendCopy(0, 0, W, s, 0, 0, kLevel); },
       [](Surface& d, R s, F) { reference::BlendCopy(d, 0, 0, W, s, 0, 0, kLevel); }},
      {"BlendCopyKeyed",
       [](Surface& d, R s, F) { d.BlendCopyKeyed(0, 0, W, s, 0, 0, kKey, kLevel); },
       [](Surface& d, R s, F) { reference::BlendCopyKeyed(d, 0, 0, W, s, 0, 0, kKey, kLevel); }},
      {"AddCopy", [](Surface& d, R s, F) { d.AddCopy(0, 0, W, s, 0, 0); },
       [](Surface& d, R s, F) { reference::AddCopy(d, 0, 0, W, s, 0, 0); }},
      {"SubtractCopy", [](Surface& d, R s, F) { d.SubtractCopy(0, 0, W, s, 0, 0); },
       [](Surface& d, R s, F) { reference::SubtractCopy(d, 0, 0, W, s, 0, 0); }},
      {"DarkenCopy", [](Surface& d, R s, F) { d.DarkenCopy(0, 0, W, s, 0, 0, kLevel); },
       [](Surface& d, R s, F) { reference::DarkenCopy(d, 0, 0, W, s, 0, 0, kLevel); }},
      {"DarkenCopyKeyed",
       [](Surface& d, R s, F) { d.DarkenCopyKeyed(0, 0, W, s, 0, 0, kKey, kLevel); },
       [](Surface& d, R s, F) { reference::DarkenCopyKeyed(d, 0, 0, W, s, 0, 0, kKey, kLevel); }},
      {"WhitenCopy", [](Surface& d, R s, F) { d.WhitenCopy(0, 0, W, s, 0, 0, kLevel); },
       [](Surface& d, R s, F) { reference::WhitenCopy(d, 0, 0, W, s, 0, 0, kLevel); }},
      {"WhitenCopyKeyed",
       [](Surface& d, R s, F) { d.WhitenCopyKeyed(0, 0, W, s, 0, 0, kKey, kLevel); },
       [](Surface& d, R s, F) { reference::WhitenCopyKeyed(d, 0, 0, W, s, 0, 0, kKey, kLevel); }},
      {"AlphaCopy", [](Surface& d, R, F f) { d.AlphaCopy(0, 0, W, f.alphaSrc, 0, 0); },
       [](Surface& d, R, F f) { reference::AlphaCopy(d, 0, 0, W, f.alphaSrc, 0, 0); }},
      {"AlphaCopy/sprite", [](Surface& d, R, F f) { d.AlphaCopy(0, 0, W, f.spriteSrc, 0, 0); },
       [](Surface& d, R, F f) { reference::AlphaCopy(d, 0, 0, W, f.spriteSrc, 0, 0); }},
      {"ShrinkCopyKeyed/2",
       [](Surface& d, R s, F) { d.ShrinkCopyKeyed(0, 0, W, s, 0, 0, kKey, 2); },
       [](Surface& d, R s, F) { reference::ShrinkCopyKeyed(d, 0, 0, W, s, 0, 0, kKey, 2); }},
      {"ShrinkCopyKeyed/3",
       [](Surface& d, R s, F) { d.ShrinkCopyKeyed(0, 0, W, s, 0, 0, kKey, 3); },
       [](Surface& d, R s, F) { reference::ShrinkCopyKeyed(d, 0, 0, W, s, 0, 0, kKey, 3); }},
      {"ShrinkCopyKeyed/4",
       [](Surface& d, R s, F) { d.ShrinkCopyKeyed(0, 0, W, s, 0, 0, kKey, 4); },
       [](Surface& d, R s, F) { reference::ShrinkCopyKeyed(d, 0, 0, W, s, 0, 0, kKey, 4); }},
      {"Fill", [](Surface& d, R, F) { d.Fill(0, 0, W, 0x00336699); },
       [](Surface& d, R, F) { reference::Fill(d, 0, 0, W, 0x00336699); }},
      {"BlendFill", [](Surface& d, R, F) { d.BlendFill(0, 0, W, 0x00336699, kLevel); },
       [](Surface& d, R, F) { reference::BlendFill(d, 0, 0, W, 0x00336699, kLevel); }},
      {"AddFill", [](Surface& d, R, F) { d.AddFill(0, 0, W, 0x00101010); },
       [](Surface& d, R, F) { reference::AddFill(d, 0, 0, W, 0x00101010); }},
      {"SubtractFill", [](Surface& d, R, F) { d.SubtractFill(0, 0, W, 0x00101010); },
       [](Surface& d, R, F) { reference::SubtractFill(d, 0, 0, W, 0x00101010); }},
      {"DarkenFill", [](Surface& d, R, F) { d.DarkenFill(0, 0, W, 0x00336699, kLevel); },
       [](Surface& d, R, F) { reference::DarkenFill(d, 0, 0, W, 0x00336699, kLevel); }},
      {"WhitenFill", [](Surface& d, R, F) { d.WhitenFill(0, 0, W, 0x00336699, kLevel); },
       [](Surface& d, R, F) { reference::WhitenFill(d, 0, 0, W, 0x00336699, kLevel); }},
  };
}
#undef W

void RunOperation(benchmark::State& state, const Operation& op, CompositingPath path) {
  Frames& f = GetFrames();
  // The path is chosen outside the timed loop, and by each run for itself, because the benchmark
  // before it may have selected another one.
  SetCompositingPath(path);
  for (auto _ : state) {
    op(f.dst, f.src, f);
    // Together with ClobberMemory this makes the pixels count as read, so the compiler cannot drop
    // the writes.
    benchmark::DoNotOptimize(f.dst.Pixels());
    benchmark::ClobberMemory();
  }
}

void FrameMemcpy(benchmark::State& state) {
  Frames& f = GetFrames();
  // Stride() is in bytes, so this covers whole rows with any padding. One memcpy can do the frame
  // because both surfaces were created with the same size.
  const size_t bytes = static_cast<size_t>(f.dst.Stride()) * kHeight;
  for (auto _ : state) {
    std::memcpy(f.dst.Pixels(), f.src.Pixels(), bytes);
    benchmark::DoNotOptimize(f.dst.Pixels());
    benchmark::ClobberMemory();
  }
}

#if defined(TSUMUGI_HAVE_PIXMAN)
// Wraps the surface's own pixels without copying them. The surface must outlive the image, and
// releasing the image leaves the pixels alone. pixman takes the row stride in bytes, whatever the
// pixel format.
pixman_image_t* PixmanImage(Surface& s) {
  return pixman_image_create_bits(PIXMAN_x1r5g5b5, s.Width(), s.Height(),
                                  reinterpret_cast<uint32_t*>(s.Pixels()), s.Stride());
}

void Pixman(benchmark::State& state, pixman_op_t op, bool solidMask) {
  Frames& f = GetFrames();
  pixman_image_t* dst = PixmanImage(f.dst);
  pixman_image_t* src = PixmanImage(f.src);
  // pixman's colour channels have 16 bits, so the byte 0x80 is widened by repeating it: 128 * 257
  // = 0x8080, about 0.502 of full opacity.
  pixman_color_t half = {0, 0, 0, 0x8080};  // level 128 as an opacity
  pixman_image_t* mask = solidMask ? pixman_image_create_solid_fill(&half) : nullptr;
  for (auto _ : state) {
    // The six zeros are the x and y offsets into source, mask and destination.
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
    // Every benchmark here reports microseconds. With repetitions the fastest one stands for
    // the benchmark (the machine is shared, and others only ever slow a run down); it comes
    // after the single runs.
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // Single runs are stored first and then overwritten by "min", the statistic added in
      // Register(). Mean, median and the other aggregates are passed over.
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "min") {
        // function_name leaves out the repetition and aggregate suffixes, so the minimum lands on
        // the same key as the single runs. The time is per iteration, which here is one frame.
        micros_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    // Zero means "not measured": filtered out, failed, or not registered on this machine. The avx2
    // column, for instance, reads 0.0 unless the fastest path is AVX-512.
    auto find = [this](const std::string& name) {
      auto it = micros_.find(name);
      return it == micros_.end() ? 0.0 : it->second;
    };
    const double frame = find("FrameMemcpy");
    std::printf("\nmicroseconds per 640 x 480 frame; frame memcpy %.1f us\n", frame);
    std::printf("%-18s %9s %9s %9s %10s %9s %9s %9s %10s\n", "operation", "fast", "avx2",
                "portable", "reference", "fast/mem", "ref/fast", "pixman", "pixm/fast");
    for (const Entry& e : Entries()) {
      double fast = find(e.name + "/fast"), avx2 = find(e.name + "/avx2"),
             portable = find(e.name + "/portable"), ref = find(e.name + "/reference"),
             pixman = find(PixmanName(e.name));
      // Skips operations left out by a filter, and keeps the divisions by `fast` below from
      // dividing by zero.
      if (fast == 0) continue;
      // With a frame memcpy of 10 us, a fast form of 20 us and a reference of 400 us, the ratios
      // read 2.00 and 20.0.
      std::printf("%-18s %9.1f %9.1f %9.1f %10.1f %9.2f %9.1f", e.name.c_str(), fast, avx2,
                  portable, ref, frame > 0 ? fast / frame : 0.0, ref / fast);
      if (pixman > 0) {
        std::printf(" %9.1f %10.1f", pixman, pixman / fast);
      }
      std::printf("\n");
    }
  }

  // These names must match the ones registered in main() letter for letter. OVER with a solid mask
  // stands for BlendCopy because an x1r5g5b5 source counts as opaque, so the mask alone sets the
  // mix.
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

namespace {

// The library keeps its own copies of the arguments, so the entries may be gone by the time the
// benchmarks run. The microsecond unit is what the summary table relies on, and "min" is computed
// only when repetitions are asked for.
template <class... Args>
void Register(const std::string& name, Args&&... args) {
  benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...)
      ->Unit(benchmark::kMicrosecond)
      ->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
      });
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tsumugi;
  const CompositingPath best = FastestCompositingPath();
  const bool vectors = best != CompositingPath::Portable;
  Register("FrameMemcpy", FrameMemcpy);
  for (const Entry& e : Entries()) {
    Register(e.name + "/fast", RunOperation, e.fast, best);
    // On other machines `fast` already is the AVX2 or the portable form, so a second registration
    // would time the same code twice. The portable check below follows the same reasoning.
    if (best == CompositingPath::Avx512) {
      Register(e.name + "/avx2", RunOperation, e.fast, CompositingPath::Avx2);
    }
    if (vectors) Register(e.name + "/portable", RunOperation, e.fast, CompositingPath::Portable);
    Register(e.name + "/reference", RunOperation, e.reference, best);
  }
#if defined(TSUMUGI_HAVE_PIXMAN)
  Register("pixman/SRC", Pixman, PIXMAN_OP_SRC, false);
  Register("pixman/ADD", Pixman, PIXMAN_OP_ADD, false);
  Register("pixman/OVER_solid_mask", Pixman, PIXMAN_OP_OVER, true);
#endif
  // Takes the library's own flags, such as the filter and the repetitions, out of argv; they have
  // to be read before the run starts.
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  // Passing the reporter replaces the default console output, which SummaryReporter still prints
  // through its base class.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
