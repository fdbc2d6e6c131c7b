// Lets tests read what the program wrote to the debug print.
#pragma once

#include <string>

namespace platform {

// While a capture is alive, the debug print goes into it instead of stderr.
// Captures do not nest; the text is collected from every thread.
class DebugCapture {
 public:
  DebugCapture();
  ~DebugCapture();
  DebugCapture(const DebugCapture&) = delete;
  DebugCapture& operator=(const DebugCapture&) = delete;

  std::string Text() const;
  void Clear();
};

}  // namespace platform
