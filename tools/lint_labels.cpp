/*
 * Finds labels that are defined twice or that no target names, and builds the hash table for
 * looking up targets. Keys are "file" for a file and "file:label" for a label, and both FileKeys
 * and the split of the index among threads rely on their byte order. LabelUses gathers names while
 * lines are read, Take merges the gatherers, and AddUnusedFindings has to come after that.
 * LabelKeySet and LabelUses hold views into the label index, which must outlive them unchanged.
 */
#include "lint_labels.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/sjis.h"
#include "lint_names.h"
#include "script/scenario_program.h"

namespace tsumugi {

namespace {

// An index of this many keys is walked on up to this many threads.
constexpr size_t kKeysWalkedApart = 16384;
// The number of threads is also held to the number of processors and of files.
constexpr unsigned kMaxWalkingThreads = 8;

std::string Lowercase(std::string_view text) {
  std::string out(text);
  LowercaseAscii(out.data(), out.size());
  return out;
}

// Whether the key can be made of the pattern's pieces, in order, with any text between them.
bool MayMake(const std::vector<std::string>& pieces, std::string_view key) {
  const std::string& first = pieces.front();
  const std::string& last = pieces.back();
  // The first and last piece must fit without overlapping: "ab" and "b" cannot make "ab", which is
  // shorter than the two together.
  if (key.size() < first.size() + last.size() || key.substr(0, first.size()) != first ||
      key.substr(key.size() - last.size()) != last) {
    return false;
  }
  size_t at = first.size();
  size_t end = key.size() - last.size();
  // Taking the leftmost match of each middle piece leaves the most room for those after it, so no
  // other match need be tried.
  for (size_t i = 1; i + 1 < pieces.size(); ++i) {
    size_t found = key.substr(0, end).find(pieces[i], at);
    if (found == std::string_view::npos) return false;
    at = found + pieces[i].size();
  }
  return true;
}

}  // namespace

LabelKeySet::LabelKeySet(const LabelIndex& labels) {
  // A power of two, so that the mask can stand for a modulo, and at least twice the number of
  // keys, so that a free slot is left to end each probe: 100 keys get 256 slots.
  size_t size = 16;
  while (size < labels.size() * 2) size *= 2;
  slots_.resize(size);
  mask_ = size - 1;
  // Walking the index and hashing is most of the work: a large index is walked in pieces, from
  // one file key to another, on threads of their own. The slots are filled here, in key order.
  std::vector<std::string_view> files;
  unsigned pieces = 1;
  if (labels.size() >= kKeysWalkedApart) {
    files = FileKeys(labels);
    // hardware_concurrency may return 0, hence the lower limit of 1. With a single piece, files is
    // never indexed and may be empty.
    pieces = std::min({std::max(std::thread::hardware_concurrency(), 1u), kMaxWalkingThreads,
                       static_cast<unsigned>(std::max<size_t>(files.size(), 1))});
  }
  std::vector<std::vector<std::pair<size_t, std::string_view>>> hashed(pieces);
  // Neighbouring pieces share a border, so each key is walked once: 10 files in 4 pieces start at
  // files 0, 2, 5 and 7. Each thread writes only to its own element of hashed, which already has
  // its full size, so no lock is needed.
  auto walk = [&](unsigned piece) {
    auto from =
        piece == 0 ? labels.begin() : labels.lower_bound(files[piece * files.size() / pieces]);
    auto to = piece + 1 == pieces ? labels.end()
                                  : labels.lower_bound(files[(piece + 1) * files.size() / pieces]);
    for (auto it = from; it != to; ++it) {
      std::string_view view = it->first.view();
      if (view.empty()) continue;  // the index never holds one; a free slot could not tell it
      hashed[piece].emplace_back(std::hash<std::string_view>()(view), view);
    }
  };
  std::vector<std::thread> walking;
  for (unsigned piece = 1; piece < pieces; ++piece) walking.emplace_back(walk, piece);
  // This thread walks the first piece itself; the others must be joined before hashed is read.
  walk(0);
  for (std::thread& thread : walking) thread.join();
  for (const auto& piece : hashed) {
    for (const auto& [hash, view] : piece) {
      // Linear probing, wrapping at the end of the table; Find has to step in the same way.
      size_t i = hash & mask_;
      while (!slots_[i].empty()) i = (i + 1) & mask_;
      slots_[i] = view;
    }
  }
}

std::string_view LabelKeySet::Find(std::string_view key) const {
  // A default-constructed set has no slots to probe.
  if (key.empty() || slots_.empty()) return {};
  for (size_t i = std::hash<std::string_view>()(key) & mask_; !slots_[i].empty();
       i = (i + 1) & mask_) {
    if (slots_[i] == key) return slots_[i];
  }
  return {};
}

std::vector<std::string_view> FileKeys(const LabelIndex& labels) {
  std::vector<std::string_view> keys;
  for (auto it = labels.begin(); it != labels.end();) {
    std::string_view key = it->first.view();
    size_t colon = key.find(':');
    if (colon == std::string_view::npos) {
      keys.push_back(key);
      ++it;
      continue;
    }
    // Every "file:" key lies before "file;", the next prefix in byte order.
    std::string after(key.substr(0, colon));
    after += ';';
    it = labels.lower_bound(std::string_view(after));
  }
  return keys;
}

void AddDuplicateLabelFindings(const ScenarioProgram& program, std::vector<LintFinding>& findings) {
  // For each key: the line of its first definition and of the one jumps go to.
  std::map<ByteString, std::pair<int32_t, int32_t>, ByteStringLess> lines;
  for (const ReplacedLabel& replaced : program.ReplacedLabels()) {
    auto [entry, added] = lines.try_emplace(replaced.key, replaced.line, replaced.by);
    entry->second.second = replaced.by;
  }
  for (const ReplacedLabel& replaced : program.ReplacedLabels()) {
    std::string_view key = replaced.key.view();
    auto [first, last] = lines.find(replaced.key)->second;
    std::string message = "label \"" + ShowText(key.substr(key.find(':'))) +
                          "\" is already defined on line " + std::to_string(first + 1) +
                          "; jumps go to ";
    message += replaced.by == last ? "this later definition"
                                   : "the last definition, on line " + std::to_string(last + 1);
    // Lines are stored from 0 and shown from 1.
    LintFinding finding(ByteString(key.substr(0, key.find(':'))), replaced.by + 1,
                        LintSeverity::Warning, std::move(message));
    finding.column = replaced.column;
    findings.push_back(std::move(finding));
  }
}

void LabelUses::NameAtRunTime(const ByteString& target, const ByteString& from) {
  if (target.empty()) return;
  // A target that starts with ":" lies in the file it is written in, so that file's key goes in
  // front.
  std::string key = target[0] == ':' ? std::string(from.view()) + std::string(target.view())
                                     : std::string(target.view());
  std::vector<std::string> pieces;
  for (size_t at = 0;;) {
    size_t unknown = key.find(kUnknownValue, at);
    // After the last unknown value, the count runs past the end and substr cuts it to the rest.
    // ":end" and an unknown value, written in "start", give the pieces "start:end" and "", which
    // "start:end12" matches.
    pieces.push_back(Lowercase(std::string_view(key).substr(at, unknown - at)));
    if (unknown == std::string::npos) break;
    at = unknown + kUnknownValue.size();
  }
  // A single piece means that nothing was unknown, so there is no pattern to keep.
  if (pieces.size() > 1) patterns_.push_back(std::move(pieces));
}

void LabelUses::Take(LabelUses& other) {
  named_.insert(other.named_.begin(), other.named_.end());
  patterns_.insert(patterns_.end(), std::make_move_iterator(other.patterns_.begin()),
                   std::make_move_iterator(other.patterns_.end()));
  other.named_.clear();
  other.patterns_.clear();
}

void LabelUses::AddUnusedFindings(const ScenarioProgram& program,
                                  std::vector<LintFinding>& findings) const {
  for (const auto& [key, entry] : program.Labels()) {
    std::string_view text = key.view();
    size_t colon = text.find(':');
    if (colon == std::string_view::npos || named_.count(text)) continue;
    // The patterns are lowercased, so the key must be too.
    std::string lowered = Lowercase(text);
    if (std::any_of(patterns_.begin(), patterns_.end(),
                    [&](const auto& pieces) { return MayMake(pieces, lowered); })) {
      continue;
    }
    findings.push_back({ByteString(text.substr(0, colon)), entry.line + 1, LintSeverity::Warning,
                        "no target names label \"" + ShowText(text.substr(colon)) + "\""});
  }
}

}  // namespace tsumugi
