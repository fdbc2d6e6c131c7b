// CopyPasteMenu: the edit menu of the text widgets. While the user places
// the caret or a selection it magnifies the view around the point; when the
// touch ends it shows a speech-balloon row of one to three buttons (cut,
// copy, paste, select, select all) above the caret line, or below it when
// the line is near the top of the screen.
//
// The balloon comes from the system resource (SystemHooks): the templates
// "_common_template_speech_balloon_menu_1" to "_3" each make a widget
// "_common_template_speech_balloon_menu_base" in the screen, holding
// "_common_template_speech_balloon_menu_box" with the buttons
// "_common_template_speech_balloon_menu_button_N"; the two balloon textures
// and the five button labels come from there too. The clipboard is the
// system's (TovShellUtil), at most kClipboardLimit characters at a time.
//
// One menu serves one text widget at a time (the bound one). The balloon is
// a widget of the text's screen and lives until it is removed (an
// out-transition, then deferred deletion). Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/widget/web/text/text_menu_interface.h"

namespace qel::widget {

class Text;
class WidgetBase;

// Bits of the button set.
inline constexpr uint8_t kMenuCopy = 1;
inline constexpr uint8_t kMenuCut = 2;
inline constexpr uint8_t kMenuPaste = 4;
inline constexpr uint8_t kMenuSelect = 8;
inline constexpr uint8_t kMenuSelectAll = 16;

inline constexpr uint32_t kClipboardLimit = 8189;

class CopyPasteMenu : public TextMenuInterface {
 public:
  CopyPasteMenu() = default;
  // Releases nothing: a balloon still shown belongs to its screen's tree.
  ~CopyPasteMenu() override = default;
  CopyPasteMenu(const CopyPasteMenu&) = delete;
  CopyPasteMenu& operator=(const CopyPasteMenu&) = delete;

  // Binds the widget (closing the menu for another one first) and
  // magnifies the view.
  int32_t Open(Text* widget) override;                               // 2
  int32_t Close(Text* widget) override;                              // 3
  int32_t FollowPoint(Text* widget, const Vector2& point) override;  // 4
  int32_t ShowMenu(Text* widget) override;                           // 5
  int32_t HideMenu(Text* widget) override;                           // 6

  // Decides the buttons from the text's state and shows them; the balloon
  // template's failure, else 0.
  [[nodiscard]] int32_t UpdateButtons();
  void PlaceMenu();
  void RemoveBalloon();
  void Magnify();
  void Unmagnify();

  // The button handlers; each answers the clipboard call's result (0 where
  // there is none).
  [[nodiscard]] int32_t Copy();
  [[nodiscard]] int32_t Cut();
  [[nodiscard]] int32_t Paste();
  [[nodiscard]] int32_t Select();
  [[nodiscard]] int32_t SelectAll();

  // A point of the text's layout (from its top left, y down) in world
  // space (y up).
  Vector4 TextPointToWorld(const Vector2& point);
  // The world point of the caret's line top at the caret, and the line's
  // height.
  Vector4 CaretWorldPoint(float* line_height);

  Text* text() const { return text_; }
  WidgetBase* balloon() const { return menu_; }
  WidgetBase* box() const { return box_; }
  uint8_t button_set() const { return button_set_; }
  const Vector4& saved_camera_position() const { return saved_camera_position_; }

  static constexpr Vector4 kMagnification{1.5f, 1.5f, 1.0f, 1.0f};
  static constexpr Vector4 kMagnificationOffset{0.0f, -50.0f, 0.0f, 0.0f};
  static constexpr Vector4 kBalloonMargin{20.0f, 40.0f, 0.0f, 0.0f};

 private:
  bool Bound(const Text* widget) const { return widget != nullptr && widget == text_; }
  // The button set for the text's state now.
  uint8_t WantedButtons();
  [[nodiscard]] int32_t BuildBalloon(uint8_t set);

  Text* text_ = nullptr;
  WidgetBase* menu_ = nullptr;
  WidgetBase* box_ = nullptr;
  uint8_t button_set_ = 0;
  Vector4 saved_camera_position_;
  Vector4 saved_camera_scale_;
};

}  // namespace qel::widget
