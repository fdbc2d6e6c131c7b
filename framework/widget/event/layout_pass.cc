#include "framework/widget/event/layout_pass.h"

#include "framework/widget/base/draw_obj_hooks.h"
#include "framework/widget/event/function_holders.h"

namespace qel::widget {
namespace {

uint32_t g_layout_pass = 0;

}  // namespace

void LayoutPassFlag::Clear() { g_layout_pass = 0; }
void LayoutPassFlag::Set() { g_layout_pass = 1; }
uint8_t LayoutPassFlag::IsSet() { return g_layout_pass != 0 ? 1 : 0; }

void RunLayouterFunction(SimpleFunctionCallback* holder) {
  if (holder == nullptr) return;
  LayoutPassFlag::Set();
  (void)holder->Invoke(1);
  LayoutPassFlag::Clear();
}

void RunLayouterObject(LayouterObject* object) {
  if (object == nullptr) return;
  DrawObjHooks::BeginSuppressRedraw();
  (void)object->Invoke();
  DrawObjHooks::EndSuppressRedraw();
}

}  // namespace qel::widget
