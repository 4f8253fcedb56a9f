// The composition methods of the picture commands and, for each, the surface operation it is
// for each kind of source: a plain colour, a picture, and a sprite (a picture keyed by its own
// top-left pixel).
#pragma once

#include <cstdint>

#include "gfx/surface.h"

namespace tsumugi {

// The methods by number, as a picture command gives them.
enum class CompositionMethod : int32_t {
  Copy = 0,
  Blend = 1,     // mixed with the destination by the level
  Add = 2,       // channels added, saturating
  Subtract = 3,  // channels subtracted, saturating
  Darken = 4,    // darkened by the level
  Whiten = 5,    // whitened by the level
  Alpha = 6,     // pictures only: the source's own alpha
};

// The rectangle drawn, the source's top-left (unused for a colour) and the method's level.
struct CompositionArea {
  int32_t x = 0, y = 0, w = 0, h = 0, sx = 0, sy = 0, level = 0;
};

// One method's operations. Where a pairing of source and method is refused, the operation is
// null and the message names the refusal.
struct CompositionOperations {
  void (*fill)(Surface& dest, const CompositionArea& a, ColourRef colour);
  const char* fillRefusal;
  void (*copy)(Surface& dest, const CompositionArea& a, const Surface& source);
  void (*keyedCopy)(Surface& dest, const CompositionArea& a, const Surface& source, ColourRef key);
  const char* keyedRefusal;
};

// nullptr for a number outside 0..6: such a method draws nothing and says nothing.
const CompositionOperations* FindComposition(int32_t method);

}  // namespace tsumugi
