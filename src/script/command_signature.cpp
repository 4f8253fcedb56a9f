/*
 * Cuts a signature text at its blanks, turns the words into items and collects them into
 * alternatives, giving up at the first word that breaks the grammar. Keywords are kept as views
 * into the text, so the text must outlive the parsed signature.
 */
#include "script/command_signature.h"

namespace tsumugi {

namespace {

bool ParseItem(std::string_view word, SignatureItem& item) {
  item = SignatureItem{ArgumentType::Keyword, false, {}};
  if (word == "...") {
    item.type = ArgumentType::Rest;
    return true;
  }
  std::string_view type = word;
  if (!type.empty() && type.back() == '?') {
    item.optional = true;
    type.remove_suffix(1);
  }
  if (type.size() == 1) {
    // The two tables run in parallel: "v?" loses its "?", "v" is found at 3, and kTypes[3] is
    // Stored.
    constexpr std::string_view kLetters = "nswvatfc";
    constexpr ArgumentType kTypes[] = {
        ArgumentType::Int,      ArgumentType::String, ArgumentType::Word, ArgumentType::Stored,
        ArgumentType::Assigned, ArgumentType::Target, ArgumentType::File, ArgumentType::Chain};
    size_t at = kLetters.find(type[0]);
    if (at != std::string_view::npos) {
      item.type = kTypes[at];
      return true;
    }
  }
  // Only a type may be optional, so "on?" is refused. An empty word comes from a doubled or
  // trailing blank, and a bare "N" would be an empty prefix that matches everything.
  if (item.optional || word.empty() || word == "|" || word == "N") return false;
  item.word = word;
  return true;
}

}  // namespace

// For keyword items only: ParseItem leaves the word of other items empty, and back() needs a byte.
// "offN" takes "off1", but also "off" itself.
bool SignatureItem::Matches(std::string_view argument) const {
  if (word.back() != 'N') return argument == word;
  std::string_view prefix = word.substr(0, word.size() - 1);
  return argument.substr(0, prefix.size()) == prefix;
}

bool CommandSignature::HasRest() const {
  for (const SignatureAlternative& alternative : alternatives) {
    if (!alternative.empty() && alternative.back().type == ArgumentType::Rest) return true;
  }
  return false;
}

bool ParseSignature(std::string_view text, CommandSignature& out) {
  out.alternatives.assign(1, {});
  if (text.empty()) return true;
  int ledByType = 0;
  for (;;) {
    size_t blank = text.find(' ');
    std::string_view word = text.substr(0, blank);
    SignatureAlternative& alternative = out.alternatives.back();
    if (word == "|") {
      if (alternative.empty()) return false;
      out.alternatives.emplace_back();
    } else {
      SignatureItem item;
      if (!ParseItem(word, item)) return false;
      if (!alternative.empty() && alternative.back().type == ArgumentType::Rest) return false;
      // "n | s" fails at the "s": with two alternatives led by a type, no keyword could tell them
      // apart.
      if (alternative.empty() && item.type != ArgumentType::Keyword && ++ledByType > 1) {
        return false;
      }
      alternative.push_back(item);
    }
    if (blank == std::string_view::npos) break;
    text.remove_prefix(blank + 1);
  }
  // An empty last alternative means that nothing followed a "|".
  return !out.alternatives.back().empty();
}

}  // namespace tsumugi
