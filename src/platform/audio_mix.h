// The arithmetic of the mixer, kept apart from the device so that it can be checked sample by
// sample: sources are summed in floating point, and only the final sum is limited to full
// scale, so a loud moment clips instead of wrapping around.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tsumugi {

// out[i] += in[i] for n samples.
void MixAdd(float* out, const float* in, size_t n);
// out[i] += gain * in[i]; a gain of 1 is MixAdd exactly.
void MixAddScaled(float* out, const float* in, size_t n, float gain);
// Full scale is [-1, 1]; beyond it the samples stay at the limit.
void ToInt16Saturating(const float* in, int16_t* out, size_t n);
void ClampToFullScale(float* samples, size_t n);

}  // namespace tsumugi
