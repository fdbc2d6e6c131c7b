// Making widgets from the elements of a resource document through the
// class map, with their records. A page builder uses these steps for each
// widget element of a page description:
//
// 1. The element's name is looked up in the class map; a name the map does
//    not hold is no widget (BuildWidget answers kWidgetRefused and makes
//    nothing).
// 2. CreateWidget (parent); the widget takes the element's "id" as its
//    id. CreateAttributeRecord. The attribute record
//    gets the plugin, is bound to the widget and kept with it for the
//    widget's life; it is applied once: BuildParamList, ApplyElement (the
//    widget's element), Apply, ReleaseParamList.
// 3. The first child element whose name begins with "layout_": a layout
//    record from the class's CreateLayoutRecord, its per-orientation lists
//    sized for that element's children, its list built, bound to the
//    widget, set from that element, the widget's own per-orientation
//    values copied in, applied, unbound, its list released, and deleted.
// 4. The style: the record registered as "style_" + the element's name whose id
//    is the attribute record's "style", looked up in each record registry
//    in turn; found, the widget becomes its target and it is applied.
// 5. The sound table of the attribute record's "sound" id, looked up in the
//    same way among the "handler"-typed records that are sound tables.
//
// A creator that makes nothing fails the build with kWidgetClassNoMemory
// (0x80AF0022); whatever was made for that element is destroyed. A value
// of the element that cannot be read leaves only its own key at the
// record's default. Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/resource/cxml/cxml_element.h"
#include "framework/resource/resource_id.h"
#include "framework/widget/records/class_tables.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

class RecordPlugin;
class ResourceRecordRegistry;
class StyleWidget;
class SoundTableResource;
class WidgetBaseResource;

inline constexpr char kLayoutElementPrefix[] = "layout_";
inline constexpr char kStyleTypePrefix[] = "style_";

// Where the records of a build come from: the plugin that resolves
// textures, texts, sounds and functions (may be none), and the registries
// searched for styles and sound tables, first to last (a page's own, then
// the system's; either may be none).
struct WidgetRecordSources {
  RecordPlugin* plugin = nullptr;
  const ResourceRecordRegistry* registries[2] = {nullptr, nullptr};
};

// Step 2 on a widget that exists: the record is bound, applied and handed
// to the widget, which deletes it with itself. A null record does nothing.
void KeepAttributeRecord(WidgetBase* widget, WidgetBaseResource* record,
                         const CxmlElement& element, RecordPlugin* plugin);
// The attribute record the widget keeps, or none.
WidgetBaseResource* GetAttributeRecord(WidgetBase* widget);
// Step 3: 0 (also when the element has no layout child); 0x80AF0022 when
// the creator made nothing.
[[nodiscard]] int32_t ApplyLayoutElement(WidgetBase* widget, const WidgetClassRecord& record,
                                         const CxmlElement& element, RecordPlugin* plugin);
// The element's "id": an id string (name and hash), an id integer or a
// hash (id alone); the empty id when it has none of these.
ResourceId ReadElementId(const CxmlElement& element);
// The first child element whose name begins with "layout_", or the empty
// element.
CxmlElement FindLayoutElement(const CxmlElement& element);
// Steps 4 and 5 lookups; none when no registry holds a record of that id.
StyleWidget* FindStyleRecord(const char* element_name, uint32_t style_id,
                             const WidgetRecordSources& sources);
SoundTableResource* FindSoundTable(uint32_t sound_id, const WidgetRecordSources& sources);

// The records a document holds beside its page descriptions, as a plugin
// loads them: each child element of `root` named "style_" + a class name
// becomes that class's style record, each named "handler" a sound table;
// each takes the element's id, the plugin and the element's values, and is
// registered under the element's name. Other elements are left alone.
// Answers how many records were registered.
int32_t LoadDocumentRecords(const CxmlElement& root, RecordPlugin* plugin,
                            ResourceRecordRegistry* registry);

// Called for every widget BuildWidgetTree makes, with its element.
using WidgetBuiltFunction = void (*)(WidgetBase* widget, const CxmlElement& element,
                                     void* context);

// Steps 1 to 5 for one element: 0 and *out the new widget; kWidgetRefused
// for a name the class map does not hold; 0x80AF0022 when a creator made
// nothing. *out is none unless 0 is answered.
[[nodiscard]] int32_t BuildWidget(const CxmlElement& element, WidgetBase* parent,
                                  const WidgetRecordSources& sources, WidgetBase** out);
// BuildWidget for every child element of `element` that names a class,
// and so on down each new widget's own children, in document order. 0, or
// the first 0x80AF0022 (the build stops there; what was made stays under
// the parent).
[[nodiscard]] int32_t BuildWidgetTree(const CxmlElement& element, WidgetBase* parent,
                                      const WidgetRecordSources& sources,
                                      WidgetBuiltFunction built = nullptr,
                                      void* context = nullptr);

}  // namespace qel::widget
