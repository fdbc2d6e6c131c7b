// What a swept path printed on the debug print: a run that printed an
// "[ERROR]" line said that a part of it failed (a draw pass without room
// for its surface record, a program that could not be made current), so it
// is no success to hold against the run with room to spare, though nothing
// it returns says so. The lines go to stderr again once the path is done,
// so that a sweep's child output keeps them.
#pragma once

#include <cstdio>
#include <string>

#include "platform/kernel/debug_capture.h"

namespace qrt_test {

class PathLog {
 public:
  PathLog() = default;
  ~PathLog() {
    const std::string text = capture_.Text();
    std::fputs(text.c_str(), stderr);
  }
  PathLog(const PathLog&) = delete;
  PathLog& operator=(const PathLog&) = delete;

  // An "[ERROR]" line so far.
  bool SaidAFailure() const { return capture_.Text().find("[ERROR]") != std::string::npos; }

 private:
  platform::DebugCapture capture_;
};

}  // namespace qrt_test
