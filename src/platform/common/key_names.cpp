#include "platform/common/key_names.h"

#include <cctype>
#include <cstring>

namespace tsumugi {

namespace {

struct KeyName {
  const char* name;
  int32_t code;
};

constexpr KeyName kKeys[] = {
    {"backspace", 0x08}, {"tab", 0x09},   {"return", 0x0D}, {"enter", 0x0D},
    {"shift", 0x10},     {"ctrl", 0x11},  {"alt", 0x12},    {"escape", 0x1B},
    {"space", 0x20},     {"pageup", 0x21}, {"pagedown", 0x22}, {"end", 0x23},
    {"home", 0x24},      {"left", 0x25},  {"up", 0x26},     {"right", 0x27},
    {"down", 0x28},      {"insert", 0x2D}, {"delete", 0x2E},
};

std::string Lower(const std::string& s) {
  std::string out;
  for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

int32_t VirtualKeyFromName(const std::string& name, bool& alt) {
  std::string key = Lower(name);
  alt = false;
  if (key.rfind("alt+", 0) == 0) {
    alt = true;
    key = key.substr(4);
  }
  for (const KeyName& k : kKeys) {
    if (key == k.name) return k.code;
  }
  if (key.size() >= 2 && key[0] == 'f' && std::isdigit(static_cast<unsigned char>(key[1]))) {
    int n = std::atoi(key.c_str() + 1);
    if (n >= 1 && n <= 24) return 0x70 + n - 1;
  }
  if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]))) {
    return std::toupper(static_cast<unsigned char>(key[0]));
  }
  return -1;
}

}  // namespace tsumugi
