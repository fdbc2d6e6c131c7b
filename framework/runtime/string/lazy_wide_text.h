// A text kept in UTF-8 whose UTF-16 form is made the first time it is asked
// for (or at once, on request), and then kept beside it.
#pragma once

#include <cstdint>

#include "framework/runtime/string/string.h"
#include "framework/runtime/string/wstring.h"

namespace qel {

class LazyWideText {
 public:
  enum Kind : uint32_t {
    kEmpty = 0,   // as an argument: the same as kUtf8
    kUtf8 = 1,    // the UTF-8 form is held; the UTF-16 form comes on demand
    kWideNow = 2  // the UTF-16 form was made at once (the UTF-8 text is not kept)
  };

  LazyWideText() = default;
  LazyWideText(const char* text, uint32_t kind) { Set(text, kind); }
  ~LazyWideText() { Clear(); }
  LazyWideText(const LazyWideText&) = delete;
  LazyWideText& operator=(const LazyWideText&) = delete;

  // Drops both forms, then keeps a copy of the text (kind 0 or 1; a null text
  // is the empty string) or makes its UTF-16 form at once (kind 2; a null
  // text leaves the holder empty).
  void Set(const char* text, uint32_t kind);

  // The UTF-16 text, made and kept on the first call; null for an empty
  // holder (or when the heap has no room for the UTF-16 form). A text that
  // does not convert cleanly gives the empty string.
  const char16_t* GetWide();

  uint32_t GetKind() const { return kind_; }
  // The UTF-8 form, or null.
  const String* Utf8() const { return utf8_; }

 private:
  void Clear();

  uint32_t kind_ = kEmpty;
  String* utf8_ = nullptr;   // owned, on the global heap
  WString* wide_ = nullptr;  // owned, on the global heap
};

}  // namespace qel
