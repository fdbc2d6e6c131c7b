#include <gtest/gtest.h>

#include <memory>

#include "updater/view/updater_view.h"

namespace updater {
namespace {

UpdaterView* g_phases_saw = nullptr;

int32_t RecordingPhases(UpdaterView* view) {
  g_phases_saw = view;
  return static_cast<int32_t>(0x80180101);
}

TEST(UpdaterViewFactoryTest, EveryKindOfViewOperatesByRunningThePhasesItWasHanded) {
  for (const UpdaterViewKind kind : {UpdaterViewKind::kText, UpdaterViewKind::kGraphical}) {
    SCOPED_TRACE(static_cast<int>(kind));
    g_phases_saw = nullptr;
    std::unique_ptr<UpdaterView> view(CreateUpdaterView(kind, RecordingPhases));
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(static_cast<int32_t>(0x80180101), view->Operate()) << "the phases' result";
    EXPECT_EQ(view.get(), g_phases_saw) << "the phases are told which view to notify";
  }
}

}  // namespace
}  // namespace updater
