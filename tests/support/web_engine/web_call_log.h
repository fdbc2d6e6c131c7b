// The stand-in engine's record of calls: one line per call, in the order the
// calls were made, as `Name arg arg -> result` (numbers in decimal, texts in
// double quotes with C escapes, pointers as `null` or `ptr`; calls without a
// result end without the arrow). Both directions are recorded: what the
// program asked of the engine (a view's or document view's operation) and
// what the engine told the program (lines that start with `> `).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qrt_test {

class WebCallLog {
 public:
  // Starts a line; add arguments, then End or EndWith.
  class Line {
   public:
    Line(WebCallLog* log, std::string_view name);
    Line& Int(int64_t value);
    Line& Float(float value);
    Line& Text(const char* text, uint32_t length);  // exactly `length` bytes
    Line& Text(std::string_view text);
    Line& Pointer(const void* pointer);
    void End();
    void EndWith(int64_t result);

   private:
    WebCallLog* log_;
    std::string text_;
  };

  Line Call(std::string_view name) { return Line(this, name); }
  // A line of an engine callback into the program.
  Line Callback(std::string_view name);

  const std::vector<std::string>& Lines() const { return lines_; }
  // The lines whose text starts with `prefix`, in order.
  std::vector<std::string> LinesStartingWith(std::string_view prefix) const;
  // Every line, joined with newlines (for failure messages).
  std::string Joined() const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
};

}  // namespace qrt_test
