// The shape every concrete widget class shares.
//
// How it works:
// - Identity. A class's type id is the address of its own type-name array
//   (`inline constexpr char kPlaneTypeName[] = "plane";`). Equal text does
//   not make equal types: the "plane" widget and the "plane" attribute
//   record are two arrays and so two ids. `WidgetClass<Self, Base>` gives a
//   class its slots 24 and 25 from `Self::StaticTypeName()`: IsKindOf answers
//   1 for the own id and otherwise asks the direct base, so a dialog asks the
//   box, which asks the plane, which asks WidgetBase.
// - Description. Each class describes itself once, in a constant
//   `WidgetClassDescription`: its type name, the description of its base
//   class, its widget creator and the creators of the records it has of its
//   own (null for a kind it has none of). `MakeWidgetClassRecord` turns a
//   description into the seven-word factory record that the class map
//   holds: a kind the class lacks is made by the nearest base that has one,
//   else by the generic record of that kind ("widget_base", "layout_hint",
//   "style_widget", "handler" and the sound table, typed "handler" too).
// - Creators allocate on the framework heap; a failed allocation yields null
//   and nothing else (the class's operator new answers null and no
//   constructor runs). A widget is made with its parent and creation flags 0.
//
// Attribute creators return a WidgetBaseResource, layout creators a
// LayoutHint and style creators a StyleWidget: the page builder binds them
// as such. Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/widget/base/widget_base.h"
#include "framework/widget/records/class_tables.h"
#include "framework/widget/records/resource_base.h"

namespace qel::widget {

// Slots 24 and 25 of a widget class. `Self` declares
// `static const char* StaticTypeName()`, answering the address of its
// type-name array.
template <class Self, class Base>
class WidgetClass : public Base {
 public:
  using Base::Base;

  // The widget as this class, or null when it is of another kind.
  static Self* From(WidgetBase* widget) {
    return widget != nullptr && widget->IsKindOf(Self::StaticTypeName()) != 0
               ? static_cast<Self*>(widget)
               : nullptr;
  }

  uint8_t IsKindOf(const char* type_id) override {
    return type_id == Self::StaticTypeName() ? 1 : Base::IsKindOf(type_id);
  }
  const char* GetTypeName() override { return Self::StaticTypeName(); }
};

// The five record kinds, in the order of the factory record's words 2-6.
enum class RecordKind : uint8_t { kAttribute, kLayout, kStyle, kHandler, kSound };
inline constexpr int32_t kRecordKindCount = 5;

struct WidgetClassDescription {
  const char* typeName = nullptr;
  // The description of the direct base class; null for a class over
  // WidgetBase itself (whose records are the generic ones).
  const WidgetClassDescription* base = nullptr;
  // Null for a class that is never made from resources.
  CreateWidgetFunction createWidget = nullptr;
  // The class's own records, by RecordKind; null where it has none.
  CreateRecordFunction records[kRecordKindCount] = {};
};

// The creator of that kind: the class's own, else its nearest base's, else
// the generic one.
CreateRecordFunction FindRecordCreator(const WidgetClassDescription& description,
                                       RecordKind kind);
// Word 0 is the type name, word 1 the widget creator, words 2-6 as
// FindRecordCreator finds them.
WidgetClassRecord MakeWidgetClassRecord(const WidgetClassDescription& description);
// Enters the description's record into the class map under its type name.
void RegisterWidgetClass(const WidgetClassDescription& description);

// The generic record of each kind, made on the framework heap (null when
// the allocation fails).
CreateRecordFunction GenericRecordCreator(RecordKind kind);

// The creators a class names in its description.
// Null when the heap has no room for the widget, or for a part that the
// class cannot do without (a class with such parts answers IsWhole): that
// widget is deleted again, and leaves its parent as it does.
template <class Widget>
WidgetBase* CreateWidgetOf(WidgetBase* parent) {
  GlobalPtr<Widget> made = MakeGlobal<Widget>(parent, 0);
  if (made == nullptr) return nullptr;
  if constexpr (requires { made->IsWhole(); }) {
    if (!made->IsWhole()) return nullptr;
  }
  return made.Detach();
}
template <class Record>
ResourceBase* CreateRecordOf() {
  GlobalPtr<Record> made = MakeGlobal<Record>();
  return made ? made.Detach() : nullptr;
}

}  // namespace qel::widget
