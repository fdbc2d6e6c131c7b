/*
 * Opens common dialogs on a GuiFixture's plugin, runs frames, and checks the widget tree, the page
 * list and what the listeners hear. A listener belongs to the dialog or timer it is handed to, so
 * each test keeps a separate Heard record that can still be read once the listener is gone. The
 * next dialog id, the live dialogs and the display's dialog count are shared by the whole process,
 * so CommonDialogTest resets the counters before a test and expects no live dialog after it.
 * Release only starts a close: frames have to run before the dialog and its page go.
 */
#include "updater/gui/dialog/common_dialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/page/page_list.h"
#include "framework/drawobj/base/draw_obj.h"
#include "framework/graphics/surface/display_surface.h"
#include "framework/graphics/surface/surface.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/classes/busy_indicator/busyindicator.h"
#include "framework/widget/classes/button_base/button_base.h"
#include "framework/widget/classes/dialog/dialog.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/classes/plane/plane.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/records/class_tables.h"
#include "framework/widget/touch/scroll_view_registry.h"
#include "framework/widget/transition/transition.h"
#include "tests/updater/gui/gui_test_support.h"
#include "updater/gui/dialog/dialog_scroll_handler.h"
#include "updater/gui/gui_result.h"

namespace updater::gui {
namespace {

using qel::ResourceId;
using qel::Vector4;
using qel::widget::WidgetBase;
using testing::GuiFixture;
using testing::GuiFixtureOptions;

// What a listener heard: (dialog id, value) pairs; its deletion is noted.
struct Heard {
  std::vector<std::pair<int32_t, int32_t>> results;
  bool deleted = false;
};

// Writes to a Heard it does not own, even from its destructor. The record must therefore outlive
// the listener: declare it outside the fixture's scope when the listener may last until the
// fixture is torn down.
class RecordingListener : public DialogListener {
 public:
  explicit RecordingListener(Heard* heard) : heard_(heard) {}
  ~RecordingListener() override { heard_->deleted = true; }
  void OnResult(int32_t id, int32_t value) override { heard_->results.emplace_back(id, value); }

 private:
  Heard* heard_;
};

// Ownership of the listener passes on with the pointer; the test keeps just the record.
std::unique_ptr<DialogListener> Listen(Heard* heard) {
  return std::make_unique<RecordingListener>(heard);
}

// Asks the registry of widget classes, so that expectations follow the classes this build has.
bool ClassExists(const char* name) {
  return qel::widget::GetWidgetClassMap().count(qel::String(name)) != 0;
}

GuiFixtureOptions WithOkLabel(uint32_t run_mode = 0) {
  GuiFixtureOptions options;
  options.run_mode = run_mode;
  options.strings = {{"#805BECA6", u"OK"}};
  return options;
}

// A page that is not in the list gives -1000, which matches no priority the tests expect, so a
// missing page fails the comparison.
int32_t PagePriority(qel::app::Plugin* plugin, const WidgetBase* page) {
  const qel::app::PageList& list = plugin->GetPageList();
  for (uint32_t i = 0; i < list.Count(); ++i) {
    if (list.At(i).page == page) return list.At(i).priority;
  }
  return -1000;
}

// The length of a widget's kind-0 entrance and exit.
float TransitionTime(GuiFixture* fixture, bool in) {
  // The transition is started on a parentless plane just for the length it returns. The plane is
  // deleted before a frame can run on it.
  auto* scratch = qel::NewForTest<qel::widget::Plane>(nullptr, 0);
  const float time = in ? qel::widget::Transition::StartIn(scratch, 0, 0, 0, 0.0f)
                        : qel::widget::Transition::StartOut(scratch, 0, 0, 0, 0.0f);
  delete scratch;
  return time;
}

// Shared base of the dialog tests. The fixture is made by each test itself, as a local, so it is
// already destroyed when TearDown counts the live dialogs.
class CommonDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starting at 0 makes the ids predictable: the first dialog of a test is 0, the next 1.
    CommonDialog::SetNextId(0);
    qel::DisplayDialogCount = 0;
  }
  void TearDown() override { EXPECT_EQ(0, CommonDialog::LiveCount()); }

