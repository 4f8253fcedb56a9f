// The portable kernels: plain loops over the exact per-pixel formulas, which the compiler is free
// to vectorise. They also pick the kernel set the operations run.
#include <algorithm>

#include "gfx/compositing_kernels.h"
#include "gfx/compositing_pixel.h"

namespace tsumugi {
namespace {

template <class Op>
void BlitLoop(const BlitArea& a, Op op) {
  for (int32_t j = 0; j < a.h; ++j) {
    uint16_t* d = a.dst + j * a.dstPitch;
    const uint16_t* s = a.src + j * a.srcPitch;
    for (int32_t i = 0; i < a.w; ++i) d[i] = op(s[i], d[i]);
  }
}

template <class Op>
void FillLoop(const FillArea& a, Op op) {
  for (int32_t j = 0; j < a.h; ++j) {
    uint16_t* d = a.dst + j * a.dstPitch;
    for (int32_t i = 0; i < a.w; ++i) d[i] = op(d[i]);
  }
}

void CopyKeyed(const BlitArea& a, uint16_t key) {
  BlitLoop(a, [key](uint16_t s, uint16_t d) { return s == key ? d : s; });
}

void Blend(const BlitArea& a, int32_t t) {
  uint32_t ms = ScaleMultiplier(t), md = ScaleMultiplier(31 - t);
  BlitLoop(a, [ms, md](uint16_t s, uint16_t d) {
    return static_cast<uint16_t>(ScalePixel(s, ms) + ScalePixel(d, md));
  });
}

void BlendKeyed(const BlitArea& a, uint16_t key, int32_t t) {
  uint32_t ms = ScaleMultiplier(t), md = ScaleMultiplier(31 - t);
  BlitLoop(a, [ms, md, key](uint16_t s, uint16_t d) {
    return s == key ? d : static_cast<uint16_t>(ScalePixel(s, ms) + ScalePixel(d, md));
  });
}

void Add(const BlitArea& a) {
  BlitLoop(a, [](uint16_t s, uint16_t d) { return AddPixel(d, s); });
}

void Subtract(const BlitArea& a) {
  BlitLoop(a, [](uint16_t s, uint16_t d) { return SubtractPixel(d, s); });
}

void Scale(const BlitArea& a, int32_t level, uint16_t offset) {
  uint32_t m = ScaleMultiplier(level);
  BlitLoop(a, [m, offset](uint16_t s, uint16_t) {
    return static_cast<uint16_t>(ScalePixel(s, m) + offset);
  });
}

void ScaleKeyed(const BlitArea& a, uint16_t key, int32_t level, uint16_t offset) {
  uint32_t m = ScaleMultiplier(level);
  BlitLoop(a, [m, offset, key](uint16_t s, uint16_t d) {
    return s == key ? d : static_cast<uint16_t>(ScalePixel(s, m) + offset);
  });
}

void Alpha(const BlitArea& a, const uint8_t* alpha, ptrdiff_t alphaPitch) {
  for (int32_t j = 0; j < a.h; ++j) {
    uint16_t* d = a.dst + j * a.dstPitch;
    const uint16_t* s = a.src + j * a.srcPitch;
    const uint8_t* al = alpha + j * alphaPitch;
    for (int32_t i = 0; i < a.w; ++i) d[i] = AlphaPixel(d[i], s[i], al[i]);
  }
}

void BlendFill(const FillArea& a, uint16_t k, int32_t t) {
  uint16_t ks = ScalePixel(k, ScaleMultiplier(t));
  uint32_t md = ScaleMultiplier(31 - t);
  FillLoop(a, [ks, md](uint16_t d) { return static_cast<uint16_t>(ks + ScalePixel(d, md)); });
}

void AddFill(const FillArea& a, uint16_t k) {
  FillLoop(a, [k](uint16_t d) { return AddPixel(d, k); });
}

void SubtractFill(const FillArea& a, uint16_t k) {
  FillLoop(a, [k](uint16_t d) { return SubtractPixel(d, k); });
}

const CompositingKernels kPortable = {
    "portable", CopyKeyed,         Blend,     BlendKeyed, Add,          Subtract, Scale, ScaleKeyed,
    Alpha,      ShrinkKeyedScalar, BlendFill, AddFill,    SubtractFill,
};

const CompositingKernels* g_active = nullptr;

}  // namespace

void ShrinkKeyedScalar(const BlitArea& a, uint16_t key, int32_t factor) {
  const int32_t f = factor;
  for (int32_t j = 0; j < a.h; ++j) {
    uint16_t* d = a.dst + j * a.dstPitch;
    const uint16_t* block = a.src + j * f * a.srcPitch;
    for (int32_t i = 0; i < a.w; ++i, block += f) {
      // Red and blue summed in one word (blue may grow into the empty green bits), green in
      // another: at most 16 channels of 31, so no sum reaches the next channel.
      uint32_t rb = 0, g = 0;
      const uint32_t own = d[i];
      for (int32_t r = 0; r < f; ++r) {
        const uint16_t* row = block + r * a.srcPitch;
        for (int32_t c = 0; c < f; ++c) {
          uint32_t p = row[c] == key ? own : row[c];
          rb += p & 0x7C1F;
          g += p & kGreenMask;
        }
      }
      uint32_t result;
      if (f == 3) {
        auto ninth = [](uint32_t v) { return (v * 7282) >> 16; };
        result = ninth(rb >> 10) << 10 | ninth(g >> 5) << 5 | ninth(rb & 0x3FF);
      } else {
        int32_t shift = f == 2 ? 2 : 4;
        result = ((rb >> shift) & 0x7C1F) | ((g >> shift) & kGreenMask);
      }
      d[i] = static_cast<uint16_t>(result);
    }
  }
}

const CompositingKernels& PortableKernels() { return kPortable; }

bool CompositingPathAvailable(CompositingPath path) {
  if (path == CompositingPath::Portable) return true;
#if defined(__x86_64__)
  __builtin_cpu_init();
  return Avx2Kernels() != nullptr && __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

const CompositingKernels& ActiveKernels() {
  if (g_active == nullptr) {
    g_active = CompositingPathAvailable(CompositingPath::Avx2) ? Avx2Kernels() : &kPortable;
  }
  return *g_active;
}

bool SetCompositingPath(CompositingPath path) {
  if (!CompositingPathAvailable(path)) return false;
  g_active = path == CompositingPath::Avx2 ? Avx2Kernels() : &kPortable;
  return true;
}

}  // namespace tsumugi
