// All scenario state: named 32-bit integers and Shift-JIS strings, plus the read-only system
// variables computed from the rest of the engine at the moment they are read.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "base/byte_string.h"

namespace tsumugi {

// Declared variables and array elements in all: a real game's ordinary arrays (each at most a
// million elements) always fit, and a configuration that declares without end stops here.
constexpr size_t kMaxVariables = size_t{16} << 20;

enum class VariableKind : int32_t { None = 0, Int = 1, String = 2 };

// Where the system variables come from; the engine implements it.
class SystemVariableSource {
 public:
  virtual ~SystemVariableSource() = default;
  virtual int32_t CurLine() = 0;
  virtual int32_t LastLine() = 0;
  virtual int32_t CursorX() = 0;
  virtual int32_t CursorY() = 0;
  virtual int32_t ClickX() = 0;
  virtual int32_t ClickY() = 0;
  virtual int32_t ClickBtn() = 0;
  virtual int32_t CurTextX() = 0;
  virtual int32_t CurTextY() = 0;
  virtual int32_t LastTextX() = 0;
  virtual int32_t LastTextY() = 0;
  virtual int32_t CurTextLine() = 0;
  virtual ByteString CurFile() = 0;
  virtual ByteString LastFile() = 0;
  virtual ByteString CurText() = 0;
};

class VariableStore {
 public:
  using IntMap = std::map<ByteString, int32_t, ByteStringLess>;
  using StringMap = std::map<ByteString, ByteString, ByteStringLess>;

  void SetSystemSource(SystemVariableSource* source) { system_ = source; }

  // False when the name is taken, or when kMaxVariables are declared.
  bool DeclareInt(const ByteString& name);
  bool DeclareString(const ByteString& name);
  bool Full() const { return ints_.size() + strings_.size() >= kMaxVariables; }
  VariableKind KindOf(const ByteString& name) const;
  std::optional<int32_t> FindInt(const ByteString& name);
  std::optional<ByteString> FindString(const ByteString& name);
  bool SetInt(const ByteString& name, int32_t value);
  bool SetString(const ByteString& name, const ByteString& value);

  const IntMap& Ints() const { return ints_; }
  const StringMap& Strings() const { return strings_; }
  // For loading saved games, which may bring names that were never declared.
  IntMap& MutableInts() { return ints_; }
  StringMap& MutableStrings() { return strings_; }

 private:
  IntMap ints_;
  StringMap strings_;
  SystemVariableSource* system_ = nullptr;
};

}  // namespace tsumugi
