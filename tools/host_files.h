// Whole files of the host system, named as the user typed them, for the tools' single-file
// commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tsumugi {

// False when the file cannot be opened or read (a folder, for one).
bool ReadHostFile(const char* path, std::vector<uint8_t>& out);
// Replaces the file; a failed write leaves no half-written file behind.
bool WriteHostFile(const char* path, const uint8_t* data, size_t size);

}  // namespace tsumugi