  // Opens a dialog of the type and checks what every open gives.
  CommonDialog* OpenType(GuiFixture* fixture, int32_t type, Heard* heard,
                         const char16_t* title = u"") {
    const int32_t id = OpenCommonDialog(fixture->plugin(), title, u"message",
                                        GetCommonDialogType(type), Listen(heard));
    EXPECT_GE(id, 0);
    // A failed EXPECT above does not stop the test, so callers assert on the returned pointer
    // before they use it.
    return CommonDialog::Find(id);
  }
  // Lets the dialog close and waits until it is gone.
  void CloseAndWait(GuiFixture* fixture, CommonDialog* dialog) {
    // The id is read first because the dialog may be freed during the frames below; from then on
    // it is looked up by id, never through the pointer.
    const int32_t id = dialog->GetId();
    // This takes back one open only. A dialog that was opened twice needs another Release before
    // this call.
    dialog->Release();
    // The limit of 200 frames turns a close that never ends into a failure instead of a hang.
    for (int i = 0; i < 200 && CommonDialog::Find(id) != nullptr; ++i) fixture->RunFrame();
    EXPECT_EQ(nullptr, CommonDialog::Find(id));
  }
};

struct PartExpectation {
  int32_t part;
  const char* class_name;
};

// The parts each type's content holds, with their classes: a part whose
// class is not registered in this build is not made.
const std::vector<std::vector<PartExpectation>>& TypeParts() {
  // The row index is the dialog type: row 4, for example, is type 4, with a text and three
  // buttons. A new type needs its row at the same position.
  static const std::vector<std::vector<PartExpectation>> parts = {
      {{1, "text"}, {11, "button"}},
      {{1, "text"}, {11, "button"}},
      {{1, "text"}, {11, "button"}, {12, "button"}},
      {{1, "text"}, {11, "button"}, {12, "button"}},
      {{1, "text"}, {11, "button"}, {12, "button"}, {13, "button"}},
      {{1, "text"}, {11, "button"}, {12, "button"}},
      {{1, "text"}, {11, "button"}, {12, "button"}},
      {{1, "text"}, {11, "button"}, {17, "progressbar"}, {18, "plane"}},
      {{1, "text"}, {11, "button"}, {17, "progressbar"}, {18, "plane"}},
      {{1, "text"}, {17, "progressbar"}, {18, "plane"}},
      {{1, "text"}},
      {{1, "text"}},
      {{8, "scroll_view"}, {9, "box"}},
      {{8, "scroll_view"}, {9, "box"}, {7, "plane_button"}},
      {{8, "scroll_view"}, {9, "box"}, {11, "button"}},
      {{8, "scroll_view"}, {9, "box"}, {11, "button"}, {12, "button"}},
      {{10, "list_view"}, {7, "plane_button"}},
      {{10, "list_view"}, {11, "button"}},
      {{1, "text"}},
      {{1, "text"}, {11, "button"}},
  };
  return parts;
}

