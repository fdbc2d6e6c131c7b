// The updater's pages built from its container, and the common dialogs
// built from the common resource, with the global heap running out: at
// every budget a page or dialog is built (or refused with its code),
// closed and freed again without a crash and without leaving a block of
// the heap behind.
#include <gtest/gtest.h>

#include <string>

#include "framework/app/page/page_params.h"
#include "framework/app/plugin/plugin.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/resource/resource_id.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/dialog/dialog.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/environment/environment.h"
#include "tests/support/heap/exhaustion_sweep.h"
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

TEST_P(UpdaterBuildExhaustionTest, EveryBudgetBuildsOrAnswersItsCodeAndLeavesNothingBehind) {
  PagesFixture fixture;
  GuiFixture& gui = fixture.gui();
  const Build& build = GetParam();
  qrt_test::ExhaustionSweep sweep;
  int32_t expected = 0;
  sweep.path = [&] {
    return build.dialog >= 0 ? BuildDialog(gui, build.dialog, expected)
                             : BuildPage(gui, build.page, expected);
  };
  // -1 is the dialog's own "page not opened" answer, which a page that finds
  // no room gives.
  sweep.out_of_memory_codes = {kNoPage, kPartial, kGuiNoMemory};
  sweep.step = 1024;
  qrt_test::ExpectSweepPasses(sweep);
}

INSTANTIATE_TEST_SUITE_P(PagesAndDialogs, UpdaterBuildExhaustionTest, ::testing::ValuesIn(Builds()),
                         [](const ::testing::TestParamInfo<Build>& info) { return info.param.name; });

}  // namespace
}  // namespace updater::gui
