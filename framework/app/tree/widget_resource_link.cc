#include "framework/app/tree/widget_resource_link.h"

#include "framework/widget/records/widget_base_resource.h"

namespace qel::app {
namespace {

constexpr int kLinkSlot = 0;

}  // namespace

WidgetResourceLink::WidgetResourceLink(Plugin* owner, const ResourceId& style)
    : plugin(owner), style_key(style) {}

WidgetResourceLink::~WidgetResourceLink() {
  // The record lets go of its widget before it goes.
  if (record != nullptr) (void)record->BindWidget(nullptr);
}

WidgetResourceLink* WidgetResourceLink::Of(const widget::WidgetBase* widget) {
  if (widget == nullptr) return nullptr;
  // Only links are kept in this slot.
  return static_cast<WidgetResourceLink*>(widget->aux_objects_[kLinkSlot].get());
}

void WidgetResourceLink::Attach(widget::WidgetBase* widget,
                                std::unique_ptr<WidgetResourceLink> link) {
  widget->aux_objects_[kLinkSlot] = std::move(link);
}

}  // namespace qel::app
