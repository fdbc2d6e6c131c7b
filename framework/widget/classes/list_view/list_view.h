// ListView ("list_view"): the toolkit's scrolling list.
//
// How it works:
// - The content is a vertical run of sections (ListSection), each a run of
//   equally sized items in one column, a grid, or items of their own
//   heights, under an optional header. Content y is 0 at the top edge and
//   negative below it; grid columns are centred on x = 0.
// - Only the items in the visible part of the content have widgets: the
//   layout pass (list_view_layout.cc) finds each section's visible range
//   arithmetically, makes the widgets of items coming into view through the
//   cell factory, gives back those leaving it, and places the rest by
//   moving them. Headers come from the header factory or from the caller.
// - Structural changes (sections, items, sizes) keep the cell the user is
//   looking at in place on the screen (the anchor).
// - Each pass places cells through one placement: the default glide, or
//   the elastic spread while the content is pulled past either end
//   (edge_behaviour.h).
// - A focused cell follows the up and down buttons (list_view_focus.cc),
//   and a cell can be dragged to a new place in its section
//   (list_view_drag.cc).
//
// Everything runs on the main-loop thread. The pass is not re-entrant: the
// suspend count fences the content move it makes itself.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/runtime/containers/array.h"
#include "framework/runtime/containers/property_store.h"
#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/widget/classes/list_view/edge_behaviour.h"
#include "framework/widget/classes/list_view/list_cell.h"
#include "framework/widget/classes/list_view/list_factories.h"
#include "framework/widget/classes/list_view/list_section.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"

namespace qel::widget {

inline constexpr char kListViewTypeName[] = "list_view";

// Callbacks the list raises (notify events, four parameter words).
inline constexpr int32_t kListCellMovedCallback = 0x10000007;        // section, from, to, 0
inline constexpr int32_t kListCellDragStartedCallback = 0x10000008;  // section, index, 0, 0
inline constexpr int32_t kListCellDragEndedCallback = 0x10000009;    // section, index, 0, 0

// The animation key of the view margin.
inline constexpr uint32_t kKeyViewMargin = 0x1000E;

// ScrollToCell alignments.
inline constexpr int32_t kAlignCellTop = 0;
inline constexpr int32_t kAlignCellCentre = 1;
inline constexpr int32_t kAlignCellBottom = 2;
inline constexpr int32_t kAlignCellVisible = 3;  // least movement, and focus

// An item key: (section, index); (-1, -1) is none.
struct ListItemKey {
  int32_t section = -1;
  int32_t index = -1;
  bool operator==(const ListItemKey&) const = default;
};

class ListView : public WidgetClass<ListView, ScrollViewBase> {
 public:
  explicit ListView(WidgetBase* parent = nullptr, int32_t creation_flags = 0);
  ~ListView() override;
  // False when the heap had no room for a part (see CreateWidgetOf).
  bool IsWhole() const { return ScrollViewBase::IsWhole() && cell_factory_ != nullptr; }

  static const char* StaticTypeName() { return kListViewTypeName; }
  static const WidgetClassDescription& Description();
  // The cell size new lists start their sections with.
  static const Vector4& ClassDefaultCellSize();

  // ---- Slots.
  int32_t OnPad(WidgetEvent* event) override;                          // 5
  void Destroy() override;                                             // 26
  void ResizeDrawObjs() override;                                      // 39
  int32_t UpdateLayoutAndNotify(bool full) override;                   // 86
  int32_t OnFocusGained(WidgetEvent* event) override;                  // 102
  int32_t OnFocusLost(WidgetEvent* event) override;                    // 103
  void SetContentPosition(const Vector2& position, ScrollAnimation* animation) override;  // 124
  void SetTrackedPointer(int32_t pointer) override;                    // 129
  bool ScrollByDirection(const Vector2& direction) override;           // 131
  // Starts dragging the existing cell with `pointer` (-1: the pointer that
  // touches it now).
  virtual void BeginCellDrag(int32_t section, int32_t index, int32_t pointer);     // 132
  virtual void ReleaseCellDrag(int32_t pointer);                                   // 133
  // Takes the timer (deleted when unused).
  virtual void ScrollToCell(int32_t section, int32_t index, int32_t align,
                            std::unique_ptr<Timer> timing);                        // 134
  virtual void DropCell(ListCell* cell);                                           // 135
  virtual void OnDraggedCellMoved(ListCell* cell);                                 // 136
  virtual void OnCellMoved(int32_t section, int32_t from, int32_t to);             // 137
  virtual void OnCellDragStarted(int32_t section, int32_t index);                  // 138
  virtual void OnCellDragEnded(int32_t section, int32_t index);                    // 139

