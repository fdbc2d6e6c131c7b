// PageInterface: what the widget core reads and asks of a page, the widget
// at the root of a screen's tree. The widget classes' Page implements it;
// the core finds a widget's page as its screen when the screen is a "page".
#pragma once

#include <cstdint>

#include "framework/widget/base/widget_base.h"

namespace qel::widget {

inline constexpr char kPageTypeName[] = "page";

// One orientation entry of a page: an orientation id, a word and an enable
// word (non-zero: the page has a layout for that orientation).
struct PageOrientationEntry {
  int32_t id = 0;
  uint32_t word = 0;
  uint32_t enable = 0;
};

class PageInterface : public WidgetBase {
 public:
  explicit PageInterface(WidgetBase* parent = nullptr, int32_t creation_flags = -1)
      : WidgetBase(parent, creation_flags) {}

  // The "page" type-name pointer that type identity compares.
  static const char* StaticTypeName() { return kPageTypeName; }
  uint8_t IsKindOf(const char* type_id) override {
    return type_id == kPageTypeName ? 1 : WidgetBase::IsKindOf(type_id);
  }
  const char* GetTypeName() override { return kPageTypeName; }
  // A page is the screen of its own tree wherever it is linked (under a
  // layer's root widget, or loose).
  int32_t SetScreen(WidgetBase* screen) override { return WidgetBase::SetScreen(this); }

  // The priority the page was attached with.
  virtual int32_t GetLayer() = 0;
  // The page's camera, or none until one is installed.
  virtual CameraInterface* GetCamera() = 0;
  virtual ScreenView* GetScreenView() = 0;
  // 0 to 3; in modes 2 and 3 overlay planes are shown and widgets with the
  // page-override flag are hit-testable for every touch.
  virtual int32_t GetPageMode() = 0;
  // Meaningful while the page mode is non-zero.
  virtual WidgetBase* GetFocusWidget() = 0;
  virtual const PageOrientationEntry* GetOrientationEntries(int32_t* count) = 0;
  // The order numbers of the page's scene and background scene objects; a
  // page without such an object answers false and ignores the number.
  virtual bool SetSceneOrder(int32_t order) = 0;
  virtual bool SetSceneBackgroundOrder(int32_t order) = 0;
  virtual bool HasSceneObject() = 0;
  virtual bool HasSceneBackground() = 0;
  // The scene list of widgets drawn in the page's 3-D scene.
  virtual uint32_t SceneListCount() = 0;
  virtual void AppendSceneWidget(WidgetBase* widget) = 0;

  // 1 when the page has no orientation entries or none with that id;
  // otherwise whether that entry is enabled.
  virtual uint8_t IsEntryEnabled(int32_t orientation_id) = 0;
  // Creates the scene background when the page has none yet.
  virtual void CreateSceneBackground() = 0;
  // Removes the widget's scene-list entry (nothing when unlisted); an empty
  // list releases the scene background.
  virtual void RemovePendingWidget(WidgetBase* widget) = 0;
  // Makes the widget (or none) the focus widget of the page.
  virtual void SetFocusWidget(WidgetBase* widget) = 0;
  // (Re)registers the page with the environment at the clamped priority;
  // 0 or -1.
  virtual int32_t AttachToScreen(int32_t priority) = 0;
  // 0; -1 without a camera.
  virtual int32_t AnimateCamera(float duration_ms) = 0;
  virtual void RenderScene(uint8_t hidden) = 0;
  virtual void RenderSceneBackground(uint8_t hidden) = 0;
};

}  // namespace qel::widget
