// CP932 <-> UTF-8 at the edge of the engine: window titles, message boxes, logs, file names and
// font names. Inside the engine all text stays Shift-JIS.
#pragma once

#include <string>
#include <string_view>

namespace tsumugi {

// Bytes that are not valid CP932 come out as the four characters \xHH.
std::string Cp932ToUtf8(std::string_view cp932);
// The same, with control bytes also written as \xHH, so that the text stays on one line.
std::string Cp932ToOneLineUtf8(std::string_view cp932);
// Characters CP932 cannot hold become "?"; malformed UTF-8 bytes too.
std::string Utf8ToCp932(std::string_view utf8);

}  // namespace tsumugi
