// .sav and .lod.
#pragma once

namespace tsumugi {

class Engine;

bool CommandSav(Engine& e);
bool CommandLod(Engine& e);

}  // namespace tsumugi
