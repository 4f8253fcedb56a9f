// The subcommands of tsumugi-tool. Each takes the arguments from its own name on (argv[0] is
// the subcommand's name), prints its results on stdout and its complaints on stderr, and returns
// the process exit status: 0 on success, 1 otherwise. tool_main.cpp lists them in one table.
#pragma once

namespace tsumugi {

// compile GAME OUT: the game's scenario folder as one precompiled program file.
int RunCompile(int argc, char** argv);

}  // namespace tsumugi
