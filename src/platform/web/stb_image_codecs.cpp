/*
 * Decodes PNG, GIF and JPEG from memory through stb_image, compiled here with just those formats.
 * Each picture decoder checks the signature, has Probe read the declared size, and only then lets
 * Decode allocate and fill the pixels. The cursor decoder shares the signature test and Decode,
 * but applies the caller's limit on the sides and explains a refusal in words.
 */
#include "platform/web/stb_image_codecs.h"

#include <climits>
#include <cstring>

#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_ONLY_PNG
#define STBI_ONLY_GIF
#define STBI_ONLY_JPEG
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace tsumugi {

namespace {

// The size and channel count the header declares, refused when too large to be decoded.
bool Probe(const uint8_t* data, size_t size, int& w, int& h, int& channels) {
  // stb_image takes the length as an int, so a larger size must be refused before the cast here
  // and the one in Decode.
  if (size == 0 || size > INT_MAX) return false;
  if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels)) return false;
  // Multiplied in 64 bits, as the product of two large sides would overflow an int.
  return w > 0 && h > 0 && static_cast<uint64_t>(w) * static_cast<uint64_t>(h) <= kMaxPicturePixels;
}

// The length is compared first, so data shorter than the signature is never read past its end.
bool Starts(const uint8_t* data, size_t size, const char* magic) {
  const size_t n = std::strlen(magic);
  return size >= n && std::memcmp(data, magic, n) == 0;
}

// Expects a size the caller has already checked against INT_MAX. stb converts to `wanted` channels
// whatever the file holds; the pixels are copied into `out` and stb's own block is freed.
bool Decode(const uint8_t* data, size_t size, int wanted, DecodedImage& out) {
  int w = 0, h = 0, got = 0;
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &got, wanted);
  if (!pixels) return false;
  out.width = w;
  out.height = h;
  out.channels = wanted;
  out.pixels.assign(pixels, pixels + static_cast<size_t>(w) * h * wanted);
  stbi_image_free(pixels);
  return true;
}

}  // namespace

bool StbImageCodecs::DecodePng(const uint8_t* data, size_t size, DecodedImage& out) {
  int w = 0, h = 0, channels = 0;
  // stb picks the format by content, so without this test a GIF or JPEG would pass as a PNG.
  if (!Starts(data, size, "\x89PNG\r\n\x1A\n")) return false;
  if (!Probe(data, size, w, h, channels)) return false;
  // Grey with alpha is refused, as the desktop build refuses it.
  if (channels == 2) return false;
  // Four channels keep their alpha; grey and plain colour both come out as three.
  return Decode(data, size, channels == 4 ? 4 : 3, out);
}

bool StbImageCodecs::DecodeGif(const uint8_t* data, size_t size, DecodedImage& out) {
  int w = 0, h = 0, channels = 0;
  if (!Starts(data, size, "GIF8")) return false;
  if (!Probe(data, size, w, h, channels)) return false;
  // Decoded with alpha although the result has none, since alpha is what tells a covered pixel
  // from an empty one.
  DecodedImage rgba;
  if (!Decode(data, size, 4, rgba)) return false;
  // The first image on its logical screen: what it does not cover, and its transparent
  // pixels, stay black.
  out.width = rgba.width;
  out.height = rgba.height;
  out.channels = 3;
  out.pixels.resize(static_cast<size_t>(out.width) * out.height * 3);
  for (size_t i = 0, n = static_cast<size_t>(out.width) * out.height; i < n; ++i) {
    const uint8_t* p = rgba.pixels.data() + i * 4;
    const bool shown = p[3] != 0;
    for (int c = 0; c < 3; ++c) out.pixels[i * 3 + c] = shown ? p[c] : 0;
  }
  return true;
}

bool StbImageCodecs::DecodeJpeg(const uint8_t* data, size_t size, DecodedImage& out) {
  int w = 0, h = 0, channels = 0;
  if (!Starts(data, size, "\xFF\xD8")) return false;
  if (!Probe(data, size, w, h, channels)) return false;
  return Decode(data, size, 3, out);
}

bool StbCursorPngDecoder::Decode(const uint8_t* data, size_t size, int32_t maxSide,
                                 CursorImage& out, std::string& why) const {
  int w = 0, h = 0, channels = 0;
  if (!Starts(data, size, "\x89PNG\r\n\x1A\n") || size > INT_MAX ||
      !stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels)) {
    why = "PNG image is damaged";
    return false;
  }
  // Checked from the header, before any pixels are decoded.
  if (w < 1 || h < 1 || w > maxSide || h > maxSide) {
    why = "image size is out of range";
    return false;
  }
  DecodedImage rgba;
  // Qualified because this class's own Decode hides the free function.
  if (!tsumugi::Decode(data, size, 4, rgba)) {
    why = std::string("PNG image is damaged: ") + stbi_failure_reason();
    return false;
  }
  out.width = rgba.width;
  out.height = rgba.height;
  out.argb.resize(static_cast<size_t>(out.width) * out.height);
  for (size_t i = 0; i < out.argb.size(); ++i) {
    const uint8_t* p = rgba.pixels.data() + i * 4;
    // Packs RGBA bytes into one ARGB number: 10 20 30 FF becomes 0xFF102030.
    out.argb[i] = static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 |
                  static_cast<uint32_t>(p[1]) << 8 | p[2];
  }
  return true;
}

}  // namespace tsumugi
