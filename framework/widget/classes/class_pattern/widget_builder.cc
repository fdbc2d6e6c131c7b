/*
 * Turns CXML elements into widgets. BuildWidgetTree walks the elements depth first and calls
 * BuildWidget for each, which creates the widget by its class name and then applies attributes,
 * layout, style and sounds in that order. The attribute record supplies the ids by which the style
 * and the sound table are looked up in the registries. LoadDocumentRecords fills such a registry,
 * so it has to run before the widgets that refer to its records are built.
 */
#include "framework/widget/classes/class_pattern/widget_builder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/resource/cxml/cxml_attribute.h"
#include "framework/resource/cxml/cxml_document.h"
#include "framework/resource/cxml/cxml_format.h"
#include "framework/resource/cxml/cxml_result.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/widget_class_result.h"
#include "framework/widget/records/layout_hint.h"
#include "framework/widget/records/resource_record_registry.h"
#include "framework/widget/records/sound_table_resource.h"
#include "framework/widget/records/style_widget.h"
#include "framework/widget/records/widget_base_resource.h"
#include "framework/widget/widget_result.h"
#include "platform/kernel/tov_kernel.h"

namespace qel::widget {
namespace {

// The widget's second auxiliary object holds the attribute record it was
// made with.
constexpr int kAttributeRecordSlot = 1;

// Deletes the record together with itself. The widget's auxiliary slot owns the holder, so a
// pointer from GetAttributeRecord is good only until that slot is emptied or refilled.
class AttributeRecordHolder final : public WidgetOwnedObject {
 public:
  explicit AttributeRecordHolder(WidgetBaseResource* record) : record_(record) {}
  ~AttributeRecordHolder() override { delete record_; }
  WidgetBaseResource* record() const { return record_; }

