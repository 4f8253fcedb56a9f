// .let, .rnd, .cmp and .now.
#pragma once

namespace tsumugi {

class Engine;

bool CommandLet(Engine& e);
bool CommandRnd(Engine& e);
bool CommandCmp(Engine& e);
bool CommandNow(Engine& e);

}  // namespace tsumugi
