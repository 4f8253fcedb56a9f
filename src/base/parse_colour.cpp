/*
 * Reads up to three two-character hex pieces after the `#` and packs them with the first in the
 * lowest byte, as Windows colour values are laid out: #FF8000 gives 0x000080FF.
 */
#include "base/parse_colour.h"

#include <cstring>

namespace tsumugi {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// strtol-style read of a piece of at most two characters: white space, sign, hex digits.
uint32_t ReadPiece(const char* piece, size_t n) {
  size_t i = 0;
  while (i < n && (piece[i] == ' ' || (piece[i] >= '\t' && piece[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < n && (piece[i] == '+' || piece[i] == '-')) negative = piece[i++] == '-';
  uint32_t value = 0;
  for (; i < n && HexValue(piece[i]) >= 0; ++i) value = value * 16 + HexValue(piece[i]);
  // A sign uses up one of the two characters; `-1` wraps to 0xFFFFFFFF, of which ParseColour keeps
  // 0xFF.
  return negative ? 0u - value : value;
}

}  // namespace

uint32_t ParseColour(const char* text) {
  if (text[0] != '#') return 0;
  size_t length = std::strlen(text);
  uint32_t pieces[3];
  for (int k = 0; k < 3; ++k) {
    size_t start = 1 + 2 * k;
    // `#F` leaves one character for the first piece, read as 0x0F, and none for the other two,
    // which become 0.
    size_t n = start >= length ? 0 : (length - start >= 2 ? 2 : length - start);
    pieces[k] = ReadPiece(text + (start < length ? start : length), n);
  }
  return (pieces[2] & 0xFF) << 16 | (pieces[1] & 0xFF) << 8 | (pieces[0] & 0xFF);
}

}  // namespace tsumugi
