// The AVX2 kernels: sixteen pixels per step with the same arithmetic as compositing_pixel.h, the
// pixels at the end of a row through those scalar formulas. Built for x86-64 only, with the
// instruction set enabled per function, and chosen at run time when the CPU has it.
#include "gfx/compositing_kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <array>

#include "gfx/compositing_pixel.h"

#define TSUMUGI_AVX2 __attribute__((target("avx2")))

namespace tsumugi {
namespace {

using V = __m256i;

TSUMUGI_AVX2 inline V Load(const uint16_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const V*>(p));
}
TSUMUGI_AVX2 inline void Store(uint16_t* p, V v) {
  _mm256_storeu_si256(reinterpret_cast<V*>(p), v);
}
TSUMUGI_AVX2 inline V Splat(uint32_t v) { return _mm256_set1_epi16(static_cast<short>(v)); }
TSUMUGI_AVX2 inline V And(V a, V b) { return _mm256_and_si256(a, b); }
TSUMUGI_AVX2 inline V Or(V a, V b) { return _mm256_or_si256(a, b); }
TSUMUGI_AVX2 inline V Add(V a, V b) { return _mm256_add_epi16(a, b); }
TSUMUGI_AVX2 inline V Sub(V a, V b) { return _mm256_sub_epi16(a, b); }
// Where mask lanes are all ones, b; elsewhere a.
TSUMUGI_AVX2 inline V Select(V a, V b, V mask) { return _mm256_blendv_epi8(a, b, mask); }

// ScalePixel for levels 0..30, whose multipliers fit 16 bits: one high multiply per channel.
struct Scaler {
  V m;
  TSUMUGI_AVX2 explicit Scaler(int32_t level) : m(Splat(ScaleMultiplier(level))) {}
  TSUMUGI_AVX2 V operator()(V p) const {
    V r = And(_mm256_mulhi_epu16(And(p, Splat(kRedMask)), m), Splat(kRedMask));
    V g = And(_mm256_mulhi_epu16(And(p, Splat(kGreenMask)), m), Splat(kGreenMask));
    V b = _mm256_mulhi_epu16(And(p, Splat(kBlueMask)), m);
    return Or(Or(r, g), b);
  }
};

template <class Op>
TSUMUGI_AVX2 void BlitLoop(const BlitArea& area, const Op& op) {
  const BlitArea a = area;  // a local copy: stores through dst cannot change it
  for (int32_t j = 0; j < a.h; ++j) {
    uint16_t* d = a.dst + j * a.dstPitch;
    const uint16_t* s = a.src + j * a.srcPitch;
    int32_t i = 0;
    for (; i + 16 <= a.w; i += 16) Store(d + i, op.Vector(Load(s + i), Load(d + i)));
    for (; i < a.w; ++i) d[i] = op.Scalar(s[i], d[i]);
  }
}

template <class Op>
TSUMUGI_AVX2 void FillLoop(const FillArea& area, const Op& op) {
  const FillArea a = area;
  for (int32_t j = 0; j < a.h; ++j) {
    uint16_t* d = a.dst + j * a.dstPitch;
    int32_t i = 0;
    for (; i + 16 <= a.w; i += 16) Store(d + i, op.Vector(Load(d + i)));
    for (; i < a.w; ++i) d[i] = op.Scalar(d[i]);
  }
}

// Key pixels of the source keep the destination. Sprites have wide runs of key and of no key,
// so each step is sorted first: all key leaves the destination as it is, no key needs no select.
template <class Op>
TSUMUGI_AVX2 void KeyedLoop(const BlitArea& area, const Op& op, uint16_t key) {
  const BlitArea a = area;
  const V keyVector = Splat(key);
  for (int32_t j = 0; j < a.h; ++j) {
    uint16_t* d = a.dst + j * a.dstPitch;
    const uint16_t* s = a.src + j * a.srcPitch;
    int32_t i = 0;
    for (; i + 16 <= a.w; i += 16) {
      V vs = Load(s + i);
      V isKey = _mm256_cmpeq_epi16(vs, keyVector);
      uint32_t keys = static_cast<uint32_t>(_mm256_movemask_epi8(isKey));
      if (keys == 0xFFFFFFFF) continue;
      V vd = Load(d + i);
      V result = op.Vector(vs, vd);
      Store(d + i, keys == 0 ? result : Select(result, vd, isKey));
    }
    for (; i < a.w; ++i) d[i] = s[i] == key ? d[i] : op.Scalar(s[i], d[i]);
  }
}

struct CopyOp {
  TSUMUGI_AVX2 V Vector(V s, V) const { return s; }
  uint16_t Scalar(uint16_t s, uint16_t) const { return s; }
};

// Level 31 scales a pixel to itself; its multiplier would not fit 16 bits.
struct KeepDestinationChannelsOp {
  TSUMUGI_AVX2 V Vector(V, V d) const { return And(d, Splat(kChannelMask)); }
  uint16_t Scalar(uint16_t, uint16_t d) const { return static_cast<uint16_t>(d & kChannelMask); }
};

struct BlendOp {
  Scaler vs, vd;
  uint32_t ms, md;
  TSUMUGI_AVX2 explicit BlendOp(int32_t t)
      : vs(t), vd(31 - t), ms(ScaleMultiplier(t)), md(ScaleMultiplier(31 - t)) {}
  TSUMUGI_AVX2 V Vector(V s, V d) const { return Add(vs(s), vd(d)); }
  uint16_t Scalar(uint16_t s, uint16_t d) const {
    return static_cast<uint16_t>(ScalePixel(s, ms) + ScalePixel(d, md));
  }
};

struct ScaleOp {
  Scaler v;
  V offsetVector;
  uint32_t m;
  uint16_t offset;
  TSUMUGI_AVX2 ScaleOp(int32_t level, uint16_t off)
      : v(level), offsetVector(Splat(off)), m(ScaleMultiplier(level)), offset(off) {}
  TSUMUGI_AVX2 V Vector(V s, V) const { return Add(v(s), offsetVector); }
  uint16_t Scalar(uint16_t s, uint16_t) const {
    return static_cast<uint16_t>(ScalePixel(s, m) + offset);
  }
};

struct ScaleIdentityOp {
  V offsetVector;
  uint16_t offset;
  TSUMUGI_AVX2 explicit ScaleIdentityOp(uint16_t off) : offsetVector(Splat(off)), offset(off) {}
  TSUMUGI_AVX2 V Vector(V s, V) const { return Add(And(s, Splat(kChannelMask)), offsetVector); }
  uint16_t Scalar(uint16_t s, uint16_t) const {
    return static_cast<uint16_t>((s & kChannelMask) + offset);
  }
};

TSUMUGI_AVX2 inline V AddVector(V d, V s) {
  V x = And(d, Splat(kChannelMask)), y = And(s, Splat(kChannelMask));
  V half = Add(And(x, y), _mm256_srli_epi16(And(_mm256_xor_si256(x, y), Splat(0x7BDE)), 1));
  V over = _mm256_slli_epi16(And(half, Splat(0x4210)), 1);
  return Or(Sub(Add(x, y), over), Sub(over, _mm256_srli_epi16(over, 5)));
}

TSUMUGI_AVX2 inline V SubtractVector(V d, V s) {
  V rb = Sub(Or(And(d, Splat(0x7C1F)), Splat(0x8020)), And(s, Splat(0x7C1F)));
  V rbKeep = And(rb, Splat(0x8020));
  V g = Sub(Or(And(d, Splat(kGreenMask)), Splat(0x0400)), And(s, Splat(kGreenMask)));
  V gKeep = And(g, Splat(0x0400));
  return Or(And(rb, Sub(rbKeep, _mm256_srli_epi16(rbKeep, 5))),
            And(g, Sub(gKeep, _mm256_srli_epi16(gKeep, 5))));
}

struct AddOp {
  TSUMUGI_AVX2 V Vector(V s, V d) const { return AddVector(d, s); }
  uint16_t Scalar(uint16_t s, uint16_t d) const { return AddPixel(d, s); }
};

struct SubtractOp {
  TSUMUGI_AVX2 V Vector(V s, V d) const { return SubtractVector(d, s); }
  uint16_t Scalar(uint16_t s, uint16_t d) const { return SubtractPixel(d, s); }
};

TSUMUGI_AVX2 void CopyKeyedAvx2(const BlitArea& a, uint16_t key) { KeyedLoop(a, CopyOp{}, key); }

TSUMUGI_AVX2 void BlendAvx2(const BlitArea& a, int32_t t) {
  if (t == 0) {
    BlitLoop(a, KeepDestinationChannelsOp{});
  } else {
    BlitLoop(a, BlendOp(t));
  }
}

TSUMUGI_AVX2 void BlendKeyedAvx2(const BlitArea& a, uint16_t key, int32_t t) {
  if (t == 0) {
    KeyedLoop(a, KeepDestinationChannelsOp{}, key);
  } else {
    KeyedLoop(a, BlendOp(t), key);
  }
}

TSUMUGI_AVX2 void AddAvx2(const BlitArea& a) { BlitLoop(a, AddOp{}); }
TSUMUGI_AVX2 void SubtractAvx2(const BlitArea& a) { BlitLoop(a, SubtractOp{}); }

TSUMUGI_AVX2 void ScaleAvx2(const BlitArea& a, int32_t level, uint16_t offset) {
  if (level == 31) {
    BlitLoop(a, ScaleIdentityOp(offset));
  } else {
    BlitLoop(a, ScaleOp(level, offset));
  }
}

TSUMUGI_AVX2 void ScaleKeyedAvx2(const BlitArea& a, uint16_t key, int32_t level, uint16_t offset) {
  if (level == 31) {
    KeyedLoop(a, ScaleIdentityOp(offset), key);
  } else {
    KeyedLoop(a, ScaleOp(level, offset), key);
  }
}

// AlphaPixel, sixteen at a time. The weight q = AlphaWeight(a) becomes the multiplier
// m = q << 11, saturating to 0xFFFF for q = 32, so that a high multiply of x by m is
// floor(x * q / 32), or x - 1 for q = 32.
//
// Red and blue move in one multiply. Setting bit 15 and the green bits of s adds 0x83E0, a
// multiple of 32, to its red and blue, so x = (s | 0x83E0) - (d & 0x7C1F) is dr * 1024 + db
// plus 0x83E0, within 0..0xFFFF. x's high multiply less that of 0x83E0 (both one low when
// q = 32) is dr * q * 32 + floor(db * q / 32); added to the destination's red and blue, it leaves
// red's result in bits 10..14, blue's in bits 0..4 and the rest of red's move in between. Green's
// difference times q is exact in 16 bits; shifted down and added to the destination's green, it
// leaves green's result in bits 5..9. Bit 15 comes out clear.
TSUMUGI_AVX2 inline V AlphaMixed(V vs, V vd, V av) {
  const V q = _mm256_mulhi_epu16(av, Splat(33 << 8));  // AlphaWeight: a * 33 >> 8
  const V half = _mm256_slli_epi16(q, 10);
  const V m = _mm256_adds_epu16(half, half);
  const V bias = Splat(0x83E0);
  const V drb = And(vd, Splat(kRedMask | kBlueMask));
  const V x = Sub(Or(vs, bias), drb);
  const V rb = Add(Sub(_mm256_mulhi_epu16(x, m), _mm256_mulhi_epu16(bias, m)), drb);
  const V dg = And(vd, Splat(kGreenMask));
  const V g =
      Add(_mm256_srai_epi16(_mm256_mullo_epi16(Sub(And(vs, Splat(kGreenMask)), dg), q), 5), dg);
  return Or(And(rb, Splat(kRedMask | kBlueMask)), And(g, Splat(kGreenMask)));
}

// The mixed pixels of one step. With bit 15 clear in both pixels, weights 0 and 32 already give
// d and s; otherwise bit 15 stays only where the ends keep or take the whole pixel.
TSUMUGI_AVX2 inline V AlphaMix(V vs, V vd, __m128i a8, bool wholeEnds) {
  const V result = AlphaMixed(vs, vd, _mm256_cvtepu8_epi16(a8));
  if (!wholeEnds) return result;
  const V clear = _mm256_cvtepi8_epi16(_mm_cmpeq_epi8(a8, _mm_setzero_si128()));
  const V opaque = _mm256_cvtepi8_epi16(_mm_cmpeq_epi8(a8, _mm_set1_epi8(-1)));
  return Select(Select(result, vd, clear), vs, opaque);
}

TSUMUGI_AVX2 inline bool AnyBit15(V a, V b) {
  return (_mm256_movemask_epi8(Or(a, b)) & 0xAAAAAAAA) != 0;
}

// Two vectors of sixteen pixels per step, so that the checks of the opacity bytes (sprites are
// mostly fully clear or fully opaque, and whole steps of either are cheap) and of bit 15 are
// made once for 32 pixels.
TSUMUGI_AVX2 void AlphaAvx2(const BlitArea& area, const uint8_t* alpha, ptrdiff_t alphaPitch) {
  const BlitArea a = area;
  const V opaque = _mm256_set1_epi8(-1);
  for (int32_t j = 0; j < a.h; ++j) {
    uint16_t* d = a.dst + j * a.dstPitch;
    const uint16_t* s = a.src + j * a.srcPitch;
    const uint8_t* al = alpha + j * alphaPitch;
    int32_t i = 0;
    for (; i + 32 <= a.w; i += 32) {
      V a32 = _mm256_loadu_si256(reinterpret_cast<const V*>(al + i));
      if (_mm256_testz_si256(a32, a32)) continue;
      V s0 = Load(s + i), s1 = Load(s + i + 16);
      if (_mm256_testc_si256(a32, opaque)) {
        Store(d + i, s0);
        Store(d + i + 16, s1);
        continue;
      }
      V d0 = Load(d + i), d1 = Load(d + i + 16);
      bool wholeEnds = AnyBit15(Or(s0, s1), Or(d0, d1));
      Store(d + i, AlphaMix(s0, d0, _mm256_castsi256_si128(a32), wholeEnds));
      Store(d + i + 16, AlphaMix(s1, d1, _mm256_extracti128_si256(a32, 1), wholeEnds));
    }
    for (; i + 16 <= a.w; i += 16) {
      V vs = Load(s + i), vd = Load(d + i);
      Store(d + i, AlphaMix(vs, vd, _mm_loadu_si128(reinterpret_cast<const __m128i*>(al + i)),
                            AnyBit15(vs, vd)));
    }
    for (; i < a.w; ++i) d[i] = AlphaPixel(d[i], s[i], al[i]);
  }
}

// Shrinking works on sixteen destination pixels at a time, which need 16 * f source pixels of
// each of f rows: f vectors per row. Key pixels take the destination pixel of their block, so
// each source vector gets the destination pixels spread to match: vector k, lane L (eight
// pixels) needs destination pixels that all lie in one half of the sixteen, which a byte shuffle
// of that half broadcast (or of both halves, when the lanes need different ones) provides.
struct SpreadPlan {
  std::array<std::array<uint8_t, 32>, 4> mask{};
  std::array<int8_t, 4> source{};  // 0: low half in both lanes, 1: high half, 2: low | high
};

constexpr SpreadPlan MakeSpreadPlan(int32_t f) {
  SpreadPlan plan;
  for (int32_t k = 0; k < f; ++k) {
    int32_t half[2];
    for (int32_t lane = 0; lane < 2; ++lane) {
      half[lane] = (16 * k + 8 * lane) / f / 8;
      for (int32_t e = 0; e < 8; ++e) {
        int32_t index = (16 * k + 8 * lane + e) / f - 8 * half[lane];
        plan.mask[k][16 * lane + 2 * e] = static_cast<uint8_t>(2 * index);
        plan.mask[k][16 * lane + 2 * e + 1] = static_cast<uint8_t>(2 * index + 1);
      }
    }
    plan.source[k] = static_cast<int8_t>(half[0] == half[1] ? half[0] : 2);
  }
  return plan;
}

constexpr SpreadPlan kSpread2 = MakeSpreadPlan(2);
constexpr SpreadPlan kSpread3 = MakeSpreadPlan(3);
constexpr SpreadPlan kSpread4 = MakeSpreadPlan(4);

// Every lane's pixels really come from one half.
constexpr bool SpreadPlanHolds(int32_t f) {
  for (int32_t k = 0; k < f; ++k) {
    for (int32_t lane = 0; lane < 2; ++lane) {
      int32_t first = (16 * k + 8 * lane) / f / 8, last = (16 * k + 8 * lane + 7) / f / 8;
      if (first != last) return false;
    }
  }
  return true;
}
static_assert(SpreadPlanHolds(2) && SpreadPlanHolds(3) && SpreadPlanHolds(4));

template <int F>
TSUMUGI_AVX2 void SpreadDestination(const uint16_t* d, const SpreadPlan& plan, V* spread) {
  __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 8));
  V sources[3] = {_mm256_broadcastsi128_si256(lo), _mm256_broadcastsi128_si256(hi),
                  _mm256_set_m128i(hi, lo)};
  for (int k = 0; k < F; ++k) {
    V mask = _mm256_loadu_si256(reinterpret_cast<const V*>(plan.mask[k].data()));
    spread[k] = _mm256_shuffle_epi8(sources[plan.source[k]], mask);
  }
}

