// Notices on stderr, each line headed by the program's name.
#pragma once

#include "platform/platform.h"

namespace tsumugi {

class StderrNotices : public Notices {
 public:
  void Write(const std::string& line) override;
};

}  // namespace tsumugi
