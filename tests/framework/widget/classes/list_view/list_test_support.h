// What the list-view tests share: a list on a page (960 x 272 unless asked
// otherwise), a cell factory that records every call it gets, and helpers
// that scroll the list by a scroll offset from its top and read its cells.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/list_item/list_item.h"
#include "framework/widget/classes/list_view/list_view.h"
#include "tests/framework/widget/classes/scroll_view_base/scroll_test_support.h"

namespace qel::widget::testing {

// Records "create", "shown", "hidden" and "destroy" with the cell's key.
class RecordingCellFactory : public ListCellFactory {
 public:
  explicit RecordingCellFactory(std::vector<std::string>* log, bool* deleted = nullptr)
      : log_(log), deleted_(deleted) {}
  ~RecordingCellFactory() override {
    if (deleted_ != nullptr) *deleted_ = true;
  }
  WidgetBase* CreateCell(const ListCellRequest& r) override {
    Note("create", r);
    return ListCellFactory::CreateCell(r);
  }
  void OnCellShown(const ListCellRequest& r) override { Note("shown", r); }
  void OnCellHidden(const ListCellRequest& r) override { Note("hidden", r); }
  void DestroyCell(const ListCellRequest& r) override {
    Note("destroy", r);
    ListCellFactory::DestroyCell(r);
  }

 private:
  void Note(const char* what, const ListCellRequest& r) {
    log_->push_back(std::string(what) + " " + std::to_string(r.section) + ":" +
                    std::to_string(r.index));
  }
  std::vector<std::string>* log_;
  bool* deleted_;
};

// A header factory that makes plain widgets of a given height.
class RecordingHeaderFactory : public ListHeaderFactory {
 public:
  explicit RecordingHeaderFactory(std::vector<std::string>* log) : log_(log) {}
  WidgetBase* Create(const ListHeaderRequest& r) override {
    log_->push_back("header create " + std::to_string(r.section));
    auto* w = NewForTest<WidgetBase>(r.widget);
    (void)w->SetSize(Vector4(960.0f, 40.0f, 0.0f, 0.0f));
    return w;
  }
  void Destroy(const ListHeaderRequest& r) override {
    log_->push_back("header destroy " + std::to_string(r.section));
    ListHeaderFactory::Destroy(r);
  }

 private:
  std::vector<std::string>* log_;
};

class ListTest : public ScrollTest {
 protected:
  ListView* MakeList(float w = 960.0f, float h = 272.0f) {
    auto* list = NewForTest<ListView>(page, 0);
    EXPECT_EQ(0, list->SetSize(Vector4(w, h, 0.0f, 0.0f)));
    return list;
  }
  // One section of `items` cells of height `cell_h` in layout `mode`.
  ListView* MakeColumn(int32_t items, float cell_h = 80.0f, int32_t mode = 0, float h = 272.0f) {
    ListView* list = MakeList(960.0f, h);
    list->InsertSections(0, 1);
    list->SetCellSize(0, Vector4(960.0f, cell_h, 1.0f, 1.0f));
    list->SetLayoutMode(0, mode);
    list->InsertItems(0, 0, items);
    return list;
  }
  // Scrolls to `offset` below the content top (the insets' top counts).
  static void ScrollToOffset(ListView* list, float offset) {
    const float h = list->GetSize(0).y;
    list->SetContentPosition(Vector2(0.0f, h * 0.5f - list->content_bounds_.y + offset), nullptr);
  }
  // The keys of the existing cells, in order.
  static std::vector<std::pair<int32_t, int32_t>> Keys(ListView* list) {
    std::vector<std::pair<int32_t, int32_t>> keys;
    for (int32_t i = 0; i < list->GetActiveCellCount(); ++i) {
      const ListItemKey k = list->GetActiveCellKey(i);
      keys.emplace_back(k.section, k.index);
    }
    return keys;
  }
  static std::vector<std::pair<int32_t, int32_t>> Range(int32_t section, int32_t first,
                                                         int32_t last) {
    std::vector<std::pair<int32_t, int32_t>> keys;
    for (int32_t i = first; i < last; ++i) keys.emplace_back(section, i);
    return keys;
  }
  // Where a cell's widget is (its current position).
  static Vector2 WidgetAt(ListView* list, int32_t section, int32_t index) {
    WidgetBase* w = list->GetCellWidget(section, index);
    if (w == nullptr) return Vector2(1e9f, 1e9f);
    const Vector4 p = w->GetPosition(0);
    return Vector2(p.x, p.y);
  }
  // The position the list gave a cell (where it glides to).
  static Vector2 TargetOf(ListView* list, int32_t section, int32_t index) {
    const ListCell* cell = list->FindCell(section, index);
    return cell != nullptr ? cell->target : Vector2(1e9f, 1e9f);
  }
  static ListItem* Item(ListView* list, int32_t section, int32_t index) {
    return ListItem::From(list->GetCellWidget(section, index));
  }
};

}  // namespace qel::widget::testing
