// .mp3 and .cda: MP3 music and CD audio tracks.
#pragma once

namespace tsumugi {

class Engine;

bool CommandMp3(Engine& e);
bool CommandCda(Engine& e);

}  // namespace tsumugi
