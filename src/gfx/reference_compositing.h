// The compositing operations written the plain way, pixel by pixel through the colour tables.
// They define the results that the Surface operations must give for every input; tests and
// benchmarks compare the two.
#pragma once

#include <cstdint>

#include "base/rect.h"
#include "gfx/surface.h"

namespace tsumugi::reference {

// In all the copies (x, y, w, h) is the destination rectangle and (sx, sy) the source's top-left
// corner. Source and destination may overlap on one surface here.
bool Copy(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src, int32_t sx,
          int32_t sy);
// The key is compared after conversion to RGB555. Overlap on one surface gives false.
bool CopyKeyed(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
               int32_t sx, int32_t sy, ColourRef key);
// Level 0 leaves the destination as it is, 255 or more copies the source; a negative level counts
// as more than 255.
bool BlendCopy(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
               int32_t sx, int32_t sy, int32_t level);
bool BlendCopyKeyed(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                    int32_t sx, int32_t sy, ColourRef key, int32_t level);
bool AddCopy(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
             int32_t sx, int32_t sy);
// Destination minus source.
bool SubtractCopy(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                  int32_t sx, int32_t sy);
// The level is the brightness kept: 0 gives black, 255 the unchanged source.
bool DarkenCopy(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                int32_t sx, int32_t sy, int32_t level);
bool DarkenCopyKeyed(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                     int32_t sx, int32_t sy, ColourRef key, int32_t level);
// Runs the other way from DarkenCopy: 0 gives the unchanged source, 255 white.
bool WhitenCopy(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                int32_t sx, int32_t sy, int32_t level);
bool WhitenCopyKeyed(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                     int32_t sx, int32_t sy, ColourRef key, int32_t level);
// The strength comes from the source's AlphaPlane, pixel by pixel.
bool AlphaCopy(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
               int32_t sx, int32_t sy);
// Averages blocks of factor x factor source pixels; factors outside 1..4 give false.
bool ShrinkCopyKeyed(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                     int32_t sx, int32_t sy, ColourRef key, int32_t factor);

bool Fill(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, ColourRef colour);
// A null rectangle means the whole surface.
bool FillRect(Surface& dst, const Rect* rect, ColourRef colour);
bool BlendFill(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, ColourRef colour,
               int32_t level);
bool AddFill(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, ColourRef colour);
bool SubtractFill(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, ColourRef colour);
// Fills with the darkened colour; it does not darken the pixels already there.
bool DarkenFill(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, ColourRef colour,
                int32_t level);
bool WhitenFill(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, ColourRef colour,
                int32_t level);

}  // namespace tsumugi::reference
