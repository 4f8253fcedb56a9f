// .wav: sound effects.
#pragma once

namespace tsumugi {

class Engine;

bool CommandWav(Engine& e);

}  // namespace tsumugi
