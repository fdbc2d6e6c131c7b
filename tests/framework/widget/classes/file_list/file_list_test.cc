// The file list over fake sources: the per-frame pull, cells and headers
// from the sources, the scroll request, drags only where allowed, and the
// sources told before the list's callbacks.
#include "framework/widget/classes/file_list/file_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/list_item/list_item.h"
#include "tests/framework/widget/classes/list_view/list_test_support.h"

namespace qel::widget {
namespace {

using testing::ListTest;

// Where the fakes write what happens to them, shared so that cells and sources can log without
// knowing the test. It is null outside a running test, and a line logged then is dropped.
std::vector<std::string>* g_log = nullptr;
void Log(const std::string& s) {
  if (g_log != nullptr) g_log->push_back(s);
}

// A cell that owns its widget: it builds a list item of 960 x 80 and destroys it in its own
// destructor, so a logged "cell gone" also means the widget is on its way out.
class FakeCell : public CellObject {
 public:
  FakeCell(WidgetBase* parent, int32_t index) : index_(index) {
    widget_ = NewForTest<ListItem>(parent, -1);
    (void)widget_->SetSize(Vector4(960.0f, 80.0f, 0.0f, 0.0f));
  }
  ~FakeCell() override {
    Log("cell gone " + std::to_string(index_));
    widget_->Destroy();
  }
  void OnShown() override { Log("cell shown " + std::to_string(index_)); }
  void OnHidden() override { Log("cell hidden " + std::to_string(index_)); }
  WidgetBase* GetWidget() override { return widget_; }

 private:
  int32_t index_;
  WidgetBase* widget_;
};

// Changes wait in the public counters until a pull: HasChanges announces them, ApplyChanges hands
// them to the visitor and ClearChanges zeroes them. Without the clearing, the next pull would
// apply the same inserts again.
class FakeSection : public SectionSource {
 public:
  bool HasChanges() override { return pending_insert > 0 || scrolls > 0; }
  void ApplyChanges(CellChangeVisitor& v) override {
    if (pending_insert > 0) v.InsertCells(v.GetCellCount(), pending_insert);
    for (int32_t i = 0; i < scrolls; ++i) {
      auto timer = UniqueForTest<ScrollTimer>(&timers_gone);
      // The request takes over the timer, and the target is cell 10 for the first request and 11
      // for the second.
      v.RequestScroll(10 + i, kAlignCellTop, std::move(timer));
    }
    // Copied while the pull is still going on, which separates a timer dropped by a later request
    // from one that goes after this point.
    gone_during_pull = timers_gone;
  }
  void ClearChanges() override {
    pending_insert = 0;
    scrolls = 0;
  }
  uint64_t GetCellKey(int32_t index) override { return 1000u + static_cast<uint64_t>(index); }
  RefPtr<CellObject> CreateCell(const CellQuery& q) override {
    // A null object makes the list use a default item for the cell.
    if (!make_cells) return nullptr;
    return RefPtr<CellObject>::Adopt(new FakeCell(q.parent, q.index));
  }
  Vector4 GetCellSize() override { return Vector4(960.0f, 80.0f, 1.0f, 1.0f); }
  bool AllowsDrag(int32_t) override { return allows_drag; }
  void OnCellMoved(int32_t from, int32_t to, uint32_t word) override {
    Log("source moved " + std::to_string(from) + ">" + std::to_string(to) + " " +
        std::to_string(word));
  }
  void OnCellDragStarted(int32_t index) override { Log("source drag " + std::to_string(index)); }
  void OnCellDragEnded(int32_t index) override { Log("source drop " + std::to_string(index)); }

  // A timer that notes its deletion.
  class ScrollTimer : public Timer {
   public:
    explicit ScrollTimer(int* gone) : Timer(0, 0, -1, 50.0f, nullptr), gone_(gone) {}
    // The counter lives in the section, so the section has to outlive its timers.
    ~ScrollTimer() override { ++*gone_; }

