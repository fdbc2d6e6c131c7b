// ImeEventBridge: edits a web page's text area with the system keyboard. It
// opens the IME client with the area's input type, polls it while the area
// is edited and hands the keyboard's events on to the web view; it keeps no
// text of its own. A close may keep the client open, and the next open then
// updates it with the new area's parameters instead of opening it again.
#pragma once

#include <cstdint>

#include "framework/widget/web/ime/ime_event.h"
#include "framework/widget/web/ime/web_text_input_interface.h"

namespace qel::widget {

struct ImeClientRecord;

class ImeEventBridge final : public WebTextInputInterface {
 public:
  static constexpr uint32_t kWorkMemorySize = 20480;

  ImeEventBridge() = default;
  ~ImeEventBridge() override;
  ImeEventBridge(const ImeEventBridge&) = delete;
  ImeEventBridge& operator=(const ImeEventBridge&) = delete;

  [[nodiscard]] int32_t Open(WebTextAreaTarget* target) override;
  [[nodiscard]] int32_t Close(uint8_t keep_open, WebTextAreaTarget* target) override;
  int32_t Poll(WebTextAreaTarget* target) override;
  uint32_t QueryTarget(WebTextAreaTarget* target) override;
  void OnImeEvent(const ImeEvent& event);

  // The service's language bits of a framework language mask: the text
  // box's conversion, with framework bit 28 also giving service bit 2.
  static uint64_t ConvertLanguages(uint32_t framework_languages);

  WebTextAreaTarget* target() const { return target_; }
  bool keep_open() const { return keep_open_ != 0; }
  bool has_work_memory() const { return work_memory_ != nullptr; }

 private:
  void FreeWorkMemory();
  // ImeClient::Close, then the work memory freed; the client's failure
  // leaves both.
  [[nodiscard]] int32_t CloseClient();

  WebTextAreaTarget* target_ = nullptr;
  void* work_memory_ = nullptr;
  ImeClientRecord* client_record_ = nullptr;
  uint8_t keep_open_ = 0;
  // The target whose close kept the client open; null when none.
  WebTextAreaTarget* kept_for_ = nullptr;
};

}  // namespace qel::widget
