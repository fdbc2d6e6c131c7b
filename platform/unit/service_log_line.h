// One line of the unit's service log, <unit>/service.log, shared by the update
// service, the shell bridge and the flag manager.
//
// A call builds its line argument by argument once it has its result, so out
// arguments show what they carry on return, and writes it with Finish. Lines
// from several threads never interleave: each is written whole, with one
// write to a file opened for appending, under one lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class ServiceLogLine {
 public:
  explicit ServiceLogLine(std::string_view call_name);

  // 0x-prefixed lower-case hex.
  ServiceLogLine& Number(uint32_t value);
  // In double quotes with C escapes; a null text reads "null". The bounded
  // form stops at `length` bytes or at a NUL, whichever comes first.
  ServiceLogLine& Text(const char* text);
  ServiceLogLine& Text(const char* text, size_t length);
  // {0x..,0x..} of 32-bit words, or of single bytes; null reads "null".
  ServiceLogLine& Words(const uint32_t* words, size_t count);
  ServiceLogLine& Bytes(const void* bytes, size_t count);
  // A buffer is shown by its length only: len=0x...
  ServiceLogLine& Buffer(uint64_t length);
  ServiceLogLine& Null();

  // Adds " -> <result>", appends the line to the current unit's log and
  // answers `result`, so a call can end with `return line.Finish(rc);`.
  [[nodiscard]] int32_t Finish(int32_t result);

  // The line so far (tests).
  const std::string& text() const { return line_; }

 private:
  void Space() { line_ += ' '; }
  std::string line_;
};

// The C-escaped form of a text, without quotes: \\ \" \n \r \t, and other
// bytes outside printable ASCII as three octal digits.
std::string EscapeServiceText(std::string_view text);

// Makes the callers that write the log take turns, for runs of the program
// on the virtual clock, which must leave the same log every time. The
// program's threads run side by side (the engine prepares buffers on one
// thread while it writes on another), so without turns the order of their
// lines follows the host's scheduling. With them a thread writes a line only
// while it holds the turn, and keeps the turn until it blocks waiting for
// another thread (platform::NoteThreadBlocks) or ends; the turn thus passes
// only where the program itself hands work over, and the lines follow the
// program's own order. A thread that waits longer than a few seconds for the
// turn takes it anyway, so a holder that never blocks delays the others but
// never stops them. Called once, at start-up; there is no way back.
void OrderServiceLogByTurns();
bool ServiceLogTurnsOn();
// Waits for the turn when turns are on (the calls the log records take it as
// they start; Finish takes it too). Does nothing otherwise.
void TakeServiceTurn();

// Appends `line` (which ends in '\n') to <unit>/service.log. A unit folder
// that does not exist loses the line silently: logging never fails a call.
void AppendServiceLog(const std::string& line);

}  // namespace platform
