// Commands defined by the configuration script: a word whose arguments are stored into declared
// variables before a subroutine is called.
#pragma once

#include <map>
#include <vector>

#include "base/byte_string.h"
#include "vars/variable_store.h"

namespace tsumugi {

struct UserCommandParam {
  VariableKind kind = VariableKind::None;
  ByteString name;
};

struct UserCommand {
  ByteString target;  // empty: the call only assigns the parameters
  std::vector<UserCommandParam> parameters;
};

using UserCommandTable = std::map<ByteString, UserCommand, ByteStringLess>;

}  // namespace tsumugi
