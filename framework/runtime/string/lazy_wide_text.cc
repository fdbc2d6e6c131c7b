/*
 * Holds a text as UTF-8, UTF-16 or both; Set always drops the old forms first, so its argument
 * must not point into them.
 */
#include "framework/runtime/string/lazy_wide_text.h"

#include "framework/runtime/string/string_conv.h"

namespace qel {

void LazyWideText::Clear() {
  DeleteString(utf8_);
  DeleteWString(wide_);
  utf8_ = nullptr;
  wide_ = nullptr;
  kind_ = kEmpty;
}

void LazyWideText::Set(const char* text, uint32_t kind) {
  Clear();
  if (kind != kWideNow) {
    utf8_ = NewString(text);
    if (utf8_ != nullptr) kind_ = kUtf8;
    return;
  }
  if (text == nullptr) return;
  wide_ = Utf8ToNewWString(text, nullptr);
  if (wide_ != nullptr) kind_ = kWideNow;
}

const char16_t* LazyWideText::GetWide() {
  // A failed conversion still yields an empty string object, so only a failed allocation is tried
  // again.
  if (wide_ == nullptr && utf8_ != nullptr) wide_ = Utf8ToNewWString(utf8_->CStr(), nullptr);
  return wide_ != nullptr ? wide_->Data() : nullptr;
}

}  // namespace qel