// Joins the counter resets of CommonDialogTest with the dialog type as the test parameter.
class EveryDialogTypeTest : public CommonDialogTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(EveryDialogTypeTest, OpensFromTheEmbeddedCommonResourceAndCloses) {
  GuiFixture fixture(WithOkLabel());
  const int32_t type = GetParam();
  const std::vector<std::vector<PartExpectation>>& parts = TypeParts();
  {
    Heard heard;
    CommonDialog* dialog = OpenType(&fixture, type, &heard);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(1, dialog->GetOpenCount());
    EXPECT_NE(0, dialog->GetFlags() & kDialogFlagOpen);
    // A page is named after its dialog's id, as dp0 for id 0. The longest int32_t takes 11
    // characters, so 16 bytes hold the prefix, the number and the terminator. The copy is also
    // needed after the close, when the dialog can no longer be asked.
    char name[16];
    std::snprintf(name, sizeof(name), "dp%d", dialog->GetId());
    EXPECT_STREQ(name, dialog->GetPageName());
    qel::widget::Page* page = fixture.plugin()->GetPage(ResourceId(name));
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(page, dialog->GetPageWidget());
    EXPECT_EQ(8, PagePriority(fixture.plugin(), page));
    ASSERT_NE(nullptr, dialog->GetDialogWidget());
    EXPECT_EQ(0x438C7285u, dialog->GetDialogWidget()->id_.id);
    // The dialog widget hangs below the dim plane, not directly below the page.
    EXPECT_EQ(dialog->GetDimPlane(), dialog->GetDialogWidget()->parent_);
    for (const PartExpectation& expected : parts[type]) {
      SCOPED_TRACE(expected.part);
      WidgetBase* widget = GetCommonDialogPart(dialog->GetId(), expected.part);
      // This checks both directions: a part of a registered class must exist, and a part of an
      // unregistered class must be null.
      EXPECT_EQ(ClassExists(expected.class_name), widget != nullptr) << expected.class_name;
      if (widget != nullptr) {
        // A kind check rather than an exact match, so a widget of a derived class passes too.
        EXPECT_NE(0, widget->IsKindOf(qel::widget::GetWidgetClassMap()
                                          .find(qel::String(expected.class_name))
                                          ->second.typeName));
      }
    }
    // The title parts are the frame's.
    EXPECT_NE(nullptr, GetCommonDialogPart(dialog->GetId(), kPartTitlePlane));
    // Types without a scroll view skip this block. Where there is one, its bar presenter must be
    // the dialogs' own handler; the dynamic_cast gives null for any other presenter.
    if (WidgetBase* view = GetCommonDialogPart(dialog->GetId(), kPartScrollView)) {
      auto* scroll = static_cast<qel::widget::ScrollViewBase*>(view);
      auto* handler = dynamic_cast<DialogScrollHandler*>(scroll->bar_presenter_.get());
      ASSERT_NE(nullptr, handler);
      EXPECT_EQ(1u, handler->render_mode());
    }
    // Once the plane has faded in, the dim colour shows.
    fixture.RunFor(400.0f);
    const Vector4 dim = dialog->GetDimPlane()->GetColor();
    EXPECT_NEAR(0.3f, dim.w, 1e-3f);
    EXPECT_NEAR(0.0f, dim.x + dim.y + dim.z, 1e-3f);
    CloseAndWait(&fixture, dialog);
    // The page must be gone both by name and from the list, so that a closed dialog leaves nothing
    // behind in the plugin.
    EXPECT_EQ(nullptr, fixture.plugin()->GetPage(ResourceId(name)));
    EXPECT_EQ(0u, fixture.plugin()->GetPageList().Count());
    EXPECT_TRUE(heard.deleted);
  }
}

// The range excludes its end, so it runs types 0 to 19 and matches the 20 rows of TypeParts. Both
// must grow together, as the test indexes the table with the type unchecked.
INSTANTIATE_TEST_SUITE_P(Types, EveryDialogTypeTest, ::testing::Range(0, 20));