   private:
    int* gone_;
  };

  int32_t pending_insert = 0;
  int32_t scrolls = 0;
  bool make_cells = true;
  bool allows_drag = true;
  int timers_gone = 0;
  int gone_during_pull = 0;
};

class FakeSource : public FileListSource {
 public:
  bool HasChanges() override { return pending_sections > 0; }
  void ApplyChanges(SectionChangeVisitor& v) override {
    v.InsertSections(v.GetSectionCount(), pending_sections);
  }
  void ClearChanges() override { pending_sections = 0; }
  uint64_t GetSectionKey(int32_t section) override {
    ++key_queries;
    // The key does not fit in 32 bits: section 0 has low half 0 and high half 1, so a list that
    // lost the upper half would show.
    return 0x100000000ull + static_cast<uint64_t>(section);
  }
  RefPtr<SectionSource> GetSectionSource(int32_t section) override {
    // Sections past the end of the vector have no source of their own, which the tests use for
    // section 1.
    return section < static_cast<int32_t>(sections.size()) ? sections[section] : nullptr;
  }
  WidgetBase* CreateHeader(const HeaderRecord& r) override {
    Log("header " + std::to_string(r.section));
    auto* w = NewForTest<WidgetBase>(r.parent);
    (void)w->SetSize(Vector4(960.0f, 30.0f, 0.0f, 0.0f));
    return w;
  }

  int32_t pending_sections = 0;
  int key_queries = 0;
  std::vector<RefPtr<SectionSource>> sections;
};

class FileListTest : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    g_log = &log;
  }
  // The base goes first, so cells that die during its teardown still have a log to write to; the
  // pointer is cleared before the vector itself is gone.
  void TearDown() override {
    ListTest::TearDown();
    g_log = nullptr;
  }
  FileList* MakeFileList() {
    auto* list = NewForTest<FileList>(page, 0);
    EXPECT_EQ(0, list->SetSize(Vector4(960.0f, 272.0f, 0.0f, 0.0f)));
    return list;
  }
  // A file list over `source`, whose first section comes from `section`.
  FileList* MakeFileList(FakeSource* source, SectionSource* section) {
    source->sections.push_back(RefPtr<SectionSource>(section));
    FileList* list = MakeFileList();
    list->SetSource(RefPtr<FileListSource>(source));
    return list;
  }
  std::vector<std::string> log;
};

TEST_F(FileListTest, WithoutASourceCellsAreDefaultItemsWithoutKeysAndWithoutHeaders) {
  // Taken before the list exists, so the checks compare differences; after Destroy, three frames
  // run before the count is read again.
  const int32_t live = FileList::LiveCount();
  FileList* list = MakeFileList();
  EXPECT_EQ(live + 1, FileList::LiveCount());
  list->InsertSections(0, 1);
  list->SetSectionHeaderSize(0, Vector2(960.0f, 30.0f), 0, 0);
  list->InsertItems(0, 0, 3);
  ListItem* item = ListItem::From(list->GetCellWidget(0, 0));
  ASSERT_NE(nullptr, item);
  EXPECT_EQ(kNoCellKey, item->properties().Values().At(0));
  EXPECT_EQ(nullptr, CellObjectOf(item));
  EXPECT_EQ(nullptr, list->GetSection(0)->header);
  list->Destroy();
  frames->Run(3);
  EXPECT_EQ(live, FileList::LiveCount());
}

