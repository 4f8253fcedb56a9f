// The pixel loops behind the Surface operations, run on rectangles that are already clipped.
// One set is portable C++; where the CPU has AVX2, or AVX-512 (BW and VL), a vector set with the
// same results is chosen at start-up.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tsumugi {

// Pitches are in pixels. w and h are at least 1.
struct BlitArea {
  uint16_t* dst;
  ptrdiff_t dstPitch;
  const uint16_t* src;
  ptrdiff_t srcPitch;
  int32_t w;
  int32_t h;
};

struct FillArea {
  uint16_t* dst;
  ptrdiff_t dstPitch;
  int32_t w;
  int32_t h;
};

struct CompositingKernels {
  const char* name;
  void (*copyKeyed)(const BlitArea& a, uint16_t key);
  // t is 0..30 (levels 1..254).
  void (*blend)(const BlitArea& a, int32_t t);
  void (*blendKeyed)(const BlitArea& a, uint16_t key, int32_t t);
  void (*add)(const BlitArea& a);
  void (*subtract)(const BlitArea& a);
  // d = ScalePixel(s, level) + offset: darken (level t, offset 0) and whiten (level 31 - t,
  // offset t in every channel). level is 0..31.
  void (*scale)(const BlitArea& a, int32_t level, uint16_t offset);
  void (*scaleKeyed)(const BlitArea& a, uint16_t key, int32_t level, uint16_t offset);
  // alpha: the opacity byte of the first source pixel; alphaPitch bytes per source row.
  void (*alpha)(const BlitArea& a, const uint8_t* alpha, ptrdiff_t alphaPitch);
  // src: the top-left pixel of the first factor x factor block; w x h destination pixels.
  // The source must not be the destination (the same-surface case keeps the scalar order).
  void (*shrinkKeyed)(const BlitArea& a, uint16_t key, int32_t factor);
  void (*blendFill)(const FillArea& a, uint16_t k, int32_t t);
  void (*addFill)(const FillArea& a, uint16_t k);
  void (*subtractFill)(const FillArea& a, uint16_t k);
};

enum class CompositingPath { Portable, Avx2, Avx512 };

const CompositingKernels& PortableKernels();
// Null when the build has no vector kernels for this CPU family.
const CompositingKernels* Avx2Kernels();
const CompositingKernels* Avx512Kernels();

bool CompositingPathAvailable(CompositingPath path);
CompositingPath FastestCompositingPath();
// The kernels the operations use: the portable ones until SetCompositingPath chooses.
const CompositingKernels& ActiveKernels();
// A start-up step (the application sets the fastest path before it draws), also taken by tests
// and benchmarks to force one. Not for a moment when another thread may draw. False (and
// nothing changed) when the CPU cannot run that path.
bool SetCompositingPath(CompositingPath path);

// The shrink pixel by pixel in row order, each pixel reading the surface as the ones before it
// left it: the same-surface case, where the vector kernels would read ahead of their writes.
void ShrinkKeyedScalar(const BlitArea& a, uint16_t key, int32_t factor);

}  // namespace tsumugi