  // ---- Sections.
  int32_t GetSectionCount() const { return sections_.Count(); }
  void InsertSections(int32_t index, int32_t count);
  void RemoveSections(int32_t index, int32_t count);
  // Null for an invalid index.
  ListSection* GetSection(int32_t section) const;
  int32_t GetItemCount(int32_t section) const;
  void InsertItems(int32_t section, int32_t index, int32_t count);
  void RemoveItems(int32_t section, int32_t index, int32_t count);
  void SetCellSize(int32_t section, const Vector4& size);
  // Modes outside 0-2 count as one column.
  void SetLayoutMode(int32_t section, int32_t mode);
  void SetColumnCount(int32_t section, int32_t n);
  void SetSectionMinSize(int32_t section, const Vector2& size);
  void SetSectionGrouped(int32_t section, uint8_t grouped);
  // The height of one item of a section with individual heights; nothing
  // in other modes. Not a structural change of its own kind: it counts as
  // one and keeps the anchor.
  void SetItemHeight(int32_t section, int32_t index, float height);
  // Moves item `from` to `to` (clamped and written back); false when
  // nothing moved.
  bool MoveItem(int32_t section, int32_t from, int32_t* to);

  // ---- Headers.
  void SetSectionHeader(int32_t section, WidgetBase* widget, uint8_t sticky,
                        uint8_t hide_when_empty);
  void SetSectionHeaderSize(int32_t section, const Vector2& size, uint8_t sticky,
                            uint8_t hide_when_empty);
  Vector4 GetSectionHeaderSize(int32_t section);
  // The list owns the factory (null: none).
  void SetHeaderFactory(ListHeaderFactory* factory);
  // The list owns the factory (null: a new default one).
  void SetCellFactory(ListCellFactory* factory);
  ListCellFactory* cell_factory() const { return cell_factory_.get(); }
  ListHeaderFactory* header_factory() const { return header_factory_.get(); }

  // ---- Cells.
  WidgetBase* GetCellWidget(int32_t section, int32_t index) const;
  ListCell* FindCell(int32_t section, int32_t index) const;
  int32_t GetActiveCellCount() const { return active_cells_.Count(); }
  ListItemKey GetActiveCellKey(int32_t i) const;
  ListCell* GetActiveCell(int32_t i) const {
    return i >= 0 && i < active_cells_.Count() ? active_cells_[i] : nullptr;
  }
  // The section's store; the list's own for an invalid section.
  PropertyStore* GetPropertyStore(int32_t section);

  // ---- Refresh.
  void SuspendRefresh() { ++refresh_suspend_count_; }
  void ResumeRefresh();
  // The layout pass.
  void Refresh();

  // ---- View margin: space above the first section (x) and below the last (y).
  void SetViewMargin(const Vector2& margin, std::unique_ptr<Timer> timing);
  Vector2 GetViewMargin(bool target);
  // The margin at once, leaving a running margin animation alone (its
  // steps come here).
  void ApplyViewMargin(const Vector2& margin);

