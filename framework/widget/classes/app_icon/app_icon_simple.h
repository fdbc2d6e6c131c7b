// AppIconSimple ("app_icon_simple"): an application's icon. An icon plane
// (slot id 0) shows the icon texture through a mask (its texture 1), and a
// highlight plane (slot id 2) over it brightens while the icon is held and
// flashes on a tap.
//
// The mask "_common_texture_icon_mask64" and the highlight
// "_common_texture_icon_highlight" come from the system resource and are
// shared by all icons: fetched when an icon asks for one that is not held
// yet, and let go when the last icon goes. Without them the icon is drawn
// without mask and the highlight plane stays invisible.
//
// Appearance modes: 0 masked with highlight, 2 without mask or highlight,
// 3 masked without highlight (the attribute's 1 is applied as 0). With
// taps enabled the icon takes touches and its tap recognizer, raises
// 0x10000001 on a tap and animates the highlight's alpha: 0.95 while held,
// 0.5 when let go, 1.0 then 0.5 on a tap, 0.75 on a cancelled tap.
#pragma once

#include <cstdint>

#include "framework/graphics/surface/surface.h"
#include "framework/runtime/memory/ref_counted.h"
#include "framework/widget/classes/class_pattern/widget_class.h"

namespace qel {
class PlaneObj;
}  // namespace qel

namespace qel::widget {

inline constexpr char kAppIconSimpleTypeName[] = "app_icon_simple";
inline constexpr char kIconMaskTextureName[] = "_common_texture_icon_mask64";
inline constexpr char kIconHighlightTextureName[] = "_common_texture_icon_highlight";
inline constexpr int32_t kAppIconCallbackTap = 0x10000001;

enum AppIconPart : uint8_t {
  kAppIconPartIcon = 0,
  kAppIconPartHighlight = 2,
};

class AppIconSimple : public WidgetClass<AppIconSimple, WidgetBase> {
 public:
  AppIconSimple(WidgetBase* parent, int32_t creation_flags);
  ~AppIconSimple() override;

  static const char* StaticTypeName() { return kAppIconSimpleTypeName; }
  static const WidgetClassDescription& Description();

  int32_t OnGesture(WidgetEvent* event) override;  // 10
  // States 1 and 3 read as 0 once no draw object is busy.
  int32_t GetState() override;                     // 27
  // Icon and highlight follow the widget's size on fixed axes.
  void ResizeDrawObjs() override;                  // 39
  void UpdateDrawObjs() override;                  // 40
  void OnTouchCaptureChanged(int32_t panel, int32_t pointer, uint8_t notify) override;  // 45
  void OnAdjustFrame() override;                   // 56
  // Keeps the texture and sets it at that index of the icon plane; the
  // icon prepares until it is loaded. The slot id is not used.
  int32_t SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) override;  // 60
  // The kept texture, whatever the slot id and index.
  int32_t GetDrawObjSurface(RefPtr<Surface>* out, uint8_t slot_id,
                            uint8_t index) override;  // 62

  void SetEnableTap(bool on);
  void SetAppearance(int32_t mode);
  bool tap_enabled() const { return tap_enabled_ != 0; }

  PlaneObj* icon_plane() const { return icon_plane_; }
  PlaneObj* highlight_plane() const { return highlight_plane_; }

  // The number of live icons and whether the shared textures are held.
  static int32_t LiveIconCount();
  static bool HoldsSharedTextures();

 private:
  void AnimateHighlight(float alpha, float duration_ms, uint32_t curve, uint32_t mode);

  PlaneObj* icon_plane_ = nullptr;       // held by its entry
  PlaneObj* highlight_plane_ = nullptr;  // held by its entry
  RefPtr<Surface> texture_;
  uint8_t tap_enabled_ = 0;
};

}  // namespace qel::widget
