// What the widget core asks of the draw objects it holds: release one,
// step its redraw countdown with the widget's world matrix, whether it is
// busy, and bracket a layout run so that what it moves is redrawn once.
//
// Each call goes to the draw object's own operation (DrawObj's
// ReleaseResources, StepRedraw, IsBusy, the redraw suppression and count)
// unless a table installed in its place has a function for it; tests
// install recording functions. Installed and read on the main-loop thread.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {
class DrawObj;
}  // namespace qel

namespace qel::widget {

// One of a widget's draw objects, in ascending slot-id order.
//   flags bit 0     counts for HasBusyDrawObj
//   flags bit 1     the draw object takes the widget's size
//   flags bits 3-10 slot id
//   flags bits 11-14 pending-texture mask, one bit per texture index
struct DrawObjEntry {
  SharedRef<DrawObj> ref;
  uint32_t flags = 0;

  DrawObj* drawObj() const { return ref.Get(); }
  uint8_t SlotId() const { return static_cast<uint8_t>((flags >> 3) & 0xFF); }
};

struct DrawObjHookTable {
  void (*release)(DrawObj* object) = nullptr;
  void (*step_redraw)(DrawObj* object, const Matrix4& world) = nullptr;
  void (*begin_suppress_redraw)() = nullptr;
  void (*end_suppress_redraw)() = nullptr;
  void (*set_redraw_count)(int32_t count) = nullptr;
  bool (*is_busy)(const DrawObj* object) = nullptr;
};

class DrawObjHooks {
 public:
  // Replaces the whole table; a null function (and so a default table)
  // leaves that call to the draw object.
  static void Install(const DrawObjHookTable& table);

  static void Release(DrawObj* object);
  static void StepRedraw(DrawObj* object, const Matrix4& world);
  static void BeginSuppressRedraw();
  static void EndSuppressRedraw();
  static void SetRedrawCount(int32_t count);
  // False for no object.
  static bool IsBusy(const DrawObj* object);
};

}  // namespace qel::widget
