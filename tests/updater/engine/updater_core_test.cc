// The engine's front: its state word, its refusals and its small operations.
#include "updater/engine/updater_core.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "framework/resource/file/file_result.h"
#include "tests/updater/engine/engine_test_support.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/installed_build_reader.h"
#include "updater/engine/service_codes.h"
#include "updater/engine/update_controller.h"
#include "updater/engine/updater_log.h"

namespace updater::test {
namespace {

class UpdaterCoreTest : public EngineTest {
 protected:
  // Brings the engine into `state` (1, 2, 4 or 6) over an empty package.
  void EnterState(int32_t state) {
    if (UpdaterCore::GetState() != kEngineTerminated && UpdaterCore::GetState() != kEngineNotInitialised) {
      ASSERT_EQ(0, UpdaterCore::Term(0));
    }
    WritePackage(tools::ZepBuilder());
    if (state == kEngineTerminated) return;
    ASSERT_EQ(0, InitEngine());
    if (state == kEngineInitialised) return;
    ASSERT_EQ(0, UpdaterCore::VerifyPackage(PackagePath()));
    if (state == kEngineVerified) return;
    ASSERT_EQ(0, UpdaterCore::WriteFirmware(PackagePath()));
    ASSERT_EQ(kEngineFirmwareWritten, UpdaterCore::GetState());
  }
  void FreshLog() {
    ASSERT_EQ(0, UpdaterLog::Close());
    ASSERT_EQ(0, UpdaterLog::Open());
  }
};

TEST_F(UpdaterCoreTest, TheStateWordAllowsEachOperationOnlyInItsStates) {
  struct Case {
    const char* name;
    std::function<int32_t()> call;
    int line;
    bool allowed[7];  // by state 0..6 (3 and 5 exist only inside a run)
  };
  SegmentVersion version;
  RunInfo info;
  const Case kCases[] = {
      {"Init", [] { return UpdaterCore::Init(&TestAllocator::Table()); }, 90,
       {true, false, true, false, false, false, false}},
      {"VerifyPackage", [this] { return UpdaterCore::VerifyPackage(PackagePath()); }, 237,
       {false, true, false, false, true, false, true}},
      {"WriteFirmware", [this] { return UpdaterCore::WriteFirmware(PackagePath()); }, 195,
       {false, false, false, false, true, false, true}},
      {"GetSegmentVersion", [&] { return UpdaterCore::GetSegmentVersion(1, &version); }, 262,
       {false, true, false, false, true, false, true}},
      {"GetRunInfo", [&] { return UpdaterCore::GetRunInfo(&info); }, 300,
       {false, false, false, true, false, true, false}},
      {"Term", [] { return UpdaterCore::Term(0); }, 143,
       {false, true, false, true, true, true, true}},
  };
  for (const Case& c : kCases) {
    for (int32_t state : {kEngineInitialised, kEngineTerminated, kEngineFirmwareWritten, kEngineVerified}) {
      SCOPED_TRACE(testing::Message() << c.name << " in state " << state);
      EnterState(state);
      FreshLog();
      const int32_t rc = c.call();
      if (c.allowed[state]) {
        EXPECT_NE(kEngineErrorBadState, rc);
      } else {
        EXPECT_EQ(kEngineErrorBadState, rc);
        EXPECT_EQ("ERROR : 0xfce75563 (" + std::to_string(c.line) + ") : " + std::to_string(state) + "\n",
                  LogText());
      }
    }
  }
}

TEST_F(UpdaterCoreTest, MissingArgumentsAreRefused) {
  const int32_t state = UpdaterCore::GetState();
  AllocatorTable table = TestAllocator::Table();
  EXPECT_EQ(kEngineErrorInvalidArgument, UpdaterCore::Init(nullptr));
  table.alloc = nullptr;
  EXPECT_EQ(kEngineErrorInvalidArgument, UpdaterCore::Init(&table));
  table = TestAllocator::Table();
  table.free = nullptr;
  EXPECT_EQ(kEngineErrorInvalidArgument, UpdaterCore::Init(&table));
  table = TestAllocator::Table();
  table.memalign = nullptr;
  EXPECT_EQ(kEngineErrorInvalidArgument, UpdaterCore::Init(&table));
  EXPECT_EQ(state, UpdaterCore::GetState());
  ASSERT_EQ(0, InitEngine());
  EXPECT_EQ(kEngineErrorInvalidArgument, UpdaterCore::VerifyPackage(nullptr));
  EXPECT_NE(std::string::npos, LogText().find(
      "ERROR : 0xfce75563 (95)\nERROR : 0xfce75563 (99)\nERROR : 0xfce75563 (103)\n"
      "ERROR : 0xfce75563 (107)\nERROR : 0xfce75563 (242)\n"));
}

TEST_F(UpdaterCoreTest, NoMemoryForTheControllerKeepsTheOldState) {
  ASSERT_EQ(0, InitEngine());
  ASSERT_EQ(0, UpdaterCore::Term(0));
  TestAllocator::FailAllocation(1);
  EXPECT_EQ(kEngineErrorNoMemory, InitEngine());
  EXPECT_EQ(kEngineTerminated, UpdaterCore::GetState());
  EXPECT_EQ(nullptr, UpdaterCore::GetController());
  ASSERT_EQ(0, InitEngine());
  EXPECT_EQ(kEngineInitialised, UpdaterCore::GetState());
}

TEST_F(UpdaterCoreTest, TermReportsTheFinishKindAndTheResultWord) {
  ASSERT_EQ(0, InitEngine());
  ASSERT_EQ(0, UpdaterCore::Term(1));
  const FakeCallRecord note = service_.CallsOf(FakeCall::kNotify).back();
  EXPECT_EQ(1u, note.a);
  EXPECT_EQ(3u, note.b);
  ASSERT_EQ(0, InitEngine());
  service_.FailCall(FakeCall::kNotify, 2, kServiceErrorInvalid);
  EXPECT_EQ(kEngineErrorNotifyFinish0, UpdaterCore::Term(0));
  EXPECT_EQ(kEngineTerminated, UpdaterCore::GetState());
  ASSERT_EQ(0, InitEngine());
  EXPECT_EQ(kEngineErrorInvalidArgument, UpdaterCore::Term(3));
  EXPECT_EQ(kEngineInitialised, UpdaterCore::GetState());
}

TEST_F(UpdaterCoreTest, PowerLockIsTakenAndReleasedOnce) {
  EXPECT_EQ(kEngineErrorPowerLockState, UpdaterCore::PowerUnlock());
  ASSERT_EQ(0, UpdaterCore::PowerLock());
  EXPECT_EQ(kEngineErrorPowerLockState, UpdaterCore::PowerLock());
  ASSERT_EQ(0, UpdaterCore::PowerUnlock());
  EXPECT_EQ(kEngineErrorPowerLockState, UpdaterCore::PowerUnlock());
  const auto notes = service_.CallsOf(FakeCall::kNotify);
  ASSERT_EQ(2u, notes.size());
  EXPECT_EQ(2u, notes[0].a);
  EXPECT_EQ(2u, notes[0].b);
  EXPECT_EQ(3u, notes[1].a);
  // A refused lock is not taken.
  service_.FailCall(FakeCall::kNotify, 3, kServiceErrorInvalid);
  EXPECT_EQ(kEngineErrorNotifyPowerLock, UpdaterCore::PowerLock());
  EXPECT_EQ(kEngineErrorPowerLockState, UpdaterCore::PowerUnlock());
}

TEST_F(UpdaterCoreTest, PackageVersionFieldsOfTheHeader) {
  tools::ZepBuilder builder;
  builder.header().flags = 0x04;
  builder.header().required_build = 1234;
  builder.header().required_firmware = 0x03650000;
  WritePackage(builder);
  uint32_t flag = 9, build = 9, firmware = 9;
  ASSERT_EQ(0, UpdaterCore::GetPackageVersion(PackagePath(), &flag, &build, &firmware));
  EXPECT_EQ(1u, flag);
  EXPECT_EQ(1234u, build);
  EXPECT_EQ(0x03650000u, firmware);
  builder.header().flags = 0xFB;
  WritePackage(builder);
  ASSERT_EQ(0, UpdaterCore::GetPackageVersion(PackagePath(), &flag, &build, &firmware));
  EXPECT_EQ(0u, flag);
  EXPECT_EQ(kEngineErrorPackageOpen,
            UpdaterCore::GetPackageVersion("ud0:/QRT2UPDATE/NONE.ZEP", &flag, &build, &firmware));
  EXPECT_EQ(0u, build);
}

TEST_F(UpdaterCoreTest, InstalledVersionNeedsTheSystemIndexFile) {
  uint32_t firmware = 1, build = 1;
  // The unit has no index file: the file layer's code.
  EXPECT_EQ(qel::kFileNoEntry, UpdaterCore::GetInstalledVersion(&firmware, &build));
  EXPECT_EQ(0u, firmware);
  EXPECT_EQ(0u, build);
}

TEST(InstalledBuildTest, BuildNumberTexts) {
  struct Case {
    const char* text;
    int32_t expected;
    uint32_t build;
  };
  constexpr Case kCases[] = {{"N/A", kEngineErrorBuildNumber, 0},
                             {"", kEngineErrorBuildNumber, 0},
                             {"0", kEngineErrorBuildNumber, 0},
                             {"81234", 0, 81234},
                             {"42 and more", 0, 42},
                             {"N/A ", kEngineErrorBuildNumber, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    uint32_t build = 7;
    EXPECT_EQ(c.expected, ParseInstalledBuild(c.text, &build));
    EXPECT_EQ(c.build, build);
  }
}

TEST_F(UpdaterCoreTest, SegmentVersionOfAStepSlot) {
  tools::ZepBuilder builder;
  tools::ZepSegment system = PlainPart(1, 1, 1, 64);
  system.version1 = 0x03650011;
  system.version2 = 7;
  builder.AddSegment(system);
  WritePackage(builder);
  ASSERT_EQ(0, InitEngine());
  ASSERT_EQ(0, UpdaterCore::VerifyPackage(PackagePath()));
  SegmentVersion version;
  ASSERT_EQ(0, UpdaterCore::GetSegmentVersion(1, &version));
  EXPECT_EQ(0x03650011u, version.version1);
  EXPECT_EQ(7u, version.version2);
  EXPECT_EQ(kEngineErrorNoSegment, UpdaterCore::GetSegmentVersion(21, &version));
  EXPECT_EQ(kEngineErrorNoSegment, UpdaterCore::GetSegmentVersion(23, &version));
  EXPECT_EQ(kEngineErrorNoSegment, UpdaterCore::GetSegmentVersion(-1, &version));
}

TEST_F(UpdaterCoreTest, CheckPackageRunsTheChecksThenTheServicesCheck) {
  service_.SetReleaseCheck(true);
  EXPECT_EQ(kEngineErrorReleaseCheckMode, UpdaterCore::CheckPackage(PackagePath()));
  EXPECT_EQ("ERROR : 0xfce75563 (343) : 80182802\n", LogText());
  EXPECT_TRUE(service_.CallsOf(FakeCall::kSubmitPackage).empty());
  service_.SetReleaseCheck(false);
  EXPECT_EQ(kEngineErrorInvalidArgument, UpdaterCore::CheckPackage(nullptr));
  service_.FailCall(FakeCall::kSubmitPackage, 1, kServiceErrorIo);
  EXPECT_EQ(kEngineErrorSubmitIo, UpdaterCore::CheckPackage(PackagePath()));
  EXPECT_EQ(0, UpdaterCore::CheckPackage(PackagePath()));
}

TEST_F(UpdaterCoreTest, UpdateModeAndResultFile) {
  ASSERT_EQ(0, UpdaterCore::SetUpdateMode(0x112));  // the low 8 bits
  uint8_t mode = 0;
  ASSERT_EQ(0, UpdaterCore::GetUpdateMode(&mode));
  EXPECT_EQ(0x12, mode);
  ASSERT_EQ(0, UpdaterCore::SetResult(0x1234));
  EXPECT_EQ(std::string("\x34\x12\0\0", 4), unit_->ReadFile("ud0/QRT2UPDATE/updatemode_result.dat"));
}

TEST_F(UpdaterCoreTest, RemoveUpdateFiles) {
  EXPECT_EQ(0, UpdaterCore::RemoveUpdateFiles());
  unit_->WriteFile("ud0/QRT2UPDATE/QRT2UPDAT.ZEP", "package");
  unit_->WriteFile("ud0/QRT2UPDATE/qrt2swu.self", "program");
  EXPECT_EQ(0, UpdaterCore::RemoveUpdateFiles());
  EXPECT_FALSE(unit_->Exists("ud0/QRT2UPDATE/QRT2UPDAT.ZEP"));
  EXPECT_FALSE(unit_->Exists("ud0/QRT2UPDATE/qrt2swu.self"));
}

TEST_F(UpdaterCoreTest, RunInformationWithZeroEstimatesAndMonotony) {
  ASSERT_EQ(0, InitEngine());
  RunInfo info;
  // Estimates of 0 answer 0 percent.
  UpdaterCore::GetController()->FillRunInfo(5'000'000, false, &info);
  EXPECT_EQ(0, info.percent);
  EXPECT_FLOAT_EQ(0.0f, info.overallPercent);
  UpdaterCore::GetController()->FillRunInfo(5'000'000, true, &info);
  EXPECT_EQ(0, info.percent);

  std::unique_ptr<UpdateController> fresh(new UpdateController());
  UpdateController& controller = *fresh;
  controller.AdjustEstimates(1000, 3000);
  controller.FillRunInfo(500'000, false, &info);
  EXPECT_EQ(50, info.percent);
  EXPECT_EQ(500u, info.verifyDone);
  EXPECT_EQ(500u, info.verifyRemaining);
  EXPECT_EQ(3000u, info.writeRemaining);
  EXPECT_FLOAT_EQ(12.0f, info.overallPercent);
  // Earlier on the clock: nothing goes backwards.
  controller.FillRunInfo(100'000, false, &info);
  EXPECT_EQ(50, info.percent);
  EXPECT_FLOAT_EQ(50.0f, info.verifyPercent);
  EXPECT_FLOAT_EQ(12.0f, info.overallPercent);
  EXPECT_EQ(500u, info.verifyRemaining);

  controller.FillRunInfo(1'500'000, true, &info);
  EXPECT_EQ(50, info.percent);
  EXPECT_FLOAT_EQ(100.0f, info.verifyPercent);
  EXPECT_EQ(1500u, info.writeDone);
  EXPECT_EQ(1500u, info.writeRemaining);
  EXPECT_FLOAT_EQ(62.0f, info.overallPercent);
  controller.FillRunInfo(9'000'000, true, &info);
  EXPECT_EQ(100, info.percent);
  EXPECT_EQ(0u, info.writeRemaining);
  EXPECT_FLOAT_EQ(100.0f, info.overallPercent);
}

TEST_F(UpdaterCoreTest, AllocationsGoThroughTheTable) {
  ASSERT_EQ(0, InitEngine());
  const size_t before = TestAllocator::LiveBlocks();
  void* block = UpdaterCore::Memalign(512, 100);
  ASSERT_NE(nullptr, block);
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 512);
  EXPECT_EQ(before + 1, TestAllocator::LiveBlocks());
  UpdaterCore::Free(block);
  UpdaterCore::Free(nullptr);
  EXPECT_EQ(before, TestAllocator::LiveBlocks());
}

}  // namespace
}  // namespace updater::test
