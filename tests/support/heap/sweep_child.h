// What the exhaustion and request sweeps share: how a child process that ran
// the path once tells its parent what happened, and how the parent names it.
#pragma once

#include <signal.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/heap/swept_path.h"

namespace qrt_test::internal {

// A child's exit status. Any other status (a sanitizer's 1, say) or a signal
// is a fault of its own.
enum ChildExit : int {
  kChildSucceeded = 40,
  kChildOutOfMemory = 41,
  kChildOtherCode = 42,
  kChildLeaked = 43,
  kChildNoRoom = 44,     // exhaustion sweeps: no room of the budget's size
  kChildUnreached = 45,  // request sweeps: the plan failed no request
  kChildOtherAnswer = 46,  // a success that made something else than with room to spare
};

// The status for what the path answered: success, one of its out-of-memory
// codes, or (with a line) any other code.
inline int StatusOfAnswer(int32_t rc, const std::vector<int32_t>& out_of_memory_codes) {
  if (rc >= 0) return kChildSucceeded;
  for (int32_t allowed : out_of_memory_codes) {
    if (rc == allowed) return kChildOutOfMemory;
  }
  std::fprintf(stderr, "sweep: the path answered %08x\n", static_cast<uint32_t>(rc));
  return kChildOtherCode;
}

// The status of a run of the path that answered `rc`: as StatusOfAnswer,
// and a success whose answer is not `expected` (what the path made with
// room to spare) is a fault of its own, with a line.
inline int StatusOfRun(const SweptPath& path, int32_t rc, const std::string& expected) {
  const int code = StatusOfAnswer(rc, path.out_of_memory_codes);
  if (code != kChildSucceeded || !path.answer) return code;
  const std::string difference = AnswerDifference(expected, path.answer());
  if (difference.empty()) return code;
  std::fprintf(stderr, "sweep: the path succeeded with another answer: %s\n", difference.c_str());
  return kChildOtherAnswer;
}

// "<at>: <what the status says>".
inline std::string DescribeChild(const std::string& at, int status) {
  const std::string head = at + ": ";
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    return head + (signal == SIGALRM ? "hung" : "killed by signal " + std::to_string(signal));
  }
  switch (WEXITSTATUS(status)) {
    case kChildOtherCode:
      return head + "answered a code other than success or out of memory";
    case kChildLeaked:
      return head + "left blocks in use";
    case kChildNoRoom:
      return head + "the heap has no room of that size in one piece";
    case kChildUnreached:
      return head + "failed no request";
    case kChildOtherAnswer:
      return head + "succeeded with another answer than with room to spare";
    default:
      return head + "ended with status " + std::to_string(WEXITSTATUS(status)) +
             " (a sanitizer report?)";
  }
}

}  // namespace qrt_test::internal