// Factors 2 and 4. Each 32-bit lane holds two neighbouring source pixels of one block; red with
// blue and green alone are summed in 32-bit lanes (blue grows into the empty green bits), which
// holds the sums of up to 16 channels.
// The divided sums of 32-bit lanes as pixels in their low halves.
template <int kShift>
TSUMUGI_AVX2 inline V FinishEven(V sumRB, V sumG) {
  return Or(And(_mm256_srli_epi32(sumRB, kShift), _mm256_set1_epi32(0x7C1F)),
            And(_mm256_srli_epi32(sumG, kShift), _mm256_set1_epi32(kGreenMask)));
}

template <int F>
TSUMUGI_AVX2 void ShrinkEvenAvx2(const BlitArea& area, uint16_t key, const SpreadPlan& plan) {
  const BlitArea a = area;
  const V keyVector = Splat(key);
  const V maskRB = _mm256_set1_epi32(0x7C1F), maskG = _mm256_set1_epi32(kGreenMask);
  constexpr int kShift = F == 2 ? 2 : 4;
  for (int32_t j = 0; j < a.h; ++j) {
    uint16_t* d = a.dst + j * a.dstPitch;
    const uint16_t* rows = a.src + j * F * a.srcPitch;
    int32_t i = 0;
    for (; i + 16 <= a.w; i += 16) {
      V spread[F];
      SpreadDestination<F>(d + i, plan, spread);
      V rb[F], g[F];
      for (int k = 0; k < F; ++k) rb[k] = g[k] = _mm256_setzero_si256();
      for (int r = 0; r < F; ++r) {
        const uint16_t* row = rows + r * a.srcPitch + i * F;
        for (int k = 0; k < F; ++k) {
          V p = Load(row + 16 * k);
          p = Select(p, spread[k], _mm256_cmpeq_epi16(p, keyVector));
          V high = _mm256_srli_epi32(p, 16);
          rb[k] = _mm256_add_epi32(
              rb[k], _mm256_add_epi32(_mm256_and_si256(p, maskRB), _mm256_and_si256(high, maskRB)));
          g[k] = _mm256_add_epi32(
              g[k], _mm256_add_epi32(_mm256_and_si256(p, maskG), _mm256_and_si256(high, maskG)));
        }
      }
      V out;
      if constexpr (F == 2) {
        // Lanes hold destination pixels 0-3 | 4-7 and 8-11 | 12-15.
        out = _mm256_permute4x64_epi64(
            _mm256_packus_epi32(FinishEven<kShift>(rb[0], g[0]), FinishEven<kShift>(rb[1], g[1])),
            0xD8);
      } else {
        // Pairs of pairs: destination 0 1 4 5 | 2 3 6 7 and 8 9 12 13 | 10 11 14 15.
        V low = FinishEven<kShift>(_mm256_hadd_epi32(rb[0], rb[1]), _mm256_hadd_epi32(g[0], g[1]));
        V high = FinishEven<kShift>(_mm256_hadd_epi32(rb[2], rb[3]), _mm256_hadd_epi32(g[2], g[3]));
        out = _mm256_permutevar8x32_epi32(_mm256_packus_epi32(low, high),
                                          _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
      }
      Store(d + i, out);
    }
    if (i < a.w) {
      BlitArea tail = {d + i, a.dstPitch, rows + i * F, a.srcPitch, a.w - i, 1};
      ShrinkKeyedScalar(tail, key, F);
    }
  }
}

// The shuffle masks that pick columns 3m + r (m = 0..7) out of 24 columns spread over three
// vectors' lanes; bytes of other vectors are zeroed (0x80).
struct TriplePlan {
  std::array<std::array<uint8_t, 32>, 9> mask{};  // [3 * r + vector]
};

constexpr TriplePlan MakeTriplePlan() {
  TriplePlan plan;
  for (int32_t r = 0; r < 3; ++r) {
    for (int32_t v = 0; v < 3; ++v) {
      auto& mask = plan.mask[3 * r + v];
      for (int32_t lane = 0; lane < 2; ++lane) {
        for (int32_t m = 0; m < 8; ++m) {
          int32_t column = 3 * m + r;
          bool here = column / 8 == v;
          int32_t e = column % 8;
          mask[16 * lane + 2 * m] = here ? static_cast<uint8_t>(2 * e) : 0x80;
          mask[16 * lane + 2 * m + 1] = here ? static_cast<uint8_t>(2 * e + 1) : 0x80;
        }
      }
    }
  }
  return plan;
}

constexpr TriplePlan kTriple = MakeTriplePlan();

// Sums of three neighbouring columns, for 16 destination pixels from 48 columns in x[0..2].
TSUMUGI_AVX2 inline V SumTriples(const V* x) {
  // Regroup so that each lane holds 24 consecutive columns: lane 0 columns 0-23, lane 1 24-47.
  V y[3] = {_mm256_permute2x128_si256(x[0], x[1], 0x30),
            _mm256_permute2x128_si256(x[0], x[2], 0x21),
            _mm256_permute2x128_si256(x[1], x[2], 0x30)};
  V sum = _mm256_setzero_si256();
  for (int n = 0; n < 9; ++n) {
    V mask = _mm256_loadu_si256(reinterpret_cast<const V*>(kTriple.mask[n].data()));
    sum = Add(sum, _mm256_shuffle_epi8(y[n % 3], mask));
  }
  return sum;
}

// Factor 3: the channels are summed down the three rows in 16-bit lanes, then across in threes,
// and divided by nine with a high multiply. Key pixels take the destination pixel of their
// block; a step of blocks that are all key comes out as those destination pixels' channels, and
// one without any key needs no select.
TSUMUGI_AVX2 void Shrink3Avx2(const BlitArea& area, uint16_t key) {
  const BlitArea a = area;
  const V keyVector = Splat(key);
  const V ninth = Splat(7282);
  for (int32_t j = 0; j < a.h; ++j) {
    uint16_t* d = a.dst + j * a.dstPitch;
    const uint16_t* rows = a.src + j * 3 * a.srcPitch;
    int32_t i = 0;
    for (; i + 16 <= a.w; i += 16) {
      V p[9], isKey[9];
      for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) {
          p[3 * r + k] = Load(rows + r * a.srcPitch + i * 3 + 16 * k);
          isKey[3 * r + k] = _mm256_cmpeq_epi16(p[3 * r + k], keyVector);
        }
      }
      V anyKey = isKey[0], allKey = isKey[0];
      for (int n = 1; n < 9; ++n) {
        anyKey = Or(anyKey, isKey[n]);
        allKey = And(allKey, isKey[n]);
      }
      if (!_mm256_testz_si256(anyKey, anyKey)) {
        if (_mm256_movemask_epi8(allKey) == -1) {
          Store(d + i, And(Load(d + i), Splat(kChannelMask)));
          continue;
        }
        V spread[3];
        SpreadDestination<3>(d + i, kSpread3, spread);
        for (int n = 0; n < 9; ++n) p[n] = Select(p[n], spread[n % 3], isKey[n]);
      }
      V red[3], green[3], blue[3];
      for (int k = 0; k < 3; ++k) red[k] = green[k] = blue[k] = _mm256_setzero_si256();
      for (int n = 0; n < 9; ++n) {
        int k = n % 3;
        red[k] = Add(red[k], And(_mm256_srli_epi16(p[n], 10), Splat(0x1F)));
        green[k] = Add(green[k], And(p[n], Splat(kGreenMask)));
        blue[k] = Add(blue[k], And(p[n], Splat(kBlueMask)));
      }
      V r = _mm256_mulhi_epu16(SumTriples(red), ninth);
      V g = _mm256_mulhi_epu16(_mm256_srli_epi16(SumTriples(green), 5), ninth);
      V b = _mm256_mulhi_epu16(SumTriples(blue), ninth);
      Store(d + i, Or(Or(_mm256_slli_epi16(r, 10), _mm256_slli_epi16(g, 5)), b));
    }
    if (i < a.w) {
      BlitArea tail = {d + i, a.dstPitch, rows + i * 3, a.srcPitch, a.w - i, 1};
      ShrinkKeyedScalar(tail, key, 3);
    }
  }
}

