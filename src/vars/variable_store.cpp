/*
 * Keeps declared variables in two ordered maps, one for each kind, and answers reads of system
 * names from the engine. A read tries the system table of its kind first, so a system name wins
 * over a stored variable of the same name. Declaring adds a name, while setting changes only a
 * name already in its map.
 */
#include "vars/variable_store.h"

#include <string_view>

namespace tsumugi {

namespace {

using IntGetter = int32_t (SystemVariableSource::*)();
using StringGetter = ByteString (SystemVariableSource::*)();

// Pairs a name with a member function pointer, so a new system integer needs only a table row and
// a getter, provided MayBeSystemName lets its first letter through.
struct SystemInt {
  std::string_view name;
  IntGetter get;
};
struct SystemString {
  std::string_view name;
  StringGetter get;
};

// In the order they are compared.
constexpr SystemInt kSystemInts[] = {
    {"CurLine", &SystemVariableSource::CurLine},
    {"LastLine", &SystemVariableSource::LastLine},
    {"CursorX", &SystemVariableSource::CursorX},
    {"CursorY", &SystemVariableSource::CursorY},
    {"ClickX", &SystemVariableSource::ClickX},
    {"ClickY", &SystemVariableSource::ClickY},
    {"ClickBtn", &SystemVariableSource::ClickBtn},
    {"CurTextX", &SystemVariableSource::CurTextX},
    {"CurTextY", &SystemVariableSource::CurTextY},
    {"LastTextX", &SystemVariableSource::LastTextX},
    {"LastTextY", &SystemVariableSource::LastTextY},
    {"CurTextLine", &SystemVariableSource::CurTextLine},
};
constexpr SystemString kSystemStrings[] = {
    {"CurFile", &SystemVariableSource::CurFile},
    {"LastFile", &SystemVariableSource::LastFile},
    {"CurText", &SystemVariableSource::CurText},
};

// Every system name begins with one of these, so most names skip the comparisons.
bool MayBeSystemName(const ByteString& name) {
  // "hp" goes straight to the map, while "Coins" passes and is compared with the whole table
  // before the map is searched.
  return !name.empty() && (name[0] == 'C' || name[0] == 'L');
}

}  // namespace

bool VariableStore::DeclareInt(const ByteString& name) {
  // Looks in both maps, so a declaration never gives one name two kinds.
  if (Full() || ints_.count(name) != 0 || strings_.count(name) != 0) return false;
  ints_.emplace(name, 0);
  return true;
}

bool VariableStore::DeclareString(const ByteString& name) {
  if (Full() || ints_.count(name) != 0 || strings_.count(name) != 0) return false;
  strings_.emplace(name, ByteString());
  return true;
}

// Knows only stored variables: a system name that nobody declared gives None.
VariableKind VariableStore::KindOf(const ByteString& name) const {
  if (ints_.count(name) != 0) return VariableKind::Int;
  if (strings_.count(name) != 0) return VariableKind::String;
  return VariableKind::None;
}

std::optional<int32_t> VariableStore::FindInt(const ByteString& name) {
  if (MayBeSystemName(name)) {
    for (const SystemInt& variable : kSystemInts) {
      // Without a source a system name still counts as found and reads as 0, not as nullopt.
      if (name.view() == variable.name) return system_ ? (system_->*variable.get)() : 0;
    }
  }
  auto it = ints_.find(name);
  if (it == ints_.end()) return std::nullopt;
  return it->second;
}

std::optional<ByteString> VariableStore::FindString(const ByteString& name) {
  if (MayBeSystemName(name)) {
    for (const SystemString& variable : kSystemStrings) {
      if (name.view() == variable.name) return system_ ? (system_->*variable.get)() : ByteString();
    }
  }
  auto it = strings_.find(name);
  if (it == strings_.end()) return std::nullopt;
  return it->second;
}

bool VariableStore::SetInt(const ByteString& name, int32_t value) {
  auto it = ints_.find(name);
  // Looked up with find because operator[] would create the missing name. The system tables are
  // not consulted, so setting "CurLine" fails unless the map holds that name.
  if (it == ints_.end()) return false;
  it->second = value;
  return true;
}

bool VariableStore::SetString(const ByteString& name, const ByteString& value) {
  auto it = strings_.find(name);
  if (it == strings_.end()) return false;
  it->second = value;
  return true;
}

}  // namespace tsumugi
