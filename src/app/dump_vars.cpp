/*
 * Writes a variable store out as text, converting names and string values to one-line UTF-8 so
 * that each variable keeps to a single line.
 */
#include "app/dump_vars.h"

#include "base/text_encoding.h"
#include "vars/variable_store.h"

namespace tsumugi {

std::string DumpVariables(const VariableStore& vars) {
  std::string out;
  for (const auto& [name, value] : vars.Ints()) {
    out += "int " + Cp932ToOneLineUtf8(name.view()) + " " + std::to_string(value) + "\n";
  }
  for (const auto& [name, value] : vars.Strings()) {
    out += "str " + Cp932ToOneLineUtf8(name.view()) + " " + Cp932ToOneLineUtf8(value.view()) + "\n";
  }
  return out;
}

}  // namespace tsumugi
