// The choices of .slt and the click labels of .lcl and .rcl. Choices are registered with
// "add", written into the message window as lines with "exec", and then run state 13 draws the
// one under the cursor in the selected colours every tick until a left click picks it.
#pragma once

#include <array>
#include <cstdint>

#include "base/byte_string.h"
#include "base/rect.h"
#include "text/text_state.h"

namespace tsumugi {

class Surface;
struct FrameState;

struct Choice {
  ByteString text;
  ByteString label;  // a jump target as .jmp reads it; empty: the choice cannot be picked
  int32_t firstLine = 0;
  int32_t lastLine = 0;  // the window lines its text took when shown
};

struct ChoiceTable {
  // Slot k holds choice k; slot 0 is never used, so 19 choices fit.
  static constexpr int32_t kSlots = 20;
  static constexpr int32_t kMaxChoices = kSlots - 1;

  int32_t hoveredChoice = 0;  // under the cursor at the last choice tick; 0: none
  int32_t count = 0;
  std::array<Choice, kSlots> slots;

  // False, changing nothing, when all 19 places are taken.
  bool Add(const ByteString& text, const ByteString& label);
  // Empties every used slot.
  void Clear();
};

// What the choices need of the message window they are written into. Lines are numbered as
// the window numbers them; rectangles are in window coordinates.
class ChoiceWindow {
 public:
  virtual ~ChoiceWindow() = default;
  virtual int32_t LineIndex() const = 0;
  virtual bool LineHasText(int32_t line) const = 0;
  virtual Rect LineRect(int32_t line) const = 0;
  virtual int32_t WindowX() const = 0;
  virtual int32_t WindowY() const = 0;
  virtual void NewLine() = 0;
  // Lays the text out from the pen, wrapping as it needs, without presenting it.
  virtual void DrawText(const ByteString& text) = 0;
  virtual void SetTarget(Surface* target) = 0;
  virtual void SetColours(ColourRef text, ColourRef shadow) = 0;
  // Draws the line again in the current colours and presents it onto the target.
  virtual void RedrawLine(int32_t line) = 0;
};

// "exec": writes every choice into the window, each from a line of its own, and records the
// lines it took.
void ShowChoices(ChoiceTable& table, ChoiceWindow& window);
// The first choice, in order, one of whose lines contains the point (client coordinates; right
// and bottom edges excluded); 0 for none.
int32_t ChoiceAt(const ChoiceTable& table, const ChoiceWindow& window, int32_t x, int32_t y);
// Every choice line drawn again over its background from the screen layer, the hovered choice
// in the selected colours and the others in the not-selected ones, each marked dirty; the
// usual colours are set again at the end (also when the window is not shown).
void RedrawChoices(const ChoiceTable& table, ChoiceWindow& window, const ChoiceColours& colours,
                   bool windowShown, const Surface& screen, Surface& display, FrameState& frame);

}  // namespace tsumugi