TEST_F(FileListTest, ThePullTakesSectionsAndCellsFromTheSourcesInOneLayout) {
  auto section = RefPtr<FakeSection>::Adopt(new FakeSection());
  auto source = RefPtr<FakeSource>::Adopt(new FakeSource());
  FileList* list = MakeFileList(source.Get(), section.Get());
  source->pending_sections = 1;
  section->pending_insert = 20;
  list->PullChanges();
  ASSERT_EQ(1, list->GetSectionCount());
  EXPECT_EQ(20, list->GetItemCount(0));
  EXPECT_EQ(0x100000000ull, list->SectionKeyOf(0));
  EXPECT_EQ(section.Get(), list->SectionSourceOf(0));
  ListItem* item = ListItem::From(list->GetCellWidget(0, 2));
  ASSERT_NE(nullptr, item);
  EXPECT_EQ(1002u, item->properties().Values().At(0));
  EXPECT_NE(nullptr, CellObjectOf(item));
  // The list is 272 high and a cell 80, so 272 / 80 = 3.4 puts four of the twenty cells in view;
  // the rest are not shown.
  const std::vector<std::string> shown = {"cell shown 0", "cell shown 1", "cell shown 2",
                                          "cell shown 3"};
  EXPECT_EQ(shown, log);
  // Known sections are not asked again.
  const int queries = source->key_queries;
  // The new section is number 1, beyond the one source the test supplied, so its key is asked for
  // once and its source is null.
  source->pending_sections = 1;
  list->PullChanges();
  EXPECT_EQ(2, list->GetSectionCount());
  EXPECT_EQ(queries + 1, source->key_queries);
  EXPECT_EQ(nullptr, list->SectionSourceOf(1));
  // Scrolling a cell out hides it and lets its object go with its widget.
  log.clear();
  // At offset 80 the view covers 80 to 352: cell 0 is just out and cell 4 comes in. The old cell
  // is hidden and freed before the new one is shown.
  ScrollToOffset(list, 80.0f);
  const std::vector<std::string> hidden = {"cell hidden 0", "cell gone 0", "cell shown 4"};
  EXPECT_EQ(hidden, log);
  list->Destroy();
}

TEST_F(FileListTest, TheLaterScrollRequestWinsAndTheEarlierTimerGoesAtOnce) {
  auto section = RefPtr<FakeSection>::Adopt(new FakeSection());
  auto source = RefPtr<FakeSource>::Adopt(new FakeSource());
  FileList* list = MakeFileList(source.Get(), section.Get());
  source->pending_sections = 1;
  section->pending_insert = 100;
  list->PullChanges();
  // Both requests come in one pull, after the cells they aim at exist.
  section->scrolls = 2;
  list->PullChanges();
  EXPECT_EQ(1, section->gone_during_pull);  // the first request's timer, at once
  EXPECT_EQ(2, section->timers_gone);       // the list's scroll copies the second
  frames->Run(6);
  // The second request, for cell 11, decides: its top lies 11 * 80 below the start of the content,
  // and 136 is half of the list's height of 272.
  EXPECT_NEAR(136.0f + 11 * 80.0f, list->ContentPosition().y, 1e-2f);
  list->Destroy();
}

TEST_F(FileListTest, DragsStartOnlyWhereTheSectionAllowsThemAndTheSourceHearsFirst) {
  auto section = RefPtr<FakeSection>::Adopt(new FakeSection());
  auto source = RefPtr<FakeSource>::Adopt(new FakeSource());
  FileList* list = MakeFileList(source.Get(), section.Get());
  source->pending_sections = 1;
  section->pending_insert = 5;
  list->PullChanges();
  section->allows_drag = false;
  // The list's top edge is at y = 136, so this finger is at the middle of cell 0.
  Finger(0, 0.0f, 136.0f - 40.0f, 0x41);
  list->BeginCellDrag(0, 0, 0);
  EXPECT_EQ(nullptr, list->dragged_cell());
  section->allows_drag = true;
  log.clear();
  list->BeginCellDrag(0, 0, 0);
  ASSERT_NE(nullptr, list->dragged_cell());
  EXPECT_EQ(std::vector<std::string>{"source drag 0"}, log);
  // Section 0, from 0 to 1: the log line gives the two cell numbers and then the word, here 0.
  list->OnCellMoved(0, 0, 1);
  EXPECT_EQ("source moved 0>1 0", log.back());
  list->ReleaseCellDrag(-1);
  EXPECT_EQ("source drop 0", log.back());
  list->Destroy();
}

