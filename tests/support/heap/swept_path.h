// A path as its sweeps take it: one description that the budget sweep
// (exhaustion_sweep.h) and the request sweep (request_sweep.h) of the path
// both run from, so that what the path answers, how it settles and what it
// must make are written once.
//
// What no sweep reaches: both sweeps see the heaps of ours only. Memory
// that comes from the system allocator (std:: containers and strings,
// make_unique, a plain new of a class without its own operator new, and
// the allocations inside libjpeg, giflib and libtiff, which have no
// allocation hooks) is neither filled by the budget sweep nor counted or
// failed by the request sweep; libpng and FreeType allocate through our
// heaps and are swept.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qrt_test {

// What heap requests the path makes, as the request sweep must expect them.
enum class HeapRequests : uint8_t {
  // Requests of our heaps, the same ones on every run (the default): a
  // sweep whose path made none, or whose "request N" plan failed nothing,
  // proves nothing and fails.
  kSteady,
  // Requests whose number and order vary from run to run (threads of the
  // path that race): a plan may fail nothing, and the sweep fails when more
  // than half of its plans did.
  kVarying,
  // No request of our heaps at all (the path works in memory its caller
  // hands it): the sweep fails when the path makes one.
  kNone,
};

struct SweptPath {
  // What the path answers: 0 (or any non-negative value) for success, else
  // its result code.
  std::function<int32_t()> path;
  // The codes the path may answer when memory ran out.
  std::vector<int32_t> out_of_memory_codes;
  // Runs after the path, once memory is back (the budget's fill gone, the
  // request plan cleared), before the blocks in use are counted (null:
  // nothing): a path whose tear-down goes on over later frames finishes it
  // here. What is still in use after it is left behind for good.
  std::function<void()> settle;
  // What the path made, read after a run that answered success (null: the
  // answer alone). A success under a fault must have made what a run with
  // room to spare makes: pixels, text, parts, whatever the path builds. The
  // path keeps what it made (in its captures) for this to read; it runs
  // with nothing failing, and may use the system allocator freely.
  std::function<std::string()> answer;
  HeapRequests requests = HeapRequests::kSteady;
};

namespace internal {

// Empty when the two answers are the same, else what differs.
inline std::string AnswerDifference(const std::string& expected, const std::string& got) {
  if (expected == got) return "";
  size_t at = 0;
  while (at < expected.size() && at < got.size() && expected[at] == got[at]) ++at;
  // A few bytes from there on, printable or as \xHH.
  const auto excerpt = [at](const std::string& text) {
    std::string shown;
    for (size_t i = at; i < text.size() && i < at + 24; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c >= 0x20 && c < 0x7F && c != '\\') {
        shown += static_cast<char>(c);
      } else {
        static constexpr char kHex[] = "0123456789abcdef";
        shown += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
      }
    }
    return shown;
  };
  return std::to_string(got.size()) + " bytes where room to spare makes " +
         std::to_string(expected.size()) + "; from byte " + std::to_string(at) + " on \"" +
         excerpt(got) + "\" where room to spare makes \"" + excerpt(expected) + "\"";
}

}  // namespace internal
}  // namespace qrt_test
