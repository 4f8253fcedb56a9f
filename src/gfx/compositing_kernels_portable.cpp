// The portable kernels: plain loops over the exact per-pixel formulas, which the compiler is free
// to vectorise. They also pick the kernel set the operations run.
#include <array>

#include "gfx/compositing_kernels.h"
#include "gfx/compositing_pixel.h"

namespace tsumugi {
namespace {

// Within a row the destination and source runs never overlap (a surface combined with itself has
// apart rectangles), so the compiler may vectorise freely. The area is copied first: a store
// through d could otherwise change a.w for all the compiler knows, and a loop whose bound may
// change is not vectorised.
template <class Op>
void BlitLoop(const BlitArea& area, Op op) {
  const BlitArea a = area;
  for (int32_t j = 0; j < a.h; ++j) {
    uint16_t* __restrict d = a.dst + j * a.dstPitch;
    const uint16_t* __restrict s = a.src + j * a.srcPitch;
    for (int32_t i = 0; i < a.w; ++i) d[i] = op(s[i], d[i]);
  }
}

template <class Op>
void FillLoop(const FillArea& area, Op op) {
  const FillArea a = area;
  for (int32_t j = 0; j < a.h; ++j) {
    uint16_t* d = a.dst + j * a.dstPitch;
    for (int32_t i = 0; i < a.w; ++i) d[i] = op(d[i]);
  }
}

// The multipliers of levels 0..30 read from a table: derived from t in the loop's view, t * 2115
// would lead the compiler to 32-bit multiplies instead of 16-bit high multiplies.
constexpr std::array<uint16_t, 31> kMultipliers = [] {
  std::array<uint16_t, 31> m{};
  for (int32_t level = 0; level < 31; ++level) {
    m[level] = static_cast<uint16_t>(ScaleMultiplier(level));
  }
  return m;
}();

uint16_t Multiplier(int32_t level) { return kMultipliers[static_cast<size_t>(level)]; }

void CopyKeyed(const BlitArea& a, uint16_t key) {
  BlitLoop(a, [key](uint16_t s, uint16_t d) { return s == key ? d : s; });
}

// Level 31 scales a pixel to itself; its multiplier would not fit 16 bits, so t = 0 (levels
// 1..8) keeps the destination's channels.
void Blend(const BlitArea& a, int32_t t) {
  if (t == 0) {
    BlitLoop(a, [](uint16_t, uint16_t d) { return static_cast<uint16_t>(d & kChannelMask); });
    return;
  }
  const uint16_t ms = Multiplier(t), md = Multiplier(31 - t);
  BlitLoop(a, [ms, md](uint16_t s, uint16_t d) {
    return static_cast<uint16_t>(ScalePixelShort(s, ms) + ScalePixelShort(d, md));
  });
}

void BlendKeyed(const BlitArea& a, uint16_t key, int32_t t) {
  if (t == 0) {
    BlitLoop(a, [key](uint16_t s, uint16_t d) {
      return s == key ? d : static_cast<uint16_t>(d & kChannelMask);
    });
    return;
  }
  const uint16_t ms = Multiplier(t), md = Multiplier(31 - t);
  BlitLoop(a, [ms, md, key](uint16_t s, uint16_t d) {
    uint16_t mixed = static_cast<uint16_t>(ScalePixelShort(s, ms) + ScalePixelShort(d, md));
    return s == key ? d : mixed;
  });
}

void Add(const BlitArea& a) {
  BlitLoop(a, [](uint16_t s, uint16_t d) { return AddPixel(d, s); });
}

void Subtract(const BlitArea& a) {
  BlitLoop(a, [](uint16_t s, uint16_t d) { return SubtractPixel(d, s); });
}

void Scale(const BlitArea& a, int32_t level, uint16_t offset) {
  if (level == 31) {
    BlitLoop(a, [offset](uint16_t s, uint16_t) {
      return static_cast<uint16_t>((s & kChannelMask) + offset);
    });
    return;
  }
  const uint16_t m = Multiplier(level);
  BlitLoop(a, [m, offset](uint16_t s, uint16_t) {
    return static_cast<uint16_t>(ScalePixelShort(s, m) + offset);
  });
}

void ScaleKeyed(const BlitArea& a, uint16_t key, int32_t level, uint16_t offset) {
  if (level == 31) {
    BlitLoop(a, [offset, key](uint16_t s, uint16_t d) {
      return s == key ? d : static_cast<uint16_t>((s & kChannelMask) + offset);
    });
    return;
  }
  const uint16_t m = Multiplier(level);
  BlitLoop(a, [m, offset, key](uint16_t s, uint16_t d) {
    uint16_t scaled = static_cast<uint16_t>(ScalePixelShort(s, m) + offset);
    return s == key ? d : scaled;
  });
}

void Alpha(const BlitArea& area, const uint8_t* alpha, ptrdiff_t alphaPitch) {
  const BlitArea a = area;
  for (int32_t j = 0; j < a.h; ++j) {
    uint16_t* __restrict d = a.dst + j * a.dstPitch;
    const uint16_t* __restrict s = a.src + j * a.srcPitch;
    const uint8_t* al = alpha + j * alphaPitch;
    for (int32_t i = 0; i < a.w; ++i) d[i] = AlphaPixelFlat(d[i], s[i], al[i]);
  }
}

void BlendFill(const FillArea& a, uint16_t k, int32_t t) {
  if (t == 0) {
    FillLoop(a, [](uint16_t d) { return static_cast<uint16_t>(d & kChannelMask); });
    return;
  }
  const uint16_t ks = ScalePixelShort(k, Multiplier(t)), md = Multiplier(31 - t);
  FillLoop(a, [ks, md](uint16_t d) { return static_cast<uint16_t>(ks + ScalePixelShort(d, md)); });
}

void AddFill(const FillArea& a, uint16_t k) {
  FillLoop(a, [k](uint16_t d) { return AddPixel(d, k); });
}

void SubtractFill(const FillArea& a, uint16_t k) {
  FillLoop(a, [k](uint16_t d) { return SubtractPixel(d, k); });
}

// One shrink per factor, so that the block loops unroll.
template <int F>
void Shrink(const BlitArea& area, uint16_t key) {
  const BlitArea a = area;
  for (int32_t j = 0; j < a.h; ++j) {
    uint16_t* d = a.dst + j * a.dstPitch;
    const uint16_t* block = a.src + j * F * a.srcPitch;
    for (int32_t i = 0; i < a.w; ++i, block += F) {
      // Red and blue summed in one word (blue may grow into the empty green bits), green in
      // another: at most 16 channels of 31, so no sum reaches the next channel.
      uint32_t rb = 0, g = 0;
      const uint32_t own = d[i];
      for (int32_t r = 0; r < F; ++r) {
        const uint16_t* row = block + r * a.srcPitch;
        for (int32_t c = 0; c < F; ++c) {
          uint32_t p = row[c] == key ? own : row[c];
          rb += p & 0x7C1F;
          g += p & kGreenMask;
        }
      }
      uint32_t result;
      if constexpr (F == 3) {
        auto ninth = [](uint32_t v) { return (v * 7282) >> 16; };
        result = ninth(rb >> 10) << 10 | ninth(g >> 5) << 5 | ninth(rb & 0x3FF);
      } else {
        constexpr int kShift = F == 2 ? 2 : 4;
        result = ((rb >> kShift) & 0x7C1F) | ((g >> kShift) & kGreenMask);
      }
      d[i] = static_cast<uint16_t>(result);
    }
  }
}

const CompositingKernels kPortable = {
    "portable", CopyKeyed,         Blend,     BlendKeyed, Add,          Subtract, Scale, ScaleKeyed,
    Alpha,      ShrinkKeyedScalar, BlendFill, AddFill,    SubtractFill,
};

// Portable until start-up chooses: set once on the main thread before any drawing, never chosen
// behind a caller's back.
const CompositingKernels* g_active = &kPortable;

}  // namespace

void ShrinkKeyedScalar(const BlitArea& a, uint16_t key, int32_t factor) {
  switch (factor) {
    case 2:
      Shrink<2>(a, key);
      break;
    case 3:
      Shrink<3>(a, key);
      break;
    case 4:
      Shrink<4>(a, key);
      break;
    default:
      break;
  }
}

const CompositingKernels& PortableKernels() { return kPortable; }

bool CompositingPathAvailable(CompositingPath path) {
  if (path == CompositingPath::Portable) return true;
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (path == CompositingPath::Avx2) {
    return Avx2Kernels() != nullptr && __builtin_cpu_supports("avx2");
  }
  return Avx512Kernels() != nullptr && __builtin_cpu_supports("avx2") &&
         __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
#else
  return false;
#endif
}

CompositingPath FastestCompositingPath() {
  for (CompositingPath path : {CompositingPath::Avx512, CompositingPath::Avx2}) {
    if (CompositingPathAvailable(path)) return path;
  }
  return CompositingPath::Portable;
}

const CompositingKernels& ActiveKernels() { return *g_active; }

bool SetCompositingPath(CompositingPath path) {
  if (!CompositingPathAvailable(path)) return false;
  switch (path) {
    case CompositingPath::Portable:
      g_active = &kPortable;
      break;
    case CompositingPath::Avx2:
      g_active = Avx2Kernels();
      break;
    case CompositingPath::Avx512:
      g_active = Avx512Kernels();
      break;
  }
  return true;
}

}  // namespace tsumugi