TSUMUGI_AVX2 void ShrinkKeyedAvx2(const BlitArea& a, uint16_t key, int32_t factor) {
  switch (factor) {
    case 2:
      ShrinkEvenAvx2<2>(a, key, kSpread2);
      break;
    case 3:
      Shrink3Avx2(a, key);
      break;
    case 4:
      ShrinkEvenAvx2<4>(a, key, kSpread4);
      break;
    default:
      ShrinkKeyedScalar(a, key, factor);
      break;
  }
}

struct BlendFillOp {
  Scaler vd;
  V constantVector;
  uint32_t md;
  uint16_t constant;
  TSUMUGI_AVX2 BlendFillOp(uint16_t k, int32_t t)
      : vd(31 - t),
        constantVector(Splat(ScalePixel(k, ScaleMultiplier(t)))),
        md(ScaleMultiplier(31 - t)),
        constant(ScalePixel(k, ScaleMultiplier(t))) {}
  TSUMUGI_AVX2 V Vector(V d) const { return Add(constantVector, vd(d)); }
  uint16_t Scalar(uint16_t d) const { return static_cast<uint16_t>(constant + ScalePixel(d, md)); }
};

struct KeepChannelsFillOp {
  TSUMUGI_AVX2 V Vector(V d) const { return And(d, Splat(kChannelMask)); }
  uint16_t Scalar(uint16_t d) const { return static_cast<uint16_t>(d & kChannelMask); }
};

