// TextInputInterface: what a text box asks of its input session (the IME
// session that runs the on-screen keyboard for it). Every text box takes
// the one session of the UI (GetImeSession answers it as a
// TextInputInterface*) when it is built and may find none; it then cannot
// be edited.
//
// The box calls Open when editing begins and Close when it ends (an error
// of either is handed back and editing stays as it was), Poll once a frame
// while editing, OnTextChanged after its text, caret or selection changed
// while editing (not for ReplaceTextAndNotify, which the session itself
// uses), EndComposition before a whole new text is set while editing, and
// RefreshMask when the password mask changed while editing. Main-loop
// thread only.
#pragma once

#include <cstdint>

namespace qel::widget {

class TextBox;

class TextInputInterface {
 public:
  virtual ~TextInputInterface() = default;
  virtual TextBox* GetTextBox() = 0;                                 // 2
  [[nodiscard]] virtual int32_t Open(TextBox* box) = 0;               // 3
  [[nodiscard]] virtual int32_t Close(TextBox* box) = 0;              // 4
  virtual int32_t Poll(TextBox* box) = 0;                             // 5
  virtual int32_t OnTextChanged(TextBox* box) = 0;                    // 6
  virtual int32_t EndComposition(TextBox* box, uint8_t slot_id) = 0;  // 7
  virtual int32_t RefreshMask(TextBox* box) = 0;                      // 8
};

}  // namespace qel::widget