TEST_F(FileListTest, HeadersComeFromTheSourceWithTheSectionsCellSize) {
  auto section = RefPtr<FakeSection>::Adopt(new FakeSection());
  section->make_cells = false;  // default items
  auto source = RefPtr<FakeSource>::Adopt(new FakeSource());
  FileList* list = MakeFileList(source.Get(), section.Get());
  source->pending_sections = 1;
  section->pending_insert = 3;
  list->PullChanges();
  // Setting the size is what makes the list ask for the header, so its log line is the last one.
  list->SetSectionHeaderSize(0, Vector2(960.0f, 30.0f), 1, 0);
  EXPECT_EQ("header 0", log.back());
  ASSERT_NE(nullptr, list->GetSection(0)->header);
  ListItem* item = ListItem::From(list->GetCellWidget(0, 0));
  ASSERT_NE(nullptr, item);
  // A default item still carries the key from its section's source, 1000 for cell 0; it just has
  // no cell object behind it.
  EXPECT_EQ(1000u, item->properties().Values().At(0));
  EXPECT_EQ(nullptr, CellObjectOf(item));
  list->Destroy();
}

// A source that, when asked, lists what the list shows.
class CollectingSource : public FakeSource {
 public:
  bool HasChanges() override { return collect || FakeSource::HasChanges(); }
  void ApplyChanges(SectionChangeVisitor& v) override {
    FakeSource::ApplyChanges(v);
    if (collect) {
      (void)sections_seen.Resize(0);
      (void)sections_seen.PushBack(CollectedEntry{7, 7, 7, 7});  // kept: the list appends
      v.CollectSections(&sections_seen);
    }
  }
  void ClearChanges() override {
    FakeSource::ClearChanges();
    // Dropping the flag makes the collecting last for one pull.
    collect = false;
  }
  bool collect = false;
  CollectedEntryArray sections_seen;
};

class CollectingSection : public FakeSection {
 public:
  bool HasChanges() override { return collect || FakeSection::HasChanges(); }
  void ApplyChanges(CellChangeVisitor& v) override {
    FakeSection::ApplyChanges(v);
    if (collect) v.CollectCells(&cells_seen);
  }
  void ClearChanges() override {
    FakeSection::ClearChanges();
    collect = false;
  }
  bool collect = false;
  CollectedEntryArray cells_seen;
};

TEST_F(FileListTest, CollectingListsTheSectionsAndCellsShownWithTheirKeys) {
  auto section = RefPtr<CollectingSection>::Adopt(new CollectingSection());
  auto source = RefPtr<CollectingSource>::Adopt(new CollectingSource());
  FileList* list = MakeFileList(source.Get(), section.Get());
  source->pending_sections = 2;
  section->pending_insert = 3;
  list->PullChanges();
  // Set after the first pull, so the sections and cells are in place when they are listed.
  source->collect = true;
  section->collect = true;
  list->PullChanges();
  // Only section 0 has cells (section 1 has no source and no items).
  ASSERT_EQ(2, source->sections_seen.Count());
  // Entry 0 is the one the source put in beforehand, so section 0 is at 1. Its key 0x100000000
  // splits into low 0 and high 1.
  const CollectedEntry& s = source->sections_seen[1];
  EXPECT_EQ(0u, s.keyLow);
  EXPECT_EQ(1u, s.keyHigh);
  EXPECT_EQ(0, s.index);
  EXPECT_EQ(0u, s.reserved);
  ASSERT_EQ(3, section->cells_seen.Count());
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(1000u + static_cast<uint32_t>(i), section->cells_seen[i].keyLow);
    EXPECT_EQ(0u, section->cells_seen[i].keyHigh);
    EXPECT_EQ(i, section->cells_seen[i].index);
    EXPECT_EQ(0u, section->cells_seen[i].reserved);
  }
  list->Destroy();
}

}  // namespace
}  // namespace qel::widget
