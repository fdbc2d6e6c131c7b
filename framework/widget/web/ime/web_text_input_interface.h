// WebTextInputInterface: what a web view asks of the UI's one web text-input
// service (GetImeEventBridge answers it as a WebTextInputInterface*). The view
// opens it when a page text area gains the focus, polls it once a frame while
// the area is edited and closes it when the area loses the focus; a close
// may keep the keyboard open for the next area. Main-loop thread only.
#pragma once

#include <cstdint>

namespace qel::widget {

class WebTextAreaTarget;

class WebTextInputInterface {
 public:
  virtual ~WebTextInputInterface() = default;
  [[nodiscard]] virtual int32_t Open(WebTextAreaTarget* target) = 0;                    // 2
  [[nodiscard]] virtual int32_t Close(uint8_t keep_open, WebTextAreaTarget* target) = 0;  // 3
  virtual int32_t Poll(WebTextAreaTarget* target) = 0;                                  // 4
  virtual uint32_t QueryTarget(WebTextAreaTarget* target) = 0;                          // 5
};

}  // namespace qel::widget
