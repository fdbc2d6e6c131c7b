// Page: the root widget of a screen. It registers itself with the
// environment as a root at a layer priority, is the screen of its whole
// tree, owns the screen view it is drawn through, holds the camera that
// projects it and owns its two render passes ("Scene", and "SceneBg" while
// some descendants draw in the background pass).
//
// How it works:
// - Creation. Whoever builds a page (the page builder, the environment for
//   its top screen) makes a Page and then a Camera as its child; the
//   camera attaches itself (SetCamera), which hands it the screen view and
//   turns it to the display's angle. A page is never made from a resource
//   element, so its class has no creator.
// - Drawing. Each frame the environment calls RenderSceneBackground and
//   then RenderScene. A page that may not draw (no camera, asked to skip,
//   paused, or faded out) still flushes what its passes hold, so that the
//   schedule of passes keeps moving. Otherwise the page clears its view,
//   publishes its pass as the current one, lets the camera walk the tree
//   and renders the pass.
// - Modes. 0 normal, 1 hidden (show ratio 0, restored on leaving), 2 and 3
//   edit modes in which the focus widget (the last touched descendant that
//   carries the page-selection flag) is framed by a highlight plane with a
//   resize handle; in mode 2 the focus widget and the handle can be dragged.
//   The focus widget's own input settings are saved while an edit mode
//   changes them and given back when it loses the focus.
//
// Main-loop thread only.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "framework/widget/base/page_interface.h"
#include "framework/widget/classes/camera/camera.h"
#include "framework/widget/classes/class_pattern/widget_class.h"

namespace qel {
class RenderState;
}  // namespace qel

namespace qel::widget {


// Callback ids and the pad buttons the page maps to them.
inline constexpr int32_t kPageBeforeRender = 0x20001000;
inline constexpr int32_t kPageAfterRender = 0x20001001;
inline constexpr int32_t kPageButtonA = 0x10000001;
inline constexpr int32_t kPageButtonB = 0x10000002;
inline constexpr uint32_t kPageButtonACode = 28;
inline constexpr uint32_t kPageButtonBCode = 29;
inline constexpr int32_t kPageFrameOther = 0x10000005;

inline constexpr int32_t kPageMaxPriority = 65535;
inline constexpr float kPageFadedShowRatio = 0.02f;

// A pass's state and mode words: a new pass (mode 1, active), and the mode
// that gives it up to the scene lists, which then free it.
inline constexpr uint32_t kPassModeActive = 1;
inline constexpr uint32_t kPassModeDead = 3;

// A widget that draws in the background pass, with the order record the
// camera's walk left for it.
struct BackgroundWidget {
  WidgetBase* widget = nullptr;
  CameraOrder order;
};

// The focus widget's own input settings that an edit mode changes.
struct FocusSettings {
  uint8_t autoCapture = 0;
  uint16_t touchTrackMode = 0;
  uint8_t childrenHit = 0;
  uint8_t further[3] = {0, 0, 0};
};

using PageFocusCallback = void (*)(WidgetBase* focus, WidgetBase* previous, uintptr_t word);

class Page : public WidgetClass<Page, PageInterface> {
 public:
  static constexpr int32_t kSceneBufferBytes = 8192;
  static constexpr int32_t kSceneBgBufferBytes = 4096;
  static constexpr uint32_t kSceneOrder = 300;
  static constexpr uint32_t kSceneBgOrder = 100;

  // Registers at the priority (clamped) with the environment, sized to its
  // screen, in state 1 and mode 0.
  Page(Environment* environment, int32_t priority, int32_t creation_flags);
  ~Page() override;

  static const char* StaticTypeName() { return kPageTypeName; }
  // The page of a widget, when the widget is one.
  static Page* FromWidget(WidgetBase* widget);
  // The environment's creation hook: its top screen, at priority 0 and not
  // clipped to its own rectangle.
  static PageInterface* CreateTopScreen(Environment* environment);

