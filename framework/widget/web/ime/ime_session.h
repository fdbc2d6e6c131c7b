// ImeSession: joins the editable text box with the system keyboard through
// the IME service client. While a box is edited it is bound here: the
// session opens the client with the box's input settings, shows the
// keyboard's composition inside the box (grey background, green underline),
// writes committed text into it, carries out the keyboard's deletions and
// caret keys, reports the box's caret and text back, keeps the box above
// the keyboard panel by moving the screen's camera, and shows what was just
// typed into masked text in clear for two seconds.
//
// The UI start-up makes one session for every text box; at most one box is
// bound at a time. Opening for another box while one is bound rebinds: the
// client stays open with the new parameters and the old box's editing ends.
// The keyboard's events arrive inside Poll, under the client's lock; an end
// of input closes the session from there. Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector4.h"
#include "framework/widget/web/ime/ime_event.h"
#include "framework/widget/web/text_box/text_box.h"
#include "framework/widget/web/text_box/text_input_interface.h"

namespace qel::widget {

struct ImeClientRecord;

inline constexpr uint32_t kImeSessionWorkSize = 20480;
inline constexpr int32_t kImeRevealCallback = 0x0100FEFF;
inline constexpr float kImeRevealMs = 2000.0f;

// Callback ids the session fires through the box.
inline constexpr int32_t kImeCallbackPanelOpened = 0x10000007;
inline constexpr int32_t kImeCallbackPanelChanged = 0x10000008;
inline constexpr int32_t kImeCallbackReveal = 0x10000009;

// Codes of the widget events posted to the box's environment (category
// 0x2000, phase 1 and route 1).
inline constexpr uint32_t kImePostOpened = 0x2004;
inline constexpr uint32_t kImePostClosed = 0x2005;
inline constexpr uint32_t kImePostPanelOpened = 0x2006;
inline constexpr uint32_t kImePostPanelChanged = 0x2007;
inline constexpr uint32_t kImePostTextChanged = 0x2008;

class ImeSession : public TextInputInterface {
 public:
  ImeSession() = default;
  ~ImeSession() override;
  ImeSession(const ImeSession&) = delete;
  ImeSession& operator=(const ImeSession&) = delete;

  TextBox* GetTextBox() override { return text_box_; }  // 2
  [[nodiscard]] int32_t Open(TextBox* box) override;     // 3
  [[nodiscard]] int32_t Close(TextBox* box) override;    // 4
  int32_t Poll(TextBox* box) override;                   // 5
  int32_t OnTextChanged(TextBox* box) override;          // 6
  int32_t EndComposition(TextBox* box, uint8_t slot_id) override;  // 7
  int32_t RefreshMask(TextBox* box) override;            // 8
  virtual void OnImeEvent(const ImeEvent& event);        // 9

  // The box's settings in the service's terms.
  static uint64_t ConvertLanguages(uint32_t framework_languages);
  static uint32_t ConvertInputType(uint32_t framework_type);

  // Masked text: shows (start, count) in clear and the rest masked, and
  // masks everything again after kImeRevealMs; count 0 masks it all now.
  void RevealRange(uint32_t start, uint32_t count, uint32_t total);
  void FollowPanel(const Vector4& panel);
  void RestoreCamera();
  void EnforceLineLimit();

  uint32_t composition_start() const { return composition_start_; }
  uint32_t composition_length() const { return composition_length_; }
  ImeClientRecord* client_record() const { return client_record_; }
  const Vector4& saved_camera_position() const { return saved_camera_position_; }
  bool masked() const { return masked_ != 0; }

  static constexpr float kCompositionBackground[4] = {0.6f, 0.6f, 0.6f, 0.3f};
  static constexpr float kCompositionUnderline[4] = {0.549f, 0.969f, 0.0f, 1.0f};
  static constexpr float kStyleOff[4] = {0.0f, 0.0f, 0.0f, 0.0f};

 private:
  bool Bound(const TextBox* box) const { return box != nullptr && box == text_box_; }
  void BuildParams(TextBox* box, ImeParams* params);
  void ClearCompositionStyle();
  void Post(uint32_t code, const Vector4& rectangle = Vector4());
  void FreeWorkMemory();
  void OnPanel(const ImeEvent& event, uint32_t post, int32_t callback);
  uint32_t CaretOf() const;
  uint32_t LengthOf() const;

  TextBox* text_box_ = nullptr;
  void* work_memory_ = nullptr;
  ImeClientRecord* client_record_ = nullptr;
  uint32_t composition_start_ = 0;
  uint32_t composition_length_ = 0;
  Vector4 saved_camera_position_;
  uint8_t rebinding_ = 0;
  uint8_t masked_ = 0;
};

}  // namespace qel::widget
