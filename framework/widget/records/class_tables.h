// The process-wide tables of widget classes and draw-object classes by type
// name (byte order), from which the page builder creates widgets, their
// records and draw objects. The framework's start-up fills them before any
// page is built; registering a type name again keeps the later record.
// Main-loop thread only; never locked.
#pragma once

#include <cstdint>
#include <map>

#include "framework/runtime/string/string.h"
#include "framework/widget/records/resource_record_registry.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

class ResourceBase;
class DrawobjResource;

using CreateWidgetFunction = WidgetBase* (*)(WidgetBase* parent);
using CreateRecordFunction = ResourceBase* (*)();
using CreateDrawObjFunction = DrawObj* (*)();
using CreateDrawobjResourceFunction = DrawobjResource* (*)();

// Seven words: the type name (its address is the class's type id) and the
// creators of the widget and of its attribute, layout, style, handler and
// sound-table records.
struct WidgetClassRecord {
  const char* typeName = nullptr;
  CreateWidgetFunction createWidget = nullptr;
  CreateRecordFunction createAttributes = nullptr;
  CreateRecordFunction createLayout = nullptr;
  CreateRecordFunction createStyle = nullptr;
  CreateRecordFunction createHandler = nullptr;
  CreateRecordFunction createSound = nullptr;
};

// Three words: the type name and the creators of the draw object and of
// its resource record.
struct DrawObjClassRecord {
  const char* typeName = nullptr;
  CreateDrawObjFunction createDrawObj = nullptr;
  CreateDrawobjResourceFunction createResource = nullptr;
};

using WidgetClassMap = std::map<String, WidgetClassRecord, StringByteOrder>;
using DrawObjClassMap = std::map<String, DrawObjClassRecord, StringByteOrder>;

// A class whose name finds no room to be kept is not registered: no
// resource element can make one of it. The failure is kept (see
// TakeClassRegistrationFailure) rather than answered, so that the long
// lists of registrations stay plain.
void RegisterWidgetClass(const char* type_name, const WidgetClassRecord& record);
WidgetClassMap& GetWidgetClassMap();
void RegisterDrawObjClass(const char* type_name, const DrawObjClassRecord& record);
DrawObjClassMap& GetDrawObjClassMap();
// kWidgetNoMemory when a registration since the last call could not be
// kept, else 0; clears it.
[[nodiscard]] int32_t TakeClassRegistrationFailure();

// The "planeobj" and "textobj" class records: a plane or a text object with
// its default settings, and the plane or text record.
const DrawObjClassRecord& PlaneobjClassRecord();
const DrawObjClassRecord& TextobjClassRecord();
// Registers both, planes first.
void RegisterDrawObjClasses();

}  // namespace qel::widget
