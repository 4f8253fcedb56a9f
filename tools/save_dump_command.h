// tsumugi-tool save: looking into save files.
#pragma once

namespace tsumugi {

// argv[0] is "save". "save dump FILE" prints every variable of FILE, one a line: first the
// integers as "int NAME VALUE", then the strings as "str NAME VALUE", in file order, as UTF-8.
// Exit status: 0 done, 1 the file cannot be read or is damaged, 2 bad usage.
int RunSaveCommand(int argc, char** argv);

}  // namespace tsumugi
