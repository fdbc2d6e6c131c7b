#include "framework/widget/base/draw_obj_hooks.h"

namespace qel::widget {
namespace {

DrawObjHookTable g_hooks;

}  // namespace

void DrawObjHooks::Install(const DrawObjHookTable& table) { g_hooks = table; }

void DrawObjHooks::Release(DrawObj* object) {
  if (g_hooks.release != nullptr && object != nullptr) g_hooks.release(object);
}

void DrawObjHooks::StepRedraw(DrawObj* object, const Matrix4& world) {
  if (g_hooks.step_redraw != nullptr && object != nullptr) g_hooks.step_redraw(object, world);
}

void DrawObjHooks::BeginSuppressRedraw() {
  if (g_hooks.begin_suppress_redraw != nullptr) g_hooks.begin_suppress_redraw();
}

void DrawObjHooks::EndSuppressRedraw() {
  if (g_hooks.end_suppress_redraw != nullptr) g_hooks.end_suppress_redraw();
}

void DrawObjHooks::SetRedrawCount(int32_t count) {
  if (g_hooks.set_redraw_count != nullptr) g_hooks.set_redraw_count(count);
}

}  // namespace qel::widget
