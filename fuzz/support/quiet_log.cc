// Linked into every fuzz target: the debug print is dropped, so that inputs
// that make the decoders log on every run do not spend the run writing to
// the terminal (the TIFF, image-font and DDS targets wrote hundreds of MB a
// minute). QRT_FUZZ_LOG=1 keeps the log, for reading what one input did.
#include <cstdlib>
#include <cstring>

#include "platform/kernel/debug_print.h"

namespace {

const bool kQuiet = [] {
  const char* keep = std::getenv("QRT_FUZZ_LOG");
  if (keep != nullptr && std::strcmp(keep, "1") == 0) return false;
  static_cast<void>(platform::SetDebugPrintHook(&platform::DiscardDebugPrint));
  return true;
}();

}  // namespace
