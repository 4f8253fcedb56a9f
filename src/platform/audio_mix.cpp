/*
 * Sums blocks of float samples into a mix buffer in place, then brings the sum into range, either
 * as 16-bit integers or as floats within [-1, 1].
 */
#include "platform/audio_mix.h"

#include <cmath>

namespace tsumugi {

void MixAdd(float* out, const float* in, size_t n) {
  for (size_t i = 0; i < n; ++i) out[i] += in[i];
}

void MixAddScaled(float* out, const float* in, size_t n, float gain) {
  if (gain == 1.0f) {
    MixAdd(out, in, n);
    return;
  }
  for (size_t i = 0; i < n; ++i) out[i] += gain * in[i];
}

void ToInt16Saturating(const float* in, int16_t* out, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    // The limits are tested while the value is still a float, because int16_t cannot hold
    // everything the scaling yields: 1.0 gives 32768 and is stored as 32767, 0.5 gives 16384.
    float v = in[i] * 32768.0f;
    // NaN fails both comparisons and becomes silence.
    if (v >= 32767.0f) {
      out[i] = 32767;
    } else if (v <= -32768.0f) {
      out[i] = -32768;
    } else if (v == v) {
      out[i] = static_cast<int16_t>(std::lrint(v));
    } else {
      out[i] = 0;
    }
  }
}

void ClampToFullScale(float* samples, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    float v = samples[i];
    // A NaN fails both limit tests and v == v as well, so it becomes 0.
    samples[i] = v > 1.0f ? 1.0f : v < -1.0f ? -1.0f : v == v ? v : 0.0f;
  }
}

}  // namespace tsumugi
