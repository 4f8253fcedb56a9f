// Jumps, subroutine calls and returns, and the .cas branch with its case lines and .skp.
#pragma once

#include "base/byte_string.h"

namespace tsumugi {

class Engine;

// Positions the program at a jump target of any form; false when it does not exist.
bool PerformJump(Engine& e, const ByteString& target);
// The line count after ";" of a target: an optional sign and the leading digits, wrapping.
int32_t ReadLineCount(const char* text);
// The file a target names (lowercased), or empty when it names none.
ByteString TargetFile(const ByteString& target);

bool CommandJmp(Engine& e);
bool CommandSub(Engine& e);
bool CommandCas(Engine& e);
bool CommandSkp(Engine& e);
// ".sub exit": back to the line after the top record's call.
bool SubroutineExit(Engine& e);

}  // namespace tsumugi
