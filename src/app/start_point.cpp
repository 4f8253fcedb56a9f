/*
 * Carries the start, load and set options from their text form to the running game. They are
 * gathered in RunOptions as code page 932 text, can be written out again as UTF-8 lines for a
 * recording, and are applied to the variables once settings and scenario are loaded, since the
 * save path and the declared variables must be known by then. The start option becomes a key of
 * file and label.
 */
#include "app/start_point.h"

#include <cerrno>
#include <cstdlib>

#include "base/sjis.h"
#include "base/text_encoding.h"
#include "vars/save_file.h"

namespace tsumugi {

namespace {

ByteString Sjis(std::string_view utf8) { return ByteString(Utf8ToCp932(utf8).c_str()); }

void Fail(Engine& e, const std::string& utf8) {
  e.platform.dialogs->ShowMessage(Sjis(utf8), ByteString());
}

// The whole text must be a number, so "12x" is refused. errno is cleared first because strtoll
// sets it on overflow but never resets it; 2147483648 parses as a long long and fails the range
// check. On failure `out` is untouched.
bool ParseInt(const ByteString& text, int32_t& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (*end || errno || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

}  // namespace

// A word other than "start" or "load" is handled as "set". A repeated start or load replaces the
// earlier one, while presets pile up in order.
bool AddStartOption(RunOptions& options, std::string_view word, std::string_view value,
                    std::string& error) {
  if (value.empty()) {
    error = "--" + std::string(word) + " needs a value";
    return false;
  }
  if (word == "start") {
    options.startAt = Sjis(value);
  } else if (word == "load") {
    options.loadSave = Sjis(value);
  } else {
    // Only the first equals sign splits: "A=b=c" sets A to "b=c". "A=" is accepted here with an
    // empty value, which ApplyStartVariables refuses for an integer variable.
    size_t equals = value.find('=');
    if (equals == 0 || equals == std::string_view::npos) {
      error = "--set needs NAME=VALUE";
      return false;
    }
    options.presets.emplace_back(Sjis(value.substr(0, equals)), Sjis(value.substr(equals + 1)));
  }
  return true;
}

bool AddStartOptions(RunOptions& options,
                     const std::vector<std::pair<std::string, std::string>>& fromScript,
                     const std::vector<std::pair<std::string, std::string>>& fromCommandLine,
                     std::string& error) {
  // The command line comes second, so its start and load replace the script's, and its presets are
  // applied after them.
  for (const auto* list : {&fromScript, &fromCommandLine}) {
    for (const auto& [word, value] : *list) {
      if (!AddStartOption(options, word, value, error)) return false;
    }
  }
  return true;
}

std::vector<std::string> StartLines(const RunOptions& options) {
  std::vector<std::string> lines;
  if (!options.startAt.empty()) lines.push_back("start " + Cp932ToUtf8(options.startAt.view()));
  if (!options.loadSave.empty()) lines.push_back("load " + Cp932ToUtf8(options.loadSave.view()));
  for (const auto& [name, value] : options.presets) {
    lines.push_back("set " + Cp932ToUtf8(name.view()) + "=" + Cp932ToUtf8(value.view()));
  }
  return lines;
}

// The save is loaded before the presets, so a preset overrides the saved value. The first failure
// shows a message and returns false, which ends Init; presets already applied are not undone.
bool ApplyStartVariables(Engine& e) {
  const RunOptions& options = e.options;
  if (!options.loadSave.empty()) {
    ByteString path;
    bool found = SaveFilePath(options.loadSave, e.settings.savePath, path) &&
                 e.platform.files->Classify(path) == PathKind::File;
    if (!found || !LoadAll(e.vars, *e.platform.files, path)) {
      Fail(e, "--load " + Cp932ToUtf8(options.loadSave.view()) + ": no save file of that name " +
                  "can be loaded");
      return false;
    }
  }
  for (const auto& [name, value] : options.presets) {
    bool ok = false;
    switch (e.vars.KindOf(name)) {
      case VariableKind::Int: {
        int32_t n = 0;
        ok = ParseInt(value, n) && e.vars.SetInt(name, n);
        break;
      }
      case VariableKind::String:
        ok = e.vars.SetString(name, value);
        break;
      default:
        break;
    }
    if (!ok) {
      Fail(e, "--set " + Cp932ToUtf8(name.view()) + "=" + Cp932ToUtf8(value.view()) +
                  ": not a declared variable, or not a number for an integer one");
      return false;
    }
  }
  return true;
}

// With the extension ".txt", "Scene/Day1.TXT:Top" becomes "scene\day1:Top": the file part is
// normalised, the label keeps its case.
ByteString StartKey(const Engine& e) {
  if (e.options.startAt.empty()) return ByteString("start");
  ByteString target(e.options.startAt);
  const char* colon = FindFirstByte(target.c_str(), ':');
  size_t fileLength = colon ? static_cast<size_t>(colon - target.c_str()) : target.size();
  ByteString file(target.c_str(), fileLength);
  // A two-byte character is stepped over whole, so its second byte is never compared with the
  // slash.
  for (size_t i = 0; i < file.size(); ++i) {
    if (IsLeadByte(file[i])) {
      ++i;
    } else if (file[i] == '/') {
      file.data()[i] = '\\';
    }
  }
  file.LowercaseAscii();
  ByteString extension(e.settings.scenarioExtension);
  extension.LowercaseAscii();
  // The comparison is strict, so a file name that is nothing but the extension is kept and not cut
  // to nothing.
  if (file.size() > extension.size() && file.view().ends_with(extension.view())) {
    file.Truncate(file.size() - extension.size());
  }
  // `colon` points into `target`, which stays unchanged because the edits were made on the copy in
  // `file`.
  if (colon) file.Append(std::string_view(colon));
  return file;
}

}  // namespace tsumugi
