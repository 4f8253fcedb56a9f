#include "commands/picture_commands.h"

#include "base/integer_arithmetic.h"
#include "base/messages.h"
#include "base/parse_colour.h"
#include "base/paths.h"
#include "commands/engine.h"
#include "commands/text_display.h"
#include "commands/transition_commands.h"
#include "gfx/composition.h"
#include "gfx/surface_names.h"
#include "gfx/transition.h"

namespace tsumugi {

namespace {

// Where the pixels come from: a surface, or a plain colour.
struct Source {
  const Surface* surface = nullptr;
  ColourRef colour = 0;
};

struct Placement {
  int32_t method = 0, level = 0;
  int32_t x = 0, y = 0, w = 0, h = 0, sx = 0, sy = 0;
};

// The composition method's operation; a method outside 0..6 draws nothing and says nothing.
void Draw(Engine& e, Surface& dest, bool sprite, const Source& source, const Placement& p) {
  // A sprite needs a picture for its key, whatever the method.
  if (source.surface == nullptr && sprite) {
    e.ReportScriptError(msg::kSpriteColourSource);
    return;
  }
  const CompositionOperations* op = FindComposition(p.method);
  if (op == nullptr) return;
  const CompositionArea area{p.x, p.y, p.w, p.h, p.sx, p.sy, p.level};
  if (source.surface == nullptr) {
    if (op->fill == nullptr) {
      e.ReportScriptError(op->fillRefusal);
      return;
    }
    op->fill(dest, area, source.colour);
    return;
  }
  const Surface& s = *source.surface;
  if (!sprite) {
    op->copy(dest, area, s);
    return;
  }
  if (op->keyedCopy == nullptr) {
    e.ReportScriptError(op->keyedRefusal);
    return;
  }
  // A sprite's key is its own top-left pixel, read once.
  op->keyedCopy(dest, area, s, s.GetPixel(0, 0));
}

// The message window drawn again over the changed rectangle of `target`, so that a new picture
// never covers the text.
void KeepWindowOnTop(Engine& e, Surface& target, const Rect& rect) {
  MessageWindow& window = e.text.window;
  window.SetTarget(&target);
  if (!WindowShown(e)) return;
  window.PresentRect(OffsetRect(rect, WrapNegate(window.WindowX()), WrapNegate(window.WindowY())));
}

// Brings the changed rectangle of the screen layer to the shown image.
void Present(Engine& e, int32_t transition, int32_t wait, const Placement& p) {
  Graphics& g = e.gfx;
  FrameState& frame = e.app.frame;
  const Rect rect = AreaRect(p.x, p.y, p.w, p.h);
  // Only the part on the screen is ever presented.
  const Rect shown = IntersectRect(rect, {0, 0, g.display.Width(), g.display.Height()});
  if (e.RemainingWait() < 100 && transition == 0) {
    g.display.Copy(p.x, p.y, p.w, p.h, g.screen, p.x, p.y);
    KeepWindowOnTop(e, g.display, shown);
    frame.AddDirtyRect(shown);
    e.EndStep();
    e.AddWait(wait);
    return;
  }
  // The new image is composed on the back surface: shown when the running wait is over, or
  // brought in step by step by the transition. (No swap can be pending here: the main loop
  // makes every requested swap at the end of the pass that requested it.)
  g.back.Copy(0, 0, g.display.Width(), g.display.Height(), g.display, 0, 0);
  g.back.Copy(p.x, p.y, p.w, p.h, g.screen, p.x, p.y);
  KeepWindowOnTop(e, g.back, shown);
  if (transition == 0) {
    frame.AddDirtyRect(shown);
    frame.RequestScreenSwap();
    e.EndStep();
    e.AddWait(wait);
    return;
  }
  StartTransition(e, transition, rect, wait);
}

}  // namespace

void PictureCommand(Engine& e, bool sprite) {
  ArgumentReader& args = e.Args();
  Graphics& g = e.gfx;
  const ByteString destName(args.StringArgument());
  const ByteString sourceName(args.StringArgument());

  Surface* dest = nullptr;
  const SurfaceName d = ParseSurfaceName(destName.view(), g.offscreens.Size());
  switch (d.kind) {
    case SurfaceNameKind::Screen:
      dest = &g.screen;
      break;
    case SurfaceNameKind::Offscreen:
      dest = g.offscreens.At(d.index);
      break;
    case SurfaceNameKind::InvalidOffscreen:
      e.ReportScriptError(msg::kMissingDestinationOffscreen);
      return;
    case SurfaceNameKind::NotASurface:
      e.ReportScriptError(msg::kBadDestination);
      return;
  }

  Source source;
  const SurfaceName s = ParseSurfaceName(sourceName.view(), g.offscreens.Size());
  switch (s.kind) {
    case SurfaceNameKind::Screen:
      source.surface = &g.screen;
      break;
    case SurfaceNameKind::Offscreen:
      source.surface = g.offscreens.At(s.index);
      break;
    case SurfaceNameKind::InvalidOffscreen:
      e.ReportScriptError(msg::kMissingSourceOffscreen);
      return;
    case SurfaceNameKind::NotASurface:
      if (!sourceName.empty() && sourceName[0] == '#') {
        source.colour = ParseColour(sourceName.c_str());
        break;
      }
      {
        // A path too long for the file system leaves the path empty, which no lookup finds.
        ByteString path;
        MediaFilePath(sourceName, e.settings.dataPath, ".bmp", path);
        source.surface = g.imageCache->Lookup(path);
      }
      if (source.surface == nullptr) {
        e.ReportScriptError(msg::kCannotOpenSource);
        return;
      }
      break;
  }

  const int32_t transition = args.IntArgument();
  const int32_t wait = args.IntArgument();
  Placement p;
  p.method = args.IntArgument();
  p.level = args.IntArgument();
  p.x = args.IntArgument();
  p.y = args.IntArgument();
  // An empty width or height (nothing left after variable expansion) is the source's size.
  p.w = args.IntArgument();
  if (e.interp.argument.empty()) p.w = source.surface ? source.surface->Width() : 640;
  p.h = args.IntArgument();
  if (e.interp.argument.empty()) p.h = source.surface ? source.surface->Height() : 480;
  p.sx = args.IntArgument();
  p.sy = args.IntArgument();

  if (dest != &g.screen) {
    if (transition != 0) e.ReportScriptError(msg::kTransitionNeedsScreen);
    Draw(e, *dest, sprite, source, p);
    e.AddWait(wait);
    return;
  }
  Draw(e, *dest, sprite, source, p);
  Present(e, transition, wait, p);
}

bool CommandPic(Engine& e) {
  PictureCommand(e, false);
  return true;
}

bool CommandSpr(Engine& e) {
  PictureCommand(e, true);
  return true;
}

}  // namespace tsumugi
