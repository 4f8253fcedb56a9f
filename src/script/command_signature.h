// A command's argument signature: the shape of its arguments, written in the command table and
// read by lint. The text lists the arguments in order, separated by single blanks:
//   n    an integer expression
//   s    a string; [name] references in it are expanded
//   w    a word taken as written (the "=" of an assignment)
//   v    the name of a variable the command stores into
//   a    the value stored: a chain (c) into an integer variable, a string into a string one
//   t    a jump target: file, file:label, :label, ;line or file;line
//   f    the name of a media file
//   c    a chain: n, then an operator and n as often as the line goes on
//   ...  the rest of the line, read by the command's own rule (last only)
// A "?" after a type lets the argument be empty: nothing is checked then. Any other word is a
// keyword the argument must be; one ending in N stands for every word it begins (offN: off0,
// off1, ...). Alternatives are separated by " | ": the first arguments pick the one whose
// keywords they are, else the one led by a type instead of a keyword (at most one is).
// "" takes no argument.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tsumugi {

enum class ArgumentType : uint8_t {
  Int,       // n
  String,    // s
  Word,      // w
  Stored,    // v
  Assigned,  // a
  Target,    // t
  File,      // f
  Chain,     // c
  Rest,      // ...
  Keyword,
};

struct SignatureItem {
  ArgumentType type;
  bool optional = false;  // "?"
  std::string_view word;  // Keyword: as written

  // Whether a keyword item takes this argument.
  bool Matches(std::string_view argument) const;
};

using SignatureAlternative = std::vector<SignatureItem>;

struct CommandSignature {
  std::vector<SignatureAlternative> alternatives;
  bool HasRest() const;
};

// False, leaving `out` unspecified, when the text breaks the grammar above.
bool ParseSignature(std::string_view text, CommandSignature& out);

}  // namespace tsumugi
