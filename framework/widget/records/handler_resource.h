// HandlerResource ("handler"): binds a widget's event callback ids to named
// functions of the plugin and installs its layouter function. A handler
// record serves one widget; the callbacks it registered stay on the widget
// after it is unbound. Widget classes append bindings of their own after
// the three every widget has.
#pragma once

#include <cstdint>
#include <list>

#include "framework/widget/records/resource_base.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

inline constexpr char kHandlerResourceTypeName[] = "handler";

struct HandlerBinding {
  const char* name = nullptr;      // attribute name; not owned
  uint32_t callbackId = 0;
  const char* function = nullptr;  // function name inside the loaded document
};

class HandlerResource : public ResourceBase {
 public:
  // Binds "on_init" (0x80001), "on_prepare" (0x80003), "on_ready" (0x80004).
  HandlerResource();
  ~HandlerResource() override;

  const char* GetTypeName() const override;
  // 0; -1 without a widget or a plugin.
  [[nodiscard]] int32_t Apply() override;
  // 0 with a widget and a plugin, else -1.
  [[nodiscard]] int32_t IsBound() override;
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;

  [[nodiscard]] int32_t BindWidget(WidgetBase* widget);
  static void OnWidgetDestroyed(WidgetBase* widget, uintptr_t record);
  // Registers the plugin's callback of that name under the id (beside what
  // is registered there): 0; -1 for a null name, or without widget or
  // plugin.
  [[nodiscard]] int32_t AddBinding(uint32_t callback_id, const char* function_name);
  void AppendBinding(const char* name, uint32_t callback_id);

  WidgetBase* widget_ = nullptr;  // not owned
  const char* layouter_ = nullptr;
  std::list<HandlerBinding> bindings_;
};

}  // namespace qel::widget
