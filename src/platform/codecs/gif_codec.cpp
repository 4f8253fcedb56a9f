// GIF through giflib 5: the first image only, drawn onto the logical screen.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/codecs/library_codecs.h"

namespace tsumugi {
namespace {

struct GifSource {
  const uint8_t* data;
  size_t size;
  size_t position;
};

// Gives giflib the next bytes and moves position on. At the end of the data it returns fewer than
// asked, down to 0, which giflib takes as a read error. position never passes size, so the
// subtraction cannot wrap.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
  auto* source = static_cast<GifSource*>(gif->UserData);
  size_t n = std::min(static_cast<size_t>(std::max(length, 0)), source->size - source->position);
  std::memcpy(out, source->data + source->position, n);
  source->position += n;
  return static_cast<int>(n);
}

// Closes the decoder on every way out of DecodeGif once it is open, so the early returns need no
// cleanup of their own.
struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

// Skips extensions up to the first image, remembering the transparent index of a graphic
// control block. False at the end of the file or on damage.
bool FindFirstImage(GifFileType* gif, int& transparent) {
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
    if (type == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif) != GIF_ERROR;
    if (type != EXTENSION_RECORD_TYPE) return false;
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    // block[0] is the length of the data after it, so four bytes must be there before block[4] is
    // read. Bit 0 of the flags says whether the index counts; a later control block replaces an
    // earlier one.
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
      transparent = (block[1] & 1) ? block[4] : -1;
    }
    // The remaining sub-blocks must be read through to reach the next record.
    while (block) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
  }
}

// The image row that the n-th stored line of an interlaced image belongs to.
std::vector<int> InterlacedRows(int height) {
  // Four passes over the height: for 10 rows the order is 0 8, then 4, then 2 6, then 1 3 5 7 9.
  // Each row appears once, so the result has one entry per stored line.
  static constexpr int kStart[] = {0, 4, 2, 1};
  static constexpr int kStep[] = {8, 8, 4, 2};
  std::vector<int> rows;
  rows.reserve(static_cast<size_t>(height));
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  }
  return rows;
}

}  // namespace

bool LibraryImageCodecs::DecodeGif(const uint8_t* data, size_t size, DecodedImage& out) {
  out = DecodedImage{};
  GifSource source{data, size, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, ReadFromMemory, &error);
  if (!gif) return false;
  GifCloser closer{gif};

  int screenWidth = gif->SWidth;
  int screenHeight = gif->SHeight;
  if (screenWidth <= 0 || screenHeight <= 0) return false;
  // A picture without an image is refused before its screen is allocated.
  int transparent = -1;
  if (!FindFirstImage(gif, transparent)) return false;
  const GifImageDesc& image = gif->Image;
  const ColorMapObject* colours = image.ColorMap ? image.ColorMap : gif->SColorMap;
  if (!colours || image.Width < 0 || image.Height < 0) return false;
  // Multiplied in 64 bits, since the product of two ints could overflow. Both sizes are checked
  // because the image may be larger than the screen it is drawn on.
  if (uint64_t(screenWidth) * uint64_t(screenHeight) > kMaxPicturePixels ||
      uint64_t(image.Width) * uint64_t(image.Height) > kMaxPicturePixels) {
    return false;
  }

  std::vector<GifPixelType> line;
  std::vector<int> order;
  try {
    out.pixels.assign(size_t(screenWidth) * size_t(screenHeight) * 3, 0);
    line.resize(static_cast<size_t>(image.Width));
    if (image.Interlace) order = InterlacedRows(image.Height);
  } catch (const std::bad_alloc&) {
    out = DecodedImage{};
    return false;
  }
  if (image.Width > 0) {
    for (int n = 0; n < image.Height; ++n) {
      // Lines are decoded even when they fall outside the screen, because each follows the last in
      // the compressed stream.
      if (DGifGetLine(gif, line.data(), image.Width) == GIF_ERROR) {
        out = DecodedImage{};
        return false;
      }
      int y = image.Top + (image.Interlace ? order[static_cast<size_t>(n)] : n);
      if (y < 0 || y >= screenHeight) continue;
      uint8_t* row = out.pixels.data() + size_t(y) * size_t(screenWidth) * 3;
      for (int x = 0; x < image.Width; ++x) {
        int sx = image.Left + x;
        int index = line[static_cast<size_t>(x)];
        // Skipped pixels keep the black the screen was filled with. An index past the colour table
        // is skipped too, as it would read outside Colors.
        if (sx < 0 || sx >= screenWidth || index == transparent || index >= colours->ColorCount) {
          continue;
        }
        const GifColorType& c = colours->Colors[index];
        row[sx * 3] = c.Red;
        row[sx * 3 + 1] = c.Green;
        row[sx * 3 + 2] = c.Blue;
      }
    }
  }
  out.width = screenWidth;
  out.height = screenHeight;
  out.channels = 3;
  return true;
}

}  // namespace tsumugi
