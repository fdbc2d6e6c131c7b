// Plugin: the tables its container's document is read into at creation:
// the "fast_open" templates resolved into the template cache, and the
// records of "styletable" and "soundindextable" registered for lookup by
// type and id.
#include <cstring>
#include <memory>

#include "framework/app/plugin/plugin.h"
#include "framework/widget/records/class_tables.h"
#include "framework/widget/records/resource_base.h"

namespace qel::app {
namespace {

// Record element names are a six-character prefix ("style_", "sound_")
// and the class's type name.
constexpr size_t kRecordPrefixLength = 6;

}  // namespace

void Plugin::PrebuildFastOpenTemplates() {
  if (container_ == nullptr) return;
  const CxmlElement table = container_->GetTable(kTableTemplate);
  if (table.IsEmpty()) return;
  const int32_t count = table.GetChildCount();
  CxmlElement item = table.GetFirstChild();
  for (int32_t i = 0; i < count && !item.IsEmpty(); ++i, item = item.GetNextSibling()) {
    int32_t fast_open = 0;
    uint32_t id = 0;
    if (item.GetIntAttribute("fast_open", &fast_open) < 0 || fast_open == 0) continue;
    if (item.GetIdIntAttribute("id", &id) < 0) continue;
    if (template_cache_.count(id) != 0) continue;
    auto list = std::unique_ptr<ResourceNodeList>(new (std::nothrow) ResourceNodeList());
    if (list == nullptr) continue;
    if (BuildTemplateNodes(list.get(), this, ResourceId("", id)) == kNodeOk) {
      template_cache_[id] = std::move(list);
    }
  }
}

void Plugin::FreeTemplateCache() {
  for (auto& [id, list] : template_cache_) {
    if (list != nullptr) list->FreeChildren();
  }
  template_cache_.clear();
}

void Plugin::LoadRecords(int32_t table_index, bool sound) {
  if (container_ == nullptr) return;
  const CxmlElement table = container_->GetTable(table_index);
  if (table.IsEmpty()) return;
  const widget::WidgetClassMap& classes = widget::GetWidgetClassMap();
  widget::ResourceRecordRegistry& registry = sound ? sound_records_ : style_records_;
  const int32_t count = table.GetChildCount();
  CxmlElement element = table.GetFirstChild();
  for (int32_t i = 0; i < count && !element.IsEmpty(); ++i, element = element.GetNextSibling()) {
    const char* name = element.GetName();
    if (name == nullptr || std::strlen(name) <= kRecordPrefixLength) continue;
    const auto it = classes.find(String(name + kRecordPrefixLength));
    if (it == classes.end()) continue;
    const widget::CreateRecordFunction create =
        sound ? it->second.createSound : it->second.createStyle;
    if (create == nullptr) continue;
    std::unique_ptr<widget::ResourceBase> record(create());
    if (record == nullptr) continue;
    uint32_t id = 0;
    if (element.GetIdIntAttribute("id", &id) < 0) id = 0;
    ResourceId key("", id);
    if (sound) GetIdName(&key.name, id, true);
    record->id_ = key;
    (void)record->SetPlugin(this);
    (void)record->BuildParamList(widget::kParamListRebuild);
    (void)record->ApplyElement(element);
    (void)record->ReleaseParamList(widget::kParamListRebuild);
    registry.Register(name, key, record.release());
  }
}

void Plugin::LoadStyleRecords() { LoadRecords(kTableStyle, false); }

void Plugin::LoadSoundRecords() { LoadRecords(kTableSoundIndex, true); }

}  // namespace qel::app
