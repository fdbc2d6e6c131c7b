// Plane ("plane"): the textured-rectangle widget. It owns one plane draw
// object, the entry of slot id 0, and keeps it in step with the widget:
// on the axes whose adjust mode is 0 or 1 the draw object takes the
// widget's size at offset 0; on the axes whose adjust mode is 2 or 3 the
// widget takes the size of the draw object's content. Box, and through it
// Dialog, derive from it.
//
// A plane goes to state 3 (preparing) whenever it is given a texture, and
// reads as ready (0) once none of its draw objects is busy, so that it
// becomes ready in the frame after its texture has loaded.
#pragma once

#include <cstdint>

#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/widget_class.h"

namespace qel {
class DrawObj;
}  // namespace qel

namespace qel::widget {

inline constexpr char kPlaneTypeName[] = "plane";
// Blend mode 1, depth compare 4.
inline constexpr uint32_t kPlaneRenderState = 0x41;

class Plane : public WidgetClass<Plane, WidgetBase> {
 public:
  Plane(WidgetBase* parent, int32_t creation_flags);
  ~Plane() override;

  static const char* StaticTypeName() { return kPlaneTypeName; }
  static const WidgetClassDescription& Description();

  int32_t GetState() override;                                    // 27
  void ResizeDrawObjs() override { SyncDrawObj(); }               // 39
  void UpdateDrawObjs() override;                                 // 40
  void OnAdjustFrame() override { AdjustToContent(); }            // 56
  // Whatever the slot id, the new object becomes the plane's own when an
  // entry held the slot and was replaced; the replaced object is answered.
  SharedRef<DrawObj> SetDrawObj(const SharedRef<DrawObj>& ref, uint8_t slot_id) override;  // 58
  // The texture of the slot's draw object (taken with a reference of its
  // own); the plane goes to state 3 first. 0x80AF4101 without a draw object
  // under the slot id.
  int32_t SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) override;  // 60
  int32_t GetDrawObjSurface(RefPtr<Surface>* out, uint8_t slot_id,
                            uint8_t index) override;  // 62

  // The draw object takes the widget's size and a zero offset on the axes
  // whose adjust mode is 0 or 1; other axes and the fourth component keep
  // the draw object's own values.
  void SyncDrawObj();
  // On the axes whose adjust mode is 2 or 3 the widget takes twice the
  // larger distance of the draw object's content corners from its origin;
  // nothing when every adjust mode is 0 or the size stays the same.
  void AdjustToContent();

  // The plane's own draw object (also held by an entry), or none when it
  // could not be made.
  DrawObj* draw_obj() const { return draw_obj_; }

 private:
  DrawObj* draw_obj_ = nullptr;  // held by its entry
};

}  // namespace qel::widget
