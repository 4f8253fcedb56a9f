// The AVX-512 kernels: 32 pixels per step with the same results as compositing_pixel.h. Mask
// registers pick the pixels a step writes, which covers both the key and the end of a row (a
// masked load never touches memory outside its lanes), so there are no scalar ends. The
// shrinks, which gain nothing from the wider steps, stay the AVX2 ones. Built for x86-64 only,
// with the instruction set enabled per function, and chosen at run time when the CPU has it.
#include "gfx/compositing_kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <array>

#include "gfx/compositing_pixel.h"

#define TSUMUGI_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl")))

namespace tsumugi {
namespace {

using V = __m512i;
using Lanes = __mmask32;  // one bit per pixel of a step

constexpr Lanes kAllLanes = ~Lanes{0};

// The lanes of a step of n < 32 pixels at the end of a row.
inline Lanes FirstLanes(int32_t n) { return (Lanes{1} << n) - 1; }

TSUMUGI_AVX512 inline V Load(const uint16_t* p) { return _mm512_loadu_si512(p); }
TSUMUGI_AVX512 inline V Load(const uint16_t* p, Lanes lanes) {
  return _mm512_maskz_loadu_epi16(lanes, p);
}
TSUMUGI_AVX512 inline void Store(uint16_t* p, V v) { _mm512_storeu_si512(p, v); }
TSUMUGI_AVX512 inline void Store(uint16_t* p, Lanes lanes, V v) {
  _mm512_mask_storeu_epi16(p, lanes, v);
}
TSUMUGI_AVX512 inline V Splat(uint32_t v) { return _mm512_set1_epi16(static_cast<short>(v)); }
// An empty asm that may, for all GCC knows, change v: a loop's constants stay in registers
// instead of being rebuilt from immediates on every step (GCC keeps to zmm0-15 otherwise).
TSUMUGI_AVX512 inline V InRegister(V v) {
  asm("" : "+v"(v));
  return v;
}
TSUMUGI_AVX512 inline V And(V a, V b) { return _mm512_and_si512(a, b); }
TSUMUGI_AVX512 inline V Add(V a, V b) { return _mm512_add_epi16(a, b); }
TSUMUGI_AVX512 inline V Sub(V a, V b) { return _mm512_sub_epi16(a, b); }

// vpternlog truth tables are written as expressions of these three operand patterns.
constexpr int kA = 0xF0, kB = 0xCC, kC = 0xAA;
template <int kTable>
TSUMUGI_AVX512 inline V Logic(V a, V b, V c) {
  return _mm512_ternarylogic_epi32(a, b, c, kTable & 0xFF);
}
// The bits of b where mask is set, elsewhere those of a.
TSUMUGI_AVX512 inline V Select(V a, V b, V mask) {
  return Logic<(kC & kB) | (~kC & kA)>(a, b, mask);
}

// ScalePixel for levels 0..30, whose multipliers fit 16 bits. Blue is a word lookup: vpermw takes
// the low five bits of each word as the index, and a table of 32 words holds the scaled channel;
// red and green are high multiplies where they stand, their bits below the channel dropped as the
// three are merged. The lookup runs on another port than the multiplies.
struct Scaler {
  V blueTable, m;
  TSUMUGI_AVX512 explicit Scaler(int32_t level) : m(Splat(ScaleMultiplier(level))) {
    alignas(64) static constexpr uint16_t kChannelValues[32] = {
        0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
        16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    const V c = _mm512_load_si512(kChannelValues);
    blueTable = _mm512_mulhi_epu16(c, m);
  }
  TSUMUGI_AVX512 V operator()(V p) const {
    const V b = _mm512_permutexvar_epi16(p, blueTable);
    const V g = _mm512_mulhi_epu16(And(p, Splat(kGreenMask)), m);
    const V r = _mm512_mulhi_epu16(And(p, Splat(kRedMask)), m);
    return Select(Select(b, g, Splat(kGreenMask)), r, Splat(kRedMask));
  }
};

template <class Op>
TSUMUGI_AVX512 void BlitLoop(const BlitArea& area, const Op& op) {
  const BlitArea a = area;  // a local copy: stores through dst cannot change it
  for (int32_t j = 0; j < a.h; ++j) {
    uint16_t* d = a.dst + j * a.dstPitch;
    const uint16_t* s = a.src + j * a.srcPitch;
    int32_t i = 0;
    for (; i < a.w; i += 32) {
      const Lanes lanes = i + 32 <= a.w ? kAllLanes : FirstLanes(a.w - i);
      Store(d + i, lanes, op(Load(s + i, lanes), Load(d + i, lanes)));
    }
  }
}

template <class Op>
TSUMUGI_AVX512 void FillLoop(const FillArea& area, const Op& op) {
  const FillArea a = area;
  for (int32_t j = 0; j < a.h; ++j) {
    uint16_t* d = a.dst + j * a.dstPitch;
    int32_t i = 0;
    for (; i + 32 <= a.w; i += 32) Store(d + i, op(Load(d + i)));
    if (i < a.w) {
      const Lanes lanes = FirstLanes(a.w - i);
      Store(d + i, lanes, op(Load(d + i, lanes)));
    }
  }
}

// Key pixels of the source keep the destination: they are left out of the store, and out of
// the destination's load, so a step that is all key touches nothing.
template <class Op>
TSUMUGI_AVX512 inline void KeyedStep(const Op& op, uint16_t* d, const uint16_t* s, V key,
                                     Lanes lanes) {
  const V vs = Load(s, lanes);
  const Lanes write = _mm512_mask_cmpneq_epi16_mask(lanes, vs, key);
  if (write == 0) return;
  if constexpr (Op::kReadsDestination) {
    Store(d, write, op(vs, Load(d, write)));
  } else {
    Store(d, write, op(vs, vs));
  }
}

template <class Op>
TSUMUGI_AVX512 void KeyedLoop(const BlitArea& area, const Op& op, uint16_t key) {
  const BlitArea a = area;
  const V keyVector = Splat(key);
  for (int32_t j = 0; j < a.h; ++j) {
    uint16_t* d = a.dst + j * a.dstPitch;
    const uint16_t* s = a.src + j * a.srcPitch;
    int32_t i = 0;
    for (; i + 32 <= a.w; i += 32) KeyedStep(op, d + i, s + i, keyVector, kAllLanes);
    if (i < a.w) KeyedStep(op, d + i, s + i, keyVector, FirstLanes(a.w - i));
  }
}

struct CopyOp {
  static constexpr bool kReadsDestination = false;
  TSUMUGI_AVX512 V operator()(V s, V) const { return s; }
};

// Level 31 scales a pixel to itself; its multiplier would not fit 16 bits.
struct KeepDestinationChannelsOp {
  static constexpr bool kReadsDestination = true;
  TSUMUGI_AVX512 V operator()(V, V d) const { return And(d, Splat(kChannelMask)); }
};

struct BlendOp {
  static constexpr bool kReadsDestination = true;
  Scaler vs, vd;
  TSUMUGI_AVX512 explicit BlendOp(int32_t t) : vs(t), vd(31 - t) {}
  TSUMUGI_AVX512 V operator()(V s, V d) const { return Add(vs(s), vd(d)); }
};

struct ScaleOp {
  static constexpr bool kReadsDestination = false;
  Scaler v;
  V offset;
  TSUMUGI_AVX512 ScaleOp(int32_t level, uint16_t off) : v(level), offset(Splat(off)) {}
  TSUMUGI_AVX512 V operator()(V s, V) const { return Add(v(s), offset); }
};

struct ScaleIdentityOp {
  static constexpr bool kReadsDestination = false;
  V offset;
  TSUMUGI_AVX512 V operator()(V s, V) const { return Add(And(s, Splat(kChannelMask)), offset); }
};

// AddPixel: the channels of both summed at half, the top bit of each half sum set where the
// channel saturates.
TSUMUGI_AVX512 inline V AddVector(V d, V s) {
  const V x = And(d, Splat(kChannelMask)), y = And(s, Splat(kChannelMask));
  const V half = Add(And(x, y), _mm512_srli_epi16(Logic<(kA ^ kB) & kC>(x, y, Splat(0x7BDE)), 1));
  const V over = _mm512_slli_epi16(And(half, Splat(0x4210)), 1);
  return _mm512_or_si512(Sub(Add(x, y), over), Sub(over, _mm512_srli_epi16(over, 5)));
}

// SubtractPixel: red and blue under guard bits, green alone; a surviving guard bit widens into
// its channel's mask.
TSUMUGI_AVX512 inline V SubtractVector(V d, V s) {
  const V rb = Sub(Logic<(kA & kC) | kB>(d, Splat(0x8020), Splat(0x7C1F)), And(s, Splat(0x7C1F)));
  const V rbKeep = And(rb, Splat(0x8020));
  const V g =
      Sub(Logic<(kA & kC) | kB>(d, Splat(0x0400), Splat(kGreenMask)), And(s, Splat(kGreenMask)));
  const V gKeep = And(g, Splat(0x0400));
  return _mm512_or_si512(And(rb, Sub(rbKeep, _mm512_srli_epi16(rbKeep, 5))),
                         And(g, Sub(gKeep, _mm512_srli_epi16(gKeep, 5))));
}

struct AddOp {
  TSUMUGI_AVX512 V operator()(V s, V d) const { return AddVector(d, s); }
};

struct SubtractOp {
  TSUMUGI_AVX512 V operator()(V s, V d) const { return SubtractVector(d, s); }
};

TSUMUGI_AVX512 void CopyKeyedAvx512(const BlitArea& a, uint16_t key) {
  KeyedLoop(a, CopyOp{}, key);
}

TSUMUGI_AVX512 void BlendAvx512(const BlitArea& a, int32_t t) {
  if (t == 0) {
    BlitLoop(a, KeepDestinationChannelsOp{});
  } else {
    BlitLoop(a, BlendOp(t));
  }
}

TSUMUGI_AVX512 void BlendKeyedAvx512(const BlitArea& a, uint16_t key, int32_t t) {
  if (t == 0) {
    KeyedLoop(a, KeepDestinationChannelsOp{}, key);
  } else {
    KeyedLoop(a, BlendOp(t), key);
  }
}

TSUMUGI_AVX512 void AddAvx512(const BlitArea& a) { BlitLoop(a, AddOp{}); }
TSUMUGI_AVX512 void SubtractAvx512(const BlitArea& a) { BlitLoop(a, SubtractOp{}); }

TSUMUGI_AVX512 void ScaleAvx512(const BlitArea& a, int32_t level, uint16_t offset) {
  if (level == 31) {
    BlitLoop(a, ScaleIdentityOp{Splat(offset)});
  } else {
    BlitLoop(a, ScaleOp(level, offset));
  }
}

TSUMUGI_AVX512 void ScaleKeyedAvx512(const BlitArea& a, uint16_t key, int32_t level,
                                     uint16_t offset) {
  if (level == 31) {
    KeyedLoop(a, ScaleIdentityOp{Splat(offset)}, key);
  } else {
    KeyedLoop(a, ScaleOp(level, offset), key);
  }
}

// AlphaPixel with the arithmetic of the AVX2 kernels (see there), 32 pixels at a time: red and
// blue move in one high multiply, green in a low one. The multiplier of each weight comes from
// a table of 64 words; the two high multiplies by it share the lanes' constant 0x83E0.
struct AlphaMixer {
  V weightOf, multipliersLow, multipliersHigh, bias, redBlue, green;
  TSUMUGI_AVX512 AlphaMixer() {
    alignas(64) static constexpr std::array<uint16_t, 64> kMultipliers = [] {
      std::array<uint16_t, 64> m{};
      for (int32_t q = 0; q < 32; ++q) m[static_cast<size_t>(q)] = static_cast<uint16_t>(q << 11);
      m[32] = 0xFFFF;
      return m;
    }();
    weightOf = InRegister(Splat(33 << 8));  // AlphaWeight: a * 33 >> 8
    multipliersLow = InRegister(_mm512_load_si512(kMultipliers.data()));
    multipliersHigh = InRegister(_mm512_load_si512(kMultipliers.data() + 32));
    bias = InRegister(Splat(0x83E0));
    redBlue = InRegister(Splat(kRedMask | kBlueMask));
    green = InRegister(Splat(kGreenMask));
  }
  TSUMUGI_AVX512 V operator()(V vs, V vd, __m256i a8) const {
    const V q = _mm512_mulhi_epu16(_mm512_cvtepu8_epi16(a8), weightOf);
    const V m = _mm512_permutex2var_epi16(multipliersLow, q, multipliersHigh);
    const V drb = And(vd, redBlue);
    const V x = Sub(_mm512_or_si512(vs, bias), drb);
    const V rb = Add(Sub(_mm512_mulhi_epu16(x, m), _mm512_mulhi_epu16(bias, m)), drb);
    const V dg = And(vd, green);
    const V g = Add(_mm512_srai_epi16(_mm512_mullo_epi16(Sub(And(vs, green), dg), q), 5), dg);
    return Select(rb, g, green);
  }
};

// 32 pixels, not all clear: clear ones are left out of the store, opaque ones take the whole
// source pixel (bit 15 with it).
TSUMUGI_AVX512 inline void AlphaMix(const AlphaMixer& mix, uint16_t* d, V vs, V vd, __m256i a8,
                                    Lanes write, Lanes opaque) {
  Store(d, write, _mm512_mask_mov_epi16(mix(vs, vd, a8), opaque, vs));
}

// Sprites are mostly wholly clear or wholly opaque, and such steps are cheap: a clear one
// touches nothing, an opaque one is a copy.
TSUMUGI_AVX512 inline void AlphaStep(const AlphaMixer& mix, uint16_t* d, const uint16_t* s,
                                     const uint8_t* al, Lanes lanes) {
  const __m256i a8 = _mm256_maskz_loadu_epi8(lanes, al);
  const Lanes write = _mm256_test_epi8_mask(a8, a8);
  if (write == 0) return;
  const Lanes opaque = _mm256_mask_cmpeq_epi8_mask(lanes, a8, _mm256_set1_epi8(-1));
  const V vs = Load(s, lanes);
  if (opaque == lanes) {
    Store(d, lanes, vs);
  } else {
    AlphaMix(mix, d, vs, Load(d, write), a8, write, opaque);
  }
}

TSUMUGI_AVX512 inline __m256i LoadBytes(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Two steps at a time, so that the opacity bytes are checked once for 64 pixels.
TSUMUGI_AVX512 void AlphaAvx512(const BlitArea& area, const uint8_t* alpha, ptrdiff_t alphaPitch) {
  const BlitArea a = area;
  const AlphaMixer mix;
  const V allOpaque = InRegister(_mm512_set1_epi8(-1));
  for (int32_t j = 0; j < a.h; ++j) {
    uint16_t* d = a.dst + j * a.dstPitch;
    const uint16_t* s = a.src + j * a.srcPitch;
    const uint8_t* al = alpha + j * alphaPitch;
    int32_t i = 0;
    for (; i + 64 <= a.w; i += 64) {
      const V a64 = _mm512_loadu_si512(al + i);
      const __mmask64 write = _mm512_test_epi8_mask(a64, a64);
      if (write == 0) continue;
      const __mmask64 opaque = _mm512_cmpeq_epi8_mask(a64, allOpaque);
      const V s0 = Load(s + i), s1 = Load(s + i + 32);
      if (opaque == ~__mmask64{0}) {
        Store(d + i, s0);
        Store(d + i + 32, s1);
        continue;
      }
      AlphaMix(mix, d + i, s0, Load(d + i), LoadBytes(al + i), static_cast<Lanes>(write),
               static_cast<Lanes>(opaque));
      AlphaMix(mix, d + i + 32, s1, Load(d + i + 32), LoadBytes(al + i + 32),
               static_cast<Lanes>(write >> 32), static_cast<Lanes>(opaque >> 32));
    }
    for (; i < a.w; i += 32) {
      AlphaStep(mix, d + i, s + i, al + i, i + 32 <= a.w ? kAllLanes : FirstLanes(a.w - i));
    }
  }
}

struct BlendFillOp {
  Scaler vd;
  V constant;
  TSUMUGI_AVX512 BlendFillOp(uint16_t k, int32_t t)
      : vd(31 - t), constant(Splat(ScalePixel(k, ScaleMultiplier(t)))) {}
  TSUMUGI_AVX512 V operator()(V d) const { return Add(constant, vd(d)); }
};

struct AddFillOp {
  V k;
  TSUMUGI_AVX512 V operator()(V d) const { return AddVector(d, k); }
};

struct SubtractFillOp {
  V k;
  TSUMUGI_AVX512 V operator()(V d) const { return SubtractVector(d, k); }
};

struct KeepChannelsFillOp {
  TSUMUGI_AVX512 V operator()(V d) const { return And(d, Splat(kChannelMask)); }
};

TSUMUGI_AVX512 void BlendFillAvx512(const FillArea& a, uint16_t k, int32_t t) {
  if (t == 0) {
    FillLoop(a, KeepChannelsFillOp{});
  } else {
    FillLoop(a, BlendFillOp(k, t));
  }
}

TSUMUGI_AVX512 void AddFillAvx512(const FillArea& a, uint16_t k) {
  FillLoop(a, AddFillOp{Splat(k)});
}

TSUMUGI_AVX512 void SubtractFillAvx512(const FillArea& a, uint16_t k) {
  FillLoop(a, SubtractFillOp{Splat(k)});
}

}  // namespace

const CompositingKernels* Avx512Kernels() {
  const CompositingKernels* avx2 = Avx2Kernels();
  if (avx2 == nullptr) return nullptr;
  static const CompositingKernels kAvx512 = {
      "avx512",        CopyKeyedAvx512, BlendAvx512,        BlendKeyedAvx512, AddAvx512,
      SubtractAvx512,  ScaleAvx512,     ScaleKeyedAvx512,   AlphaAvx512,      avx2->shrinkKeyed,
      BlendFillAvx512, AddFillAvx512,   SubtractFillAvx512,
  };
  return &kAvx512;
}

}  // namespace tsumugi

#else

namespace tsumugi {
const CompositingKernels* Avx512Kernels() { return nullptr; }
}  // namespace tsumugi

#endif