// Scroll and list dialogs make the shared rear-panel supplier, which lives
// outside every page: the framework must still come down, whether the
// dialog was closed before or is still open when its page goes.
TEST_F(CommonDialogTest, TheFrameworkComesDownAfterAScrollingDialog) {
  enum class At { kClosed, kOpen, kClosing };
  struct Case {
    int32_t type;
    At at;  // where the dialog is when the framework goes
  };
  const Case cases[] = {{12, At::kClosed}, {12, At::kOpen},  {12, At::kClosing},
                        {15, At::kOpen},   {16, At::kClosed}, {17, At::kOpen}};
  const char* const names[] = {"closed", "open", "closing"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + names[static_cast<int>(c.at)]);
    // Declared outside the inner block because in the open and closing cases the listener may be
    // deleted as late as the fixture's destruction, and it writes here when that happens.
    Heard heard;
    {
      GuiFixture fixture(WithOkLabel());
      CommonDialog* dialog = OpenType(&fixture, c.type, &heard);
      ASSERT_NE(nullptr, dialog);
      fixture.RunFor(400.0f);
      if (c.at == At::kClosed) CloseAndWait(&fixture, dialog);
      if (c.at == At::kClosing) {
        dialog->Release();
        // Two frames are far fewer than the exit needs, so the fixture goes while the close is
        // still under way.
        fixture.RunFrames(2);
      }
    }
    EXPECT_EQ(0, CommonDialog::LiveCount());
    EXPECT_TRUE(heard.deleted);
    // These are process-wide, so a leftover would carry over into the next case: no deletion may
    // be pending, and the registry must not keep a pointer to the supplier of a framework that is
    // gone.
    EXPECT_EQ(0, qel::widget::WidgetGlobals::DeletingCount().load());
    EXPECT_TRUE(qel::widget::WidgetGlobals::DetachedDeletions().empty());
    EXPECT_EQ(nullptr, qel::widget::ScrollViewRegistry::Get().supplier);
  }
}

TEST_F(CommonDialogTest, TheBusyIndicatorOfTheWideFrameStarts) {
  GuiFixture fixture(WithOkLabel());
  Heard heard;
  CommonDialog* dialog = OpenType(&fixture, 11, &heard);
  ASSERT_NE(nullptr, dialog);
  // The indicator belongs to the frame and is not among the content parts, so it is looked up by
  // its widget id below the dialog widget.
  WidgetBase* busy = dialog->GetDialogWidget()->FindChild(ResourceId("", kWidgetBusyIndicator), 0);
  ASSERT_NE(nullptr, busy);
  EXPECT_NE(qel::widget::kBusyStopped,
            static_cast<qel::widget::Busyindicator*>(busy)->busy_state());
  CloseAndWait(&fixture, dialog);
}

TEST_F(CommonDialogTest, IdsSkipTheLiveOnesAndTheCounterRestartsWhenNegative) {
  GuiFixture fixture(WithOkLabel());
  Heard heard;
  CommonDialog* first = OpenType(&fixture, 0, &heard);
  CommonDialog* second = OpenType(&fixture, 0, &heard);
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(0, first->GetId());
  EXPECT_EQ(1, second->GetId());
  // With the counter back at 0 while 0 and 1 are live, the next open has to step over both and
  // take 2.
  CommonDialog::SetNextId(0);
  CommonDialog* third = OpenType(&fixture, 0, &heard);
  ASSERT_NE(nullptr, third);
  EXPECT_EQ(2, third->GetId());
  // A negative counter starts again at 0; ids 0, 1 and 2 are live, so the fourth dialog gets 3.
  CommonDialog::SetNextId(-5);
  CommonDialog* fourth = OpenType(&fixture, 0, &heard);
  ASSERT_NE(nullptr, fourth);
  EXPECT_EQ(3, fourth->GetId());
  for (CommonDialog* dialog : {first, second, third, fourth}) CloseAndWait(&fixture, dialog);
}

// Covers the priority argument of OpenCommonDialogEx: -1 and -20 both become 8, while 30 is kept
// as given.
TEST_F(CommonDialogTest, ANegativePagePriorityOpensAtEight) {
  struct Case {
    int32_t given;
    int32_t opened;
  };
  const Case cases[] = {{-1, 8}, {-20, 8}, {30, 30}};
  GuiFixture fixture(WithOkLabel());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    Heard heard;
    // The first -1 is the dialog id and asks for a new one; the priority under test follows it.
    const int32_t id = OpenCommonDialogEx(fixture.plugin(), -1, c.given, false, false, 0, u"",
                                          u"m", GetCommonDialogType(0), Listen(&heard));
    ASSERT_GE(id, 0);
    CommonDialog* dialog = CommonDialog::Find(id);
    EXPECT_EQ(c.opened, PagePriority(fixture.plugin(), dialog->GetPageWidget()));
    CloseAndWait(&fixture, dialog);
  }
}

