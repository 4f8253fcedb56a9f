/*
 * Binds each composition method number to the Surface calls that carry it out. The table rows hold
 * captureless lambdas, which convert to the plain function pointers of CompositionOperations and
 * spread the area over the surface's arguments. The row index is the method number, so rows must
 * stay in the order of CompositionMethod. A pointer has to be tested before it is called: where it
 * is null, the message beside it says why.
 */
#include "gfx/composition.h"

#include <array>

#include "base/messages.h"

namespace tsumugi {

namespace {

using Area = CompositionArea;

// One row a method, in the order of the numbers.
constexpr std::array<CompositionOperations, 7> kMethods = {{
    // Copy
    {[](Surface& d, const Area& a, ColourRef k) { d.Fill(a.x, a.y, a.w, a.h, k); }, nullptr,
     [](Surface& d, const Area& a, const Surface& s) { d.Copy(a.x, a.y, a.w, a.h, s, a.sx, a.sy); },
     [](Surface& d, const Area& a, const Surface& s, ColourRef key) {
       d.CopyKeyed(a.x, a.y, a.w, a.h, s, a.sx, a.sy, key);
     },
     nullptr},
    // Blend
    {[](Surface& d, const Area& a, ColourRef k) { d.BlendFill(a.x, a.y, a.w, a.h, k, a.level); },
     nullptr,
     [](Surface& d, const Area& a, const Surface& s) {
       // The level goes through exactly as the area holds it; no range is checked here.
       d.BlendCopy(a.x, a.y, a.w, a.h, s, a.sx, a.sy, a.level);
     },
     [](Surface& d, const Area& a, const Surface& s, ColourRef key) {
       d.BlendCopyKeyed(a.x, a.y, a.w, a.h, s, a.sx, a.sy, key, a.level);
     },
     nullptr},
    // Add
    {[](Surface& d, const Area& a, ColourRef k) { d.AddFill(a.x, a.y, a.w, a.h, k); }, nullptr,
     [](Surface& d, const Area& a, const Surface& s) {
       // No level is passed, so a.level has no effect on Add or Subtract.
       d.AddCopy(a.x, a.y, a.w, a.h, s, a.sx, a.sy);
     },
     nullptr, msg::kSpriteMethod2},
    // Subtract
    {[](Surface& d, const Area& a, ColourRef k) { d.SubtractFill(a.x, a.y, a.w, a.h, k); }, nullptr,
     [](Surface& d, const Area& a, const Surface& s) {
       d.SubtractCopy(a.x, a.y, a.w, a.h, s, a.sx, a.sy);
     },
     nullptr, msg::kSpriteMethod3},
    // Darken
    {[](Surface& d, const Area& a, ColourRef k) { d.DarkenFill(a.x, a.y, a.w, a.h, k, a.level); },
     nullptr,
     [](Surface& d, const Area& a, const Surface& s) {
       d.DarkenCopy(a.x, a.y, a.w, a.h, s, a.sx, a.sy, a.level);
     },
     [](Surface& d, const Area& a, const Surface& s, ColourRef key) {
       d.DarkenCopyKeyed(a.x, a.y, a.w, a.h, s, a.sx, a.sy, key, a.level);
     },
     nullptr},
    // Whiten
    {[](Surface& d, const Area& a, ColourRef k) { d.WhitenFill(a.x, a.y, a.w, a.h, k, a.level); },
     nullptr,
     [](Surface& d, const Area& a, const Surface& s) {
       d.WhitenCopy(a.x, a.y, a.w, a.h, s, a.sx, a.sy, a.level);
     },
     [](Surface& d, const Area& a, const Surface& s, ColourRef key) {
       d.WhitenCopyKeyed(a.x, a.y, a.w, a.h, s, a.sx, a.sy, key, a.level);
     },
     nullptr},
    // Alpha
    {nullptr, msg::kColourMethod6,
     [](Surface& d, const Area& a, const Surface& s) {
       // The weights come from the source's alpha, which a plain colour lacks, so this row has no
       // fill.
       d.AlphaCopy(a.x, a.y, a.w, a.h, s, a.sx, a.sy);
     },
     nullptr, msg::kSpriteMethod6},
}};

}  // namespace

const CompositionOperations* FindComposition(int32_t method) {
  // Tested while still signed, since a negative number cast to size_t would become a huge index.
  // With seven rows, 6 finds Alpha, while 7 and -1 give null.
  if (method < 0 || method >= static_cast<int32_t>(kMethods.size())) return nullptr;
  // The row has static storage: the pointer stays valid and is never freed.
  return &kMethods[static_cast<size_t>(method)];
}

}  // namespace tsumugi
