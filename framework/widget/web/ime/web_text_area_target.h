// WebTextAreaTarget: what the IME event bridge asks of the web view whose
// page text area is being edited. The view answers the text area's input
// type and hands the keyboard's edits on to the engine's text input; the
// edits answer the text input's status.
#pragma once

#include <cstdint>

#include "framework/runtime/string/wstring.h"

namespace qel::widget {

class WebTextAreaTarget {
 public:
  virtual ~WebTextAreaTarget() = default;
  // The text area's input type; fills its option word.
  virtual int32_t GetTextAreaInputType(uint32_t* options) = 0;
  virtual void OnImePanel(uint32_t height) = 0;
  // Editing ended; `decided` 1 when the user decided the text (the page
  // then gets an Enter key), 0 when the keyboard was closed.
  virtual void EndTextAreaEdit(uint8_t decided) = 0;
  // `caret` and `length` count the UTF-16 units of `text`.
  virtual int32_t SetComposition(uint32_t caret, uint32_t length, const WString& text) = 0;
  virtual int32_t CommitText(const WString& text) = 0;
  virtual int32_t InsertText(const WString& text) = 0;
  virtual void KeyBackspace() = 0;  // key 8
  virtual void KeyLeft() = 0;       // key 37
  virtual void KeyRight() = 0;      // key 39
  virtual uint32_t GetTextAreaState() = 0;
  virtual WString GetTextAreaText() = 0;
};

}  // namespace qel::widget