TEST_F(CommonDialogTest, TheTitleDecidesTheSpacerAndTheTitlePlane) {
  struct Case {
    const char* name;
    const char16_t* title;
    float space;
    float plane_show;
  };
  // The spacer is 12 high without a title and 76 with one. The title plane exists in both cases
  // and differs only in its show ratio.
  const Case cases[] = {{"empty title", u"", 12.0f, 0.0f}, {"a title", u"Title", 76.0f, 1.0f}};
  GuiFixture fixture(WithOkLabel());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Heard heard;
    CommonDialog* dialog = OpenType(&fixture, 0, &heard, c.title);
    ASSERT_NE(nullptr, dialog);
    WidgetBase* spacer =
        dialog->GetDialogWidget()->FindChild(ResourceId("", kWidgetTitleSpacer), 0);
    ASSERT_NE(nullptr, spacer);
    EXPECT_FLOAT_EQ(0.0f, spacer->GetSize(0).x);
    EXPECT_FLOAT_EQ(c.space, spacer->GetSize(0).y);
    // The show ratio is read after the entrance has had time to finish, since it may still be
    // changing before that.
    fixture.RunFor(600.0f);
    WidgetBase* plane = GetCommonDialogPart(dialog->GetId(), kPartTitlePlane);
    ASSERT_NE(nullptr, plane);
    EXPECT_FLOAT_EQ(c.plane_show, plane->show_ratio_);
    CloseAndWait(&fixture, dialog);
  }
}

// No dialog is open, so id 42 cannot be found. The listener was handed over all the same, so the
// failing call has to delete it, without reporting anything to it.
TEST_F(CommonDialogTest, ATimerForAnUnknownDialogDeletesItsListener) {
  GuiFixture fixture(WithOkLabel());
  Heard heard;
  EXPECT_EQ(kDialogFailed, StartCommonDialogTimer(42, Listen(&heard), 100.0f));
  EXPECT_TRUE(heard.deleted);
  EXPECT_TRUE(heard.results.empty());
}

TEST_F(CommonDialogTest, ADialogTimerTicksWithTheDialogIdAtEachInterval) {
  // Both records stand outside the fixture's block because the timer's listener is freed with the
  // dialog widget, which may happen only when the fixture goes.
  Heard heard;
  Heard ticks;
  {
  GuiFixture fixture(WithOkLabel());
  CommonDialog* dialog = OpenType(&fixture, 10, &heard);
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ(0, StartCommonDialogTimer(dialog->GetId(), Listen(&ticks), 100.0f));
  EXPECT_FALSE(ticks.deleted);
  fixture.RunFor(1000.0f);
  // 1000 ms at an interval of 100 ms make ten ticks; one more or less is allowed because ticks
  // fall on frames.
  EXPECT_GE(ticks.results.size(), 9u);
  EXPECT_LE(ticks.results.size(), 11u);
  for (const auto& [id, value] : ticks.results) {
    EXPECT_EQ(dialog->GetId(), id);
    EXPECT_EQ(0, value);
  }
  // The ticks go to the timer's own listener and must not reach the dialog's.
  EXPECT_TRUE(heard.results.empty());
  CloseAndWait(&fixture, dialog);
  }
  // The timer goes with the dialog widget, once that is freed.
  EXPECT_TRUE(ticks.deleted);
}

