// Plugin: widget trees from resource elements. Each element names a widget
// class; its widget gets a style record, its layout records, its own
// resource record read from the element's attributes, a sound record and
// its "on_init" callback, and then its children are built under it.
// Templates are element trees under "templatetable", opened from the
// template cache, the container or the common-resource plugin. Main thread
// only.
#include <cstring>
#include <memory>

#include "framework/app/plugin/plugin.h"
#include "framework/app/tree/record_names.h"
#include "framework/app/tree/template_expansion.h"
#include "framework/app/tree/widget_resource_link.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/widget_builder.h"
#include "framework/widget/event/event_callback.h"
#include "framework/widget/records/class_tables.h"
#include "framework/widget/widget_result.h"
#include "framework/widget/records/resource_record_registry.h"
#include "framework/widget/records/sound_table_resource.h"
#include "framework/widget/records/style_widget.h"
#include "framework/widget/records/widget_base_resource.h"
#include "platform/kernel/tov_kernel.h"

namespace qel::app {
namespace {

// The "on_init" callback id.
constexpr int32_t kOnInitCallback = 0x80001;
// Parameter lists of records read from elements are built in mode 1.
constexpr uint32_t kElementParamMode = 1;

const widget::WidgetClassRecord* FindClass(const char* type_name) {
  if (type_name == nullptr) return nullptr;
  const widget::WidgetClassMap& map = widget::GetWidgetClassMap();
  const auto it = map.find(String(type_name));
  return it != map.end() ? &it->second : nullptr;
}

// The widgets' children go straight under them.
widget::WidgetBase* ChildContainer(widget::WidgetBase* widget) { return widget; }

}  // namespace

void Plugin::GetIdName(String* name, uint32_t id, bool ask_common) const {
  if ((flags_ & kPluginDevelopmentNames) != 0 && container_ != nullptr) {
    String text;
    if (ResolveResourceReference(container_.get(), id, 0, &text) >= 0) *name = text;
  }
  if (!ask_common) return;
  Plugin* common = Plugin::Common();
  if (common != nullptr && common != this) common->GetIdName(name, id, false);
}

widget::ResourceBase* Plugin::FindRecord(bool sound, const char* record_type,
                                         const ResourceId& key) {
  widget::ResourceBase* record = (sound ? sound_records_ : style_records_).Find(record_type, key);
  if (record != nullptr || IsCommonResource()) return record;
  Plugin* common = Plugin::Common();
  if (common == nullptr || common == this) return nullptr;
  return (sound ? common->sound_records_ : common->style_records_).Find(record_type, key);
}

widget::WidgetBase* Plugin::CreateStyledWidget(widget::WidgetBase* parent, const char* type_name,
                                               const ResourceId& widget_id, const char* record_type,
                                               const ResourceId& style_id) {
  if (parent == nullptr) return nullptr;
  const ResourceId key = style_id.id != 0 ? style_id : DefaultStyleKey(record_type);
  widget::ResourceBase* found = FindRecord(false, record_type, key);
  if (found == nullptr && style_id.id != 0) return nullptr;
  auto* style = static_cast<widget::StyleWidget*>(found);
  const widget::WidgetClassRecord* record = FindClass(type_name);
  if (record == nullptr || record->createWidget == nullptr) return nullptr;
  widget::WidgetBase* widget = record->createWidget(parent);
  if (widget == nullptr) return nullptr;
  widget->id_ = widget_id;
  if (style != nullptr) {
    (void)style->AddTarget(widget);
    (void)style->ApplyToWidget(widget);
  }
  GlobalPtr<WidgetResourceLink> link = MakeGlobal<WidgetResourceLink>(this, key);
  if (link == nullptr) {
    widget->Destroy();
    return nullptr;
  }
  WidgetResourceLink* kept = link.Get();
  WidgetResourceLink::Attach(widget, link.Take());
  if (record->createAttributes != nullptr) {
    std::unique_ptr<widget::WidgetBaseResource> own(
        static_cast<widget::WidgetBaseResource*>(record->createAttributes()));
    if (own == nullptr) {
      // Without its attribute record none of the element's values (a
      // text's string, say) would reach the widget.
      tovKernelPrintf("[ERROR]Plugin::BuildWidget: no room for the attributes of \"%s\"\n",
                      type_name);
      widget->Destroy();
      return nullptr;
    }
    own->id_ = widget_id;
    (void)own->SetPlugin(this);
    (void)own->BindWidget(widget);
    own->style_ = key;
    kept->record = std::move(own);
  }
  if (style != nullptr) kept->sound_key = style->sound_;
  return widget;
}

widget::WidgetBase* Plugin::FindStyle(widget::WidgetBase* parent, const char* type_name,
                                      const ResourceId& widget_id, const ResourceId& style_id) {
  char record_type[kRecordTypeSize];
  MakeRecordType(kStyleRecordPrefix, type_name, record_type);
  return CreateStyledWidget(parent, type_name, widget_id, record_type, style_id);
}

bool Plugin::ApplyLayoutRecords(const CxmlElement& element, widget::WidgetBase* widget,
                                WidgetResourceLink* link) {
  if (widget == nullptr) return true;
  CxmlElement layout;
  const int32_t count = element.GetChildCount();
  CxmlElement child = element.GetFirstChild();
  for (int32_t i = 0; i < count && !child.IsEmpty(); ++i, child = child.GetNextSibling()) {
    if (!HasPrefix(child.GetName(), kLayoutPrefix)) continue;
    if (layout.IsEmpty()) layout = child;
    const ResourceId id = widget::ReadElementId(child);
    if (link != nullptr && id.id != 0) link->layouts.push_back({ResourceId("", id.id), child, 0});
  }
  if (layout.IsEmpty()) return true;
  // The first "layout_" child is read into a layout record of the class,
  // applied and let go, by the same steps as every page builder's.
  const widget::WidgetClassRecord* record = FindClass(widget->GetTypeName());
  return record == nullptr ||
         widget::ApplyLayoutElement(widget, *record, element, this) == widget::kWidgetOk;
}

void Plugin::ApplySoundRecord(const CxmlElement&, widget::WidgetBase* widget,
                              const ResourceId& sound_key) {
  if (widget == nullptr || sound_key.id == 0) return;
  char record_type[kRecordTypeSize];
  MakeRecordType(kSoundRecordPrefix, widget->GetTypeName(), record_type);
  widget::ResourceBase* record = FindRecord(true, record_type, sound_key);
  // The sound registries hold only records of the classes' sound-table
  // creators.
  if (record == nullptr) return;
  auto* sounds = static_cast<widget::SoundTableResource*>(record);
  (void)sounds->AddTarget(widget);
  (void)sounds->Apply();
}

void Plugin::RegisterInitCallback(const ResourceId& widget_id, widget::WidgetBase* widget,
                                  const InitCallbackEntry* init_callbacks) {
  if (widget == nullptr) return;
  widget::EventFunction function = nullptr;
  uintptr_t user_word = 0;
  bool listed = false;
  if (init_callbacks != nullptr && init_callbacks[0].widgetId.id != 0) {
    for (const InitCallbackEntry* entry = init_callbacks; entry->widgetId.id != 0; ++entry) {
      if (entry->widgetId.id != widget_id.id) continue;
      function = entry->function;
      user_word = entry->userWord;
      listed = true;
      break;
    }
  }
  if (!listed) function = reinterpret_cast<widget::EventFunction>(FindHandlerById(widget_id));
  GlobalPtr<widget::EventFunctionCallback> made =
      MakeGlobal<widget::EventFunctionCallback>(function, user_word, widget::kCallbackOwned);
  if (made == nullptr) return;
  widget::EventFunctionCallback* callback = made.Detach();
  (void)widget->AddCallback(kOnInitCallback, callback, 0);
}

void Plugin::BuildWidget(const CxmlElement& element, widget::WidgetBase* parent, bool from_template,
                         const InitCallbackEntry* init_callbacks, widget::WidgetBase* before) {
  const char* name = element.IsEmpty() ? nullptr : element.GetName();
  if (name == nullptr || parent == nullptr || HasPrefix(name, kLayoutPrefix)) return;
  if (std::strncmp(name, kTemplateRefName, sizeof(kTemplateRefName) - 1) == 0) {
    uint32_t template_id = 0;
    if (element.GetIdIntRefAttribute("template", &template_id, nullptr) < 0) return;
    TemplateOpenParam param;
    param.initCallbacks = init_callbacks;
    (void)TemplateOpen(parent, ResourceId("", template_id), param);
    return;
  }
  ResourceId style_id;
  if (element.GetIdIntRefAttribute("style", &style_id.id, nullptr) < 0) style_id.id = 0;
  ResourceId widget_id = widget::ReadElementId(element);
  if (style_id.id != 0) GetIdName(&style_id.name, style_id.id, true);
  if (widget_id.id != 0 && widget_id.name.IsEmpty()) GetIdName(&widget_id.name, widget_id.id, true);
  widget::WidgetBase* widget = FindStyle(parent, name, widget_id, style_id);
  if (widget == nullptr) return;
  WidgetResourceLink* link = WidgetResourceLink::Of(widget);
  if (link != nullptr) {
    link->from_template = from_template;
    link->element = element;
    if (!ApplyLayoutRecords(element, widget, link)) {
      // Without room for its layout the widget would stand at the origin
      // with no size: it is not built (the line said why).
      widget->Destroy();
      return;
    }
  }
  RegisterInitCallback(widget_id, widget, init_callbacks);
  const int32_t count = element.GetChildCount();
  CxmlElement child = element.GetFirstChild();
  for (int32_t i = 0; i < count && !child.IsEmpty(); ++i, child = child.GetNextSibling()) {
    BuildWidget(child, ChildContainer(widget), from_template, init_callbacks, nullptr);
  }
  // A child may have been built on a widget that a callback destroyed.
  link = WidgetResourceLink::Of(widget);
  if (link != nullptr && link->record != nullptr) {
    widget::WidgetBaseResource* own = link->record.get();
    if (own->BuildParamList(kElementParamMode) < 0 || !own->HasCompleteParams()) {
      // Without room for its list the element's values (a text's string,
      // say) would not reach the widget: it is not built.
      tovKernelPrintf("[ERROR]Plugin::BuildWidget: no room for the values of \"%s\"\n", name);
      (void)own->ReleaseParamList(kElementParamMode);
      widget->Destroy();
      return;
    }
    (void)own->ApplyElement(element);
    (void)own->Apply();
    (void)own->ReleaseParamList(kElementParamMode);
    if (own->sound_.id != 0) {
      link->sound_key = own->sound_;
      GetIdName(&link->sound_key.name, link->sound_key.id, true);
    }
  }
  if (link != nullptr) ApplySoundRecord(element, widget, link->sound_key);
  if (before != nullptr) (void)widget->QueueMoveBefore(before);
}

CxmlElement Plugin::FindTemplate(uint32_t template_id) const {
  if (container_ == nullptr) return CxmlElement();
  const CxmlElement table = container_->GetTable(kTableTemplate);
  if (table.IsEmpty()) return CxmlElement();
  return table.FindChildById("template", "id", template_id);
}

int32_t Plugin::TemplateOpen(widget::WidgetBase* parent, const ResourceId& template_id,
                             const TemplateOpenParam& param) {
  if (const auto it = template_cache_.find(template_id.id);
      it != template_cache_.end() && it->second != nullptr) {
    return InstantiateNodes(*it->second, this, parent, param);
  }
  const CxmlElement item = FindTemplate(template_id.id);
  if (!item.IsEmpty()) {
    const TemplateExpansion expansion(template_id.id);
    if (!expansion.Entered()) return 0;
    const int32_t count = item.GetChildCount();
    CxmlElement child = item.GetFirstChild();
    for (int32_t i = 0; i < count && !child.IsEmpty(); ++i, child = child.GetNextSibling()) {
      BuildWidget(child, parent, true, param.initCallbacks, param.before);
    }
    return 0;
  }
  if (IsCommonResource()) return -1;
  Plugin* common = Plugin::Common();
  if (common == nullptr || common == this) return -1;
  return common->TemplateOpen(parent, template_id, param);
}

}  // namespace qel::app
