/*
 * Orders the string keys of the rich text's lookup trees by unsigned bytes, taking a null key as
 * an empty string.
 */
#include "framework/widget/web/rich_text/rich_text_containers.h"

namespace qel::widget {

bool ByteStringLess::operator()(const char* a, const char* b) const {
  const auto* x = reinterpret_cast<const unsigned char*>(a != nullptr ? a : "");
  const auto* y = reinterpret_cast<const unsigned char*>(b != nullptr ? b : "");
  while (*x != 0 && *x == *y) {
    ++x;
    ++y;
  }
  return *x < *y;
}

}  // namespace qel::widget