// A countdown whose timer found no room would never tick: the caller is
// told, so that it does not wait for it.
TEST_F(CommonDialogTest, ADialogTimerWithoutRoomSaysSoAndDeletesItsListener) {
  Heard heard;
  Heard ticks;
  {
    GuiFixture fixture(WithOkLabel());
    CommonDialog* dialog = OpenType(&fixture, 10, &heard);
    ASSERT_NE(nullptr, dialog);
    {
      // The fault lasts for this block only, so the frames and the close below can allocate again.
      qel::ScopedHeapFault no_room(qel::HeapFaultMode::kFromOn, 1);
      EXPECT_EQ(kGuiNoMemory, StartCommonDialogTimer(dialog->GetId(), Listen(&ticks), 100.0f));
    }
    EXPECT_TRUE(ticks.deleted);
    fixture.RunFor(500.0f);
    // The dialog itself outlives the failed timer: it keeps running without ticks and closes as
    // usual.
    EXPECT_TRUE(ticks.results.empty());
    CloseAndWait(&fixture, dialog);
  }
}

TEST_F(CommonDialogTest, ButtonsReportTheirResultsAndGetLabelAndSound) {
  struct Case {
    int32_t type;
    int32_t part;
    int32_t result;
  };
  // The result depends on the type as well as on the button: button 1 reports 3 in type 5, 2 in
  // type 0 and 5 in type 2.
  const Case cases[] = {{5, kPartButton2, 2}, {5, kPartButton1, 3}, {0, kPartButton1, 2},
                        {4, kPartButton3, 3}, {6, kPartButton2, 6}, {2, kPartButton1, 5}};
  GuiFixture fixture(WithOkLabel());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.part));
    Heard heard;
    CommonDialog* dialog = OpenType(&fixture, c.type, &heard);
    ASSERT_NE(nullptr, dialog);
    fixture.RunFor(600.0f);
    WidgetBase* button = GetCommonDialogPart(dialog->GetId(), c.part);
    ASSERT_NE(nullptr, button);
    qel::widget::WidgetEvent event;
    // The decide callback is fired directly on the button, so no touch input or hit test takes
    // part.
    EXPECT_EQ(0, button->FireCallback(qel::widget::kButtonCallbackDecide, &event));
    fixture.RunFrames(2);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{dialog->GetId(), c.result}};
    EXPECT_EQ(expected, heard.results);
    // The dialog stays: nothing lowered its open count.
    EXPECT_EQ(dialog, CommonDialog::Find(dialog->GetId()));
    CloseAndWait(&fixture, dialog);
  }
}

