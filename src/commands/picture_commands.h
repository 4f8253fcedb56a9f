// .pic and .spr: copy or blend a rectangle from a picture file, the screen layer, an offscreen
// or a plain colour onto the screen layer or an offscreen with one of seven composition
// methods, and bring a changed screen rectangle to the shown image at once, behind a running
// wait, or through a screen transition. ".spr" keeps the source's top-left colour transparent.
#pragma once

namespace tsumugi {

class Engine;

// Arguments: destination, source, transition, wait, method, level, x, y, width, height,
// source x, source y.
void PictureCommand(Engine& e, bool sprite);

bool CommandPic(Engine& e);
bool CommandSpr(Engine& e);

}  // namespace tsumugi
