/*
 * Five script commands style and place text: they change the message window and a separate print
 * window, print free text, move the pen, and store the speeds and modes that ShowTextStep reads
 * later. Arguments come from one reader, so a handler must take them in script order. A print is
 * drawn into the screen layer or an offscreen; for the screen layer, the changed rectangle is then
 * copied to the surface StagingSurface picks, with the message window presented over it. Unknown
 * keywords are ignored.
 */
#include "commands/text_commands.h"

#include <string_view>
#include <vector>

#include "base/integer_arithmetic.h"
#include "base/messages.h"
#include "base/parse_colour.h"
#include "base/sjis.h"
#include "commands/engine.h"
#include "commands/staging.h"
#include "commands/text_display.h"
#include "gfx/surface_names.h"

namespace tsumugi {

namespace {

ColourRef ColourArgument(ArgumentReader& args) {
  return ParseColour(args.StringArgument().c_str());
}

// The "font" settings both windows share; false when the keyword is none of them.
bool SharedFontSetting(Engine& e, MessageWindow& w, const ByteString& key) {
  ArgumentReader& args = e.Args();
  if (key == "name") {
    w.SetFontName(args.StringArgument());
  } else if (key == "weight") {
    w.SetWeight(args.IntArgument());  // out of range: silently kept
  } else if (key == "italic") {
    w.SetItalic(args.IntArgument() != 0 ? 1 : 0);
  } else if (key == "underline") {
    w.SetUnderline(args.IntArgument() != 0 ? 1 : 0);
  } else if (key == "strikeout") {
    w.SetStrikeout(args.IntArgument() != 0 ? 1 : 0);
  } else if (key == "edge") {
    w.style.edge = args.IntArgument() != 0;
  } else if (key == "spacing") {
    w.SetSpacing(args.IntArgument());
  } else if (key == "size") {
    w.SetFontSize(args.IntArgument());
  } else if (key == "leading") {
    w.SetLeading(args.IntArgument());
  } else if (key == "offset") {
    w.style.shadowOffset = args.IntArgument();
  } else {
    return false;
  }
  return true;
}

// "usual" and "usualshadow" write both the window's style and the choice colours, so normal text
// and choices stay alike. The selected and notselected forms touch the choice colours alone.
void TxtColour(Engine& e) {
  ArgumentReader& args = e.Args();
  MessageWindow& w = e.text.window;
  ChoiceColours& c = e.text.choiceColours;
  const ByteString key(args.StringArgument());
  if (key == "usual") {
    c.usual = w.style.textColour = ColourArgument(args);
  } else if (key == "usualshadow") {
    c.usualShadow = w.style.shadowColour = ColourArgument(args);
  } else if (key == "selected") {
    c.selected = ColourArgument(args);
  } else if (key == "notselected") {
    c.notSelected = ColourArgument(args);
  } else if (key == "selectedshadow") {
    c.selectedShadow = ColourArgument(args);
  } else if (key == "notselectedshadow") {
    c.notSelectedShadow = ColourArgument(args);
  } else if (key == "shadow") {
    // Read once into a local, because each ColourArgument call takes the next argument from the
    // script.
    const ColourRef colour = ColourArgument(args);
    c.usualShadow = c.selectedShadow = c.notSelectedShadow = w.style.shadowColour = colour;
  } else if (key == "transparency") {
    w.SetKeyColour(ColourArgument(args));  // refused silently while text is shown
  }
}

void TxtSpace(Engine& e) {
  ArgumentReader& args = e.Args();
  MessageWindow& w = e.text.window;
  const ByteString key(args.StringArgument());
  if (key == "size") {
    const int32_t a = args.IntArgument();
    const int32_t b = args.IntArgument();
    const int32_t c = args.IntArgument();
    // The three numbers are wrap width, full width and height, the order in which TxtFont passes
    // them back when it changes the magnification alone.
    if (!w.Resize(a, b, c, w.Magnification())) e.ReportScriptError(msg::kTxtSpaceSizeFailed);
  } else if (key == "pos") {
    const int32_t x = args.IntArgument();
    const int32_t y = args.IntArgument();
    // The window moves only while it is empty, so text already shown never has to be carried to a
    // new place.
    if (w.IsEmpty()) {
      w.SetWindowPosition(x, y);
    } else {
      e.ReportScriptError(msg::kTxtSpacePosFailed);
    }
  }
}

void TxtFont(Engine& e) {
  ArgumentReader& args = e.Args();
  MessageWindow& w = e.text.window;
  const ByteString key(args.StringArgument());
  if (key == "color") {
    TxtColour(e);
  } else if (key == "magnification") {
    if (!w.Resize(w.WrapWidth(), w.FullWidth(), w.Height(), args.IntArgument())) {
      e.ReportScriptError(msg::kTxtMagnificationFailed);
    }
  } else {
    SharedFontSetting(e, w, key);
  }
}

void TprFont(Engine& e) {
  ArgumentReader& args = e.Args();
  MessageWindow& w = e.text.printWindow;
  const ByteString key(args.StringArgument());
  if (key == "align") {
    const int32_t align = args.IntArgument();
    // 0 puts the left edge of each line at x, 1 its centre, 2 its right edge. Another number keeps
    // the present alignment.
    if (align >= 0 && align <= 2) e.text.printAlign = align;
  } else if (key == "color") {
    const ByteString which(args.StringArgument());
    if (which == "usual") {
      w.style.textColour = ColourArgument(args);
    } else if (which == "shadow") {
      w.style.shadowColour = ColourArgument(args);
    } else if (which == "transparency") {
      w.SetKeyColour(ColourArgument(args));
    }
  } else if (key == "magnification") {
    if (!w.Resize(w.WrapWidth(), w.FullWidth(), w.Height(), args.IntArgument())) {
      e.ReportScriptError(msg::kTprMagnificationFailed);
    }
  } else {
    SharedFontSetting(e, w, key);
  }
}

// The text cut at each two-character "\n" (never inside a double-byte character); every piece
// but the last ends with a line feed in their place.
std::vector<ByteString> SplitAtNewlineEscapes(const ByteString& text) {
  // Starting with one piece means that empty text still gives one empty line. "ab\ncd" gives "ab"
  // with a line feed, then "cd"; a "\n" at the very end leaves an empty last piece.
  std::vector<ByteString> pieces(1);
  const char* p = text.c_str();
  while (*p != '\0') {
    if (p[0] == '\\' && p[1] == 'n') {
      pieces.back().AppendByte('\n');
      pieces.emplace_back();
      p += 2;
    } else if (IsLeadByte(p[0]) && p[1] != '\0') {
      // The second byte of a Shift-JIS character can be 0x5C, the backslash, so both bytes are
      // copied together. A lead byte with nothing after it goes through the single-byte branch,
      // which keeps the loop from stepping over the terminator.
      pieces.back().Append(p, 2);
      p += 2;
    } else {
      pieces.back().AppendByte(static_cast<uint8_t>(*p++));
    }
  }
  return pieces;
}

void Print(Engine& e, Surface& destination, bool toScreen, int32_t x, int32_t y,
           const ByteString& text) {
  MessageWindow& pw = e.text.printWindow;
  pw.SetTarget(&destination);
  // Only y matters here: each piece sets its own x below and takes its y from the pen, which the
  // line feed of the piece before has moved on.
  pw.MoveTo(0, y);
  for (const ByteString& piece : SplitAtNewlineEscapes(text)) {
    // Each piece is measured and aligned by itself. With x 320 and a width of 101, centring starts
    // it at 320 - 50 = 270 and right alignment at 219.
    const int32_t w = pw.MeasureLine(piece.c_str());
    switch (e.text.printAlign) {
      case 1:
        pw.MoveTo(WrapSub(x, w / 2), pw.PenY());
        break;
      case 2:
        pw.MoveTo(WrapSub(x, w), pw.PenY());
        break;
      default:
        pw.MoveTo(x, pw.PenY());
        break;
    }
    pw.DrawText(piece.c_str(), true);
  }
  if (toScreen) {
    // The print window sits at (0, 0), so its rects are screen coordinates.
    const Rect u =
        IntersectRect(pw.TextRect(), {0, 0, e.gfx.screen.Width(), e.gfx.screen.Height()});
    // Picked before EndStep, since the choice depends on the wait still left in this step.
    Surface& surface = StagingSurface(e);
    if (!IsRectEmpty(u)) {
      surface.Copy(u.left, u.top, u.Width(), u.Height(), e.gfx.screen, u.left, u.top);
    }
    if (WindowShown(e)) {
      // The message text stays on top of the print.
      MessageWindow& w = e.text.window;
      w.SetTarget(&surface);
      // PresentRect takes window coordinates: with the window at (20, 300), a print starting at
      // (50, 310) becomes (30, 10).
      w.PresentRect(OffsetRect(u, WrapNegate(w.WindowX()), WrapNegate(w.WindowY())));
    }
    e.app.frame.AddDirtyRect(u);
    e.EndStep();
  }
  // TextRect is read above, so the print window may be cleared only now.
  pw.Clear();
}

}  // namespace

bool CommandTxt(Engine& e) {
  const ByteString key(e.Args().StringArgument());
  if (key == "space") {
    TxtSpace(e);
  } else if (key == "font") {
    TxtFont(e);
  }
  return true;
}

bool CommandTpr(Engine& e) {
  ArgumentReader& args = e.Args();
  const ByteString first(args.StringArgument());
  if (first == "font") {
    TprFont(e);
    return true;
  }
  const int32_t count = e.gfx.offscreens.Size();
  const SurfaceName name = ParseSurfaceName(first.view(), count);
  // A first word that is neither "font" nor a surface name does nothing, without an error.
  if (name.kind == SurfaceNameKind::NotASurface) return true;
  const int32_t x = args.IntArgument();
  const int32_t y = args.IntArgument();
  const ByteString text(args.StringArgument());
  if (name.kind == SurfaceNameKind::InvalidOffscreen) {
    e.ReportScriptError(msg::kMissingDestinationOffscreen);
    return true;
  }
  if (name.kind == SurfaceNameKind::Screen) {
    Print(e, e.gfx.screen, true, x, y, text);
  } else {
    Print(e, *e.gfx.offscreens.At(name.index), false, x, y, text);
  }
  return true;
}

// Mode 0 takes a screen position and turns it into a window position: with the window at (20,
// 300), 50 and 310 put the pen at (30, 10). Modes 1 and 2 take offsets, and other modes leave the
// pen alone.
bool CommandTps(Engine& e) {
  ArgumentReader& args = e.Args();
  const int32_t mode = args.IntArgument();
  const int32_t x = args.IntArgument();
  const int32_t y = args.IntArgument();
  MessageWindow& w = e.text.window;
  switch (mode) {
    case 0:
      w.MoveTo(WrapSub(x, w.WindowX()), WrapSub(y, w.WindowY()));
      break;
    case 1:
      w.MoveBy(x, y);
      break;
    case 2:
      w.MoveFromLast(x, y);
      break;
    default:
      break;
  }
  return true;
}

bool CommandTsp(Engine& e) {
  ArgumentReader& args = e.Args();
  e.text.textSpeedNormal = args.IntArgument();
  e.text.textSpeedFast = args.IntArgument();
  return true;
}

// Per button, 1 speeds text up while it is held unless the press is marked as held in a wait, 2
// does so even then, and other values never do; IsFast applies this.
bool CommandTct(Engine& e) {
  ArgumentReader& args = e.Args();
  e.text.fastTextModeLeft = args.IntArgument();
  e.text.fastTextModeRight = args.IntArgument();
  return true;
}

}  // namespace tsumugi
