// Labels defined twice, and labels that no target names.
#pragma once

#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/byte_string.h"
#include "lint.h"
#include "script/scenario_program.h"

namespace tsumugi {

class ScenarioProgram;

// The keys of the program's files, in key order, found without a visit to each of their labels.
std::vector<std::string_view> FileKeys(const LabelIndex& labels);

// A warning at each later definition of a label in its file, naming the first.
void AddDuplicateLabelFindings(const ScenarioProgram& program, std::vector<LintFinding>& findings);

// The keys of a label index (views into it), for the many look-ups of targets: one flat table,
// so that building it and letting it go cost no allocation a key.
class LabelKeySet {
 public:
  LabelKeySet() = default;  // holds no key
  explicit LabelKeySet(const LabelIndex& labels);
  // The key as the index holds it, or an empty view when there is none.
  std::string_view Find(std::string_view key) const;

 private:
  std::vector<std::string_view> slots_;  // open addressing; an empty view is a free slot
  size_t mask_ = 0;
};

// The labels that targets name, gathered while the lines are read.
class LabelUses {
 public:
  // A target reached this key of the program's label index (a view into it).
  void Name(std::string_view key) { named_.insert(key); }
  // A target built at run time, kUnknownValue where its references stand, written in `from`.
  void NameAtRunTime(const ByteString& target, const ByteString& from);
  // Adds what another gatherer found.
  void Take(LabelUses& other);
  // A warning for each label that no target names and no target built at run time may name.
  void AddUnusedFindings(const ScenarioProgram& program, std::vector<LintFinding>& findings) const;

 private:
  std::unordered_set<std::string_view> named_;
  // The keys the targets built at run time may make, lowercased: literal pieces, and between
  // them any text.
  std::vector<std::vector<std::string>> patterns_;
};

}  // namespace tsumugi
