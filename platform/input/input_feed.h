// The input feed: what the pad, touch, motion and remote stand-ins report,
// as timelines of samples on the platform clock.
//
// Two kinds of source fill it. An input script (input_script.h) is loaded
// whole, its times counted from the moment of loading: from the file that
// QRT_INPUT names, on the first input call of the process, or from
// LoadScript. A live source, such as a window that turns its keyboard and
// mouse into pad buttons and front-panel touches, adds each sample as it
// happens with Add(Clock::NowUs(), ...). The stand-ins only read the feed,
// so both kinds drive the same calls.
//
// All members may be called from any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_sample.h"

namespace platform {

class InputScript;

// A touch stream's state from one moment on.
struct TouchSpan {
  uint64_t time_us;
  TouchInput input;
};

class InputFeed {
 public:
  // The process's feed. The first call loads the script that QRT_INPUT
  // names, if any; a file that cannot be read or parsed is logged and
  // ignored.
  static InputFeed& Get();

  // Adds one sample at a time on the platform clock (microseconds).
  void Add(uint64_t time_us, const PadInput& pad);
  void Add(uint64_t time_us, const TouchInput& touch);
  void Add(uint64_t time_us, const MotionInput& motion);
  void Add(uint64_t time_us, const RemoteInput& remote);
  void Add(uint64_t time_us, const ImeInput& ime);
  // Adds every sample of a parsed script, its times counted from origin_us.
  void AddScript(const InputScript& script, uint64_t origin_us);

  // Replaces everything with the script's samples, counted from now. On a
  // parse failure the feed is left as it was; the failure is logged and its
  // code answered (see input_script.h), with the message in *error.
  [[nodiscard]] int32_t LoadScript(std::string_view text, std::string* error = nullptr);
  [[nodiscard]] int32_t LoadScriptFile(const std::string& path, std::string* error = nullptr);
  // Forgets every sample.
  void Clear();

  // The states in force at `now` (the defaults of input_sample.h before the
  // first sample).
  PadInput PadAt(uint64_t now) const;
  MotionInput MotionAt(uint64_t now) const;
  // The spans of a panel's stream that are in force at some moment of
  // [from, now], oldest first: the one in force at `from` (the default
  // state when none is), then each later one up to now.
  std::vector<TouchSpan> TouchSpans(int32_t panel, uint64_t from, uint64_t now) const;
  // Removes and answers the remote events due by `now`, oldest first.
  std::vector<RemoteInput> TakeRemoteEvents(uint64_t now);
  // Removes and answers the input-method events due by `now`, oldest first.
  std::vector<ImeInput> TakeImeEvents(uint64_t now);

 private:
  InputFeed() = default;
  void ClearLocked();
  // Keeps a live source's timelines short: drops states that were replaced
  // more than a second before now.
  void PruneLocked(uint64_t now);

  mutable std::mutex guard_;
  std::vector<std::pair<uint64_t, PadInput>> pad_;
  std::vector<TouchSpan> touch_[2];
  std::vector<std::pair<uint64_t, MotionInput>> motion_;
  std::vector<std::pair<uint64_t, RemoteInput>> remote_;
  std::vector<std::pair<uint64_t, ImeInput>> ime_;
};

// Delivers what is due now: first the live source's poll (below) adds what
// has happened, then remote events go to the registered callback. Every
// input call does this first, on the thread that reads input.
void PumpInput();

// A live source's poll, run by every PumpInput: a window that must drain its
// event queue on the reading thread turns its keyboard and mouse events into
// samples here. Null removes it.
using InputSourcePoll = void (*)();
void SetInputSourcePoll(InputSourcePoll poll);

// Whether any input may still reach the program from now on: a live source
// (a window) feeds it, or the script has a sample after now. Loads the
// QRT_INPUT script first when no input call has yet.
bool InputMayStillCome();

}  // namespace platform
