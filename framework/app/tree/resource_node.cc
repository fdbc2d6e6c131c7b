#include "framework/app/tree/resource_node.h"

#include <cstring>

#include "framework/app/plugin/plugin.h"
#include "framework/app/tree/record_names.h"
#include "framework/app/tree/template_expansion.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/widget_builder.h"
#include "framework/widget/event/event_callback.h"
#include "framework/widget/records/layout_hint.h"
#include "framework/widget/records/sound_table_resource.h"
#include "platform/kernel/tov_kernel.h"
#include "framework/widget/records/style_widget.h"
#include "framework/widget/records/widget_base_resource.h"
#include "platform/kernel/tov_kernel.h"

namespace qel::app {
namespace {

constexpr uint32_t kElementParamMode = 1;

// A style or sound record of the element's type: kNodeNotFound when
// neither plugin has it, kNodeNoCommon when there is no common plugin to
// ask.
int32_t LookupRecord(Plugin* plugin, bool sound, const char* element_name, const ResourceId& key,
                     widget::ResourceBase** out) {
  char record_type[kRecordTypeSize];
  MakeRecordType(sound ? kSoundRecordPrefix : kStyleRecordPrefix, element_name, record_type);
  *out = plugin->FindRecord(sound, record_type, key);
  if (*out != nullptr) return kNodeOk;
  if (!plugin->IsCommonResource() && Plugin::Common() == nullptr) return kNodeNoCommon;
  return kNodeNotFound;
}

}  // namespace

const char* ResourceNodeResultName(int32_t code) {
  switch (code) {
#define X(name, value)              \
  case static_cast<int32_t>(value): \
    return #name;
    RESOURCE_NODE_RESULTS(X)
#undef X
  }
  return "unknown";
}

void ResourceNode::FreeTree() {
  resolved_ = 0;
  element_ = CxmlElement();
  layout_element_ = CxmlElement();
  id_ = ResourceId();
  style_ = ResourceId();
  class_record_ = widget::WidgetClassRecord();
  style_record_ = nullptr;
  sound_record_ = nullptr;
  element_record_.reset();
  layout_hint_.reset();
  layouts_.clear();
  children_.clear();
  expansion_.reset();
}

int32_t ResourceNode::Build(Plugin* plugin, const CxmlElement& element) {
  FreeTree();
  const int32_t rc = Resolve(plugin, element);
  if (rc < 0) FreeTree();
  return rc;
}

int32_t ResourceNode::Resolve(Plugin* plugin, const CxmlElement& element) {
  const char* name = element.IsEmpty() ? nullptr : element.GetName();
  if (name == nullptr) return kNodeNotFound;
  if (HasPrefix(name, kLayoutPrefix)) return kNodeOk;
  if (std::strncmp(name, kTemplateRefName, sizeof(kTemplateRefName) - 1) == 0) {
    const int32_t rc = ExpandTemplateRef(plugin, element, &expansion_);
    if (rc < 0) return rc;
    resolved_ = 1;
    return kNodeOk;
  }
  element_ = element;
  id_ = widget::ReadElementId(element);
  if (id_.id != 0 && id_.name.IsEmpty()) plugin->GetIdName(&id_.name, id_.id, true);
  const widget::WidgetClassMap& classes = widget::GetWidgetClassMap();
  const auto it = classes.find(String(name));
  if (it == classes.end()) return kNodeNotFound;
  class_record_ = it->second;

  // The style: the element's "style", else the default style of its type.
  // Without a "style" a missing default leaves the widget unstyled, as
  // building from the element does.
  uint32_t style_id = 0;
  const bool named_style =
      element.GetIdIntRefAttribute("style", &style_id, nullptr) >= 0 && style_id != 0;
  char record_type[kRecordTypeSize];
  MakeRecordType(kStyleRecordPrefix, name, record_type);
  style_ = named_style ? ResourceId("", style_id) : DefaultStyleKey(record_type);
  if (named_style) plugin->GetIdName(&style_.name, style_.id, true);
  widget::ResourceBase* style = nullptr;
  const int32_t style_rc = LookupRecord(plugin, false, name, style_, &style);
  if (style_rc < 0 && named_style) return style_rc;
  style_record_ = static_cast<widget::StyleWidget*>(style);

  if (class_record_.createAttributes == nullptr) return kNodeNotFound;
  element_record_.reset(static_cast<widget::WidgetBaseResource*>(class_record_.createAttributes()));
  if (element_record_ == nullptr) return kNodeNotFound;
  element_record_->id_ = id_;
  (void)element_record_->SetPlugin(plugin);
  element_record_->style_ = style_;
  (void)element_record_->BuildParamList(kElementParamMode);
  (void)element_record_->ApplyElement(element);
  (void)element_record_->ReleaseParamList(kElementParamMode);

  ResourceId sound = element_record_->sound_;
  if (sound.id == 0 && style_record_ != nullptr) sound = style_record_->sound_;
  if (sound.id != 0) {
    const int32_t rc = LookupRecord(plugin, true, name, sound, &sound_record_);
    if (rc < 0) return rc;
  }

  const int32_t count = element.GetChildCount();
  CxmlElement child = element.GetFirstChild();
  for (int32_t i = 0; i < count && !child.IsEmpty(); ++i, child = child.GetNextSibling()) {
    if (HasPrefix(child.GetName(), kLayoutPrefix)) {
      if (layout_element_.IsEmpty()) layout_element_ = child;
      layouts_.push_back({ResourceId(), child, 0});
      layouts_.back().id.id = widget::ReadElementId(child).id;
      continue;
    }
    auto node = std::unique_ptr<ResourceNode>(new (std::nothrow) ResourceNode());
    if (node == nullptr) return kNodeNoMemory;
    if (node->Build(plugin, child) < 0) break;
    children_.push_back(std::move(node));
  }
  resolved_ = 1;
  return kNodeOk;
}

int32_t ResourceNode::Instantiate(Plugin* plugin, widget::WidgetBase* parent,
                                  const TemplateOpenParam& param) {
  if (resolved_ == 0) return kNodeNotResolved;
  if (expansion_ != nullptr) return InstantiateNodes(*expansion_, plugin, parent, param);
  if (plugin == nullptr || parent == nullptr) return kNodeNoPlugin;
  if (class_record_.createWidget == nullptr) return kNodeNoMemory;
  widget::WidgetBase* widget = class_record_.createWidget(parent);
  if (widget == nullptr) return kNodeNoMemory;
  widget->id_ = id_;
  if (style_record_ != nullptr) {
    (void)style_record_->AddTarget(widget);
    (void)style_record_->ApplyToWidget(widget);
  }
  // The records are shared by every instance: each is pointed at the new
  // widget for its application and let go again. Binding would reset them.
  if (!layout_element_.IsEmpty() && class_record_.createLayout != nullptr) {
    if (layout_hint_ == nullptr) {
      layout_hint_.reset(static_cast<widget::LayoutHint*>(class_record_.createLayout()));
      bool made = layout_hint_ != nullptr;
      if (made) {
        layout_hint_->widget_ = widget;
        (void)layout_hint_->ReadFromWidget();
        (void)layout_hint_->SetPlugin(plugin);
        (void)layout_hint_->ClearNested(layout_element_.GetChildCount());
        made = layout_hint_->BuildParamList(kElementParamMode) >= 0 &&
               layout_hint_->HasCompleteParams();
      }
      if (!made) {
        // A widget without its layout would stand at the origin with no
        // size, and a record kept without its values would place every
        // later instance so: neither stays.
        tovKernelPrintf("[ERROR]ResourceNode::Instantiate: no room for the layout of \"%s\"\n",
                        widget->GetTypeName());
        layout_hint_.reset();
        widget->Destroy();
        return kNodeNoMemory;
      }
      (void)layout_hint_->ApplyElement(layout_element_);
      (void)layout_hint_->Apply();
      (void)layout_hint_->ReleaseParamList(kElementParamMode);
      layout_hint_->widget_ = nullptr;
    } else {
      layout_hint_->widget_ = widget;
      (void)layout_hint_->Apply();
      layout_hint_->widget_ = nullptr;
    }
  }
  plugin->RegisterInitCallback(id_, widget, param.initCallbacks);
  for (const auto& child : children_) {
    if (child->Instantiate(plugin, widget, TemplateOpenParam{param.initCallbacks, nullptr}) < 0) {
      break;
    }
  }
  if (element_record_ != nullptr) {
    element_record_->widget_ = widget;
    (void)element_record_->Apply();
    element_record_->widget_ = nullptr;
  }
  // Sound registries hold only sound-table records.
  if (sound_record_ != nullptr) {
    auto* sounds = static_cast<widget::SoundTableResource*>(sound_record_);
    (void)sounds->AddTarget(widget);
    (void)sounds->Apply();
  }
  if (param.before != nullptr) (void)widget->QueueMoveBefore(param.before);
  return kNodeOk;
}

int32_t BuildTemplateNodes(ResourceNodeList* list, Plugin* plugin, const ResourceId& template_id) {
  list->FreeChildren();
  if (plugin == nullptr) return kNodeNoPlugin;
  CxmlElement item = plugin->FindTemplate(template_id.id);
  if (item.IsEmpty() && !plugin->IsCommonResource()) {
    Plugin* common = Plugin::Common();
    if (common != nullptr && common != plugin) item = common->FindTemplate(template_id.id);
  }
  if (item.IsEmpty()) return kNodeNotFound;
  const TemplateExpansion expansion(template_id.id);
  if (!expansion.Entered()) return kNodeNotFound;
  const int32_t count = item.GetChildCount();
  CxmlElement child = item.GetFirstChild();
  for (int32_t i = 0; i < count && !child.IsEmpty(); ++i, child = child.GetNextSibling()) {
    auto node = std::unique_ptr<ResourceNode>(new (std::nothrow) ResourceNode());
    if (node == nullptr) {
      list->FreeChildren();
      return kNodeNoMemory;
    }
    const int32_t rc = node->Build(plugin, child);
    if (rc < 0) {
      list->FreeChildren();
      return rc;
    }
    list->nodes.push_back(std::move(node));
  }
  list->resolved = 1;
  return kNodeOk;
}

int32_t ExpandTemplateRef(Plugin* plugin, const CxmlElement& element,
                          std::unique_ptr<ResourceNodeList>* out) {
  uint32_t template_id = 0;
  const int32_t rc = element.GetIdIntRefAttribute("template", &template_id, nullptr);
  if (rc < 0) return rc;
  auto list = std::unique_ptr<ResourceNodeList>(new (std::nothrow) ResourceNodeList());
  if (list == nullptr) return kNodeNoMemory;
  const int32_t built = BuildTemplateNodes(list.get(), plugin, ResourceId("", template_id));
  if (built < 0) return built;
  *out = std::move(list);
  return kNodeOk;
}

int32_t InstantiateNodes(const ResourceNodeList& list, Plugin* plugin, widget::WidgetBase* parent,
                         const TemplateOpenParam& param) {
  if (list.resolved == 0) return kNodeNotResolved;
  if (plugin == nullptr || parent == nullptr) return kNodeNoPlugin;
  for (const auto& node : list.nodes) {
    const int32_t rc = node->Instantiate(plugin, parent, param);
    if (rc < 0) return rc;
  }
  return kNodeOk;
}

ResourceId MakeResourceId(const char* name) {
  if (name == nullptr) return ResourceId();
  return ResourceId(name);
}

widget::WidgetBase* FindChildByName(widget::WidgetBase* widget, const char* name, int32_t mode) {
  if (widget == nullptr) return nullptr;
  return widget->FindChild(MakeResourceId(name), mode);
}

int32_t AddFunctionCallback(widget::EventHandler* handler, int32_t callback_id,
                            widget::EventFunction function, uintptr_t argument) {
  if (handler == nullptr) return -1;
  GlobalPtr<widget::EventFunctionCallback> made =
      MakeGlobal<widget::EventFunctionCallback>(function, argument, widget::kCallbackOwned);
  if (made == nullptr) return kNodeNoMemory;
  widget::EventFunctionCallback* callback = made.Detach();
  return handler->AddCallback(callback_id, callback, 1);
}

}  // namespace qel::app
