// Loads arbitrary bytes as a resource document (from memory) and reads every
// element it reaches into each kind of widget record: the draw-object,
// plane and text records (the text record then applied to a text object
// and read back from it), the attribute record with slot references, a
// layout hint sized by the element's children and bound to a widget on an
// environment (so orientation names are resolved), a style with two plane
// records, a handler and a sound table. Each record is then written back
// as text into a memory file. Wrong types keep their fields; any read or
// write out of bounds, leak or hang is a failure.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/drawobj/text/text_obj.h"
#include "framework/resource/cxml/cxml_document.h"
#include "framework/resource/screen_orientation.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/records/drawobj_resource.h"
#include "framework/widget/records/handler_resource.h"
#include "framework/widget/records/layout_hint.h"
#include "framework/widget/records/planeobj_resource.h"
#include "framework/widget/records/sound_table_resource.h"
#include "framework/widget/records/style_widget.h"
#include "framework/widget/records/textobj_resource.h"
#include "framework/widget/records/widget_base_resource.h"
#include "tests/framework/widget/records/text_sink_file.h"

namespace {

using namespace qel;
using namespace qel::widget;

// Elements visited per input, so that a large flat document stays quick.
constexpr int kElementBudget = 256;

class TwoPlanes : public StyleWidget {
 public:
  TwoPlanes() {
    AddDrawObjRecord("bg", &back, 0);
    AddDrawObjRecord("fg", &front, 1);
  }
  PlaneobjResource back;
  PlaneobjResource front;
};

class Sounds : public SoundTableResource {
 public:
  Sounds() {
    AddEntry("press", 0);
    AddEntry("decide", 1);
  }
};

void ReadAndWrite(ResourceBase& record, const CxmlElement& element) {
  (void)record.BuildParamList(kParamListRebuild);
  (void)record.ApplyElement(element);
  auto file = qel::SharedForTest<testing::TextSinkFile>();
  (void)record.DumpParams(SharedRef<File>(file), kSerializeClosed, 1);
}

void ReadElement(const CxmlElement& element, WidgetBase& widget) {
  DrawobjResource drawobj;
  ReadAndWrite(drawobj, element);
  PlaneobjResource plane;
  ReadAndWrite(plane, element);
  TextobjResource text;
  ReadAndWrite(text, element);
  // Whatever the element held reaches a text object's layout and style,
  // and comes back from it.
  TextObj label(0x1);
  (void)text.ApplyToDrawObj(&label);
  TextobjResource back;
  (void)back.ReadFromDrawObj(&label);

  WidgetBaseResource attributes;
  attributes.texture_refs_.push_back(SlotReference{"icon", 1, ResourceId()});
  attributes.string_refs_.push_back(SlotReference{"label", 2, ResourceId()});
  (void)attributes.BindWidget(&widget);
  ReadAndWrite(attributes, element);

  LayoutHint hint;
  (void)hint.BindWidget(&widget);
  (void)hint.ClearNested(element.GetChildCount());
  ReadAndWrite(hint, element);
  (void)hint.BindWidget(nullptr);

  TwoPlanes style;
  ReadAndWrite(style, element);
  HandlerResource handler;
  ReadAndWrite(handler, element);
  Sounds sounds;
  ReadAndWrite(sounds, element);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CxmlDocument document;
  if (document.LoadFromMemory(data, size, true) != 0) return 0;
  Environment environment(BuiltInScreenOrientations(), kBuiltInOrientationCount, 1);
  WidgetBase widget;
  widget.environment_ = &environment;
  // Depth first through first children and next siblings, within the budget.
  CxmlElement stack[64];
  int depth = 0;
  int visited = 0;
  stack[depth++] = document.GetRootElement();
  while (depth > 0 && visited < kElementBudget) {
    const CxmlElement element = stack[--depth];
    if (element.IsEmpty()) continue;
    ++visited;
    ReadElement(element, widget);
    if (depth < 63) stack[depth++] = element.GetNextSibling();
    if (depth < 63) stack[depth++] = element.GetFirstChild();
  }
  widget.environment_ = nullptr;
  return 0;
}
