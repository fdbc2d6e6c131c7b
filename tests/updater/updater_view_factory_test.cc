/*
 * Checks what CreateUpdaterView returns for each view kind, using a phases function that only
 * records the view it was given and returns a fixed code. That code must come back through the
 * view, and GetUpdaterView must follow the life of the graphical view alone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "updater/gui/view/gui_view.h"
#include "updater/updater_main.h"
#include "updater/view/updater_view.h"

namespace updater {
namespace {

UpdaterView* g_phases_saw = nullptr;

int32_t RecordingPhases(UpdaterView* view) {
  g_phases_saw = view;
  return static_cast<int32_t>(0x80180101);
}

TEST(UpdaterViewFactoryTest, TheTextViewOperatesByRunningThePhasesItWasHanded) {
  // The recorder is a global shared by the tests, so it is cleared first and a pointer left by an
  // earlier test cannot satisfy the check.
  g_phases_saw = nullptr;
  std::unique_ptr<UpdaterView> view(CreateUpdaterView(UpdaterViewKind::kText, RecordingPhases));
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(static_cast<int32_t>(0x80180101), view->Operate()) << "the phases' result";
  EXPECT_EQ(view.get(), g_phases_saw) << "the phases are told which view to notify";
  EXPECT_EQ(nullptr, GetUpdaterView()) << "only a graphical view is the graphical instance";
}

// The graphical view runs the phases as its update job's work and keeps
// their result; Exit then answers it.
TEST(UpdaterViewFactoryTest, TheGraphicalViewRunsThePhasesAsItsJobAndKeepsTheirResult) {
  g_phases_saw = nullptr;
  std::unique_ptr<UpdaterView> view(
      CreateUpdaterView(UpdaterViewKind::kGraphical, RecordingPhases));
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(view.get(), GetUpdaterView());
  // The cast is unchecked and relies on kGraphical producing a GuiView.
  auto* gui = static_cast<gui::GuiView*>(view.get());
  EXPECT_FALSE(gui->WriteStageBegun());
  EXPECT_EQ(static_cast<int32_t>(0x80180101), gui->RunPhases());
  EXPECT_EQ(view.get(), g_phases_saw);
  EXPECT_EQ(static_cast<int32_t>(0x80180101), gui->PhaseResult());
  view.reset();
  EXPECT_EQ(nullptr, GetUpdaterView());
}

}  // namespace
}  // namespace updater
