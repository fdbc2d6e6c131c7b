#include "framework/widget/records/handler_resource.h"

#include "framework/widget/base/widget_base.h"
#include "framework/widget/event/event_callback.h"
#include "framework/widget/event/function_holders.h"
#include "framework/widget/records/destroy_callbacks.h"
#include "framework/widget/records/record_plugin.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

HandlerResource::HandlerResource() {
  AppendBinding("on_init", 0x80001);
  AppendBinding("on_prepare", 0x80003);
  AppendBinding("on_ready", 0x80004);
}

HandlerResource::~HandlerResource() {
  EraseDestroyCallback(widget_, &HandlerResource::OnWidgetDestroyed,
                       reinterpret_cast<uintptr_t>(this));
}

const char* HandlerResource::GetTypeName() const { return kHandlerResourceTypeName; }

void HandlerResource::AppendBinding(const char* name, uint32_t callback_id) {
  bindings_.push_back(HandlerBinding{name, callback_id, nullptr});
}

int32_t HandlerResource::IsBound() {
  return widget_ != nullptr && plugin_ != nullptr ? kWidgetOk : kWidgetRefused;
}

int32_t HandlerResource::BuildParamList(uint32_t flags) {
  if (!BuildBaseParamList(flags)) return kWidgetOk;
  params_->Add("layouter", &layouter_, kParamText);
  for (HandlerBinding& binding : bindings_) params_->Add(binding.name, &binding.function, kParamText);
  return kWidgetOk;
}

int32_t HandlerResource::Apply() {
  if (widget_ == nullptr || plugin_ == nullptr) return kWidgetRefused;
  if (layouter_ != nullptr) {
    GlobalPtr<SimpleFunctionCallback> holder = MakeGlobal<SimpleFunctionCallback>(
        plugin_->FindHandlerFunction(layouter_), reinterpret_cast<uintptr_t>(widget_));
    if (holder == nullptr) return kWidgetNoMemory;
    holder->state[0] |= kLayoutPending;
    holder->state[1] = 1;
    holder->stateFlags &= static_cast<uint8_t>(~0x3u);
    widget_->layouter_function_ = holder.Take();
    widget_->ClearWalkClean(kWalkUpdateClean);
  }
  for (const HandlerBinding& binding : bindings_) {
    (void)AddBinding(binding.callbackId, binding.function);
  }
  return kWidgetOk;
}

int32_t HandlerResource::AddBinding(uint32_t callback_id, const char* function_name) {
  if (function_name == nullptr || widget_ == nullptr || plugin_ == nullptr) return kWidgetRefused;
  GlobalPtr<EventFunctionCallback> callback =
      MakeGlobal<EventFunctionCallback>(plugin_->ResolveCallback(function_name), 0, kCallbackOwned);
  if (callback == nullptr) return kWidgetNoMemory;
  (void)widget_->AddCallback(static_cast<int32_t>(callback_id), callback.Detach(), 0);
  return kWidgetOk;
}

int32_t HandlerResource::BindWidget(WidgetBase* widget) {
  if (widget == widget_) return kWidgetOk;
  EraseDestroyCallback(widget_, &HandlerResource::OnWidgetDestroyed,
                       reinterpret_cast<uintptr_t>(this));
  widget_ = widget;
  AppendDestroyCallback(widget, &HandlerResource::OnWidgetDestroyed,
                        reinterpret_cast<uintptr_t>(this));
  return kWidgetOk;
}

void HandlerResource::OnWidgetDestroyed(WidgetBase* widget, uintptr_t record) {
  // The widget is walking its destroy callbacks: its array is left alone.
  reinterpret_cast<HandlerResource*>(record)->widget_ = nullptr;
}

}  // namespace qel::widget
