/*
 * Translates between script names and virtual-key codes, and between gamepad button names and
 * numbers. Reading ignores ASCII case and accepts several spellings of one key, while writing
 * picks one spelling, which the reading side accepts again. Function keys, letters and digits are
 * computed instead of listed, so both directions must keep the same ranges for them.
 */
#include "platform/common/key_names.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "base/ascii.h"

namespace tsumugi {

namespace {

struct KeyName {
  const char* name;
  int32_t code;
};

// Names here must be lowercase, because they are compared with a lowercased key. Several names may
// share a code.
constexpr KeyName kKeys[] = {
    {"backspace", 0x08},
    {"tab", 0x09},
    {"return", 0x0D},
    {"enter", 0x0D},
    {"shift", 0x10},
    {"ctrl", 0x11},
    {"alt", 0x12},
    {"escape", 0x1B},
    {"space", 0x20},
    {"pageup", 0x21},
    {"pagedown", 0x22},
    {"end", 0x23},
    {"home", 0x24},
    {"left", 0x25},
    {"up", 0x26},
    {"right", 0x27},
    {"down", 0x28},
    {"insert", 0x2D},
    {"delete", 0x2E},
    {"printscreen", 0x2C},
    {"minus", 0xBD},
    {"plus", 0xBB},
    // SDL's own names for keys that have two or a sign for a name.
    {"left ctrl", 0x11},
    {"right ctrl", 0x11},
    {"left shift", 0x10},
    {"right shift", 0x10},
    {"page up", 0x21},
    {"page down", 0x22},
    {"-", 0xBD},
    {"=", 0xBB},
    {"+", 0xBB},
    {"keypad -", 0xBD},
    {"keypad +", 0xBB},
};

// The names written into recorded scripts, as SDL spells them.
constexpr KeyName kWrittenNames[] = {
    {"Backspace", 0x08}, {"Tab", 0x09},      {"Return", 0x0D},      {"Shift", 0x10},
    {"Ctrl", 0x11},      {"Alt", 0x12},      {"Escape", 0x1B},      {"Space", 0x20},
    {"PageUp", 0x21},    {"PageDown", 0x22}, {"End", 0x23},         {"Home", 0x24},
    {"Left", 0x25},      {"Up", 0x26},       {"Right", 0x27},       {"Down", 0x28},
    {"Insert", 0x2D},    {"Delete", 0x2E},   {"PrintScreen", 0x2C}, {"Minus", 0xBD},
    {"Plus", 0xBB},
};

// ASCII only: the real backend sets the character-type locale, and key names must not follow it.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

int32_t VirtualKeyFromName(const std::string& name, bool& alt) {
  std::string key = LowercasedAscii(name);
  // `alt` is set before the key is looked up, so "Alt+" before an unknown name returns -1 with
  // `alt` true. A plain "alt" lacks the plus sign and is found in the table as a key of its own.
  alt = false;
  if (key.rfind("alt+", 0) == 0) {
    alt = true;
    key = key.substr(4);
  }
  for (const KeyName& k : kKeys) {
    if (key == k.name) return k.code;
  }
  if (key.size() >= 2 && key[0] == 'f' && IsDigit(key[1])) {
    int n = std::atoi(key.c_str() + 1);
    // F1 to F24 lie in a row from 0x70: "f4" gives 0x70 + 4 - 1 = 0x73. Numbers outside 1 to 24
    // fall through to -1, and a lone "f" is taken as the letter below.
    if (n >= 1 && n <= 24) return 0x70 + n - 1;
  }
  if (key.size() == 1 && (IsDigit(key[0]) || IsLower(key[0]))) {
    // Letter codes are the uppercase ASCII values, so "a" gives 0x41; a digit is its own code.
    return IsLower(key[0]) ? key[0] - 'a' + 'A' : key[0];
  }
  return -1;
}

std::string KeyNameFromVirtualKey(int32_t code) {
  for (const KeyName& k : kWrittenNames) {
    if (code == k.code) return k.name;
  }
  // The inverse of the sum above: 0x73 - 0x70 + 1 gives "F4", and 0x87 is F24.
  if (code >= 0x70 && code <= 0x87) return "F" + std::to_string(code - 0x70 + 1);
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
    return std::string(1, static_cast<char>(code));
  }
  return {};
}

namespace {
// The index is the button's number, so reordering the entries changes what both functions below
// return.
constexpr const char* kPadButtons[] = {"A",     "B",  "X",    "Y",    "Back",
                                       "Start", "Up", "Down", "Left", "Right"};
}  // namespace

int32_t PadButtonFromName(const std::string& name) {
  const std::string lower = LowercasedAscii(name);
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kPadButtons)); ++i) {
    if (lower == LowercasedAscii(kPadButtons[i])) return i;
  }
  return -1;
}

std::string PadButtonName(int32_t button) {
  if (button < 0 || button >= static_cast<int32_t>(std::size(kPadButtons))) return {};
  return kPadButtons[button];
}

}  // namespace tsumugi
