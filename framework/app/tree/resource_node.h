// ResourceNode: one element of a page or template tree resolved once into
// what its widgets need (class, id, style and sound records, its own
// parameter record, layout entries, children), so that the tree can be
// instantiated any number of times without reading the document again.
// A plugin resolves its "fast_open" templates at creation and keeps them in
// its template cache.
//
// A "template_ref" element resolves into the nodes of the template it
// names. A reference to a template that is already being resolved further
// up, or nesting deeper than kMaxTemplateDepth, is refused with
// kNodeNotFound and a log line, so that a document whose templates refer to
// each other cannot recurse without end.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/app/tree/template_open_param.h"
#include "framework/app/tree/widget_resource_link.h"
#include "framework/resource/cxml/cxml_element.h"
#include "framework/resource/resource_id.h"
#include "framework/widget/records/class_tables.h"
#include "framework/widget/records/layout_hint.h"
#include "framework/widget/records/widget_base_resource.h"

namespace qel::widget {
class StyleWidget;
}  // namespace qel::widget

namespace qel::app {

class Plugin;
struct ResourceNodeList;

#define RESOURCE_NODE_RESULTS(X)                                                        \
  X(kNodeOk, 0x0)                                                                       \
  X(kNodeNotResolved, 0x80AF0001)                                                       \
  X(kNodeNoMemory, 0x80AF0022)                                                          \
  X(kNodeNoPlugin, 0x80AF008F)                                                          \
  /* element, class, record or template not found; also a refused template reference */ \
  X(kNodeNotFound, 0x80AF0601)                                                          \
  /* a record was not found and there is no common-resource plugin */                   \
  X(kNodeNoCommon, -1)
#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
RESOURCE_NODE_RESULTS(X)
#undef X
const char* ResourceNodeResultName(int32_t code);

// Template references nest at most this deep.
inline constexpr int32_t kMaxTemplateDepth = 16;

class ResourceNode {
 public:
  ResourceNode() = default;
  ~ResourceNode() { FreeTree(); }
  ResourceNode(const ResourceNode&) = delete;
  ResourceNode& operator=(const ResourceNode&) = delete;

  // Resolves the element: 0, or a code with the node reset. A child whose
  // resolution fails ends the child list there; the node still resolves.
  [[nodiscard]] int32_t Build(Plugin* plugin, const CxmlElement& element);
  // Makes the node's widget (and its subtree) under `parent`.
  [[nodiscard]] int32_t Instantiate(Plugin* plugin, widget::WidgetBase* parent,
                                    const TemplateOpenParam& param);
  void FreeTree();

  bool resolved() const { return resolved_ != 0; }
  const CxmlElement& element() const { return element_; }
  const CxmlElement& layout_element() const { return layout_element_; }
  const ResourceId& id() const { return id_; }
  const ResourceId& style() const { return style_; }
  const widget::WidgetClassRecord& class_record() const { return class_record_; }
  widget::StyleWidget* style_record() const { return style_record_; }
  widget::ResourceBase* sound_record() const { return sound_record_; }
  const widget::LayoutHint* layout_hint() const { return layout_hint_.get(); }
  const std::vector<LayoutListEntry>& layouts() const { return layouts_; }
  const std::vector<std::unique_ptr<ResourceNode>>& children() const { return children_; }
  const ResourceNodeList* expansion() const { return expansion_.get(); }

 private:
  int32_t Resolve(Plugin* plugin, const CxmlElement& element);

  uint8_t resolved_ = 0;
  CxmlElement element_;
  CxmlElement layout_element_;
  ResourceId id_;
  ResourceId style_;
  widget::WidgetClassRecord class_record_;
  widget::StyleWidget* style_record_ = nullptr;   // the registry's
  widget::ResourceBase* sound_record_ = nullptr;  // the registry's
  std::unique_ptr<widget::WidgetBaseResource> element_record_;
  std::unique_ptr<widget::LayoutHint> layout_hint_;  // made at the first instantiation
  std::vector<LayoutListEntry> layouts_;
  std::vector<std::unique_ptr<ResourceNode>> children_;
  std::unique_ptr<ResourceNodeList> expansion_;
};

struct ResourceNodeList {
  uint8_t resolved = 0;
  std::vector<std::unique_ptr<ResourceNode>> nodes;

  // Frees the nodes and clears the resolved flag.
  void FreeChildren() {
    nodes.clear();
    resolved = 0;
  }
};

// The nodes of the template of that id, from the plugin's "templatetable"
// or else the common-resource plugin's.
[[nodiscard]] int32_t BuildTemplateNodes(ResourceNodeList* list, Plugin* plugin,
                                         const ResourceId& template_id);
// The nodes of a "template_ref" element's template, in a new list.
[[nodiscard]] int32_t ExpandTemplateRef(Plugin* plugin, const CxmlElement& element,
                                        std::unique_ptr<ResourceNodeList>* out);
// Instantiates every node in order; the first failure ends it.
[[nodiscard]] int32_t InstantiateNodes(const ResourceNodeList& list, Plugin* plugin,
                                       widget::WidgetBase* parent, const TemplateOpenParam& param);

// A `ResourceId` of the name and its hash (id 0 and the empty name for
// null).
ResourceId MakeResourceId(const char* name);
widget::WidgetBase* FindChildByName(widget::WidgetBase* widget, const char* name, int32_t mode);
// Registers an "on" callback of the function and argument with the handler.
[[nodiscard]] int32_t AddFunctionCallback(widget::EventHandler* handler, int32_t callback_id,
                                          widget::EventFunction function, uintptr_t argument);

}  // namespace qel::app
