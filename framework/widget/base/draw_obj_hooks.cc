/*
 * Sends each draw-object operation to a replacement function from one process-wide table or, where
 * that entry is null, to DrawObj itself. The table is looked up again on each call, so an Install
 * takes effect from the next call on. The operations that take an object return before the lookup
 * when it is null, so a replacement function is not handed a null object.
 */
#include "framework/widget/base/draw_obj_hooks.h"

#include "framework/drawobj/base/draw_obj.h"

namespace qel::widget {
namespace {

// Starts with null functions, so calls reach DrawObj until a table is installed.
DrawObjHookTable g_hooks;

}  // namespace

void DrawObjHooks::Install(const DrawObjHookTable& table) { g_hooks = table; }

void DrawObjHooks::Release(DrawObj* object) {
  if (object == nullptr) return;
  if (g_hooks.release != nullptr) {
    g_hooks.release(object);
  } else {
    object->ReleaseResources();
  }
}

void DrawObjHooks::StepRedraw(DrawObj* object, const Matrix4& world) {
  if (object == nullptr) return;
  if (g_hooks.step_redraw != nullptr) {
    g_hooks.step_redraw(object, world);
  } else {
    object->StepRedraw(&world);
  }
}

void DrawObjHooks::BeginSuppressRedraw() {
  if (g_hooks.begin_suppress_redraw != nullptr) {
    g_hooks.begin_suppress_redraw();
  } else {
    DrawObj::BeginSuppressRedraw();
  }
}

void DrawObjHooks::EndSuppressRedraw() {
  if (g_hooks.end_suppress_redraw != nullptr) {
    g_hooks.end_suppress_redraw();
  } else {
    DrawObj::EndSuppressRedraw();
  }
}

void DrawObjHooks::SetRedrawCount(int32_t count) {
  if (g_hooks.set_redraw_count != nullptr) {
    g_hooks.set_redraw_count(count);
  } else {
    DrawObj::SetRedrawCount(count);
  }
}

bool DrawObjHooks::IsBusy(const DrawObj* object) {
  if (object == nullptr) return false;
  if (g_hooks.is_busy != nullptr) return g_hooks.is_busy(object);
  return object->IsBusy();
}

}  // namespace qel::widget
