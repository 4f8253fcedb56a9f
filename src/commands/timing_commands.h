#pragma once

namespace tsumugi {

class Engine;

// ".wat ms": adds to the wait of the current step.
bool CommandWat(Engine& e);

}  // namespace tsumugi
