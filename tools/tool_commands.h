// The subcommands of tsumugi-tool. Each takes the arguments from its own name on (argv[0] is
// the subcommand's name), prints its results on stdout and its complaints on stderr, and returns
// the process exit status: 0 on success, 1 otherwise. tool_main.cpp lists them in one table.
#pragma once

namespace tsumugi {

// compile [--force] GAME OUT: the game's scenario folder as one precompiled program file, after
// lint: a game with a lint error is refused (its findings printed, exit 1) unless forced.
int RunCompile(int argc, char** argv);
// save dump FILE: every variable of a save file, one a line: first the integers as
// "int NAME VALUE", then the strings as "str NAME VALUE", in file order, as UTF-8.
// Exit status: 0 done, 1 the file cannot be read or is damaged, 2 bad usage.
int RunSaveCommand(int argc, char** argv);
// lint GAME: the game's scenario checked without running it. One finding a line,
// "FILE:LINE: error: message" or "...: warning: ...", as UTF-8, then the count.
// Exit status: 0 no error (warnings allowed), 1 errors found, 2 bad usage or no such game.
int RunLint(int argc, char** argv);
// pack IN OUT.dpa: any file as a packed file that the engine unpacks back byte for byte.
// unpack IN.dpa OUT: a packed file's contents; damaged ones are refused and nothing is written.
// k16 [--quantize] IN OUT: K16 to PNG or PNG to K16 as the extensions say.
// Exit status of each: 0 done, 1 a file that cannot be read, written or converted, 2 bad usage.
int RunPack(int argc, char** argv);
int RunUnpack(int argc, char** argv);
int RunK16(int argc, char** argv);

}  // namespace tsumugi
