// Sets arbitrary text as a direct bar's label and works the bar over it:
// byte 0 is the type word (balloon type in the low four bits, bar type in
// the high four), byte 1 the bar's height in units of 8, byte 2 a pointer
// index, and the rest a UTF-16LE label. Every item is then highlighted and
// cleared, item indexes are asked for across and beyond the bar, and a
// press, moves, a leave, a return and a release of that pointer are played
// at the bar. Any read or write out of bounds, leak, crash or hang is a
// failure.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/classes/directbar/directbar.h"
#include "framework/widget/classes/directbar/directbar_label.h"
#include "framework/widget/event/widget_event.h"

namespace {

using namespace qel;
using namespace qel::widget;

void Touch(Directbar* bar, uint32_t code, uint32_t pointer) {
  WidgetEvent event(kEventPanelTouch | code, 0, 0, pointer, 0, 0, 0, 0);
  (void)bar->OnPanelTouch(&event);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint32_t type_word = data[0];
  const float height = static_cast<float>(data[1]) * 8.0f;
  const uint32_t pointer = data[2];
  std::u16string text;
  for (size_t i = 3; i + 1 < size; i += 2) {
    const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    // The widget takes a terminated string.
    if (unit == 0) break;
    text.push_back(unit);
  }
  (void)ParseDirectbarLabel(text);
  {
    WidgetBase root;
    auto* bar = qel::NewForTest<Directbar>(&root, 0);
    (void)bar->SetSize(Vector4(100.0f, height, 0.0f, 0.0f));
    bar->ApplyType(type_word);
    (void)bar->SetDrawObjString(text.c_str(), kDirectbarPartLabel);
    (void)bar->GetState();
    for (uint32_t i = 0; i < bar->item_count() && i < 64; ++i) {
      bar->SelectItem(static_cast<int32_t>(i));
      bar->ClearSelection();
    }
    for (float y = -height; y <= height; y += height / 8.0f + 1.0f) (void)bar->ItemIndexAt(y);
    for (uint32_t code : {0x41u, 0x43u, 0x43u, 0x45u, 0x43u, 0x44u, 0x42u}) {
      Touch(bar, code, pointer);
    }
    bar->OnTouchCaptureChanged(0, static_cast<int32_t>(pointer & 7), 1);
    bar->HideBar(10.0f);
    bar->ShowBar(0.0f);
    for (int i = 0; i < 3; ++i) {
      RunTreeOperations();
      ProcessPendingWidgetDeletes();
      root.UpdateWidget();
      root.HandOverMatrices();
    }
    delete bar;
  }
  WidgetGlobals::DeferredReleases().clear();
  return 0;
}