TEST_F(CommonDialogTest, TheCloseSequenceRunsOnItsTimesAndReportsTheClose) {
  GuiFixture fixture(WithOkLabel());
  // The real lengths are measured before the dialog opens, so the waits below follow the
  // transitions instead of repeating fixed times.
  const float open_ms = TransitionTime(&fixture, true);
  const float close_ms = TransitionTime(&fixture, false);
  ASSERT_GT(close_ms, 100.0f);
  Heard heard;
  // Both flags are true here, unlike in the other OpenCommonDialogEx calls, and the test expects
  // the dialog to be counted and its close to be reported.
  const int32_t id = OpenCommonDialogEx(fixture.plugin(), -1, -1, true, true, 0, u"", u"m",
                                        GetCommonDialogType(0), Listen(&heard));
  ASSERT_GE(id, 0);
  CommonDialog* dialog = CommonDialog::Find(id);
  // The dialog does not count as displayed while it is still entering; the count rises to 1 once
  // the entrance is over.
  EXPECT_EQ(0u, qel::DisplayDialogCount.load());
  fixture.RunFor(open_ms + 50.0f);
  EXPECT_TRUE(dialog->IsCounted());
  EXPECT_EQ(1u, qel::DisplayDialogCount.load());
  fixture.RunFor(200.0f);

  qel::widget::Plane* dim = dialog->GetDimPlane();
  const uint64_t start = platform::Clock::NowUs();
  dialog->Release();
  // The open flag and the count drop within Release itself, long before the page goes.
  EXPECT_EQ(0, dialog->GetFlags() & kDialogFlagOpen);
  EXPECT_FALSE(dialog->IsCounted());
  EXPECT_EQ(0u, qel::DisplayDialogCount.load());
  // The page stays until the exit and the dim plane's fade are over.
  fixture.RunFor(close_ms - 150.0f);
  ASSERT_EQ(dialog, CommonDialog::Find(id));
  // 150 ms before the exit's end the dim plane is still fully shown, so its fade must not have
  // started with the exit.
  EXPECT_NEAR(1.0f, dim->alpha_ * dim->show_ratio_, 0.05f);
  fixture.RunFor(100.0f);
  // By now about close_ms - 50 have passed since Release: the dialog must still be there, and
  // nothing may have been reported yet.
  ASSERT_EQ(dialog, CommonDialog::Find(id));
  EXPECT_TRUE(heard.results.empty());
  // Stays negative if the dialog never goes within the 100 frames, which the assertion below turns
  // into a failure.
  double gone_ms = -1.0;
  for (int i = 0; i < 100; ++i) {
    fixture.RunFrame();
    if (CommonDialog::Find(id) == nullptr) {
      gone_ms = static_cast<double>(platform::Clock::NowUs() - start) / 1000.0;
      break;
    }
  }
  ASSERT_GT(gone_ms, 0.0);
  // Accepts an end from close_ms to close_ms + 100: for an exit of 300 ms, between 300 and 400 ms
  // after Release.
  EXPECT_NEAR(close_ms + 50.0, gone_ms, 50.0);
  // The close is reported once, with the dialog's id and the value 0.
  const std::vector<std::pair<int32_t, int32_t>> expected = {{id, 0}};
  EXPECT_EQ(expected, heard.results);
  EXPECT_TRUE(heard.deleted);
}

// Opening with the id of a live dialog keeps the CommonDialog object and raises its open count,
// but replaces its widget, content and listener.
TEST_F(CommonDialogTest, OpeningALiveIdRebuildsItInPlace) {
  GuiFixture fixture(WithOkLabel());
  Heard first;
  Heard second;
  CommonDialog* dialog = OpenType(&fixture, 0, &first);
  ASSERT_NE(nullptr, dialog);
  WidgetBase* old_widget = dialog->GetDialogWidget();
  fixture.RunFor(600.0f);
  const int32_t id = OpenCommonDialogEx(fixture.plugin(), dialog->GetId(), -1, false, false, 0,
                                        u"", u"again", GetCommonDialogType(2), Listen(&second));
  EXPECT_EQ(dialog->GetId(), id);
  EXPECT_EQ(2, dialog->GetOpenCount());
  EXPECT_TRUE(first.deleted);
  EXPECT_NE(old_widget, dialog->GetDialogWidget());
  // The replaced widget has its id cleared, so a search by id finds only the new one. It is read
  // here before another frame runs, as it may be freed later.
  EXPECT_EQ(0u, old_widget->id_.id);
  // Type 0 has one button and type 2 has two, so a second button proves that the content was
  // rebuilt.
  EXPECT_NE(nullptr, GetCommonDialogPart(id, kPartButton2));
  // The two opens need two releases: this one lowers the count from 2 to 1, and CloseAndWait gives
  // the last.
  dialog->Release();
  CloseAndWait(&fixture, dialog);
}

