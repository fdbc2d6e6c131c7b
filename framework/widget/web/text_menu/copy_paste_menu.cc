/*
 * Runs the edit menu of one bound text widget, from the zoomed view during a touch to the button
 * balloon after it. Open binds the text and magnifies, FollowPoint pans the camera, and ShowMenu
 * restores the camera and builds a balloon to fit the text's state. Widget callbacks carry the
 * menu's address and lead back to PlaceMenu, HideMenu or a button handler. The balloon pointers
 * and the button set are reset together in RemoveBalloon, and a nonzero saved camera position
 * marks the view as magnified.
 */
#include "framework/widget/web/text_menu/copy_paste_menu.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/drawobj/text/text_layout.h"
#include "framework/graphics/surface/surface.h"
#include "framework/resource/resource_id.h"
#include "framework/runtime/system_hooks.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/base/camera_interface.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/event/event_callback.h"
#include "framework/widget/web/text/text.h"
#include "framework/widget/web/text/text_widget_result.h"
#include "platform/shellutil/tov_shell_util.h"

namespace qel::widget {
namespace {

constexpr char kBalloonBaseName[] = "_common_template_speech_balloon_menu_base";
constexpr char kBalloonBoxName[] = "_common_template_speech_balloon_menu_box";
constexpr char kTextureDown[] = "_common_texture_copy_paste_menu_base_down";
constexpr char kTextureUp[] = "_common_texture_copy_paste_menu_base_up";
constexpr int32_t kDismissCallback = 0x2001B;
constexpr int32_t kOnReadyCallback = 0x80004;
constexpr int32_t kOnDecideCallback = 0x10000008;
constexpr uint32_t kTransitionKind = 10;
constexpr float kAnimationMs = 200.0f;
constexpr uint32_t kCurve = 4;
constexpr uint32_t kKeyCameraPosition = 0x10000;
constexpr uint32_t kKeyCameraScale = 0x10005;
constexpr uint32_t kAnimationReplace = 2;
constexpr int32_t kTextPropertyVisiblePos = 7;
constexpr int32_t kStyleMask = 11;
// Room for 8190 char16_t units: the 8189 of kClipboardLimit and a terminator.
constexpr uint32_t kPasteBufferBytes = 16380;

// Undoes the cast made in Listen. The word is a bare address without ownership, so the menu must
// be alive whenever a callback fires.
CopyPasteMenu* MenuOf(uintptr_t word) { return reinterpret_cast<CopyPasteMenu*>(word); }

// Turns a member handler into a plain event function, one instance per handler; the handler's
// result is dropped because an event has nobody to return it to.
template <int32_t (CopyPasteMenu::*kHandler)()>
void OnDecide(int32_t, EventHandler*, WidgetEvent*, uintptr_t word) {
  (void)(MenuOf(word)->*kHandler)();
}

// A button: its label's string id and its handler.
struct Action {
  const char* label;
  EventFunction decide;
};
// These objects need static storage, since kRows keeps their addresses.
constexpr Action kCopy{"msg_copy_vb", &OnDecide<&CopyPasteMenu::Copy>};
constexpr Action kCut{"msg_cut_vb", &OnDecide<&CopyPasteMenu::Cut>};
constexpr Action kPaste{"msg_paste_vb", &OnDecide<&CopyPasteMenu::Paste>};
constexpr Action kSelect{"msg_select_vb", &OnDecide<&CopyPasteMenu::Select>};
constexpr Action kSelectAll{"msg_select_all", &OnDecide<&CopyPasteMenu::SelectAll>};

// BuildBalloon looks a row up by exact match of the whole bit set, and count also picks the
// template, so two buttons use the one ending in 2. The ten rows cover the ten nonzero sets
// WantedButtons can produce; a new combination there needs a row here, or the build ends in
// kTextWidgetBadArgument.
struct ButtonRow {
  uint8_t set;
  const Action* actions[3];
  int count;
};

// The buttons of each set, left to right.
constexpr ButtonRow kRows[] = {
    {kMenuCopy, {&kCopy}, 1},
    {kMenuCut, {&kCut}, 1},
    {kMenuCut | kMenuCopy, {&kCut, &kCopy}, 2},
    {kMenuPaste, {&kPaste}, 1},
    {kMenuSelectAll, {&kSelectAll}, 1},
    {kMenuCopy | kMenuSelectAll, {&kCopy, &kSelectAll}, 2},
    {kMenuCut | kMenuSelectAll, {&kCut, &kSelectAll}, 2},
    {kMenuCut | kMenuCopy | kMenuSelectAll, {&kCut, &kCopy, &kSelectAll}, 3},
    {kMenuSelect | kMenuSelectAll, {&kSelect, &kSelectAll}, 2},
    {kMenuPaste | kMenuSelect | kMenuSelectAll, {&kPaste, &kSelect, &kSelectAll}, 3},
};

// Makes a new one-shot timer of 200 ms per call, because each camera animation takes ownership of
// its own.
std::unique_ptr<Timer> AnimationTimer() {
  return TimerOrNone(kCurve, kTimerModeOnce, 1, kAnimationMs, nullptr);
}

// Used on the saved camera position, where all zeros stands for "nothing saved".
bool IsZero(const Vector4& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f && v.w == 0.0f; }

// A text box declares itself through bit 1 of the text's class flags.
bool IsTextBox(const Text* text) { return (text->class_flags_ & 0x2u) != 0; }

// The class check comes first, so a plain text counts as unmasked without its mask flag being
// read.
bool IsMasked(const Text* text) {
  if (!IsTextBox(text)) return false;
  uint8_t mask = 0;
  return text->GetRangeFlag(kStyleMask, 0, &mask) >= 0 && mask != 0;
}

// If the menu has been closed meanwhile, text() is null, HideMenu turns it down and nothing
// happens.
void OnDismiss(int32_t, EventHandler*, WidgetEvent*, uintptr_t word) {
  CopyPasteMenu* menu = MenuOf(word);
  (void)menu->HideMenu(menu->text());
}

// Completes a placement that PlaceMenu put off because the box was not ready when the balloon was
// built.
void OnBoxReady(int32_t, EventHandler*, WidgetEvent*, uintptr_t word) { MenuOf(word)->PlaceMenu(); }

void Listen(WidgetBase* widget, int32_t id, EventFunction function, CopyPasteMenu* menu) {
  (void)widget->AddCallback(id,
                            MakeGlobal<EventFunctionCallback>(
                                function, reinterpret_cast<uintptr_t>(menu), kCallbackOwned),
                            0);
}

WidgetBase* FindNamed(WidgetBase* root, const char* name) {
  return root->FindChild(ResourceId(name), 0);
}

// The screen's balloon that is not on its way out: a balloon removed a
// moment ago stays in the tree until its deferred deletion, and must be
// neither destroyed a second time nor taken for the new one.
WidgetBase* FindLiveBalloon(WidgetBase* screen) {
  const ResourceId id(kBalloonBaseName);
  WidgetBase* found = nullptr;
  for (WidgetBase* child = screen->first_child_; child != nullptr; child = child->next_sibling_) {
    const bool leaving = child->IsBeingDeleted() || child->delete_countdown_ != 0 ||
                         (child->state_flags2_ & kFlag2MarkedForDeletion) != 0;
    // The scan goes on after a match, so among several live balloons the last in child order is
    // returned.
    if (!leaving && child->id_.id == id.id) found = child;
  }
  return found;
}

}  // namespace

// ---- Binding.

int32_t CopyPasteMenu::Open(Text* widget) {
  if (widget == nullptr) return kTextWidgetBadTarget;
  // The old text is closed while still bound, so its balloon goes and the camera of its own screen
  // is restored.
  if (text_ != nullptr && text_ != widget) (void)Close(text_);
  text_ = widget;
  Magnify();
  return kTextWidgetOk;
}

int32_t CopyPasteMenu::Close(Text* widget) {
  // The text stays bound until the end: HideMenu checks the binding and Unmagnify reaches the
  // camera through text_.
  if (!Bound(widget)) return kTextWidgetBadTarget;
  (void)HideMenu(widget);
  Unmagnify();
  text_ = nullptr;
  return kTextWidgetOk;
}

int32_t CopyPasteMenu::ShowMenu(Text* widget) {
  if (!Bound(widget)) return kTextWidgetBadTarget;
  Unmagnify();
  return UpdateButtons();
}

int32_t CopyPasteMenu::HideMenu(Text* widget) {
  if (!Bound(widget)) return kTextWidgetBadTarget;
  // Takes away the balloon alone; the binding stays, and so does a magnified view.
  RemoveBalloon();
  return kTextWidgetOk;
}

// The fields are cleared at once although the widget lives on until its deferred deletion, so a
// second call does not hide or delete it again. With button_set_ at 0, the next UpdateButtons
// builds a new balloon even for the same buttons.
void CopyPasteMenu::RemoveBalloon() {
  if (menu_ != nullptr) {
    (void)menu_->HideWithTransition(kTransitionKind, nullptr, 0.0f);
    (void)menu_->DeleteLater(0.0f);
  }
  menu_ = nullptr;
  box_ = nullptr;
  button_set_ = 0;
}

// ---- Magnifying.

void CopyPasteMenu::Magnify() {
  CameraInterface* camera = text_->GetScreenCamera();
  if (camera == nullptr) return;
  // Saved only when nothing is held yet. Opening again while magnified would otherwise store the
  // zoomed camera as the one to go back to.
  if (IsZero(saved_camera_position_)) {
    saved_camera_position_ = camera->position_;
    saved_camera_scale_ = camera->scale_;
  }
  // The camera scale is the inverse of the zoom: 1.5 on x and y gives about 0.667, so the view
  // spans two thirds of its former width and height.
  const Vector4 scale(1.0f / kMagnification.x, 1.0f / kMagnification.y, 1.0f / kMagnification.z,
                      1.0f / kMagnification.w);
  (void)camera->SetScale(scale, AnimationTimer(), kKeyCameraScale, 0.0f, kAnimationReplace);
  // FIXME: the widget core has no display override nor layout list yet;
  // the text is drawn unmagnified over the magnified view until it does.
}

void CopyPasteMenu::Unmagnify() {
  if (IsZero(saved_camera_position_)) return;
  if (CameraInterface* camera = text_ != nullptr ? text_->GetScreenCamera() : nullptr) {
    (void)camera->SetPosition(saved_camera_position_, AnimationTimer(), kKeyCameraPosition, 0.0f,
                              kAnimationReplace);
    (void)camera->SetScale(saved_camera_scale_, AnimationTimer(), kKeyCameraScale, 0.0f,
                           kAnimationReplace);
  }
  // Cleared even when no camera could be reached, so that the next Magnify saves a fresh state.
  saved_camera_position_ = Vector4();
  saved_camera_scale_ = Vector4();
}

// Layout points count from the top left with y down, while the draw object is placed by its centre
// with y up, hence the half sizes and the flipped y. With a 200 by 40 object at the world origin
// and nothing scrolled, point (0, 0) becomes (-100, 20) and point (50, 10) becomes (-50, 10).
Vector4 CopyPasteMenu::TextPointToWorld(const Vector2& point) {
  text_->EnsureMatrices();
  const Vector4 world = text_->world_matrix_.Column(3);
  const DrawObj* object = text_->GetDrawObj(kTextSlotText);
  // Without a text object the widget's own world position has to do.
  if (object == nullptr) return world;
  // The scrolled offset is taken off, so the result is where the point is now seen.
  Vector2 visible;
  (void)text_->GetVectorAttribute(kTextPropertyVisiblePos, &visible);
  const Vector4& position = object->GetPos();
  const Vector4& size = object->GetSize();
  return Vector4(world.x + position.x + (point.x - visible.x) - size.x * 0.5f,
                 world.y + position.y - ((point.y - visible.y) - size.y * 0.5f),
                 world.z + position.z, world.w);
}

// Goes from the caret index to its glyph and from there to the line. It uses text_ unchecked;
// FollowPoint and PlaceMenu make sure of it beforehand.
Vector4 CopyPasteMenu::CaretWorldPoint(float* line_height) {
  uint32_t caret = 0;
  (void)text_->GetCaretPos(&caret);
  TextGlyphInfo glyph;
  (void)text_->GetGlyphInfo(caret, &glyph);
  TextLineInfo line;
  (void)text_->GetLineInfo(glyph.line, &line);
  *line_height = line.rect.height;
  return TextPointToWorld(Vector2(glyph.x, line.rect.y));
}

int32_t CopyPasteMenu::FollowPoint(Text* widget, const Vector2& point) {
  if (!Bound(widget)) return kTextWidgetBadTarget;
  WidgetBase* screen = text_->screen_;
  CameraInterface* camera = text_->GetScreenCamera();
  if (screen == nullptr || camera == nullptr) return kTextWidgetOk;
  const float screen_height = screen->size_.y;
  float line_height = 0.0f;
  const Vector4 caret = CaretWorldPoint(&line_height);
  const Vector4 q = TextPointToWorld(point);
  const Vector4& z = kMagnification;
  const Vector4& o = kMagnificationOffset;
  // The target is worked out from the camera saved before zooming, so repeated calls do not add
  // up. On x, with the saved camera at 0 and the point at 300, the target is 300 * 0.5 / 1.5 =
  // 100, and (300 - 100) * 1.5 puts the point back at 300. The y offset of -50 lowers the camera,
  // which shows the point 75 units higher.
  const Vector4& s = saved_camera_position_;
  // The point keeps its place on the screen while the view is magnified.
  Vector4 target(o.x + (s.x + q.x * (z.x - 1.0f)) / z.x, o.y + (s.y + q.y * (z.y - 1.0f)) / z.y,
                 o.z + (s.z + q.z * (z.z - 1.0f)) / z.z, o.w + (s.w + q.w * (z.w - 1.0f)) / z.w);
  // Keeps the caret line's top at least 32 units below the upper screen edge. On a screen 544
  // high, the camera may sit at most (272 - 32) / 1.5 = 160 below the caret.
  const float lowest = caret.y - (screen_height / 2.0f - 32.0f) / z.y;
  if (target.y < lowest) target.y = lowest;
  (void)camera->SetPosition(target, AnimationTimer(), kKeyCameraPosition, 0.0f, kAnimationReplace);
  return kTextWidgetOk;
}

// ---- Buttons.

uint8_t CopyPasteMenu::WantedButtons() {
  uint32_t start = 0;
  uint32_t count = 0;
  uint32_t length = 0;
  (void)text_->GetSelection(&start, &count);
  (void)text_->GetLength(&length);
  uint8_t selection_enabled = 0;
  (void)text_->GetSelectionEnabled(&selection_enabled);
  const bool box = IsTextBox(text_);
  const bool editable = box && (text_->selection_switches_ & kTextEditEnabled) != 0;
  const bool pasteable = box && (text_->selection_switches_ & kTextPasteEnabled) != 0;
  uint8_t set = 0;
  // A selection and a bare caret lead to separate sets: cut, copy and select all for the one,
  // paste, select and select all for the other. A caret in a text of 5 characters, with selection
  // and paste enabled and a filled clipboard, gives 4 + 8 + 16 = 28.
  if (count > 0) {
    // Cut is offered for masked text too, because Cut then deletes without filling the clipboard;
    // copy is withheld.
    if (editable) set |= kMenuCut;
    if (selection_enabled != 0 && !IsMasked(text_)) set |= kMenuCopy;
    // Left out once the whole text is selected, as it would change nothing.
    if (count < length) set |= kMenuSelectAll;
  } else {
    if (pasteable && tovShellUtilQueryClipboard() != 0) set |= kMenuPaste;
    if (selection_enabled != 0 && length > 0) set |= kMenuSelect | kMenuSelectAll;
  }
  return set;
}

int32_t CopyPasteMenu::UpdateButtons() {
  if (text_ == nullptr) return kTextWidgetBadTarget;
  const uint8_t set = WantedButtons();
  // The same buttons need no rebuild, but the caret may have moved, so a shown balloon is placed
  // again.
  if (set == button_set_) {
    if (menu_ != nullptr) PlaceMenu();
    return kTextWidgetOk;
  }
  RemoveBalloon();
  int32_t result = kTextWidgetOk;
  if (set != 0 && text_->screen_ != nullptr) result = BuildBalloon(set);
  // Stored also when the template failed, so the same set does not try it
  // again.
  button_set_ = set;
  // If the box is not ready yet this does nothing, and the ready callback places the balloon
  // later.
  if (menu_ != nullptr) PlaceMenu();
  return result;
}

int32_t CopyPasteMenu::BuildBalloon(uint8_t set) {
  const ButtonRow* row = nullptr;
  for (const ButtonRow& candidate : kRows) {
    if (candidate.set == set) row = &candidate;
  }
  if (row == nullptr) return kTextWidgetBadArgument;
  WidgetBase* screen = text_->screen_;
  // A live balloon left in the screen has the same name as the new one and could be mistaken for
  // it in the lookup below.
  if (WidgetBase* old = FindLiveBalloon(screen)) old->Destroy();
  // The longest name built here, that of a button, has 45 characters and its terminator.
  char name[64];
  std::snprintf(name, sizeof(name), "_common_template_speech_balloon_menu_%d", row->count);
  // Loading the template puts the balloon into the screen but does not hand it back, so it is then
  // looked up by name.
  if (const int32_t rc = SystemHooks::FindResource(screen, ResourceId(name).id); rc != 0) {
    return rc;
  }
  WidgetBase* balloon = FindLiveBalloon(screen);
  if (balloon == nullptr) return kTextWidgetNoObject;
  (void)balloon->SetAlign(0, 0, 0);
  (void)balloon->SetAnchor(0, 0, 0);
  // The balloon starts hidden, since its place depends on the size of the box; PlaceMenu shows it
  // once that is known.
  balloon->state_flags1_ &= static_cast<uint8_t>(~kFlag1ShownByTransition);
  (void)balloon->HideAnimated(1, 0.0f);
  balloon->Hide(nullptr, kAnimationReplace, nullptr, 0.0f);
  Listen(balloon, kDismissCallback, &OnDismiss, this);
  menu_ = balloon;
  box_ = FindNamed(balloon, kBalloonBoxName);
  // menu_ is already set, so RemoveBalloon can still take away a balloon without a box.
  if (box_ == nullptr) return kTextWidgetOk;
  Listen(box_, kOnReadyCallback, &OnBoxReady, this);
  for (int i = 0; i < row->count; ++i) {
    std::snprintf(name, sizeof(name), "_common_template_speech_balloon_menu_button_%d", i + 1);
    WidgetBase* button = FindNamed(box_, name);
    // A button the template lacks is skipped and the others still get their label and handler.
    if (button == nullptr) continue;
    (void)button->SetString(SystemHooks::GetString(ResourceId(row->actions[i]->label).id));
    Listen(button, kOnDecideCallback, row->actions[i]->decide, this);
  }
  return kTextWidgetOk;
}

void CopyPasteMenu::PlaceMenu() {
  if (box_ == nullptr || menu_ == nullptr || text_ == nullptr) return;
  WidgetBase* screen = text_->screen_;
  // The size of the box is used only once it is ready; until then OnBoxReady is relied on to call
  // again.
  if (box_->GetState() != kWidgetStateReady || screen == nullptr) return;
  const Vector4 balloon = box_->size_ + kBalloonMargin;
  // These are the farthest the balloon's centre may lie from the screen's centre, with 32 units
  // more kept free at the top. A 300 by 60 box on a 960 by 544 screen makes a 320 by 100 balloon,
  // so half_x is 320 and half_y is 190.
  const float half_x = (screen->size_.x - balloon.x) / 2.0f;
  const float half_y = (screen->size_.y - balloon.y) / 2.0f - 32.0f;
  float line_height = 0.0f;
  const Vector4 caret = CaretWorldPoint(&line_height);
  Vector4 position(caret.x, caret.y + balloon.y / 2.0f, 0.0f, 1.0f);
  const char* texture = kTextureDown;
  // A balloon wider than the screen makes half_x negative; the max with 0 keeps clamp's bounds in
  // order and centres the balloon.
  position.x = std::clamp(position.x, -std::max(half_x, 0.0f), std::max(half_x, 0.0f));
  if (position.y > half_y) {
    position.y = position.y - balloon.y - line_height;
    texture = kTextureUp;
  }
  void* surface = nullptr;
  SystemHooks::GetTexture(&surface, ResourceId(texture).id);
  (void)menu_->SetSurface(static_cast<Surface*>(surface));
  // The reference from GetTexture is given back only after SetSurface has received the surface.
  if (surface != nullptr) static_cast<Surface*>(surface)->Release();
  (void)menu_->SetPosition(position);
  (void)menu_->ShowWithTransition(kTransitionKind, nullptr, 0.0f);
}

// ---- Handlers.

int32_t CopyPasteMenu::Copy() {
  if (text_ == nullptr) return kTextWidgetBadTarget;
  uint32_t start = 0;
  uint32_t count = 0;
  int32_t result = kTextWidgetOk;
  // The range is held in locals, so the selection can be cleared before the text is read.
  if (text_->GetSelection(&start, &count) >= 0 && count > 0) {
    (void)text_->SetSelection(0, 0);
    const char16_t* data = nullptr;
    uint32_t length = 0;
    // This test also keeps the unsigned length - start from wrapping. Of a selection of 10000
    // characters, the first 8189 are copied.
    if (text_->GetStringData(&data, &length) >= 0 && start < length) {
      result = tovShellUtilSetClipboardText(data + start,
                                            std::min({count, length - start, kClipboardLimit}));
    }
  }
  RemoveBalloon();
  return result;
}

int32_t CopyPasteMenu::Cut() {
  if (text_ == nullptr) return kTextWidgetBadTarget;
  uint32_t start = 0;
  uint32_t count = 0;
  int32_t result = kTextWidgetOk;
  if (text_->GetSelection(&start, &count) >= 0 && count > 0) {
    (void)text_->SetSelection(0, 0);
    // Stays true for masked text, which is removed in full without touching the clipboard.
    bool cut = true;
    if (!IsMasked(text_)) {
      // The cap applies to the removal as well: of 10000 selected characters 8189 are cut and 1811
      // stay in the text.
      count = std::min(count, kClipboardLimit);
      const char16_t* data = nullptr;
      uint32_t length = 0;
      result = text_->GetStringData(&data, &length);
      if (result >= 0) {
        result = start < length ? tovShellUtilSetClipboardText(data + start,
                                                               std::min(count, length - start))
                                : kTextWidgetBadTarget;
      }
      // What the clipboard did not take stays in the text.
      cut = result >= 0;
    }
    if (cut) (void)text_->ReplaceText(start, count, WString());
  }
  RemoveBalloon();
  return result;
}

int32_t CopyPasteMenu::Paste() {
  if (text_ == nullptr) return kTextWidgetBadTarget;
  auto* buffer = static_cast<char16_t*>(::operator new(kPasteBufferBytes, std::nothrow));
  if (buffer == nullptr) {
    RemoveBalloon();
    return kTextWidgetNoObject;
  }
  const uint32_t units = kPasteBufferBytes / sizeof(char16_t);
  // Makes the buffer an empty string in case the call succeeds without writing to it.
  buffer[0] = u'\0';
  int32_t result = tovShellUtilGetClipboardText(buffer, kClipboardLimit, 0);
  if (result == 0) {
    // Only the terminated text counts, whatever the clipboard left past it.
    buffer[units - 1] = u'\0';
    // Inserts at the caret and replaces nothing, which fits a button that is offered only without
    // a selection.
    uint32_t caret = 0;
    (void)text_->GetCaretPos(&caret);
    (void)text_->ReplaceText(caret, 0, WString(buffer));
  }
  ::operator delete(buffer);
  RemoveBalloon();
  return result;
}

int32_t CopyPasteMenu::Select() {
  if (text_ == nullptr) return kTextWidgetBadTarget;
  uint32_t caret = 0;
  uint32_t length = 0;
  (void)text_->GetCaretPos(&caret);
  (void)text_->GetLength(&length);
  // A caret behind the last character takes that character instead: with length 5, caret 5 becomes
  // 4. The test on length keeps an empty text from wrapping below 0.
  if (length > 0 && caret >= length) caret = length - 1;
  (void)text_->SetSelection(caret, 1);
  // The balloon is not removed by hand; the new selection changes the wanted set, and
  // UpdateButtons swaps the buttons.
  return UpdateButtons();
}

int32_t CopyPasteMenu::SelectAll() {
  if (text_ == nullptr) return kTextWidgetBadTarget;
  uint32_t length = 0;
  (void)text_->GetLength(&length);
  (void)text_->SetSelection(0, length);
  // With the full text selected, the select all button drops out of the new set.
  return UpdateButtons();
}

}  // namespace qel::widget
