// Sequences of list-view operations of any shape: sections and items with
// any counts and indexes, the three layout modes, cell sizes, item heights,
// scroll positions, drags, focus moves, headers and factories. Each 4-byte
// record is one operation (operation, then three argument bytes). After
// every step the list's records must agree: the existing cells sorted by
// key, each visible or dragged, size-table offsets the sums of the sizes
// before them, and no count below zero.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/classes/list_item/list_item.h"
#include "framework/widget/classes/list_view/list_view.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/widget_event.h"
#include "platform/clock/clock_testing.h"
#include "tests/framework/widget/widget_test_support.h"

namespace {

using qel::Vector2;
using qel::Vector4;
using qel::widget::ListView;

// Step reads r[0] to r[3], so a record must have four bytes; the one to three bytes left over at
// the end of an input are ignored.
constexpr size_t kRecordBytes = 4;
// Bounds the run time of one input: bytes past 4 * 512 = 2048 have no effect.
constexpr size_t kMaxRecords = 512;

// The step is the zero-based record index, so the failing record starts at byte 4 * step. The
// check after the loop passes the record count instead.
void Abort(const char* what, size_t step) {
  std::fprintf(stderr, "fuzz_list_ops: %s after step %zu\n", what, step);
  std::abort();
}

// A section index that is sometimes out of range.
int32_t SectionOf(const ListView* list, uint8_t b) {
  // Yields -1 up to the section count, both ends out of range. With 3 sections the modulus is 5
  // and the result -1 to 3. The + 2 also keeps the modulus above zero for an empty list.
  return static_cast<int32_t>(b % static_cast<uint32_t>(list->GetSectionCount() + 2)) - 1;
}
// Joins two bytes as a signed big-endian value: 0xFF, 0xFE gives -2.
int32_t Signed16(uint8_t hi, uint8_t lo) {
  return static_cast<int16_t>(static_cast<uint16_t>((hi << 8) | lo));
}

// Applies one record. The section and item index are worked out before the switch, from the list
// as the previous steps left it; several operations reuse the same bytes for their other
// arguments.
void Step(ListView* list, qel::widget::Environment* environment,
          qel::widget::testing::Frames* frames, const uint8_t* r) {
  const uint8_t a = r[1];
  const uint8_t b = r[2];
  const uint8_t c = r[3];
  const int32_t s = SectionOf(list, a);
  const int32_t items = list->GetItemCount(s);
  // With items, the index runs from -1 to the count: 4 items and b = 11 give 11 % 6 - 1 = 4, one
  // past the last. Without items it is simply -1 to 254.
  const int32_t index = items > 0 ? static_cast<int32_t>(b) % (items + 2) - 1 : b - 1;
  // The modulus gives 0 to 20, so the default case is operation 20 alone.
  switch (r[0] % 21) {
    case 0: list->InsertSections(static_cast<int32_t>(a % 10) - 1, b % 4 - 1); break;
    case 1: list->RemoveSections(s, static_cast<int8_t>(b)); break;
    // The remainder keeps the sign of the dividend, so counts run from -11999 to 11999.
    case 2: list->InsertItems(s, index, Signed16(b, c) % 12000); break;
    case 3: list->RemoveItems(s, index, static_cast<int8_t>(c) * 7); break;
    case 4: list->SetLayoutMode(s, b % 5 - 1); break;
    case 5:
      // Widths run from -20 to 1000 and heights from -10 to 245, so negative and zero sizes occur.
      list->SetCellSize(s, Vector4(static_cast<float>(b) * 4.0f - 20.0f,
                                   static_cast<float>(c) - 10.0f, 1.0f, 1.0f));
      break;
    case 6: list->SetColumnCount(s, static_cast<int8_t>(b) % 9); break;
    case 7: list->SetItemHeight(s, index, static_cast<float>(c) * 2.0f - 10.0f); break;
    case 8:
      list->SetContentPosition(Vector2(0.0f, static_cast<float>(Signed16(b, c)) * 8.0f),
                               nullptr);
      break;
    case 9: {
      // A finger on the cell, then the drag.
      qel::widget::TouchRay& ray = environment->pointers_[0][0].ray;
      ray.panel = 0;
      ray.pointer = 0;
      ray.subCode = 0x41;
      ray.valid = 1;
      // The ray runs along the z axis, from z = 1000 to the origin.
      ray.origin = Vector4(0.0f, 0.0f, 1000.0f, 1.0f);
      ray.point = Vector4(0.0f, 0.0f, 0.0f, 1.0f);
      list->BeginCellDrag(s, index, c & 1 ? -1 : 0);
      break;
    }
    case 10:
      // Does nothing unless an earlier step left a dragged cell that has a widget.
      if (qel::widget::ListCell* cell = list->dragged_cell(); cell != nullptr && cell->widget) {
        cell->widget->position_ = Vector4(static_cast<float>(static_cast<int8_t>(b)) * 4.0f,
                                          static_cast<float>(Signed16(c, a)) * 2.0f, 0.0f, 1.0f);
        // The position was written straight into the field, so the transform is marked dirty by
        // hand before the list hears of the move.
        cell->widget->MarkTransformDirty(qel::widget::kLocalDirty);
        list->OnDraggedCellMoved(cell);
      }
      break;
    // This argument is chosen independently of the one the drag began with, so the two may differ,
    // and a release may come with no drag under way.
    case 11: list->ReleaseCellDrag(c & 1 ? -1 : 0); break;
    case 12:
      list->SetFocused(b & 1);
      // Delivers whatever the focus change posted before the scroll is asked for.
      frames->Drain();
      (void)list->ScrollByDirection(Vector2(static_cast<float>(c % 3) - 1.0f,
                                            static_cast<float>(b % 3) - 1.0f));
      break;
    case 13: list->ScrollToCell(s, index, c % 5, nullptr); break;
    case 14:
      if (c & 1) {
        list->SetSectionHeaderSize(s, Vector2(960.0f, static_cast<float>(b)), c & 2, c & 4);
      } else {
        // The steps may run the global heap out: without room there is no header.
        qel::GlobalPtr<qel::widget::WidgetBase> made =
            qel::MakeGlobal<qel::widget::WidgetBase>(list->GetChildContainer());
        if (made == nullptr) break;
        auto* header = made.Detach();
        (void)header->SetSize(Vector4(960.0f, static_cast<float>(b), 0.0f, 0.0f));
        list->SetSectionHeader(s, header, c & 2, c & 4);
        // The section index may name no section. The pointer was detached above, so a header
        // without a section to hold it must be destroyed here or it would leak.
        if (list->GetSection(s) == nullptr) header->Destroy();
      }
      break;
    case 15:
      // Each frame delivers what it posted before the next one frees
      // widgets that have counted down.
      for (int i = 0; i < b % 8 + 1; ++i) {
        frames->Run();
        frames->Drain();
      }
      break;
    case 16: list->SetSectionMinSize(s, Vector2(static_cast<float>(b), static_cast<float>(c) * 8.0f)); break;
    case 17: list->SetViewMargin(Vector2(static_cast<float>(b), static_cast<float>(c)), nullptr); break;
    case 18: {
      // Targets run from -3 to 252; the call takes an address, but the value left there is not
      // read.
      int32_t to = static_cast<int32_t>(c) - 3;
      (void)list->MoveItem(s, index, &to);
      list->Refresh();
      break;
    }
    case 19:
      if (b & 1) {
        list->SetCellFactory(nullptr);
      } else {
        qel::GlobalPtr<qel::widget::ListHeaderFactory> factory =
            c & 1 ? qel::MakeGlobal<qel::widget::ListHeaderFactory>() : nullptr;
        // Null is passed both when c is even and when the heap had no room for a factory.
        list->SetHeaderFactory(factory == nullptr ? nullptr : factory.Detach());
      }
      break;
    // Suspends and resumes need not pair up: several suspends can pile up, and a resume can come
    // with none before it.
    default:
      if (b & 1) {
        list->SuspendRefresh();
      } else {
        list->ResumeRefresh();
      }
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Virtual time and a fixed frame step keep a run independent of the host's speed, so an input
  // replays the same way.
  platform::SetVirtualClockForTesting(true);
  qel::FrameTimer::SetFrameStepForTesting(1.0f);
  {
    // Declared first, so it outlives the frames helper, and it is still there when the page is
    // deleted by hand below.
    auto environment = qel::UniqueForTest<qel::widget::Environment>(nullptr, 0, 1);
    auto* page = qel::NewForTest<qel::widget::testing::FakePage>(environment.get());
    qel::widget::testing::Frames frames(environment.get());
    frames.AddScreen(page);
    auto* list = qel::NewForTest<ListView>(page, 0);
    (void)list->SetSize(Vector4(960.0f, 272.0f, 0.0f, 0.0f));
    const size_t records = std::min(size / kRecordBytes, kMaxRecords);
    for (size_t i = 0; i < records; ++i) {
      Step(list, environment.get(), &frames, data + i * kRecordBytes);
      // Checking after every record lets the message name the first step that broke the list, not
      // a later one.
      if (!list->CheckConsistency()) Abort("the list's records disagree", i);
      const Vector2 p = list->ContentPosition();
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) Abort("the content position", i);
    }
    while (list->refresh_suspend_count_ > 0) list->ResumeRefresh();
    // Checks again once no suspend is left, since the steps may have ended with refreshes held
    // back.
    if (!list->CheckConsistency()) Abort("the list's records disagree at the end", records);
    list->Destroy();
    // Destroyed widgets are freed only after counting down over frames, so a few frames run before
    // the page goes.
    for (int i = 0; i < 3; ++i) {
      frames.Run();
      frames.Drain();
    }
    delete page;
    qel::widget::RunTreeOperations();
  }
  // Undoes the frame step set at the start of the run.
  qel::FrameTimer::ResetForTesting();
  return 0;
}