TEST_F(CommonDialogTest, DarkAndBlackBackgroundsRestyleTheFrame) {
  struct Case {
    int32_t mode;
    Vector4 colour;
  };
  // Red and green are equal in both colours, so the checks below compare only x and z, with an
  // alpha of 1 instead of the usual dimming.
  const Case cases[] = {{kDialogBackgroundDark, {14 / 255.0f, 14 / 255.0f, 18 / 255.0f, 1.0f}},
                        {kDialogBackgroundBlack, {0, 0, 0, 1}}};
  GuiFixture fixture(WithOkLabel());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Heard heard;
    const int32_t id = OpenCommonDialogEx(fixture.plugin(), -1, -1, false, false, c.mode, u"",
                                          u"m", GetCommonDialogType(0), Listen(&heard));
    ASSERT_GE(id, 0);
    CommonDialog* dialog = CommonDialog::Find(id);
    const Vector4 dim = dialog->GetDimPlane()->GetColor();
    EXPECT_NEAR(c.colour.x, dim.x, 1e-3f);
    EXPECT_NEAR(c.colour.z, dim.z, 1e-3f);
    EXPECT_NEAR(1.0f, dim.w, 1e-3f);
    EXPECT_EQ(0u, dialog->GetDimPlane()->draw_obj()->GetRenderState() & 0xF);
    fixture.RunFrames(2);
    WidgetBase* frame = dialog->GetDialogWidget();
    // With either background the frame loses its shade child, and its panel must hold a surface to
    // draw.
    EXPECT_EQ(nullptr, frame->FindChild(ResourceId("", kWidgetFrameShade), 0));
    auto* panel =
        static_cast<qel::widget::Plane*>(frame->FindChild(ResourceId("", kWidgetFramePanel), 0));
    ASSERT_NE(nullptr, panel);
    qel::RefPtr<qel::Surface> texture;
    EXPECT_EQ(0, panel->GetDrawObjSurface(&texture, 0, 0));
    EXPECT_TRUE(static_cast<bool>(texture));
    CloseAndWait(&fixture, dialog);
  }
}

TEST_F(CommonDialogTest, InRunModeFourWithTheDisplayShownTheDimPlaneIsClear) {
  GuiFixture fixture(WithOkLabel(4));
  // The clear dim plane depends on the display state as well as the run mode, so the state is
  // asserted first.
  ASSERT_EQ(3, fixture.framework().GetDisplayState());
  Heard heard;
  CommonDialog* dialog = OpenType(&fixture, 0, &heard);
  ASSERT_NE(nullptr, dialog);
  EXPECT_FLOAT_EQ(0.0f, dialog->GetDimPlane()->GetColor().w);
  CloseAndWait(&fixture, dialog);
}

TEST_F(CommonDialogTest, AFailedOpenDestroysTheDialogAndItsPage) {
  // Each frame breaks a different step: the first names a template that cannot be found, the
  // second a real template but its panel as the dialog widget, which is of the wrong class. They
  // give kDialogFailed and kGuiWrongWidget in that order.
  static constexpr DialogFrame kNoFrame = {0x12345678, kDialogWidget, 0};
  static constexpr DialogFrame kNotADialog = {kFrameTemplate, kWidgetFramePanel, 0};
  // Parts and buttons are borrowed from type 0, so the frame alone can cause the failure.
  static const DialogType kTypes[] = {
      {&kNoFrame, GetCommonDialogType(0)->parts, GetCommonDialogType(0)->buttons},
      {&kNotADialog, GetCommonDialogType(0)->parts, GetCommonDialogType(0)->buttons},
  };
  const int32_t expected[] = {kDialogFailed, kGuiWrongWidget};
  GuiFixture fixture(WithOkLabel());
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    Heard heard;
    EXPECT_EQ(expected[i],
              OpenCommonDialog(fixture.plugin(), u"", u"m", &kTypes[i], Listen(&heard)));
    EXPECT_TRUE(heard.deleted);
    // The dialog must be gone as soon as the open returns, whereas its page is given 500 ms of
    // frames to leave the list.
    EXPECT_EQ(0, CommonDialog::LiveCount());
    fixture.RunFor(500.0f);
    EXPECT_EQ(0u, fixture.plugin()->GetPageList().Count());
  }
}

}  // namespace
}  // namespace updater::gui

