// Windows cursor files (.cur), read by the engine itself: the icon directory, device-independent
// bitmaps of 1, 4, 8, 24 and 32 bits with their AND masks, and PNG-compressed entries. The result
// is a colour cursor with its hotspot, which the platform shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cursor_image.h"

namespace tsumugi {

struct CursorEntry {
  int32_t width = 0;  // from the image itself, which wins over the directory's byte
  int32_t height = 0;
  int32_t hotX = 0;
  int32_t hotY = 0;
  int32_t bitCount = 0;  // 1, 4, 8, 24 or 32; a PNG entry counts as 32
  bool png = false;
  uint32_t offset = 0;
  uint32_t size = 0;
};

// Reads the directory and checks every entry's header; false with a reason when anything in
// them is damaged or not a cursor the engine reads.
bool ReadCursorDirectory(const uint8_t* data, size_t size, std::vector<CursorEntry>& out,
                         std::string& why);

// The entry the system would pick for its 32 x 32 cursors: the nearest size, then the most
// colours, then the first. `entries` must not be empty.
size_t ChooseCursorEntry(const std::vector<CursorEntry>& entries);

// Decodes one entry of a file read by ReadCursorDirectory. Pixels whose mask asks to invert the
// screen cannot be shown by a colour cursor; they become opaque black and are counted in
// `inverted` when it is given. PNG entries need `png`; without one they are refused.
bool DecodeCursorEntry(const uint8_t* data, size_t size, const CursorEntry& entry,
                       const CursorPngDecoder* png, CursorImage& out, std::string& why,
                       int32_t* inverted = nullptr);

// The whole file: the directory, the chosen entry, its pixels and hotspot.
bool ParseCursorFile(const uint8_t* data, size_t size, const CursorPngDecoder* png,
                     CursorImage& out, std::string& why);

}  // namespace tsumugi
