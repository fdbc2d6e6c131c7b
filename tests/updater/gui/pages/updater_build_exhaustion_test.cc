// The updater's pages built from its container, and the common dialogs
// built from the common resource, with the global heap running out and
// with each of their heap requests failing in turn: every time a page or
// dialog is built (or refused with its code), closed and freed again
// without a crash and without leaving a block of the heap behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/page/page_params.h"
#include "framework/app/plugin/plugin.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/resource/resource_id.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/dialog/dialog.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/classes/plane/plane.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/widget_event_queue.h"
#include "framework/widget/widget_result.h"
#include "tests/support/heap/exhaustion_sweep.h"
#include "tests/support/heap/request_sweep.h"
#include "tests/updater/gui/pages/pages_test_support.h"
#include "updater/gui/dialog/common_dialog.h"
#include "updater/gui/dialog/dialog_types.h"
#include "updater/gui/gui_result.h"
#include "updater/gui/pages/updater_ids.h"

namespace updater::gui {
namespace {

using testing::GuiFixture;
using testing::PagesFixture;

// Test codes: a page that could not be built, and a page or dialog built
// without some of its parts.
constexpr int32_t kNoPage = -1;
constexpr int32_t kPartial = -2;
// Frames that free what a close leaves: the transitions end and the
// destroyed widgets' countdowns run out.
constexpr int kCloseFrames = 240;

void FreeClosed(GuiFixture& gui) {
  for (int i = 0; i < kCloseFrames && gui.environment().IsIdle() == 0; ++i) gui.RunFrame();
  gui.RunFrames(2);
}

// What a build made: its widgets, their draw objects and the text objects
// with a layout. Parts that find no room are left out by design, so a
// smaller count is a build made without them.
int32_t CountParts(const qel::widget::WidgetBase* widget) {
  int32_t parts = 1;
  for (int32_t i = 0; i < widget->draw_objects_.Count(); ++i) {
    const qel::DrawObj* object = widget->draw_objects_[i].drawObj();
    if (object == nullptr) continue;
    ++parts;
    // A text object without its layout answers the out-of-memory code.
    int32_t value = 0;
    if (object->IsKindOf(qel::TextObj::kTypeName) &&
        static_cast<const qel::TextObj*>(object)->GetIntProperty(0, &value) >= 0) {
      ++parts;
    }
  }
  for (const qel::widget::WidgetBase* child = widget->first_child_; child != nullptr;
       child = child->next_sibling_) {
    parts += CountParts(child);
  }
  return parts;
}

// 0 for a build with every part (the first build, with room to spare, sets
// how many that is), kPartial for one without some.
int32_t Whole(const qel::widget::WidgetBase* root, int32_t& expected) {
  const int32_t parts = CountParts(root);
  if (expected == 0) expected = parts;
  return parts == expected ? 0 : kPartial;
}

int32_t BuildPage(GuiFixture& gui, uint32_t id, int32_t& expected) {
  qel::widget::Page* page = gui.plugin()->PageOpen(qel::ResourceId("", id), {});
  const int32_t rc = page == nullptr ? kNoPage : Whole(page, expected);
  if (page != nullptr) {
    gui.RunFrames(2);
    gui.plugin()->PageClose(qel::ResourceId("", id), {});
  }
  // A page that could not be built was destroyed: the frames free it.
  FreeClosed(gui);
  return rc;
}

int32_t BuildDialog(GuiFixture& gui, int32_t type, int32_t& expected) {
  const int32_t id = OpenCommonDialog(gui.plugin(), u"Title", u"A message of two\nlines.",
                                      GetCommonDialogType(type), nullptr);
  int32_t rc = id >= 0 ? 0 : id;
  if (CommonDialog* dialog = CommonDialog::Find(id)) {
    if (dialog->GetDialogWidget() != nullptr) rc = Whole(dialog->GetDialogWidget(), expected);
    gui.RunFrames(2);
    dialog->Release();
  }
  for (int i = 0; i < kCloseFrames && CommonDialog::LiveCount() != 0; ++i) gui.RunFrame();
  FreeClosed(gui);
  return rc;
}

struct Build {
  std::string name;
  uint32_t page = 0;    // a page of the updater's container, or
  int32_t dialog = -1;  // a common dialog type
};

std::vector<Build> Builds() {
  std::vector<Build> builds = {{"background_page", kBackgroundPageId},
                               {"busy_page", kBusyPageId},
                               {"progress_page", kProgressPageId},
                               {"wizard_fg_page", qel::HashIdFromString("page_wizard_fg")},
                               {"wizard_bg_page", qel::HashIdFromString("page_wizard_bg")}};
  for (int32_t type = 0; type < kCommonDialogTypeCount; ++type) {
    builds.push_back({"dialog_type_" + std::to_string(type), 0, type});
  }
  return builds;
}

class UpdaterBuildExhaustionTest : public ::testing::TestWithParam<Build> {};

// -1 is the dialog's own "page not opened" answer, which a page that finds
// no room gives.
const std::vector<int32_t> kBuildNoMemoryCodes = {kNoPage, kPartial, kGuiNoMemory};

int32_t BuildOnce(GuiFixture& gui, const Build& build, int32_t& expected) {
  return build.dialog >= 0 ? BuildDialog(gui, build.dialog, expected)
                           : BuildPage(gui, build.page, expected);
}

TEST_P(UpdaterBuildExhaustionTest, EveryBudgetBuildsOrAnswersItsCodeAndLeavesNothingBehind) {
  PagesFixture fixture;
  GuiFixture& gui = fixture.gui();
  qrt_test::ExhaustionSweep sweep;
  int32_t expected = 0;
  sweep.path = [&] { return BuildOnce(gui, GetParam(), expected); };
  sweep.out_of_memory_codes = kBuildNoMemoryCodes;
  sweep.step = 1024;
  qrt_test::ExpectSweepPasses(sweep);
}

// What the process keeps, on purpose, once a build that found no room made
// it: the environment's event queue keeps the block a burst grew it to, and
// the basic drawer keeps the plain-rectangle program that a plane drawn
// without its texture needs. Both are made here first, as a run's first
// frames would, so that a sweep does not take them for blocks left behind.
void WarmWhatTheProcessKeeps(GuiFixture& gui) {
  qel::widget::WidgetEventQueue& queue = gui.environment().event_queue();
  for (int i = 0; i < 200; ++i) ASSERT_EQ(qel::widget::kWidgetOk, queue.Post({}));
  while (queue.Pop(nullptr) == qel::widget::kWidgetOk) {
  }
  qel::widget::Page* page = gui.plugin()->PageOpen(qel::ResourceId("", kBackgroundPageId), {});
  ASSERT_NE(nullptr, page);
  qel::GlobalPtr<qel::widget::Plane> plane = qel::MakeGlobal<qel::widget::Plane>(page, 0);
  ASSERT_TRUE(plane);
  (void)plane.Detach()->SetSize(qel::Vector4(16.0f, 16.0f, 0.0f, 0.0f));
  gui.RunFrames(2);
  gui.plugin()->PageClose(qel::ResourceId("", kBackgroundPageId), {});
  FreeClosed(gui);
}

TEST_P(UpdaterBuildExhaustionTest, EveryRequestThatFailsBuildsOrAnswersItsCodeAndLeavesNothing) {
  PagesFixture fixture;
  GuiFixture& gui = fixture.gui();
  WarmWhatTheProcessKeeps(gui);
  qrt_test::RequestSweep sweep;
  int32_t expected = 0;
  sweep.path = [&] { return BuildOnce(gui, GetParam(), expected); };
  sweep.out_of_memory_codes = kBuildNoMemoryCodes;
  // A close that found no room for its events finishes once memory is back.
  sweep.settle = [&] { FreeClosed(gui); };
  // The twenty dialog types share their frame's build: each takes every
  // other request (their sweeps are most of what the pages and dialogs
  // cost), the pages every one.
  sweep.step = GetParam().dialog >= 0 ? 2 : 1;
  sweep.jobs = 4;
  sweep.hang_seconds = 20;
  qrt_test::ExpectRequestSweepPasses(sweep);
}

INSTANTIATE_TEST_SUITE_P(PagesAndDialogs, UpdaterBuildExhaustionTest, ::testing::ValuesIn(Builds()),
                         [](const ::testing::TestParamInfo<Build>& info) { return info.param.name; });

}  // namespace
}  // namespace updater::gui
