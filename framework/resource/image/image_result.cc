/*
 * Keeps the last image error in a word per thread and turns result codes into names through the
 * QEL_IMAGE_RESULTS list.
 */
#include "framework/resource/image/image_result.h"

#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

thread_local int32_t last_image_error = 0;

}  // namespace

const char* ImageResultName(int32_t code) {
  // Unsigned because the error codes exceed INT32_MAX and could not be case labels of an int32_t
  // switch.
  switch (static_cast<uint32_t>(code)) {
#define QEL_IMAGE_RESULT_NAME(name, value) \
  case value:                              \
    return #name;
    QEL_IMAGE_RESULTS(QEL_IMAGE_RESULT_NAME)
#undef QEL_IMAGE_RESULT_NAME
  }
  return nullptr;
}

int32_t SetImageError(int32_t code) {
  last_image_error = code;
  return 1;
}

int32_t GetImageError() { return last_image_error; }

bool FailImage(const char* where, const char* what, int32_t code) {
  tovKernelPrintf("[ERROR]%s: %s: %08x\n", where, what, code);
  last_image_error = code;
  return false;
}

}  // namespace qel