 private:
  WidgetBaseResource* record_;
};

// A null text matches no prefix; the prefix itself must not be null.
bool StartsWith(const char* text, const char* prefix) {
  return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Asks the registries in their given order and takes the first record that passes fits. That check
// has to vouch for the type, because the static_cast to Record is unchecked. A record that fails
// it does not end the search, and id 0 stands for no record at all.
template <class Record>
Record* FindRecord(const char* type_name, uint32_t id, const WidgetRecordSources& sources,
                   bool (*fits)(ResourceBase*)) {
  if (id == 0) return nullptr;
  for (const ResourceRecordRegistry* registry : sources.registries) {
    if (registry == nullptr) continue;
    ResourceBase* record = registry->Find(type_name, ResourceId("", id));
    if (record != nullptr && fits(record)) return static_cast<Record*>(record);
  }
  return nullptr;
}

// A registry's "style_" records are style records by their type's prefix;
// its "handler" records are sound tables only when their type name is the
// sound table's own string.
bool IsStyleRecord(ResourceBase* record) {
  return StartsWith(record->GetTypeName(), kStyleTypePrefix);
}
// Compares addresses, not text, so an equal type name stored elsewhere does not pass.
bool IsSoundTable(ResourceBase* record) {
  return record->GetTypeName() == kSoundTableResourceTypeName;
}

void DestroyWidget(WidgetBase* widget) {
  if (widget == nullptr) return;
  widget->Destroy();
  // Destroyed, it leaves its parent at once and its memory goes with the
  // deletion countdown that the environment runs; unlinked it goes now.
  if (widget->parent_ == nullptr) delete widget;
}

}  // namespace

// Ownership of the record passes in here. Its parameter list exists only while the element is read
// and applied: it is built just before ApplyElement and released after Apply.
void KeepAttributeRecord(WidgetBase* widget, WidgetBaseResource* record,
                         const CxmlElement& element, RecordPlugin* plugin) {
  if (record == nullptr) return;
  if (widget == nullptr) {
    delete record;
    return;
  }
  (void)record->SetPlugin(plugin);
  (void)record->BindWidget(widget);
  GlobalPtr<AttributeRecordHolder> made = MakeGlobal<AttributeRecordHolder>(record);
  if (made == nullptr) {
    delete record;
    return;
  }
  std::unique_ptr<WidgetOwnedObject> holder = made.Take();
  // The assignment destroys a holder already in the slot, and its record with it.
  widget->aux_objects_[kAttributeRecordSlot] = std::move(holder);
  (void)record->BuildParamList(kParamListRebuild);
  (void)record->ApplyElement(element);
  (void)record->Apply();
  (void)record->ReleaseParamList(kParamListRebuild);
}

// The cast is unchecked, so this slot must hold nothing but an AttributeRecordHolder. Answers null
// for a null widget or an empty slot.
WidgetBaseResource* GetAttributeRecord(WidgetBase* widget) {
  if (widget == nullptr) return nullptr;
  auto* holder = static_cast<AttributeRecordHolder*>(widget->aux_objects_[kAttributeRecordSlot].get());
  return holder != nullptr ? holder->record() : nullptr;
}

// Tries the id attribute as a string, then as an integer, then as a hash. The last two give a
// ResourceId with an empty text and only the number. A missing attribute, or one that reads in
// none of these forms, gives a default ResourceId.
ResourceId ReadElementId(const CxmlElement& element) {
  CxmlAttribute attribute;
  if (element.FindAttribute("id", &attribute) != kCxmlOk) return ResourceId();
  const char* text = nullptr;
  if (attribute.GetIdString(&text) == kCxmlOk && text != nullptr) return ResourceId(text);
  uint32_t id = 0;
  if (attribute.GetIdInt(&id) == kCxmlOk || attribute.GetHash(&id) == kCxmlOk) {
    return ResourceId("", id);
  }
  return ResourceId();
}

// Looks at direct children only. The first one whose name has the layout prefix wins and later
// ones are ignored; an empty element means there is none.
CxmlElement FindLayoutElement(const CxmlElement& element) {
  // The child count is bounded, so that a sibling cycle ends the search.
  const int32_t count = element.GetChildCount();
  CxmlElement child = element.GetFirstChild();
  for (int32_t i = 0; i < count && !child.IsEmpty(); ++i, child = child.GetNextSibling()) {
    if (StartsWith(child.GetName(), kLayoutElementPrefix)) return child;
  }
  return CxmlElement();
}

// An element without a layout child, or a class that has no layout factory, counts as success and
// leaves the widget as it is. The hint is temporary: it is bound to the widget just long enough to
// be applied, and unbound before the unique_ptr deletes it.
int32_t ApplyLayoutElement(WidgetBase* widget, const WidgetClassRecord& record,
                           const CxmlElement& element, RecordPlugin* plugin) {
  const CxmlElement layout = FindLayoutElement(element);
  if (layout.IsEmpty() || record.createLayout == nullptr) return kWidgetOk;
  std::unique_ptr<LayoutHint> hint(static_cast<LayoutHint*>(record.createLayout()));
  if (hint == nullptr) {
    tovKernelPrintf("[ERROR]BuildWidget: no layout record for \"%s\"\n", record.typeName);
    return kWidgetClassNoMemory;
  }
  (void)hint->SetPlugin(plugin);
  (void)hint->ClearNested(layout.GetChildCount());
  // Tested before the hint is bound, so a failure here has not yet changed the widget.
  if (hint->BuildParamList(kParamListRebuild) < 0 || !hint->HasCompleteParams()) {
    // A widget without its layout would stand at the origin with no size.
    tovKernelPrintf("[ERROR]BuildWidget: no room for the layout of \"%s\"\n", record.typeName);
    return kWidgetClassNoMemory;
  }
  (void)hint->BindWidget(widget);
  (void)hint->ApplyElement(layout);
  (void)hint->CopyPoints(widget);
  (void)hint->Apply();
  (void)hint->BindWidget(nullptr);
  (void)hint->ReleaseParamList(kParamListRebuild);
  return kWidgetOk;
}

// The record type is the style prefix joined to the element's name, so a "check_box" element looks
// for a "style_check_box" record with the given id.
StyleWidget* FindStyleRecord(const char* element_name, uint32_t style_id,
                             const WidgetRecordSources& sources) {
  if (element_name == nullptr) return nullptr;
  const std::string type = std::string(kStyleTypePrefix) + element_name;
  return FindRecord<StyleWidget>(type.c_str(), style_id, sources, &IsStyleRecord);
}

SoundTableResource* FindSoundTable(uint32_t sound_id, const WidgetRecordSources& sources) {
  return FindRecord<SoundTableResource>(kSoundTableResourceTypeName, sound_id, sources,
                                        &IsSoundTable);
}

// Answers kWidgetRefused, with nothing created, when the element has no name or its name has no
// class that can make widgets. Once the widget exists, a failure destroys it again. *out is set
// only at the very end, so a caller does not receive a half-built widget.
int32_t BuildWidget(const CxmlElement& element, WidgetBase* parent,
                    const WidgetRecordSources& sources, WidgetBase** out) {
  if (out != nullptr) *out = nullptr;
  const char* name = element.GetName();
  if (name == nullptr) return kWidgetRefused;
  const WidgetClassMap& map = GetWidgetClassMap();
  const auto it = map.find(String(name));
  if (it == map.end() || it->second.createWidget == nullptr) return kWidgetRefused;
  const WidgetClassRecord& record = it->second;

  WidgetBase* widget = record.createWidget(parent);
  if (widget == nullptr) {
    tovKernelPrintf("[ERROR]BuildWidget: no widget for \"%s\"\n", name);
    return kWidgetClassNoMemory;
  }
  // Id 0 means the element gave none, and the widget keeps the id it was created with.
  if (const ResourceId id = ReadElementId(element); id.id != 0) widget->id_ = id;
  auto* attributes = record.createAttributes != nullptr
                         ? static_cast<WidgetBaseResource*>(record.createAttributes())
                         : nullptr;
  if (attributes == nullptr) {
    tovKernelPrintf("[ERROR]BuildWidget: no attribute record for \"%s\"\n", name);
    DestroyWidget(widget);
    return kWidgetClassNoMemory;
  }
  KeepAttributeRecord(widget, attributes, element, sources.plugin);
  if (ApplyLayoutElement(widget, record, element, sources.plugin) != kWidgetOk) {
    DestroyWidget(widget);
    return kWidgetClassNoMemory;
  }
  // The style and sound ids are read from the attribute record, so the element's attributes must
  // have been applied before these look-ups. Finding no record is not an error: the widget simply
  // goes without.
  if (StyleWidget* style = FindStyleRecord(name, attributes->style_.id, sources)) {
    (void)style->AddTarget(widget);
    (void)style->ApplyToWidget(widget);
  }
  if (SoundTableResource* sounds = FindSoundTable(attributes->sound_.id, sources)) {
    (void)sounds->AddTarget(widget);
    (void)sounds->Apply();
  }
  if (out != nullptr) *out = widget;
  return kWidgetOk;
}

namespace {

// Makes a sound table for the sound table's own type name, or a style record for the style prefix
// followed by a known class: "style_check_box" is cut to "check_box" and looked up in the class
// map. Other names give null, which the caller skips.
ResourceBase* MakeDocumentRecord(const char* name) {
  if (name == nullptr) return nullptr;
  if (std::strcmp(name, kSoundTableResourceTypeName) == 0) {
    GlobalPtr<SoundTableResource> made = MakeGlobal<SoundTableResource>();
    return made ? made.Detach() : nullptr;
  }
  if (!StartsWith(name, kStyleTypePrefix)) return nullptr;
  const WidgetClassMap& map = GetWidgetClassMap();
  const auto it = map.find(String(name + std::strlen(kStyleTypePrefix)));
  if (it == map.end() || it->second.createStyle == nullptr) return nullptr;
  return it->second.createStyle();
}

}  // namespace

// Reads the direct children of root and answers how many records it registered. Nothing is applied
// to a widget yet; BuildWidget does that when it finds a record by its id.
int32_t LoadDocumentRecords(const CxmlElement& root, RecordPlugin* plugin,
                            ResourceRecordRegistry* registry) {
  if (registry == nullptr) return 0;
  int32_t loaded = 0;
  const int32_t count = root.GetChildCount();
  CxmlElement element = root.GetFirstChild();
  for (int32_t i = 0; i < count && !element.IsEmpty(); ++i, element = element.GetNextSibling()) {
    ResourceBase* record = MakeDocumentRecord(element.GetName());
    if (record == nullptr) continue;
    record->id_ = ReadElementId(element);
    (void)record->SetPlugin(plugin);
    (void)record->BuildParamList(kParamListRebuild);
    (void)record->ApplyElement(element);
    (void)record->ReleaseParamList(kParamListRebuild);
    registry->Register(element.GetName(), record->id_, record);
    ++loaded;
  }
  return loaded;
}

// Builds the descendants of the element, not the element itself. The built callback runs before
// the widget's children are made, so it cannot count on them. When memory runs out the walk stops,
// and the widgets already built stay under their parents.
int32_t BuildWidgetTree(const CxmlElement& element, WidgetBase* parent,
                        const WidgetRecordSources& sources, WidgetBuiltFunction built,
                        void* context) {
  if (element.IsEmpty()) return kWidgetOk;
  // Depth first in document order, on a list of its own: a document from
  // outside may nest deeper than the stack would take. A damaged document
  // whose links lead back to an element already seen would never end, so
  // no more elements are visited than its tree section holds.
  const uint32_t limit = element.GetDocument()->SectionSize(kCxmlSectionTree) / kCxmlElementSize;
  uint32_t visited = 0;
  struct Pending {
    CxmlElement element;
    WidgetBase* parent;
  };
  std::vector<Pending> pending;
  // Children A, B, C are appended and then reversed to C, B, A, so A is taken first. Its own
  // children go on top of B, which therefore waits until A's subtree is done.
  const auto push_children = [&pending, &visited, limit](const CxmlElement& of,
                                                         WidgetBase* under) {
    // Marks where the new children begin, so that the reversal leaves older pending elements in
    // place.
    const size_t first = pending.size();
    for (CxmlElement child = of.GetFirstChild(); !child.IsEmpty() && visited < limit;
         child = child.GetNextSibling()) {
      pending.push_back({child, under});
      // Counted on entry to the list, not on removal, so the limit also bounds how long the list
      // can grow.
      ++visited;
    }
    // Last child on top of the list comes out last.
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
  };
  push_children(element, parent);
  while (!pending.empty()) {
    // A copy, because pop_back destroys the original.
    const Pending next = pending.back();
    pending.pop_back();
    WidgetBase* widget = nullptr;
    const int32_t result = BuildWidget(next.element, next.parent, sources, &widget);
    if (result == kWidgetClassNoMemory) return result;
    // A refused element drops out with its whole subtree, since its children are not pushed; its
    // siblings go on.
    if (widget == nullptr) continue;
    if (built != nullptr) built(widget, next.element, context);
    push_children(next.element, widget);
  }
  return kWidgetOk;
}

}  // namespace qel::widget
