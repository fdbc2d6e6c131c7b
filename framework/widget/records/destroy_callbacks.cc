#include "framework/widget/records/destroy_callbacks.h"

namespace qel::widget {
namespace {

int32_t FindCallback(const WidgetBase* widget, DestroyCallbackFunction function, uintptr_t word) {
  const Array<DestroyCallback>& callbacks = widget->destroy_callbacks_;
  for (int32_t i = 0; i < callbacks.Count(); ++i) {
    if (callbacks[i].function == function && callbacks[i].word == word) return i;
  }
  return -1;
}

}  // namespace

void AppendDestroyCallback(WidgetBase* widget, DestroyCallbackFunction function, uintptr_t word) {
  if (widget == nullptr) return;
  Array<DestroyCallback>& callbacks = widget->destroy_callbacks_;
  if (callbacks.Capacity() == 0) (void)callbacks.Reserve(1);
  (void)callbacks.PushBack(DestroyCallback{function, word});
}

void EraseDestroyCallback(WidgetBase* widget, DestroyCallbackFunction function, uintptr_t word) {
  if (widget == nullptr) return;
  const int32_t index = FindCallback(widget, function, word);
  if (index >= 0) (void)widget->destroy_callbacks_.EraseRange(index, index + 1);
}

bool HasDestroyCallback(const WidgetBase* widget, DestroyCallbackFunction function,
                        uintptr_t word) {
  return widget != nullptr && FindCallback(widget, function, word) >= 0;
}

}  // namespace qel::widget
