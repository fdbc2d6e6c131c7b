/*
 * Each conversion copies the wanted side and converts only when that copy is empty and the other
 * side is not; the conversion's status is discarded.
 */
#include "framework/resource/file/dual_string.h"

#include "framework/runtime/string/string_conv.h"

namespace qel {

String DualString::ToString() const {
  String result(narrow_);
  if (result.IsEmpty() && !wide_.IsEmpty()) (void)WStringToString(wide_, &result);
  return result;
}

WString DualString::ToWString() const {
  WString result(wide_);
  if (result.IsEmpty() && !narrow_.IsEmpty()) (void)StringToWString(narrow_, &result, 0);
  return result;
}

}  // namespace qel
