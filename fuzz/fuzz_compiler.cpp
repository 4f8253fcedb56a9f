// The scenario compiler and the precompiled-file loader on arbitrary bytes: the input is compiled
// as a scenario file and also offered as a precompiled file, and each program is then walked
// through its labels, lines and jumps. Whatever the compiler makes must survive a write and a
// load unchanged.
#include <cstdint>
#include <cstring>

#include "base/byte_buffer.h"
#include "base/byte_string.h"
#include "script/scenario_program.h"

namespace {

using tsumugi::ByteBuffer;
using tsumugi::ByteString;
using tsumugi::ScenarioProgram;

void Walk(ScenarioProgram& program) {
  ByteString line;
  for (int i = 0; i < 8 && program.FetchLine(line); ++i) {
  }
  for (const auto& [key, entry] : program.Labels()) {
    if (!program.JumpToLabel(key)) continue;
    for (int i = 0; i < 4 && program.FetchLine(line); ++i) {
    }
    for (int32_t n : {0, 1, 2, 7, entry.line, -1}) program.JumpToLine(key, n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    ScenarioProgram program;
    program.CompileFile("start", data, size);
    program.CompileFile("next", data, size / 2);
    const ByteBuffer& code = program.Code();
    if (code.empty() || code[code.size() - 1] != tsumugi::kFileEndMark) __builtin_trap();
    if (code.size() > 2 * (size + size / 2) + 2) __builtin_trap();

    ByteBuffer file;
    program.WriteCompiledFile(file);
    ScenarioProgram loaded;
    if (!loaded.LoadCompiledBytes(file.data(), file.size())) __builtin_trap();
    if (loaded.Code().size() != code.size() ||
        std::memcmp(loaded.Code().data(), code.data(), code.size()) != 0 ||
        loaded.Labels().size() != program.Labels().size()) {
      __builtin_trap();
    }
    Walk(program);
  }
  {
    ScenarioProgram program;
    if (program.LoadCompiledBytes(data, size)) {
      Walk(program);
      ByteBuffer file;
      program.WriteCompiledFile(file);
      ScenarioProgram again;
      if (!again.LoadCompiledBytes(file.data(), file.size())) __builtin_trap();
    }
  }
  return 0;
}