  // PageInterface.
  int32_t GetLayer() override { return priority_; }
  CameraInterface* GetCamera() override { return camera_; }
  ScreenView* GetScreenView() override { return screen_view_; }
  int32_t GetPageMode() override { return mode_; }
  WidgetBase* GetFocusWidget() override { return focus_widget_; }
  const PageOrientationEntry* GetOrientationEntries(int32_t* count) override;
  bool SetSceneOrder(int32_t order) override;
  bool SetSceneBackgroundOrder(int32_t order) override;
  bool HasSceneObject() override { return scene_ != nullptr; }
  bool HasSceneBackground() override { return scene_bg_ != nullptr; }
  uint32_t SceneListCount() override { return static_cast<uint32_t>(background_.size()); }
  void AppendSceneWidget(WidgetBase* widget) override;
  uint8_t IsEntryEnabled(int32_t id) override;
  void CreateSceneBackground() override;
  void RemovePendingWidget(WidgetBase* widget) override { RemoveBackgroundWidget(widget); }
  void SetFocusWidget(WidgetBase* widget) override;
  int32_t AttachToScreen(int32_t priority) override;
  int32_t AnimateCamera(float duration_ms) override;
  void RenderScene(uint8_t skip) override { (void)RenderMainPass(skip); }
  void RenderSceneBackground(uint8_t skip) override { (void)RenderBackgroundPass(skip); }

  // Slots.
  int32_t OnPad(WidgetEvent* event) override;
  int32_t OnCategory2000(WidgetEvent* event) override;
  void Destroy() override;
  void OnAdjustFrame() override;  // the edit frame follows the focus widget

  // 0 drawn; -1 when the pass was only flushed.
  [[nodiscard]] int32_t RenderMainPass(uint8_t skip);
  [[nodiscard]] int32_t RenderBackgroundPass(uint8_t skip);

  // The camera widget (or none); answers the previous one.
  Camera* SetCamera(Camera* camera);
  Camera* camera() const { return camera_; }
  void SetMode(int32_t mode);
  void RemoveBackgroundWidget(WidgetBase* widget);
  // The walk's record for a background widget (nothing for another one).
  void StoreDeferredOrder(WidgetBase* widget, const CameraOrder& order);

  ScreenView* screen_view() const { return screen_view_; }
  uint8_t camera_clip() const { return camera_clip_; }
  void set_camera_clip(uint8_t on) { camera_clip_ = on; }
  RenderState* scene() const { return scene_; }
  RenderState* scene_bg() const { return scene_bg_; }
  int32_t mode() const { return mode_; }
  int32_t priority() const { return priority_; }
  uint32_t page_id() const { return page_id_; }
  void set_page_id(uint32_t id) { page_id_ = id; }
  // The hash of the name of the plugin that opened the page (0: none).
  uint32_t owner_id() const { return owner_id_; }
  void set_owner_id(uint32_t id) { owner_id_ = id; }
  void set_paused(uint8_t on) { paused_ = on; }
  void set_skip_when_faded(uint8_t on) { skip_when_faded_ = on; }
  void SetEntries(std::vector<PageOrientationEntry> entries) { entries_ = std::move(entries); }
  const std::list<BackgroundWidget>& background_widgets() const { return background_; }
  WidgetBase* frame_plane() const { return frame_plane_; }
  WidgetBase* handle_plane() const { return handle_plane_; }
  // Called as callback(new focus or none, previous focus, 0).
  void set_focus_callback(PageFocusCallback callback) { focus_callback_ = callback; }

 private:
  // Draws into pass only when the page may draw; otherwise flushes it.
  bool MayDraw(uint8_t skip);
  static void Flush(RenderState* pass);
  // Destroys the records the pass still holds and marks it dead.
  static void GiveUp(RenderState** pass);
  RenderState* CreatePass(const char* name, int32_t bytes, uint32_t order);
  const PageOrientationEntry* FindEntry(int32_t id) const;
  void RaiseRenderCallback(int32_t id);
  void ForgetFocusWidget();
  void DestroyEditPlanes();
  void CreateEditPlanes();
  void SaveSettings(WidgetBase* widget);
  void RestoreSettings(WidgetBase* widget);
  void HideFrame();

  ScreenView* screen_view_ = nullptr;
  Camera* camera_ = nullptr;
  int32_t priority_ = -1;
  uint32_t page_id_ = 0;
  uint32_t owner_id_ = 0;
  std::vector<PageOrientationEntry> entries_;
  uint8_t paused_ = 0;
  uint8_t skip_when_faded_ = 0;
  uint8_t camera_clip_ = 1;
  std::list<BackgroundWidget> background_;
  RenderState* scene_ = nullptr;
  RenderState* scene_bg_ = nullptr;
  int32_t mode_ = -1;
  WidgetBase* focus_widget_ = nullptr;
  WidgetBase* frame_plane_ = nullptr;
  WidgetBase* handle_plane_ = nullptr;
  FocusSettings saved_focus_;
  uint8_t edit_settings_[3] = {1, 1, 1};
  float saved_show_ratio_ = 1.0f;
  PageFocusCallback focus_callback_ = nullptr;
};

// The page's class: never made from resources.
extern const WidgetClassDescription kPageClass;

}  // namespace qel::widget
