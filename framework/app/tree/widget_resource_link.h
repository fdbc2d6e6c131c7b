// WidgetResourceLink: what ties a widget to the resource it was built from.
// The widget owns it (in its first auxiliary slot; a new link replaces the
// old one), and the link owns the widget's own resource record.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/resource/cxml/cxml_element.h"
#include "framework/resource/resource_id.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/records/widget_base_resource.h"

namespace qel::app {

class Plugin;

// A "layout_" child with an "id": that id, the element and a zero word.
struct LayoutListEntry {
  ResourceId id;
  CxmlElement element;
  uint32_t word = 0;
};

class WidgetResourceLink final : public widget::WidgetOwnedObject {
 public:
  WidgetResourceLink(Plugin* plugin, const ResourceId& style_key);
  ~WidgetResourceLink() override;
  WidgetResourceLink(const WidgetResourceLink&) = delete;
  WidgetResourceLink& operator=(const WidgetResourceLink&) = delete;

  // The link of a widget, or none.
  static WidgetResourceLink* Of(const widget::WidgetBase* widget);
  // Hands the link to the widget, which deletes the link it had.
  static void Attach(widget::WidgetBase* widget, std::unique_ptr<WidgetResourceLink> link);

  Plugin* plugin = nullptr;
  std::unique_ptr<widget::WidgetBaseResource> record;
  CxmlElement element;
  std::vector<LayoutListEntry> layouts;
  ResourceId style_key;
  ResourceId sound_key;
  // Set for a widget a template made.
  bool from_template = false;
};

}  // namespace qel::app
