// The updater's pages built from its container, and the common dialogs
// built from the common resource, with the global heap running out and
// with each of their heap requests failing in turn: every time a page or
// dialog is built (or refused with its code), closed and freed again
// without a crash and without leaving a block of the heap behind, and a
// build with every part is the build made with room to spare: the same
// widgets, places, sizes and texts.
#include <gtest/gtest.h>

#include <cstdio>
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
#include "framework/widget/web/text/text.h"
#include "framework/widget/event/widget_event_queue.h"
#include "framework/widget/widget_result.h"
#include "tests/support/heap/exhaustion_sweep.h"
#include "tests/support/heap/path_log.h"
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

// A widget the build gave up (destroyed, waiting for its deletion) is no
// part of it.
bool GivenUp(const qel::widget::WidgetBase* widget) {
  return widget->state_ == qel::widget::kWidgetStateDestroyed;
}

// What a build made: its widgets, their draw objects and the text objects
// with a layout. Parts that find no room are left out by design, so a
// smaller count is a build made without them.
int32_t CountParts(const qel::widget::WidgetBase* widget) {
  if (GivenUp(widget)) return 0;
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

// What a build made, one line per widget in tree order: its type, id,
// place, size, draw objects and, for a text, its string (UTF-16 code units
// in hex). The root's place is its transition's (one without room for its
// timer puts the root where it ends at once), so it is left out. Read in
// place, so that describing a build makes no heap request.
void AppendShape(qel::widget::WidgetBase* widget, int depth, std::string* out) {
  if (GivenUp(widget)) return;
  char line[200];
  const qel::Vector4 place = depth == 0 ? qel::Vector4() : widget->position_;
  std::snprintf(line, sizeof line, "%*s%s %08x at %.1f %.1f %.1f size %.1f %.1f objects %d", depth,
                "", widget->GetTypeName(), widget->id_.id, place.x, place.y, place.z,
                widget->size_.x, widget->size_.y, static_cast<int>(widget->draw_objects_.Count()));
  *out += line;
  const char16_t* text = nullptr;
  uint32_t length = 0;
  if (widget->IsKindOf(qel::widget::Text::StaticTypeName()) != 0 &&
      static_cast<qel::widget::Text*>(widget)->GetStringData(&text, &length) >= 0) {
    *out += " text";
    for (uint32_t i = 0; i < length; ++i) {
      std::snprintf(line, sizeof line, " %04x", static_cast<unsigned>(text[i]));
      *out += line;
    }
  }
  *out += "\n";
  for (qel::widget::WidgetBase* child = widget->first_child_; child != nullptr;
       child = child->next_sibling_) {
    AppendShape(child, depth + 1, out);
  }
}

// A build's record: how many parts a whole build has (the first build, with
// room to spare, sets it) and the shape of the last whole build.
struct BuildRecord {
  int32_t parts = 0;
  std::string shape;
};

// 0 for a build with every part, its shape kept, kPartial for one without
// some, or whose build said that a part of it failed (a widget without its
// layout record stands at the origin with no size, and says so).
int32_t Whole(qel::widget::WidgetBase* root, BuildRecord& record, const qrt_test::PathLog& log) {
  const int32_t parts = CountParts(root);
  if (record.parts == 0) record.parts = parts;
  if (parts != record.parts || log.SaidAFailure()) return kPartial;
  record.shape.clear();
  AppendShape(root, 0, &record.shape);
  return 0;
}

int32_t BuildPage(GuiFixture& gui, uint32_t id, BuildRecord& record) {
  int32_t rc = kNoPage;
  qrt_test::PathLog log;
  qel::widget::Page* page = gui.plugin()->PageOpen(qel::ResourceId("", id), {});
  if (page != nullptr) rc = Whole(page, record, log);
  if (page != nullptr) {
    gui.RunFrames(2);
    gui.plugin()->PageClose(qel::ResourceId("", id), {});
  }
  // A page that could not be built was destroyed: the frames free it.
  FreeClosed(gui);
  return rc;
}

int32_t BuildDialog(GuiFixture& gui, int32_t type, BuildRecord& record) {
  qrt_test::PathLog log;
  const int32_t id = OpenCommonDialog(gui.plugin(), u"Title", u"A message of two\nlines.",
                                      GetCommonDialogType(type), nullptr);
  int32_t rc = id >= 0 ? 0 : id;
  if (CommonDialog* dialog = CommonDialog::Find(id)) {
    if (dialog->GetDialogWidget() != nullptr) rc = Whole(dialog->GetDialogWidget(), record, log);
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

int32_t BuildOnce(GuiFixture& gui, const Build& build, BuildRecord& record) {
  return build.dialog >= 0 ? BuildDialog(gui, build.dialog, record)
                           : BuildPage(gui, build.page, record);
}

// The build as both sweeps take it. A close that found no room for its
// events finishes once memory is back.
qrt_test::SweptPath BuildPath(GuiFixture& gui, const Build& build, BuildRecord& record) {
  qrt_test::SweptPath path;
  path.path = [&gui, build, &record] { return BuildOnce(gui, build, record); };
  path.out_of_memory_codes = kBuildNoMemoryCodes;
  path.settle = [&gui] { FreeClosed(gui); };
  path.answer = [&record] { return record.shape; };
  return path;
}

TEST_P(UpdaterBuildExhaustionTest, EveryBudgetBuildsOrAnswersItsCodeAndLeavesNothingBehind) {
  PagesFixture fixture;
  GuiFixture& gui = fixture.gui();
  BuildRecord record;
  qrt_test::ExhaustionSweep sweep{BuildPath(gui, GetParam(), record)};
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
  BuildRecord record;
  qrt_test::RequestSweep sweep{BuildPath(gui, GetParam(), record)};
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
