#pragma once

#include <string>

namespace tsumugi {

class VariableStore;

// Every integer ("int NAME VALUE"), then every string ("str NAME VALUE"), in the store's
// order, as UTF-8 lines.
std::string DumpVariables(const VariableStore& vars);

}  // namespace tsumugi
