/*
 * Keeps a numbered list of choices, writes them into a window, and finds or recolours the one
 * under a point. ShowChoices records which window lines each choice took; ChoiceAt and
 * RedrawChoices rely on those ranges, so it has to run before them. Numbers start at 1, which
 * leaves 0 to mean none.
 */
#include "text/choices.h"

#include "gfx/frame_state.h"
#include "gfx/surface.h"

namespace tsumugi {

namespace {

bool Contains(const Rect& r, int32_t x, int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

bool ChoiceTable::Add(const ByteString& text, const ByteString& label) {
  if (count >= kMaxChoices) return false;
  // The count goes up before it serves as the index: the first choice lands in slot 1, the
  // nineteenth in slot 19.
  Choice& slot = slots[static_cast<size_t>(++count)];
  slot.text = text;
  slot.label = label;
  slot.firstLine = slot.lastLine = 0;
  return true;
}

void ChoiceTable::Clear() {
  for (int32_t k = 1; k <= count; ++k) slots[static_cast<size_t>(k)] = Choice{};
  count = 0;
}

void ShowChoices(ChoiceTable& table, ChoiceWindow& window) {
  if (window.LineHasText(window.LineIndex())) window.NewLine();
  for (int32_t k = 1; k <= table.count; ++k) {
    Choice& choice = table.slots[static_cast<size_t>(k)];
    choice.firstLine = window.LineIndex();
    window.DrawText(choice.text);
    choice.lastLine = window.LineIndex();
    window.NewLine();
  }
}

int32_t ChoiceAt(const ChoiceTable& table, const ChoiceWindow& window, int32_t x, int32_t y) {
  for (int32_t k = 1; k <= table.count; ++k) {
    const Choice& choice = table.slots[static_cast<size_t>(k)];
    for (int32_t j = choice.firstLine; j <= choice.lastLine; ++j) {
      if (Contains(OffsetRect(window.LineRect(j), window.WindowX(), window.WindowY()), x, y)) {
        return k;
      }
    }
  }
  return 0;
}

void RedrawChoices(const ChoiceTable& table, ChoiceWindow& window, const ChoiceColours& colours,
                   bool windowShown, const Surface& screen, Surface& display, FrameState& frame) {
  if (windowShown) {
    for (int32_t k = 1; k <= table.count; ++k) {
      const Choice& choice = table.slots[static_cast<size_t>(k)];
      const bool hovered = k == table.hoveredChoice;
      for (int32_t j = choice.firstLine; j <= choice.lastLine; ++j) {
        const Rect r = OffsetRect(window.LineRect(j), window.WindowX(), window.WindowY());
        // Restoring the background first removes the glyphs of the earlier colours, which could
        // otherwise show around the new ones.
        display.Copy(r.left, r.top, r.Width(), r.Height(), screen, r.left, r.top);
        if (hovered) {
          window.SetColours(colours.selected, colours.selectedShadow);
        } else {
          window.SetColours(colours.notSelected, colours.notSelectedShadow);
        }
        window.RedrawLine(j);
        frame.AddDirtyRect(r);
      }
    }
  }
  window.SetColours(colours.usual, colours.usualShadow);
}

}  // namespace tsumugi
