// The checks of tsumugi-tool lint over a compiled program. The program keeps one compiled line
// per source line, so walking a file's compiled lines gives exact line numbers. Arguments are
// read with the engine's own splitting and reference rules; only their values stay unknown.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/paths.h"
#include "base/sjis.h"
#include "commands/command_table.h"
#include "commands/control_flow.h"
#include "lint.h"
#include "lint_files.h"
#include "lint_labels.h"
#include "lint_names.h"
#include "lint_suggest.h"
#include "script/arguments.h"
#include "script/command_signature.h"
#include "script/expression_evaluator.h"
#include "script/scenario_program.h"
#include "script/user_commands.h"
#include "vars/variable_store.h"

namespace tsumugi {

namespace {

// What a line does to the flow of control, recorded while its arguments are checked and used
// afterwards to find lines that can never run.
enum class LineKind : uint8_t {
  // CheckFlow passes over such a line: it neither runs nor ends a stretch of dead lines, unless a
  // label or landing is recorded on it.
  Empty,   // empty, comment or label line: compiled to nothing
  Plain,   // text, or a command after which the next line runs
  Jump,    // .jmp
  End,     // .end
  Return,  // .sub exit
  Cas,     // .cas: goes on at a case line
  Skip,    // .skp: goes on after the block's "."
  // Running into a case line from above is allowed, unlike running into .els or ".", which the
  // engine does not know as commands.
  Case,    // .==, .<, ... : a no-operation in normal flow
  Else,    // .els
  Close,   // "."
};

// One scenario file as the checks see it. IndexFiles fills the key, offset, line count and labels,
// CheckFile fills kinds, and target checks add landings. Since a target in one file can land in
// another, CheckFlow reads this only after the files have been checked.
struct ScenarioFile {
  ByteString key;
  uint32_t begin = 0;  // offset of its first compiled line
  int32_t lineCount = 0;
  std::vector<int32_t> labelLines;    // 0-based lines of its labels
  // N is the number of lines passed over, which is also the 0-based index of the line that runs
  // next: ";3" goes on at index 3, the fourth line.
  std::vector<int32_t> landingLines;  // 0-based lines that ";N" targets go on at
  bool unknownLandings = false;       // a ";" target with a line number built at run time
  std::vector<LineKind> kinds;
};

// One .def of a text hook. The target is kept because a relative one means a different place in
// each file that calls it.
struct HookDefinition {
  ByteString file;
  int32_t line;
  ByteString target;
};

// A hook escape found in text. It is recorded, not judged at once, because the .def that sets the
// hook may stand in a file checked later. The file pointer stays valid because files_ is a
// std::map, whose nodes do not move.
struct HookUse {
  ScenarioFile* file;
  int32_t line;
  int digit;
};

// What checking one file's lines gives, kept apart so that files can be checked side by side and
// their findings still come out in file order.
struct FileOutcome {
  std::vector<LintFinding> findings;
  std::vector<HookUse> hookUses;
  std::array<std::vector<HookDefinition>, 10> hookDefinitions;
};

// Files are checked on this many threads at most; each takes the next file not yet taken.
constexpr unsigned kMaxCheckThreads = 16;

constexpr std::string_view kNowKeys[] = {"year",   "month",  "day",         "weekday",   "hour",
                                         "minute", "second", "millisecond", "systemtime"};
constexpr std::string_view kTxtColours[] = {"usual",       "usualshadow",    "selected",
                                            "notselected", "selectedshadow", "notselectedshadow",
                                            "shadow",      "transparency"};
constexpr std::string_view kTprColours[] = {"usual", "shadow", "transparency"};
constexpr std::string_view kFontNumbers[] = {"weight",  "italic", "underline", "strikeout", "edge",
                                             "spacing", "size",   "leading",   "offset"};

// The files that f arguments name, by command.
struct MediaKind {
  std::string_view word;
  const char* extension;
  bool packed;  // may come from a resource file too
};
constexpr MediaKind kMediaKinds[] = {
    {".mst", ".bmp", true},  {".cur", ".cur", false}, {".avi", ".avi", false},
    {".wav", ".wav", false}, {".mid", ".mid", true},  {".mp3", ".mp3", false},
};

template <size_t N>
bool OneOf(std::string_view word, const std::string_view (&words)[N]) {
  return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

// substr cuts the count to the text's length, so a text shorter than the prefix simply compares
// unequal.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Findings carry UTF-8 while script text is cp932, so names pass through ShowText on their way
// into a message.
std::string Quoted(std::string_view cp932) { return "\"" + ShowText(cp932) + "\""; }
std::string Quoted(const ByteString& text) { return Quoted(text.view()); }

ByteString Lowercased(const char* data, size_t n) {
  ByteString s(data, n);
  s.LowercaseAscii();
  return s;
}

// A hook or user-command target without a file part names a place in whichever file calls it.
bool IsRelativeTarget(const ByteString& target) {
  // The empty test comes first, so target[0] is read only when there is a byte. Empty means the
  // start of the calling file, ":" a label in it and ";" a line of it.
  return target.empty() || target[0] == ':' || target[0] == ';';
}

class Linter : public LintNameChecker::Sink {
 public:
  Linter(ScenarioProgram& program, FileSystem& files, const ByteString& dataPath,
         const LintOptions& options)
      : Linter(program, std::make_shared<Game>(files), dataPath, options) {}

  // Another checker of the same game's files, for a thread of its own.
  explicit Linter(const Linter& other)
      : Linter(other.program_, other.game_, other.dataPath_, other.options_) {}

  std::vector<LintFinding> Run();

  using Sink::Report;
  void Report(LintSeverity severity, std::string message, std::string suggestion) override {
    Add(severity, currentFile_ ? currentFile_->key : ByteString(), currentLine_ + 1,
        std::move(message));
    findings_.back().suggestion = std::move(suggestion);
  }

 private:
  // A command's own check: run where its signature's "..." stands, or after its arguments.
  using Check = LineKind (Linter::*)();
  struct CommandRules {
    CommandSignature signature;
    Check check = nullptr;
    const MediaKind* media = nullptr;
  };
  // What every checker of the game shares: made before the files are checked and only read
  // while they are, except each file's own line kinds.
  struct Game {
    explicit Game(FileSystem& files) : media(files) {}
    GameFileIndex media;
    VariableStore vars;
    UserCommandTable userCommands;
    std::map<ByteString, ScenarioFile, ByteStringLess> files;
    std::vector<CommandRules> rules;  // by row of the command table
    // The scenario files' words (views into the table), for the look-up of every line.
    std::unordered_map<std::string_view, const CommandInfo*> scenarioWords;
    LabelKeySet labelKeys;
  };
  // A ";N" target's landing in another file, noted while the files are checked and applied
  // before the flow is followed; a line of -1 marks a line number built at run time.
  struct Landing {
    ScenarioFile* file;
    int32_t line;
  };

  Linter(ScenarioProgram& program, std::shared_ptr<Game> game, const ByteString& dataPath,
         const LintOptions& options)
      : program_(program),
        options_(options),
        game_(std::move(game)),
        media_(game_->media),
        dataPath_(dataPath),
        vars_(game_->vars),
        names_(vars_, *this),
        userCommands_(game_->userCommands),
        files_(game_->files),
        rules_(game_->rules),
        scenarioWords_(game_->scenarioWords),
        labelKeys_(game_->labelKeys) {
    realEvaluator_.Connect(&vars_, nullptr);
  }

  void Add(LintSeverity severity, const ByteString& file, int32_t line, std::string message) {
    findings_.push_back({file, line, severity, std::move(message)});
  }
  void Error(std::string message) { Report(LintSeverity::Error, std::move(message)); }
  void Warning(std::string message) { Report(LintSeverity::Warning, std::move(message)); }
  std::string Word() const { return ShowText(word_); }

  void IndexFiles();
  void CountLines(ScenarioFile& file) const;
  // Runs work(linter, i) for each i below count, on up to kMaxCheckThreads threads, each with a
  // checker of its own; what each i finds is then added in the order of i.
  template <typename Work>
  void Spread(size_t count, const Work& work);
  template <typename Work>
  void Apart(FileOutcome& outcome, const Work& work);
  void TakeNotes(Linter& other);
  void ApplyLandings();
  void BeginLine(ScenarioFile& file, int32_t line, const uint8_t* bytes, size_t size);
  void CheckFile(ScenarioFile& file);
  LineKind CheckLine();
  LineKind CheckCommand(const CommandInfo& info, bool config);
  const SignatureAlternative* ChooseAlternative(const CommandSignature& signature, bool config,
                                                size_t& position);
  void CheckArgument(const SignatureItem& item, const CommandRules& rules, bool config, bool read);
  void CheckAssignedValue();
  LintNameChecker::Target StoredTarget();
  void IndexCommands();
  const ByteString& KeepValue(const ByteString& value) {
    if (valueCount_ == values_.size()) values_.emplace_back();
    return values_[valueCount_++] = value;
  }
  // The next argument as a string, kept among the values (the configuration script's values
  // are known).
  const ByteString& ReadValue(bool config) {
    return config ? KeepValue(ConfigString()) : KeepValue(Str());
  }
  void CheckText(const uint8_t* bytes, size_t size);
  LineKind CheckUnknownCommand();
  void CheckUserCommandCall(const UserCommand& command);
  void CheckFlow(ScenarioFile& file);
  void CheckHookUses();

  // The configuration script.
  void RunConfig(ScenarioFile& config);
  ByteString ConfigString();
  void Declare(bool integer);
  void DeclareOne(const ByteString& name, bool integer, bool& reported);

  // Argument readers: the engine's readers, with the names checked instead of looked up.
  const ByteString& Raw();
  const ByteString& Str();
  void Int();
  void Chain();
  LintNameChecker::Target AssignTo(const ByteString& name);

  // Jump targets.
  void CheckTarget(std::string_view what, const ByteString& target, const ByteString& from);
  bool TargetExists(const ByteString& from, const ByteString& target, std::string& why);
  bool LineExists(const ByteString& fileKey, int32_t n, std::string& why);
  std::string MissingLabel(const ByteString& fileKey, std::string_view label,
                           std::string& near) const;
  std::string MissingFile(const ByteString& fileKey, std::string& near) const;
  void NoteUnknownLanding(const ByteString& target, const ByteString& from);

  // A media file named by a literal argument.
  void CheckMedia(const ByteString& name, const char* extension, bool packed);

  // The commands' own checks.
  LineKind HookSetting();
  LineKind TextFontSetting() { return FontSetting(false); }
  LineKind PrintFontSetting() { return FontSetting(true); }
  LineKind FontSetting(bool print);
  LineKind NowKey();
  LineKind PictureOperands();
  LineKind Jump() { return LineKind::Jump; }
  LineKind SubReturn() { return values_[0] == "exit" ? LineKind::Return : LineKind::Plain; }
  LineKind CaseBlock() { return LineKind::Cas; }
  LineKind SkipBlock() { return LineKind::Skip; }
  LineKind DeclareInts() {
    Declare(true);
    return LineKind::Plain;
  }
  LineKind DeclareStrings() {
    Declare(false);
    return LineKind::Plain;
  }
  LineKind DefineUserCommand();

  ScenarioProgram& program_;
  const LintOptions& options_;
  std::shared_ptr<Game> game_;
  KnownFiles media_;  // this checker's answers from the game's index
  ByteString dataPath_;
  VariableStore& vars_;
  LintNameChecker names_;
  ScriptEvaluator realEvaluator_;  // the configuration script's values are known
  UserCommandTable& userCommands_;
  std::map<ByteString, ScenarioFile, ByteStringLess>& files_;
  std::vector<CommandRules>& rules_;
  std::unordered_map<std::string_view, const CommandInfo*>& scenarioWords_;
  LabelKeySet& labelKeys_;  // built beside the file index, which needs none of it
  LabelUses labelUses_;     // gathered only for --unused
  std::string suggestion_;  // the target TargetExists found near a missing one, if any
  bool unknownLandingsEverywhere_ = false;
  std::vector<Landing> landings_;
  std::vector<std::unique_ptr<Linter>> helpers_;  // the checkers of the other threads
  // Indexed by the hook's digit. One hook may have several definitions, set by different lines or
  // files.
  std::array<std::vector<HookDefinition>, 10> hookDefinitions_;
  std::vector<HookUse> hookUses_;

  ScenarioFile* currentFile_ = nullptr;
  int32_t currentLine_ = 0;  // 0-based
  ByteString line_;          // the current line, consumed from the front
  ByteString word_;
  ByteString raw_;
  ByteString arg_;
  ByteString key_;
  // The current command's arguments read so far: the first valueCount_, in slots kept for reuse.
  std::vector<ByteString> values_;
  size_t valueCount_ = 0;
  ByteString stored_;  // the variable it stores into, while not yet checked
  bool storePending_ = false;
  LintNameChecker::Target storedTarget_ = LintNameChecker::Target::None;
  std::vector<const SignatureAlternative*> candidates_;
  std::vector<const SignatureAlternative*> matched_;
  std::vector<LintFinding> findings_;
};

// ---------------------------------------------------------------------------------------------
// The walk

std::vector<LintFinding> Linter::Run() {
  std::thread keys([this] { labelKeys_ = LabelKeySet(program_.Labels()); });
  IndexCommands();
  IndexFiles();
  keys.join();
  if (program_.Labels().find(std::string_view("start")) == program_.Labels().end()) {
    Add(LintSeverity::Error, ByteString(), 0,
        "there is no scenario file \"start\", so the game cannot start");
  }
  // The configuration script runs once, before anything else, by its own rules.
  ScenarioFile* config = nullptr;
  if (auto found = files_.find(std::string_view("config")); found != files_.end()) {
    config = &found->second;
    RunConfig(*config);
  }
  std::vector<ScenarioFile*> checked;
  for (auto& [key, file] : files_) {
    if (&file != config) checked.push_back(&file);
  }
  Spread(checked.size(), [&](Linter& linter, size_t i) { linter.CheckFile(*checked[i]); });
  ApplyLandings();
  CheckHookUses();
  std::vector<ScenarioFile*> flowing;
  for (auto& [key, file] : files_) {
    if (!file.kinds.empty()) flowing.push_back(&file);
  }
  Spread(flowing.size(), [&](Linter& linter, size_t i) { linter.CheckFlow(*flowing[i]); });
  AddDuplicateLabelFindings(program_, findings_);
  if (options_.unusedLabels) labelUses_.AddUnusedFindings(program_, findings_);
  std::stable_sort(findings_.begin(), findings_.end(),
                   [](const LintFinding& a, const LintFinding& b) {
                     if (a.file != b.file) return a.file.view() < b.file.view();
                     return a.line < b.line;
                   });
  return std::move(findings_);
}

void Linter::IndexFiles() {
  const LabelIndex& labels = program_.Labels();
  for (std::string_view key : FileKeys(labels)) {
    ScenarioFile file;
    file.key = ByteString(key);
    file.begin = labels.find(key)->second.offset;
    files_.emplace(file.key, std::move(file));
  }
  std::vector<ScenarioFile*> counted;
  for (auto& [key, file] : files_) counted.push_back(&file);
  // A file's labels lie between its key and the next file's, and are gathered beside its line
  // count. A label there whose file part is another's (where a file key holds a ":") is given to
  // that file afterwards.
  std::vector<std::vector<std::pair<std::string_view, int32_t>>> strays(counted.size());
  Spread(counted.size(), [&](Linter& linter, size_t i) {
    ScenarioFile& file = *counted[i];
    auto end = i + 1 < counted.size() ? labels.lower_bound(counted[i + 1]->key) : labels.end();
    for (auto it = i == 0 ? labels.begin() : labels.lower_bound(file.key); it != end; ++it) {
      std::string_view key = it->first.view();
      size_t colon = key.find(':');
      if (colon == std::string_view::npos) continue;
      if (key.substr(0, colon) == file.key.view()) {
        file.labelLines.push_back(it->second.line);
      } else {
        strays[i].emplace_back(key.substr(0, colon), it->second.line);
      }
    }
    linter.CountLines(file);
  });
  for (const auto& list : strays) {
    for (const auto& [fileKey, line] : list) {
      auto owner = files_.find(fileKey);
      if (owner != files_.end()) owner->second.labelLines.push_back(line);
    }
  }
}

void Linter::CountLines(ScenarioFile& file) const {
  const uint8_t* code = program_.Code().data();
  size_t size = program_.Code().size();
  size_t pos = file.begin;
  while (pos < size && code[pos] != kFileEndMark) {
    const void* zero = std::memchr(code + pos, 0x00, size - pos);
    if (!zero) break;
    pos = static_cast<size_t>(static_cast<const uint8_t*>(zero) - code) + 1;
    ++file.lineCount;
  }
}

template <typename Work>
void Linter::Spread(size_t count, const Work& work) {
  std::vector<FileOutcome> outcomes(count);
  std::atomic<size_t> next{0};
  auto take = [&](Linter& linter) {
    for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
      linter.Apart(outcomes[i], [&] { work(linter, i); });
    }
  };
  unsigned threads = std::min({std::max(std::thread::hardware_concurrency(), 1u), kMaxCheckThreads,
                               static_cast<unsigned>(count)});
  while (helpers_.size() + 1 < threads) helpers_.push_back(std::make_unique<Linter>(*this));
  std::vector<std::thread> running;
  for (unsigned i = 1; i < threads; ++i) running.emplace_back(take, std::ref(*helpers_[i - 1]));
  take(*this);
  for (std::thread& thread : running) thread.join();
  for (FileOutcome& outcome : outcomes) {
    findings_.insert(findings_.end(), std::make_move_iterator(outcome.findings.begin()),
                     std::make_move_iterator(outcome.findings.end()));
    hookUses_.insert(hookUses_.end(), outcome.hookUses.begin(), outcome.hookUses.end());
    for (size_t digit = 0; digit < hookDefinitions_.size(); ++digit) {
      auto& from = outcome.hookDefinitions[digit];
      hookDefinitions_[digit].insert(hookDefinitions_[digit].end(),
                                     std::make_move_iterator(from.begin()),
                                     std::make_move_iterator(from.end()));
    }
  }
  for (const auto& helper : helpers_) TakeNotes(*helper);
}

// What `work` finds and the hooks it meets go to `outcome`, which starts empty; what was gathered
// before stays as it was.
template <typename Work>
void Linter::Apart(FileOutcome& outcome, const Work& work) {
  std::swap(findings_, outcome.findings);
  std::swap(hookUses_, outcome.hookUses);
  std::swap(hookDefinitions_, outcome.hookDefinitions);
  work();
  std::swap(findings_, outcome.findings);
  std::swap(hookUses_, outcome.hookUses);
  std::swap(hookDefinitions_, outcome.hookDefinitions);
}

// What another checker noted about the game as a whole.
void Linter::TakeNotes(Linter& other) {
  landings_.insert(landings_.end(), other.landings_.begin(), other.landings_.end());
  other.landings_.clear();
  unknownLandingsEverywhere_ = unknownLandingsEverywhere_ || other.unknownLandingsEverywhere_;
  labelUses_.Take(other.labelUses_);
}

void Linter::ApplyLandings() {
  for (const Landing& landing : landings_) {
    if (landing.line < 0) {
      landing.file->unknownLandings = true;
    } else {
      landing.file->landingLines.push_back(landing.line);
    }
  }
  landings_.clear();
}

// Sets the place for findings and loads the line for the argument readers. The bytes are copied
// because reading consumes line_, while the compiled code must stay as it is.
void Linter::BeginLine(ScenarioFile& file, int32_t line, const uint8_t* bytes, size_t size) {
  currentFile_ = &file;
  currentLine_ = line;
  line_.AssignBytes(reinterpret_cast<const char*>(bytes), size);
  names_.BeginLine();
}

void Linter::CheckFile(ScenarioFile& file) {
  const uint8_t* code = program_.Code().data();
  size_t size = program_.Code().size();
  // Starts each line as Empty, so lines of length 0 need no entry of their own below.
  file.kinds.assign(static_cast<size_t>(file.lineCount), LineKind::Empty);
  size_t pos = file.begin;
  for (int32_t i = 0; i < file.lineCount; ++i) {
    // Never null here, because IndexFiles counted only lines that have their terminating zero.
    const auto* zero = static_cast<const uint8_t*>(std::memchr(code + pos, 0x00, size - pos));
    size_t length = static_cast<size_t>(zero - (code + pos));
    const uint8_t* bytes = code + pos;
    pos += length + 1;
    if (length == 0) continue;
    if (bytes[0] != '.') {
      // Does what BeginLine does except fill line_: CheckText works on the compiled bytes and
      // copies them only when it has references to expand.
      currentFile_ = &file;
      currentLine_ = i;
      names_.BeginLine();
      CheckText(bytes, length);
      file.kinds[static_cast<size_t>(i)] = LineKind::Plain;
      continue;
    }
    BeginLine(file, i, bytes, length);
    file.kinds[static_cast<size_t>(i)] = CheckLine();
  }
}

void Linter::CheckText(const uint8_t* bytes, size_t size) {
  // Without a "]" byte the line is taken to hold no complete reference and is neither copied nor
  // expanded.
  if (std::memchr(bytes, ']', size)) {
    line_.AssignBytes(reinterpret_cast<const char*>(bytes), size);
    names_.ExpandReferences(line_);
  }
  // Most backslashes begin other escapes; the careful scan is needed only when one is followed
  // by a digit (or when it is the trail byte of a double-byte character that is).
  bool digitAfterBackslash = false;
  // A quick filter that may let too much through but misses no hook call. For two backslashes and
  // a 1 it stops at the second backslash, and the scan below then finds that it was itself
  // escaped.
  for (const uint8_t* p = bytes; (p = static_cast<const uint8_t*>(std::memchr(
                                      p, '\\', size - static_cast<size_t>(p - bytes))));) {
    // A backslash as the last byte has nothing after it to read.
    if (++p == bytes + size) break;
    if (*p >= '0' && *p <= '9') {
      digitAfterBackslash = true;
      break;
    }
  }
  if (!digitAfterBackslash) return;
  // Escapes: a backslash takes the character after it, so "\\1" is no hook call.
  for (size_t i = 0; i < size; ++i) {
    // The trail byte of a double-byte character can be 0x5C, the code of a backslash. In the bytes
    // 95 5C 31 the 5C belongs to the character, so the 1 after it is no hook digit.
    if (IsLeadByte(bytes[i])) {
      ++i;
      continue;
    }
    if (bytes[i] != '\\' || i + 1 >= size) continue;
    uint8_t c = bytes[++i];
    if (c >= '0' && c <= '9') {
      hookUses_.push_back({currentFile_, currentLine_, c - '0'});
    } else if (IsLeadByte(c)) {
      // The escaped character is double-byte: its trail byte is skipped as well, or it could be
      // taken for the next backslash.
      ++i;
    }
  }
}

LineKind Linter::CheckLine() {
  NextArgument(word_, line_);
  auto command = scenarioWords_.find(word_.view());
  if (command != scenarioWords_.end()) return CheckCommand(*command->second, false);
  if (word_ == ".els") return LineKind::Else;  // neither is a command of the table
  if (word_ == ".") return LineKind::Close;
  return CheckUnknownCommand();
}

LineKind Linter::CheckUnknownCommand() {
  auto user = userCommands_.find(word_);
  if (user != userCommands_.end()) {
    CheckUserCommandCall(user->second);
    return LineKind::Plain;
  }
  std::string message = "unknown command " + Quoted(word_);
  ByteString lower(word_);
  lower.LowercaseAscii();
  std::string_view word = word_.view();
  if (lower != word_ && (FindCommand(lower.view()) || userCommands_.count(lower))) {
    message += " (command words are case-sensitive: " + Quoted(lower) + ")";
  } else if (FindConfigCommand(word)) {
    message += " (it works only in the configuration script)";
  } else {
    std::string_view longest;
    for (const CommandInfo& info : Commands()) {
      std::string_view op = info.word;
      if (info.kind == CommandKind::NoOp && StartsWith(word, op) && op.size() > longest.size()) {
        longest = op;
      }
    }
    if (!longest.empty()) message += " (a blank must follow " + Quoted(longest) + ")";
  }
  Error(std::move(message));
  return LineKind::Plain;
}

// Reads one argument for each parameter of the definition, as an expression or a string by the
// parameter's kind. Then it checks the target from the calling file's point of view.
void Linter::CheckUserCommandCall(const UserCommand& command) {
  for (const UserCommandParam& param : command.parameters) {
    if (param.kind == VariableKind::Int) {
      Int();
    } else {
      Str();
    }
  }
  const ByteString& target = command.target;
  // These name no place to look up: an empty target is the start of the calling file, and the two
  // words are not jumps.
  if (target.empty() || target == "exit" || target == "delete") return;
  // The call is a .sub from the calling line, which reads the target again.
  ByteString expanded(target);
  names_.ExpandReferences(expanded);
  if (HasUnknownValue(expanded)) {
    // A target known only at run time cannot be looked up, but its possible landing lines must be
    // noted or CheckFlow could call them dead.
    NoteUnknownLanding(expanded, currentFile_->key);
  } else if (IsRelativeTarget(expanded)) {
    // Only relative targets are checked here, since they depend on the caller. A target with a
    // file part was checked once, by DefineUserCommand.
    CheckTarget("user command " + Word(), expanded, currentFile_->key);
  }
}

// ---------------------------------------------------------------------------------------------
// Flow of control

void Linter::CheckFlow(ScenarioFile& file) {
  // Walks the line kinds once, carrying "live": whether control can get into the next line. Labels
  // and landings turn it on, transfers turn it off. For a .jmp followed by two text lines, only
  // the first text line is reported.
  size_t count = file.kinds.size();
  std::vector<bool> landing(count, false);
  for (int32_t line : file.labelLines) {
    if (line >= 0 && static_cast<size_t>(line) < count) landing[static_cast<size_t>(line)] = true;
  }
  for (int32_t line : file.landingLines) {
    if (line >= 0 && static_cast<size_t>(line) < count) landing[static_cast<size_t>(line)] = true;
  }
  // Silences just the warnings about dead lines; errors in the block structure are still reported.
  bool quiet = file.unknownLandings || unknownLandingsEverywhere_;
  struct OpenBlock {
    int32_t line;
    bool reached;  // the .cas line itself can run, so its case lines can be matched
  };
  // A stack, because .cas blocks can be nested; the innermost is at the back.
  std::vector<OpenBlock> open;
  bool live = true;  // whether the line before can go on into this one
  // Limits the warnings to one for each dead stretch, at its first line that would run.
  bool deadReported = false;
  int32_t deadSince = 0;
  const char* deadCause = "";
  currentFile_ = &file;

  // A transfer inside lines that cannot run anyway does not start a new stretch of them.
  auto stop = [&](int32_t line, const char* cause) {
    // The first cause is kept: in .end, .jmp, text without labels, the .jmp is the line reported
    // and .end is named as the reason.
    if (!live) return;
    live = false;
    deadReported = false;
    deadSince = line;
    deadCause = cause;
  };
  auto runs = [&](int32_t line) {
    // Reporting leaves "live" off, since the following lines are just as unreachable.
    if (live || deadReported || quiet) return;
    deadReported = true;
    currentLine_ = line;
    std::string since = std::to_string(deadSince + 1);
    std::string why = std::strcmp(deadCause, ".cas") == 0
                          ? "the .cas on line " + since + " goes on at its case lines"
                          : "it follows " + std::string(deadCause) + " on line " + since +
                                " with no label between";
    Warning("this line can never run (" + why + ")");
  };
  // Handles .els and ".", which make sense only as places that .cas or .skp goes on at. Outside a
  // block, or reached from the line above, the engine would meet them as unknown commands.
  auto marker = [&](int32_t line, const char* word) {
    currentLine_ = line;
    if (open.empty()) {
      Error(std::string("\"") + word + "\" outside a .cas block is an unknown command");
      return;
    }
    // Even the last case needs its own .skp: with the lines .els, B and ".", control runs from B
    // into the "." and this error is given.
    if (live) {
      Error(std::string("\"") + word +
            "\" is reached by running on from the line before, where it is an unknown command "
            "(end the case before it with .skp)");
    }
    // Control can arrive here from the block's .cas, but only if that .cas can run. A block in
    // dead code does not revive its lines.
    live = live || open.back().reached;
  };

  for (size_t i = 0; i < count; ++i) {
    auto line = static_cast<int32_t>(i);
    // Done before the kind is looked at, so a landing line itself already counts as reachable.
    if (landing[i]) live = true;
    switch (file.kinds[i]) {
      case LineKind::Empty:
        break;
      case LineKind::Plain:
        runs(line);
        break;
      case LineKind::Case:
        if (open.empty()) {
          runs(line);
          currentLine_ = line;
          Warning("a case line outside a .cas block does nothing");
        } else {
          // The .cas can go on here, even when .skp ended the case above. If the line is already
          // live, running through it does no harm.
          live = live || open.back().reached;
        }
        break;
      case LineKind::Else:
        marker(line, ".els");
        break;
      case LineKind::Close:
        marker(line, ".");
        // Popped after marker, which still needs the block's "reached" flag.
        if (!open.empty()) open.pop_back();
        break;
      case LineKind::Cas:
        runs(line);
        // The order matters: the block must remember "live" as it was on the .cas line, before
        // stop turns it off.
        open.push_back({line, live});
        stop(line, ".cas");
        break;
      case LineKind::Skip:
        runs(line);
        if (open.empty()) {
          currentLine_ = line;
          Error(".skp outside a .cas block (it skips to the next \".\" line)");
        }
        stop(line, ".skp");
        break;
      case LineKind::Jump:
        runs(line);
        stop(line, ".jmp");
        break;
      case LineKind::End:
        runs(line);
        stop(line, ".end");
        break;
      case LineKind::Return:
        runs(line);
        stop(line, ".sub exit");
        break;
    }
  }
  // What is left was never closed. Each finding goes on the line of its .cas, since the missing
  // "." has no line of its own.
  for (const OpenBlock& block : open) {
    currentLine_ = block.line;
    Error(".cas block is not closed by a \".\" line");
  }
}

void Linter::CheckHookUses() {
  for (const HookUse& use : hookUses_) {
    currentFile_ = use.file;
    currentLine_ = use.line;
    const auto& definitions = hookDefinitions_[static_cast<size_t>(use.digit)];
    std::string escape = "\"\\" + std::to_string(use.digit) + "\"";
    if (definitions.empty()) {
      Warning("text escape " + escape + " calls hook " + std::to_string(use.digit) +
              ", which no .def sets (it calls the start of this file)");
      continue;
    }
    // Hooks set in this file are the ones in force here, if there are any.
    bool local = std::any_of(definitions.begin(), definitions.end(),
                             [&](const HookDefinition& d) { return d.file == use.file->key; });
    std::string firstWhy;
    const HookDefinition* first = nullptr;
    bool fits = false;
    for (const HookDefinition& d : definitions) {
      // When this file sets the hook itself, definitions from other files are passed over.
      if (local && d.file != use.file->key) continue;
      if (HasUnknownValue(d.target) || !IsRelativeTarget(d.target)) {
        fits = true;  // checked where it was set
        break;
      }
      std::string why;
      if (TargetExists(use.file->key, d.target, why)) {
        fits = true;
        break;
      }
      // Remembers the first definition that failed, to name it if none of the others fits.
      if (!first) {
        first = &d;
        firstWhy = why;
      }
    }
    if (!fits && first) {
      Error("text escape " + escape + " calls " + Quoted(first->target) + " (set by .def on line " +
            std::to_string(first->line + 1) + " of " + ShowText(first->file) +
            "), which does not exist here (" + firstWhy + ")");
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The configuration script

ByteString Linter::ConfigString() {
  // Reads one argument and expands it twice: one copy through the name checker, for its findings,
  // and one with the real values, which is returned. The checked copy goes to arg_ for ConfigInt.
  NextArgument(raw_, line_);
  ByteString checked(raw_);
  names_.ExpandReferences(checked);
  ByteString value(raw_);
  ExpandVariableRefs(value, realEvaluator_);
  arg_ = checked;
  return value;
}

void Linter::RunConfig(ScenarioFile& config) {
  const uint8_t* code = program_.Code().data();
  size_t size = program_.Code().size();
  size_t pos = config.begin;
  for (int32_t i = 0; i < config.lineCount; ++i) {
    const auto* zero = static_cast<const uint8_t*>(std::memchr(code + pos, 0x00, size - pos));
    size_t length = static_cast<size_t>(zero - (code + pos));
    const uint8_t* bytes = code + pos;
    pos += length + 1;
    if (length == 0) continue;
    BeginLine(config, i, bytes, length);
    if (bytes[0] != '.') {
      Warning("text in the configuration script is never shown");
      continue;
    }
    NextArgument(word_, line_);
    if (const CommandInfo* info = FindConfigCommand(word_.view())) {
      CheckCommand(*info, true);
    } else {
      Warning(Quoted(word_) + " is ignored in the configuration script");
    }
  }
}

void Linter::Declare(bool integer) {
  for (;;) {
    ByteString name(Raw());
    // An empty argument ends the list, which is also what stops the loop at the end of the line.
    if (name.empty()) return;
    const char* bracket = FindFirstByte(name.c_str(), '[');
    // Shared by the elements of one array, so a clash of "a[100]" with existing names gives one
    // warning instead of up to a hundred.
    bool reported = false;
    if (!bracket) {
      DeclareOne(name, integer, reported);
      continue;
    }
    // name[count]: the count is expanded and evaluated now, when every integer is still 0.
    size_t baseLength = static_cast<size_t>(bracket - name.c_str());
    // Two copies are made from the bracket on: this one to have its names checked, the next to be
    // evaluated with real values.
    ByteString checked(bracket);
    names_.ExpandReferences(checked);
    names_.CheckExpression(checked);
    ByteString count(bracket);
    ExpandVariableRefs(count, realEvaluator_);
    int32_t n = realEvaluator_.Evaluate(count.c_str());
    if (n <= 0) Warning(Quoted(name) + " declares no variable (its count is not above 0)");
    n = std::min<int32_t>(n, 1000000);  // the engine's own limit
    for (int32_t i = 0; i < n; ++i) {
      // The elements are ordinary variables with the index written after the name: "a[3]" declares
      // a0, a1 and a2.
      ByteString element(name.c_str(), baseLength);
      element.AppendInt(i);
      DeclareOne(element, integer, reported);
    }
  }
}

void Linter::DeclareOne(const ByteString& name, bool integer, bool& reported) {
  VariableKind before = vars_.KindOf(name);
  // KindOf knows declared names only, while FindInt and FindString also answer system names. A
  // name without a kind that still has a value is therefore a system variable. The declaration
  // goes ahead all the same.
  if (before == VariableKind::None && (vars_.FindInt(name) || vars_.FindString(name)) &&
      !reported) {
    reported = true;
    Warning(Quoted(name) + " is a system variable: reading it always gives the engine's value");
  }
  if (integer ? vars_.DeclareInt(name) : vars_.DeclareString(name)) return;
  if (reported) return;
  reported = true;
  // Tells a repeat of the same kind from a clash. After ".int a", a line ".str a" is refused and a
  // stays an integer, which is what the message says.
  bool same = (before == VariableKind::Int) == integer;
  Warning(same ? Quoted(name) + " is declared twice"
               : Quoted(name) + " is already a" + (integer ? " string" : "n integer") +
                     " variable and stays one");
}

LineKind Linter::DefineUserCommand() {
  ByteString word = ConfigString();
  UserCommand command;
  command.target = ConfigString();
  for (;;) {
    ByteString name = ConfigString();
    if (name.empty()) break;
    VariableKind kind = vars_.KindOf(name);
    if (kind == VariableKind::None) {
      Error(".def parameter " + Quoted(name) +
            " is not declared before this line, so the game does not start");
      continue;
    }
    command.parameters.push_back({kind, std::move(name)});
  }
  if (FindCommand(word.view())) {
    Warning("user command " + Quoted(word) + " is never called: " + Quoted(word) +
            " is a built-in command");
  } else if (!word.empty() && word[0] == '\\') {
    Warning("user command " + Quoted(word) +
            " can never be called: the text escapes' hooks are set by .def in scenario files");
  } else if (word.empty() || word[0] != '.') {
    Warning("user command " + Quoted(word) +
            " can never be called: command words begin with \".\"");
  }
  const ByteString& target = command.target;
  if (!target.empty() && target != "exit" && target != "delete" && !IsRelativeTarget(target)) {
    CheckTarget("user command " + ShowText(word), target, currentFile_->key);
  }
  userCommands_[word] = std::move(command);
  return LineKind::Plain;
}

// ---------------------------------------------------------------------------------------------
// Arguments

const ByteString& Linter::Raw() {
  // Takes the argument as written, without expanding references. Used for names in declarations
  // and for the separator words that handlers only need to step over.
  NextArgument(arg_, line_);
  return arg_;
}

const ByteString& Linter::Str() {
  // Splitting comes before expansion, so the text put in for a reference cannot change where an
  // argument ends.
  NextArgument(arg_, line_);
  names_.ExpandReferences(arg_);
  return arg_;
}

void Linter::Int() {
  Str();
  names_.CheckExpression(arg_);
}

// Reads an operand, then pairs of operator and operand until the line is used up: "1 + 2 - 3" is
// one Int and two rounds of the loop. It takes the whole rest of the line, so it has to be a
// handler's last reader.
void Linter::Chain() {
  Int();
  while (!line_.empty()) {
    Str();  // the operator
    Int();
  }
}

// Returns what kind of variable the name can mean, and reports it when there is none. The caller
// uses the kind to decide how to read the value.
LintNameChecker::Target Linter::AssignTo(const ByteString& name) {
  LintNameChecker::Target target = names_.AssignmentTarget(name);
  if (target == LintNameChecker::Target::None) {
    if (HasUnknownValue(name)) {
      // Comes first because a name with an unknown part cannot be looked up as it stands.
      Error(Word() + " stores into " + Quoted(name) + ", but no variable is declared for it");
    } else if (vars_.FindInt(name) || vars_.FindString(name)) {
      // FindInt and FindString answer system names too, which tells a system variable from an
      // undeclared one.
      Error(Word() + " stores into " + Quoted(name) +
            ", a system variable, which only the engine sets");
    } else {
      Error(Word() + " stores into " + Quoted(name) + ", which is not declared");
    }
  }
  return target;
}

// ---------------------------------------------------------------------------------------------
// Arguments by the command table's signatures

void Linter::IndexCommands() {
  // The commands' own checks, by word and by script: in the configuration script .def defines
  // user commands, in scenario files it sets hooks. A signature's "..." needs one here.
  static constexpr struct {
    std::string_view word;
    bool config;
    Check check;
  } kChecks[] = {
      {".def", false, &Linter::HookSetting},
      {".txt", false, &Linter::TextFontSetting},
      {".tpr", false, &Linter::PrintFontSetting},
      {".now", false, &Linter::NowKey},
      {".pic", false, &Linter::PictureOperands},
      {".spr", false, &Linter::PictureOperands},
      {".jmp", false, &Linter::Jump},
      {".sub", false, &Linter::SubReturn},
      {".cas", false, &Linter::CaseBlock},
      {".skp", false, &Linter::SkipBlock},
      {".int", true, &Linter::DeclareInts},
      {".str", true, &Linter::DeclareStrings},
      {".def", true, &Linter::DefineUserCommand},
  };
  rules_.resize(Commands().size());
  for (const CommandInfo& info : Commands()) {
    if (info.InScenario()) scenarioWords_.emplace(info.word, &info);
    CommandRules& rules = rules_[static_cast<size_t>(&info - Commands().data())];
    ParseSignature(info.signature, rules.signature);  // every row's parses: a test says so
    for (const auto& entry : kChecks) {
      bool config = info.place == CommandPlace::Config;
      if (entry.word == info.word && entry.config == config) rules.check = entry.check;
    }
    for (const MediaKind& media : kMediaKinds) {
      if (media.word == info.word) rules.media = &media;
    }
  }
}

LineKind Linter::CheckCommand(const CommandInfo& info, bool config) {
  const CommandRules& rules = rules_[static_cast<size_t>(&info - Commands().data())];
  valueCount_ = 0;
  storePending_ = false;
  LineKind kind = LineKind::Plain;
  if (info.kind == CommandKind::End) kind = LineKind::End;
  if (info.kind == CommandKind::NoOp) kind = LineKind::Case;
  size_t position = 0;
  if (const SignatureAlternative* chosen = ChooseAlternative(rules.signature, config, position)) {
    bool rest = false;
    for (; position < chosen->size() && !rest; ++position) {
      const SignatureItem& item = (*chosen)[position];
      if (item.type == ArgumentType::Rest) {
        rest = true;
      } else {
        CheckArgument(item, rules, config, position < valueCount_);
      }
    }
    if (rules.check && (rest || !rules.signature.HasRest())) kind = (this->*rules.check)();
  }
  StoredTarget();  // a stored-into variable is checked once the line is read
  return kind;
}

const SignatureAlternative* Linter::ChooseAlternative(const CommandSignature& signature,
                                                      bool config, size_t& position) {
  candidates_.clear();
  for (const SignatureAlternative& alternative : signature.alternatives) {
    candidates_.push_back(&alternative);
  }
  for (position = 0;; ++position) {
    bool keywordHere = false;
    for (const SignatureAlternative* c : candidates_) {
      if (position < c->size() && (*c)[position].type == ArgumentType::Keyword) keywordHere = true;
    }
    if (!keywordHere) return candidates_.front();
    const ByteString& value = ReadValue(config);
    matched_.clear();
    const SignatureAlternative* ledByType = nullptr;
    for (const SignatureAlternative* c : candidates_) {
      if (position >= c->size()) continue;
      const SignatureItem& item = (*c)[position];
      if (item.type != ArgumentType::Keyword) {
        ledByType = c;
      } else if (item.Matches(value.view())) {
        matched_.push_back(c);
      }
    }
    if (!matched_.empty()) {
      candidates_.swap(matched_);
      continue;
    }
    if (ledByType) return ledByType;
    if (!HasUnknownValue(value)) {
      std::string taken;  // the keywords that led here
      for (size_t i = 0; i < position; ++i) {
        taken += std::string((*candidates_.front())[i].word) + " ";
      }
      std::vector<std::string_view> words;
      for (const SignatureAlternative* c : candidates_) {
        std::string_view word = (*c)[position].word;
        if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
      }
      std::string list;
      for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) list += i + 1 == words.size() ? " or " : ", ";
        list += words[i];
      }
      Warning(Word() + " " + taken + Quoted(value) + " does nothing (" + list + ")");
    }
    return nullptr;
  }
}

// `read`: the choice of alternative has read this argument already (arg_ holds its text).
void Linter::CheckArgument(const SignatureItem& item, const CommandRules& rules, bool config,
                           bool read) {
  switch (item.type) {
    case ArgumentType::Word:
      KeepValue(Raw());
      return;
    case ArgumentType::Assigned:
      CheckAssignedValue();
      return;
    default:
      break;
  }
  const ByteString& value = read ? values_[valueCount_ - 1] : ReadValue(config);
  if (item.optional && value.empty()) return;
  switch (item.type) {
    case ArgumentType::Int:
      names_.CheckExpression(arg_);
      break;
    case ArgumentType::Chain:
      names_.CheckExpression(arg_);
      while (!line_.empty()) {
        Str();  // the operator
        Int();
      }
      break;
    case ArgumentType::Stored:
      stored_ = value;
      storePending_ = true;
      break;
    case ArgumentType::Target:
      // A choice's target is the choice's. The table's words are ASCII: shown as they are.
      CheckTarget(word_ == ".slt" ? "choice" : word_.view(), value, currentFile_->key);
      break;
    case ArgumentType::File:
      CheckMedia(value, rules.media->extension, rules.media->packed);
      break;
    default:
      break;
  }
}

void Linter::CheckAssignedValue() {
  switch (StoredTarget()) {
    case LintNameChecker::Target::Int:
      Chain();
      break;
    case LintNameChecker::Target::String:
      Str();
      break;
    case LintNameChecker::Target::Unknown:
      while (!line_.empty()) Str();
      break;
    case LintNameChecker::Target::None:
      break;  // the engine reads no value then
  }
}

LintNameChecker::Target Linter::StoredTarget() {
  if (storePending_) {
    storePending_ = false;
    storedTarget_ = AssignTo(stored_);
  }
  return storedTarget_;
}

// ---------------------------------------------------------------------------------------------
// Jump targets

void Linter::CheckTarget(std::string_view what, const ByteString& target, const ByteString& from) {
  if (HasUnknownValue(target)) {
    NoteUnknownLanding(target, from);
    return;
  }
  std::string why;
  if (!TargetExists(from, target, why)) {
    Report(LintSeverity::Error,
           std::string(what) + " target " + Quoted(target) + " does not exist (" + why + ")",
           ShowText(suggestion_));
  }
}

bool Linter::TargetExists(const ByteString& from, const ByteString& target, std::string& why) {
  suggestion_.clear();
  if (target.empty()) return true;  // the start of the current file
  const char* text = target.c_str();
  auto labels = [this](const ByteString& key) {
    std::string_view found = labelKeys_.Find(key.view());
    if (found.empty()) return false;
    if (options_.unusedLabels) labelUses_.Name(found);
    return true;
  };
  ByteString& key = key_;
  std::string near;
  if (text[0] == ':') {
    key = from;
    key.Append(target);
    if (labels(key)) return true;
    why = MissingLabel(from, target.view().substr(1), near);
    if (!near.empty()) suggestion_ = ":" + near;
    return false;
  }
  if (const char* colon = FindLastByte(text, ':')) {
    size_t fileLength = static_cast<size_t>(colon - text);
    key.AssignBytes(text, target.size());
    LowercaseAscii(key.data(), fileLength);
    if (labels(key)) return true;
    ByteString file(key.data(), fileLength);
    std::string_view label(colon + 1);
    if (!files_.count(file)) {
      why = MissingFile(file, near);
      if (!near.empty()) suggestion_ = near + ":" + std::string(label);
    } else {
      why = MissingLabel(file, label, near);
      if (!near.empty()) suggestion_ = std::string(text, fileLength) + ":" + near;
    }
    return false;
  }
  if (text[0] == ';') return LineExists(from, ReadLineCount(text + 1), why);
  if (const char* semicolon = FindLastByte(text, ';')) {
    return LineExists(Lowercased(text, static_cast<size_t>(semicolon - text)),
                      ReadLineCount(semicolon + 1), why);
  }
  key.AssignBytes(text, target.size());
  key.LowercaseAscii();
  if (labels(key)) return true;
  why = MissingFile(key, near);
  suggestion_ = near;
  return false;
}

bool Linter::LineExists(const ByteString& fileKey, int32_t n, std::string& why) {
  auto file = files_.find(fileKey);
  if (file == files_.end()) {
    std::string near;
    why = MissingFile(fileKey, near);
    if (!near.empty()) suggestion_ = near + ";" + std::to_string(n);
    return false;
  }
  if (n < 0) {
    why = "a line number cannot be negative";
    return false;
  }
  // Going on after the first n lines needs a line n + 1, except that 0 is always the start.
  if (n > 0 && file->second.lineCount <= n) {
    why = ShowText(fileKey) + " has only " + std::to_string(file->second.lineCount) + " lines";
    return false;
  }
  landings_.push_back({&file->second, n});
  return true;
}

std::string Linter::MissingLabel(const ByteString& fileKey, std::string_view label,
                                 std::string& near) const {
  std::string why = "no label " + Quoted(label) + " in " + ShowText(fileKey);
  // A label that differs only in letter case or surrounding blanks is what was meant.
  auto normal = [](std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    std::string out(s);
    LowercaseAscii(out.data(), out.size());
    return out;
  };
  std::string wanted = normal(label);
  ByteString prefix(fileKey);
  prefix.AppendByte(':');
  const LabelIndex& labels = program_.Labels();
  for (auto it = labels.lower_bound(prefix); it != labels.end(); ++it) {
    std::string_view key = it->first.view();
    if (!StartsWith(key, prefix.view())) break;
    std::string_view name = key.substr(prefix.size());
    if (normal(name) == wanted) {
      why += "; there is " + Quoted(":" + std::string(name)) + " on line " +
             std::to_string(it->second.line + 1);
      near = name;
      return why;
    }
  }
  for (auto it = labels.lower_bound(prefix); it != labels.end(); ++it) {
    std::string_view key = it->first.view();
    if (!StartsWith(key, prefix.view())) break;
    std::string_view name = key.substr(prefix.size());
    if (NearName(name, label)) {
      why += "; did you mean " + Quoted(":" + std::string(name)) + ", on line " +
             std::to_string(it->second.line + 1) + "?";
      near = name;
      break;
    }
  }
  return why;
}

std::string Linter::MissingFile(const ByteString& fileKey, std::string& near) const {
  std::string why = "no scenario file " + Quoted(fileKey);
  for (const auto& [key, file] : files_) {
    if (NearName(key.view(), fileKey.view())) {
      why += "; did you mean " + Quoted(key) + "?";
      near = key.view();
      break;
    }
  }
  return why;
}

void Linter::NoteUnknownLanding(const ByteString& target, const ByteString& from) {
  if (options_.unusedLabels) labelUses_.NameAtRunTime(target, from);
  // A target made at run time can name a line number only where a ";" is written.
  const char* text = target.c_str();
  if (FindLastByte(text, ':')) return;
  const char* semicolon = FindLastByte(text, ';');
  if (!semicolon) return;
  ByteString file = Lowercased(text, static_cast<size_t>(semicolon - text));
  if (file.empty()) file = from;
  if (HasUnknownValue(file)) {
    unknownLandingsEverywhere_ = true;
    return;
  }
  auto found = files_.find(file);
  if (found != files_.end()) landings_.push_back({&found->second, -1});
}

// ---------------------------------------------------------------------------------------------
// Media files

void Linter::CheckMedia(const ByteString& name, const char* extension, bool packed) {
  // A name built at run time cannot be looked up and is passed over without a finding.
  if (HasUnknownValue(name)) return;
  if (name.empty()) {
    Error(Word() + " names no file");
    return;
  }
  ByteString path;
  // Fails when the finished path would be too long, and is tested before any look-up because there
  // is then no path to look for.
  if (!MediaFilePath(name, dataPath_, extension, path)) {
    Error(Word() + " file " + Quoted(name) + " makes a path longer than " +
          std::to_string(kMaxPath) + " bytes");
    return;
  }
  // For packed kinds the file may also exist in its packed form, and the message then names both
  // places.
  if (packed ? media_.ResourceExists(path) : media_.FileExists(path)) return;
  std::string where = Quoted(path);
  if (packed) where += " or " + Quoted(GameFileIndex::PackedPath(path));
  Error(Word() + " file " + Quoted(name) + " does not exist (looked for " + where + ")");
}

// ---------------------------------------------------------------------------------------------
// Commands

LineKind Linter::HookSetting() {
  const ByteString& first = values_[0];
  if (first.size() == 2 && first[0] == '\\' && first[1] >= '0' && first[1] <= '9') {
    ByteString target(Str());
    hookDefinitions_[first[1] - '0'].push_back({currentFile_->key, currentLine_, target});
    // A hook without a file part is checked in each file that calls it.
    if (HasUnknownValue(target) || !IsRelativeTarget(target)) {
      CheckTarget("hook " + ShowText(first), target, currentFile_->key);
    }
  } else if (!HasUnknownValue(first)) {
    Warning(".def " + Quoted(first) +
            (first.empty() || first[0] == '.'
                 ? " does nothing here: user commands are defined in the configuration script"
                 : " does nothing (it sets \\t, \\T, \\c, \\C or a hook \\0 to \\9)"));
  }
  return LineKind::Plain;
}

// Shared by .txt and .tpr. The print flag, set for .tpr, selects its shorter list of colours and
// allows "align".
LineKind Linter::FontSetting(bool print) {
  ByteString what(Str());
  std::string command = print ? ".tpr font " : ".txt font ";
  if (HasUnknownValue(what)) return LineKind::Plain;
  if (what == "name") {
    Str();
  } else if (what == "color") {
    ByteString colour(Str());
    bool known = print ? OneOf(colour.view(), kTprColours) : OneOf(colour.view(), kTxtColours);
    if (known) {
      // The colour value is read only after a known colour name.
      Str();
    } else if (!HasUnknownValue(colour)) {
      Warning(command + "color " + Quoted(colour) + " does nothing");
    }
  } else if (OneOf(what.view(), kFontNumbers) || what == "magnification" ||
             (print && what == "align")) {
    Int();
  } else {
    Warning(command + Quoted(what) + " does nothing");
  }
  return LineKind::Plain;
}

LineKind Linter::NowKey() {
  const ByteString& key = values_[2];
  if (!HasUnknownValue(key) && !OneOf(key.view(), kNowKeys)) {
    Warning(".now key " + Quoted(key) + " is unknown and gives 0");
  }
  if (StoredTarget() == LintNameChecker::Target::String) {
    Warning(".now stores only into integer variables, and " + Quoted(values_[0]) + " is a string");
  }
  return LineKind::Plain;
}

LineKind Linter::PictureOperands() {
  const ByteString& destination = values_[0];
  const ByteString& source = values_[1];
  if (!HasUnknownValue(destination) && destination != "screen" &&
      !StartsWith(destination.view(), "off")) {
    Error(Word() + " destination " + Quoted(destination) +
          " is neither \"screen\" nor an offscreen (\"off\" and a number)");
  }
  if (HasUnknownValue(source) || source == "screen" || StartsWith(source.view(), "off")) {
    return LineKind::Plain;
  }
  if (!source.empty() && source[0] == '#') {
    if (word_ == ".spr") Error(".spr cannot take a colour as its source");
    return LineKind::Plain;
  }
  CheckMedia(source, ".bmp", true);
  return LineKind::Plain;
}

}  // namespace

std::vector<LintFinding> LintProgram(ScenarioProgram& program, FileSystem& files,
                                     const ByteString& dataPath, const LintOptions& options) {
  Linter linter(program, files, dataPath, options);
  return linter.Run();
}

}  // namespace tsumugi