  // ---- Focus.
  ListItemKey GetFocus() const { return ListItemKey{focus_section_, focus_index_}; }
  void RefreshFocusHighlight();
  ListItemKey ChooseFocusCell(float direction);
  ListItemKey NextItem(const ListItemKey& key) const;
  ListItemKey PreviousItem(const ListItemKey& key) const;
  ListItemKey NextSectionItem(const ListItemKey& key) const;
  ListItemKey PreviousSectionItem(const ListItemKey& key) const;

  // ---- What the cells and items call back.
  // Moves a cell's widget to `position` (content coordinates).
  void MoveCellWidget(ListCell* cell, const Vector2& position, bool animate);
  // Hands a cell back: drag capture, OnCellHidden, active cells, DestroyCell.
  void RetireCell(ListCell* cell);
  ListCell* dragged_cell() const { return dragged_cell_; }
  EdgeFree* last_placement() const { return last_placement_; }
  float content_end() const { return content_end_; }
  WidgetBase* first_header_widget() const { return first_header_widget_; }

  // True when the list's records agree with each other: the active cells
  // sorted by key and each in its section's array, every cell inside its
  // section's items and visible or dragged... (see the .cc file).
  bool CheckConsistency() const;

  // ---- Fields, in their order.
  Vector4 cell_size_initial_default_;
  int32_t refresh_suspend_count_ = 0;
  int32_t cell_size_change_depth_ = 0;

 private:
  struct Anchor {
    ListSection* section = nullptr;
    ListCell* cell = nullptr;  // null: the section's header
    float reference = 0.0f;
  };

  // Layout pass steps.
  bool FindAnchor(Anchor* anchor);
  void UpdateExtents();
  void KeepAnchor(const Anchor& anchor);
  void ShiftCell(ListCell* cell, float delta);
  // Sends the widget to the cell's target: with `animate` a 200 ms glide
  // (not while a cell size changes, unless a glide was already running).
  void SendToTarget(ListCell* cell, bool animate);
  EdgeFree* ChoosePlacement();
  void RealizeHeaders(const Vector2& mapped);
  void VisibleRange(ListSection* section, const Vector2& mapped, int32_t* first, int32_t* last);
  void RealizeCells(ListSection* section, int32_t first, int32_t last);
  void PlaceCells(ListSection* section, EdgeFree* placement);
  void PlaceHeader(ListSection* section, EdgeFree* placement, const Vector2& span);
  // (viewTop, viewBottom): the content ys the viewport shows.
  Vector2 VisibleSpan();
  float Height() { return GetSize(0).y; }

  // Cells.
  void DropSectionCells(ListSection* section, int32_t first, int32_t last);
  int32_t ActiveCellPosition(int32_t section, int32_t index) const;
  // False when the active list cannot grow (the cell is then not in it).
  [[nodiscard]] bool InsertActiveCell(ListCell* cell);
  void SortCells(ListSection* section);
  void RecomputeFirstHeader();
  void DestroyHeaderWidget(ListSection* section);
  void RemoveSectionItems(ListSection* section);
  // The item's rectangle height (size table or cell height).
  float ItemHeightOf(const ListCell* cell) const;
  void SetDragLimits(ListCell* cell);
  void AutoScrollToDraggedCell(ListCell* cell);
  void MoveFocusAfterSectionRemoval(int32_t index, int32_t count);

  Array<SharedRef<ListSection>> sections_;
  std::unique_ptr<ListHeaderFactory> header_factory_;
  std::unique_ptr<ListCellFactory> cell_factory_;
  Array<ListCell*> active_cells_;
  PropertyStore properties_;
  uint32_t structure_change_count_ = 0;
  float content_end_ = 0.0f;
  WidgetBase* first_header_widget_ = nullptr;
  ListCell* dragged_cell_ = nullptr;
  Vector2 drag_last_position_;
  EdgeFree* last_placement_ = nullptr;
  int32_t focus_section_ = -1;
  int32_t focus_index_ = -1;
  bool refreshing_ = false;  // a pass is running: nested passes return at once
};

}  // namespace qel::widget
