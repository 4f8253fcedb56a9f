// .mid: background music.
#pragma once

namespace tsumugi {

class Engine;

bool CommandMid(Engine& e);

}  // namespace tsumugi
