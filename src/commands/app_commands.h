// The application object's process-wide settings (caption, cursor, working directory, screen
// size, background colour) and the scenario commands of the shell: .cap, .cur and .mcm.
#pragma once

#include <cstdint>

#include "base/byte_string.h"
#include "text/text_state.h"

namespace tsumugi {

class Engine;

// Stores the caption and retitles the window if there is one; nonzero when retitling fails.
int32_t SetCaption(Engine& e, const ByteString& text);
// The window's cursor from a cursor file (Windows path), or the standard arrow for an empty
// path. 0 on success; 1 when the file cannot be read or shown, and the previous cursor stays.
int32_t SetCursorFile(Engine& e, const ByteString& path);
// A path with a drive (":") is taken as it is; anything else is appended to the game folder,
// which plays the part of the executable's folder.
void SetWorkingDirectory(Engine& e, const ByteString& path);
void SetScreenSize(Engine& e, int32_t width, int32_t height);
void SetBackgroundColour(Engine& e, ColourRef colour);

// ".cap text": the window title.
bool CommandCap(Engine& e);
// ".cur show|hide|normal|FILE".
bool CommandCur(Engine& e);
// ".mcm x y": moves the pointer there in 32 steps of 5 ms, blocking.
bool CommandMcm(Engine& e);

}  // namespace tsumugi
