// The console line for a file that the unit keeps of a run (the result file,
// the engine log) when it cannot be written. The next start reads these
// files, so a run that could not leave them must not end in silence; and
// the engine log cannot carry the failure itself, since it may be the file
// that failed. The line names the file and the system's reason:
//   [ERROR]cannot write ud0:/QRT2UPDATE/updatemode_result.dat: Permission denied (8001000d)
#pragma once

#include <atomic>
#include <cstdint>

namespace updater {

// The system's text for what a file call answered: the errno text of a
// file call's code (0x80010000 | errno), "the write came back short" for a
// count, "failed" for any other code.
const char* FileErrorText(int32_t answer);

// One file's line, said once: a run tries its result file up to three
// times, and the log at every failure line, and one line is enough to name
// the file. Any thread.
class FileWriteFailureLine {
 public:
  constexpr FileWriteFailureLine() = default;
  FileWriteFailureLine(const FileWriteFailureLine&) = delete;
  FileWriteFailureLine& operator=(const FileWriteFailureLine&) = delete;

  // Prints the line for `path` and the call's answer, the first time only.
  void Say(const char* path, int32_t answer);
  // Lets the next Say print again (a new log, a test).
  void Rearm() { said_.store(false, std::memory_order_relaxed); }

 private:
  std::atomic<bool> said_{false};
};

}  // namespace updater
