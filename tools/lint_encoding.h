// What lint says of the encodings the scenario files were read in: each character that a UTF-8
// file holds and Shift-JIS cannot, and, when asked, which file was read how.
#pragma once

#include <string>

#include "lint.h"

namespace tsumugi {

// Notes every file of the compiled folder in the report, with a warning for each character
// that became "？".
void AddEncodingFindings(const ScenarioProgram& program, LintReport& report);
// "FILE: Shift-JIS" or "FILE: UTF-8", one line a file, in file key order.
std::string FormatEncodings(const LintReport& report);

}  // namespace tsumugi
