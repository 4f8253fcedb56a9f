/*
 * Draws the mark over the display during a click wait and takes it off again, using the back
 * surface as the store for what it covers. PlaceWaitMark must come first, since it fixes the
 * position and saves the pixels; AnimateWaitMark then toggles the mark, and RemoveWaitMark ends
 * it. The three must be given the same kind within one wait, because the picture's size sets the
 * area saved and restored.
 */
#include "commands/wait_mark_commands.h"

#include <algorithm>

#include "base/integer_arithmetic.h"
#include "base/paths.h"
#include "commands/engine.h"

namespace tsumugi {

namespace {

Surface& MarkOf(WaitMark& mark, WaitMarkKind kind) {
  return kind == WaitMarkKind::Continue ? *mark.continueMark : *mark.pageMark;
}

// The mark's own top-left pixel is its transparent colour.
void DrawMark(Engine& e, Surface& picture) {
  WaitMark& mark = e.gfx.waitMark;
  e.gfx.display.CopyKeyed(mark.x, mark.y, picture.Width(), picture.Height(), picture, 0, 0,
                          picture.GetPixel(0, 0));
}

// Relies on PlaceWaitMark having saved the covered pixels at the same coordinates of the back
// surface.
void RestoreBackground(Engine& e, const Surface& picture) {
  WaitMark& mark = e.gfx.waitMark;
  e.gfx.display.Copy(mark.x, mark.y, picture.Width(), picture.Height(), e.gfx.back, mark.x, mark.y);
}

// Offsets come from the script and can push the mark past an edge, hence the cut to the display.
void MarkDirty(Engine& e, const Surface& picture) {
  const WaitMark& mark = e.gfx.waitMark;
  e.app.frame.AddDirtyRect(
      IntersectRect(AreaRect(mark.x, mark.y, picture.Width(), picture.Height()),
                    {0, 0, e.gfx.display.Width(), e.gfx.display.Height()}));
}

void LoadMark(Engine& e, const ByteString& name, std::unique_ptr<Surface>& picture) {
  ByteString path;
  if (!MediaFilePath(name, e.settings.dataPath, ".bmp", path)) return;
  // A picture that does not load leaves the previous one; nothing is reported.
  auto loaded = std::make_unique<Surface>();
  // Loading goes into a fresh surface, so a failed load cannot damage the picture in use.
  if (loaded->LoadImage(e.gfx.imageCache->services(), path)) picture = std::move(loaded);
}

}  // namespace

bool WaitMarkSetUp(Engine& e) { return e.gfx.waitMark.enabled; }

void PlaceWaitMark(Engine& e, WaitMarkKind kind) {
  WaitMark& mark = e.gfx.waitMark;
  switch (mark.mode) {
    case 0:
      mark.x = mark.offsetX;
      mark.y = mark.offsetY;
      break;
    case 1:
      mark.x = WrapAdd(e.CurTextX(), mark.offsetX);
      mark.y = WrapAdd(e.CurTextY(), mark.offsetY);
      break;
    case 2:
      mark.x = WrapAdd(e.LastTextX(), mark.offsetX);
      mark.y = WrapAdd(e.LastTextY(), mark.offsetY);
      break;
    default:
      break;  // the last position stays
  }
  const Surface& picture = MarkOf(mark, kind);
  // Must happen before the mark is first drawn, or the mark itself would be saved as background.
  e.gfx.back.Copy(mark.x, mark.y, picture.Width(), picture.Height(), e.gfx.display, mark.x, mark.y);
  mark.lastToggle = e.Now();
}

void AnimateWaitMark(Engine& e, WaitMarkKind kind) {
  WaitMark& mark = e.gfx.waitMark;
  Surface& picture = MarkOf(mark, kind);
  // Interval 0 means no blinking: the mark is drawn once and then left alone.
  if (mark.interval == 0) {
    if (mark.shown) return;
    mark.shown = true;
  } else {
    const uint32_t now = e.Now();
    const uint32_t interval = static_cast<uint32_t>(mark.interval);
    const uint32_t old = mark.lastToggle;
    if (now <= old + interval) return;
    // Less than one interval late keeps the rhythm; later than that restarts it from now.
    mark.lastToggle = now - old - interval <= interval ? old + interval : now;
    if (mark.shown) {
      mark.shown = false;
      RestoreBackground(e, picture);
      MarkDirty(e, picture);
      return;
    }
    mark.shown = true;
  }
  DrawMark(e, picture);
  MarkDirty(e, picture);
}

uint32_t MarkStillFor(Engine& e, uint32_t from, uint32_t tickSleep, uint32_t longest) {
  const WaitMark& mark = e.gfx.waitMark;
  // A steady mark not yet drawn needs the very next tick, hence 0.
  if (mark.interval == 0) return mark.shown ? longest : 0;
  if (mark.interval < 0) return 0;  // then every tick blinks
  // AnimateWaitMark blinks at the first clock reading past lastToggle + interval. Near the
  // clock's wrap every tick is left to find that out itself.
  const int64_t firstBlink = int64_t{mark.lastToggle} + mark.interval + 1;
  // With firstBlink 1501, tickSleep 10 and from 1200 this is 291: a tick begun at 1491 reads the
  // clock at 1501 and blinks.
  const int64_t still = firstBlink - tickSleep - int64_t{from};
  if (firstBlink > int64_t{UINT32_MAX} || still <= 0) return 0;
  return static_cast<uint32_t>(std::min<int64_t>(still, longest));
}

// A mark in its hidden phase has already had its background put back. Clearing shown also lets a
// steady mark be drawn again in the next wait.
void RemoveWaitMark(Engine& e, WaitMarkKind kind) {
  WaitMark& mark = e.gfx.waitMark;
  if (!mark.shown) return;
  mark.shown = false;
  const Surface& picture = MarkOf(mark, kind);
  RestoreBackground(e, picture);
  MarkDirty(e, picture);
}

bool CommandMst(Engine& e) {
  ArgumentReader& args = e.Args();
  WaitMark& mark = e.gfx.waitMark;
  ByteString first(args.StringArgument());
  // Only the switch changes; the pictures and settings stay as they were.
  if (first == "delete") {
    mark.enabled = false;
    return true;
  }
  mark.enabled = true;
  LoadMark(e, first, mark.continueMark);
  LoadMark(e, args.StringArgument(), mark.pageMark);
  mark.mode = args.IntArgument();
  mark.offsetX = args.IntArgument();
  mark.offsetY = args.IntArgument();
  mark.interval = args.IntArgument();
  return true;
}

}  // namespace tsumugi
