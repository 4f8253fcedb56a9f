// "Did you mean": the names near a misspelt one.
#pragma once

#include <string_view>

namespace tsumugi {

// Whether two CP932 names, letter case ignored, are the same or one edit apart: one character
// added, dropped or changed, or two neighbouring characters swapped. An edit is guessed only
// between names of three characters or more: it changes too much of a shorter one.
bool NearName(std::string_view a, std::string_view b);

}  // namespace tsumugi
