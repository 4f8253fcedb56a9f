/*
 * Runs a choice from the script's list to the picked label. The script adds choices to the
 * engine's table, then exec writes them into the message window and starts the wait. During the
 * wait each tick finds the choice under the pointer and redraws the lines, and a pick turns the
 * hovered choice's label into the current line. The table and its hovered number are the state
 * shared by these steps. The click labels for the two buttons are set here as well.
 */
#include "commands/choice_commands.h"

#include "base/messages.h"
#include "commands/engine.h"
#include "commands/text_display.h"
#include "text/choices.h"

namespace tsumugi {

namespace {

// The main message window as the choices see it.
class MessageWindowChoices : public ChoiceWindow {
 public:
  // Holds only a reference to the window, so it is cheap to build for each use and must not
  // outlive the window.
  explicit MessageWindowChoices(MessageWindow& window) : w_(window) {}
  int32_t LineIndex() const override { return w_.LineIndex(); }
  bool LineHasText(int32_t line) const override {
    LineRecord record;
    return w_.GetLine(line, record) && !record.text.empty();
  }
  Rect LineRect(int32_t line) const override {
    LineRecord record;
    // A line the window does not have gives an empty rectangle.
    return w_.GetLine(line, record) ? record.rect : Rect{};
  }
  int32_t WindowX() const override { return w_.WindowX(); }
  int32_t WindowY() const override { return w_.WindowY(); }
  void NewLine() override { w_.NewLine(); }
  void DrawText(const ByteString& text) override { w_.DrawText(text.c_str(), false); }
  void SetTarget(Surface* target) override { w_.SetTarget(target); }
  void SetColours(ColourRef text, ColourRef shadow) override {
    w_.style.textColour = text;
    w_.style.shadowColour = shadow;
  }
  void RedrawLine(int32_t line) override { w_.RedrawLine(line, true); }

 private:
  MessageWindow& w_;
};

// Shared by both buttons. Deleting clears the label but leaves the old mode in place, and no mode
// argument is read then.
void SetClickLabel(Engine& e, ClickLabel& label) {
  ArgumentReader& args = e.Args();
  const ByteString& text = args.StringArgument();
  if (text == "delete") {
    label.label.Clear();
    return;
  }
  label.label = text;
  label.mode = args.IntArgument();
}

}  // namespace

bool CommandSlt(Engine& e) {
  ArgumentReader& args = e.Args();
  ChoiceTable& table = e.choices;
  const ByteString word(args.StringArgument());
  if (word == "add") {
    const ByteString text(args.StringArgument());
    const ByteString label(args.StringArgument());
    // The table has 19 places; a twentieth choice would have nowhere to go.
    if (!table.Add(text, label)) e.ReportScriptError(msg::kTooManyChoices);
    return false;
  }
  if (word == "delete") {
    table.Clear();
    return false;
  }
  if (word == "exec") {
    // An empty table could never yield a pick, so the wait is not entered.
    if (table.count == 0) {
      e.ReportScriptError(msg::kNoChoices);
      return false;
    }
    MessageWindowChoices window(e.text.window);
    ShowChoices(table, window);
    // Drawn but not presented: the text display's flush that follows brings the lines on.
    Rect& pending = e.text.pendingTextRect;
    // Choices are numbered from 1, which leaves 0 free to mean that none is hovered. A choice may
    // cover several lines, so each of its lines joins the pending area, moved from window
    // coordinates by the window's position.
    for (int32_t k = 1; k <= table.count; ++k) {
      const Choice& choice = table.slots[static_cast<size_t>(k)];
      for (int32_t j = choice.firstLine; j <= choice.lastLine; ++j) {
        pending =
            UnionRect(pending, OffsetRect(window.LineRect(j), window.WindowX(), window.WindowY()));
      }
    }
    return true;
  }
  return false;
}

void ChoiceTick(Engine& e) {
  e.platform.clock->Sleep(2);
  ChoiceTable& table = e.choices;
  MessageWindowChoices window(e.text.window);
  int32_t x = 0, y = 0;
  // Without a pointer the position stays at 0, 0, and the hit test runs as usual.
  if (e.platform.pointer) e.platform.pointer->GetPosition(x, y);
  window.SetTarget(&e.gfx.display);
  // The hit test comes before the redraw, which reads the hovered number from the table.
  table.hoveredChoice = ChoiceAt(table, window, x, y);
  RedrawChoices(table, window, e.text.choiceColours, WindowShown(e), e.gfx.screen, e.gfx.display,
                e.app.frame);
}

bool ChooseHovered(Engine& e) {
  ChoiceTable& table = e.choices;
  const int32_t k = table.hoveredChoice;
  // The hovered number can outlast its table: after a pick the count is 0, so a leftover 2 is
  // refused here until a new tick sets it.
  if (k <= 0 || k > table.count) return false;
  const ByteString& label = table.slots[static_cast<size_t>(k)].label;
  if (label.empty()) return false;
  // Copied before the table is cleared, because label refers to a slot inside it.
  e.interp.currentLine = label;
  // The hovered number stays until the next choice tick.
  table.Clear();
  return true;
}

bool CommandLcl(Engine& e) {
  SetClickLabel(e, e.input.leftClickLabel);
  return true;
}

bool CommandRcl(Engine& e) {
  SetClickLabel(e, e.input.rightClickLabel);
  return true;
}

}  // namespace tsumugi
