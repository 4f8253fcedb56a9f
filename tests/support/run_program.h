// Runs a shell command line and gives its exit status, stdout and stderr.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace tsumugi {

struct ProgramResult {
  int status = -1;  // the exit status; -1 when it did not exit normally
  std::string out, err;
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline ProgramResult RunProgram(const std::string& command) {
  char folder[] = "/tmp/tsumugi_run_XXXXXX";
  ProgramResult result;
  if (!::mkdtemp(folder)) return result;
  const std::string out = std::string(folder) + "/out", err = std::string(folder) + "/err";
  int raw = std::system((command + " >" + out + " 2>" + err + " </dev/null").c_str());
  if (raw != -1 && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
  result.out = ReadWholeFile(out);
  result.err = ReadWholeFile(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  ::rmdir(folder);
  return result;
}

}  // namespace tsumugi
