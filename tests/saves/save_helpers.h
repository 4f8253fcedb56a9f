// Small helpers shared by the save tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vars/variable_store.h"

namespace tsumugi {

using IntValues = std::map<std::string, int32_t>;
using StringValues = std::map<std::string, std::string>;

// The store's variables in readable form, so a failing comparison prints them.
struct StoreContents {
  IntValues ints;
  StringValues strings;
  bool operator==(const StoreContents&) const = default;
};

inline StoreContents Contents(const VariableStore& store) {
  StoreContents c;
  for (const auto& [name, value] : store.Ints()) c.ints[std::string(name.view())] = value;
  for (const auto& [name, value] : store.Strings()) {
    c.strings[std::string(name.view())] = std::string(value.view());
  }
  return c;
}

inline void Fill(VariableStore& store, const IntValues& ints, const StringValues& strings) {
  for (const auto& [name, value] : ints) store.MutableInts()[ByteString(name)] = value;
  for (const auto& [name, value] : strings) {
    store.MutableStrings()[ByteString(name)] = ByteString(value);
  }
}

inline VariableStore MakeStore(const IntValues& ints, const StringValues& strings) {
  VariableStore store;
  Fill(store, ints, strings);
  return store;
}

// The scrambling of a save file, written out here independently of the engine's code: bytes 4
// up to 4 + ((size - 4) rounded down to a multiple of 4) are combined with 0xA5.
inline std::vector<uint8_t> Scramble(std::vector<uint8_t> bytes) {
  if (bytes.size() > 4) {
    size_t end = 4 + (bytes.size() - 4) / 4 * 4;
    for (size_t i = 4; i < end; ++i) bytes[i] ^= 0xA5;
  }
  return bytes;
}

}  // namespace tsumugi
