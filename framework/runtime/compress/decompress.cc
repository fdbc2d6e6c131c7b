/*
 * Checks the compression type, hands zlib data to Inflate and translates two of its error codes
 * into this layer's own. The count of bytes written and the inflater's other codes come back
 * unchanged, so a caller must check for a negative result before using it as a size.
 */
#include "framework/runtime/compress/decompress.h"

#include "framework/runtime/heap/heap_allocator_abort_hook.h"
#include "framework/runtime/compress/inflate.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {

int32_t Decompress(void* destination, size_t capacity, const void* source, size_t source_size,
                   uint32_t type) {
  if (type != kDecompressZlib) {
    tovKernelPrintf("[ERROR]Decompress: unknown type %u: %08x\n", type,
                    static_cast<uint32_t>(kDecompressErrorData));
    (void)CallAbortHook();
    return kDecompressErrorData;
  }
  // The source size bounds the inflater, so damaged data cannot lead it past
  // the end of the source.
  const int32_t rc = Inflate(destination, capacity, source, source_size);
  switch (rc) {
    case kInflateErrorData:
      return kDecompressErrorData;
    case kInflateErrorOutputFull:
      return kDecompressErrorOutputFull;
    default:
      return rc;
  }
}

const char* DecompressResultName(int32_t code) {
  switch (code) {
// Makes one case per entry of QEL_DECOMPRESS_RESULTS, so a code added there is named here too.
#define X(name, value)              \
  case static_cast<int32_t>(value): \
    return #name;
    QEL_DECOMPRESS_RESULTS(X)
#undef X
  }
  return "unknown";
}

}  // namespace qel