struct AddFillOp {
  V kVector;
  uint16_t k;
  TSUMUGI_AVX2 explicit AddFillOp(uint16_t colour) : kVector(Splat(colour)), k(colour) {}
  TSUMUGI_AVX2 V Vector(V d) const { return AddVector(d, kVector); }
  uint16_t Scalar(uint16_t d) const { return AddPixel(d, k); }
};

struct SubtractFillOp {
  V kVector;
  uint16_t k;
  TSUMUGI_AVX2 explicit SubtractFillOp(uint16_t colour) : kVector(Splat(colour)), k(colour) {}
  TSUMUGI_AVX2 V Vector(V d) const { return SubtractVector(d, kVector); }
  uint16_t Scalar(uint16_t d) const { return SubtractPixel(d, k); }
};

TSUMUGI_AVX2 void BlendFillAvx2(const FillArea& a, uint16_t k, int32_t t) {
  if (t == 0) {
    FillLoop(a, KeepChannelsFillOp{});
  } else {
    FillLoop(a, BlendFillOp(k, t));
  }
}

TSUMUGI_AVX2 void AddFillAvx2(const FillArea& a, uint16_t k) { FillLoop(a, AddFillOp(k)); }
TSUMUGI_AVX2 void SubtractFillAvx2(const FillArea& a, uint16_t k) {
  FillLoop(a, SubtractFillOp(k));
}

const CompositingKernels kAvx2 = {
    "avx2",        CopyKeyedAvx2, BlendAvx2,        BlendKeyedAvx2, AddAvx2,
    SubtractAvx2,  ScaleAvx2,     ScaleKeyedAvx2,   AlphaAvx2,      ShrinkKeyedAvx2,
    BlendFillAvx2, AddFillAvx2,   SubtractFillAvx2,
};

}  // namespace

const CompositingKernels* Avx2Kernels() { return &kAvx2; }

}  // namespace tsumugi

#else

namespace tsumugi {
const CompositingKernels* Avx2Kernels() { return nullptr; }
}  // namespace tsumugi

#endif
