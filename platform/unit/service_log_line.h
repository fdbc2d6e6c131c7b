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

// Appends `line` (which ends in '\n') to <unit>/service.log. A unit folder
// that does not exist loses the line silently: logging never fails a call.
void AppendServiceLog(const std::string& line);

}  // namespace platform
