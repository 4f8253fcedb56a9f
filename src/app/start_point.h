// Starting a game somewhere else than at the top of the file "start": at a file or label, with
// variables set or loaded from a save, as an author checking chapter five wants. The options
// come from the command line or from a replayed --input script's first lines, and a recorded
// session writes them back into its script.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/byte_string.h"
#include "commands/engine.h"

namespace tsumugi {

// Adds "start" (FILE[:LABEL]), "set" (NAME=VALUE) or "load" (SAVE), its value in UTF-8, to the
// run options. False with the reason for a malformed value.
bool AddStartOption(RunOptions& options, std::string_view word, std::string_view value,
                    std::string& error);
// Each (word, value) in order: a replayed script's first, then the command line's, which win.
bool AddStartOptions(RunOptions& options,
                     const std::vector<std::pair<std::string, std::string>>& fromScript,
                     const std::vector<std::pair<std::string, std::string>>& fromCommandLine,
                     std::string& error);
// The same options as --input script events without their time ("start ...", "set ...",
// "load ..."), UTF-8, in the order they take effect.
std::vector<std::string> StartLines(const RunOptions& options);
// After the configuration script: the save's variables, then each NAME=VALUE. False, with a
// message shown, when the save cannot be loaded or a name is no declared variable.
bool ApplyStartVariables(Engine& e);
// The program key StartScenario jumps to: "start", or the file (its key: lowercased, "\"
// between folders, no extension) and label that --start names.
ByteString StartKey(const Engine& e);

}  // namespace tsumugi
