// The verify run and the write run, end to end over the fake service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/debug_capture.h"
#include "tests/updater/engine/engine_test_support.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/plain_segment_writer.h"
#include "updater/engine/segment_writer.h"
#include "updater/engine/service_codes.h"
#include "updater/engine/update_controller.h"
#include "updater/engine/updater_log.h"

namespace updater::test {
namespace {

class RunsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(0, InitEngine());
  }

  // Writes a package of these segments and remembers their bytes.
  void Package(const std::vector<tools::ZepSegment>& segments) {
    tools::ZepBuilder builder;
    for (const tools::ZepSegment& s : segments) builder.AddSegment(s);
    WritePackage(builder);
  }

  void Restart() {
    ASSERT_EQ(0, UpdaterCore::Term(0));
    ASSERT_EQ(0, UpdaterLog::Close());
    ASSERT_EQ(0, UpdaterLog::Open());
    ASSERT_EQ(0, InitEngine());
  }

  UpdateController& controller() { return *UpdaterCore::GetController(); }

  std::vector<uint32_t> StepsOf(RequestKind kind) const {
    std::vector<uint32_t> steps;
    for (const FakeRequest& r : service_.RequestsOf(kind)) steps.push_back(r.step);
    return steps;
  }
};

TEST_F(RunsTest, VerifyThenWriteInSlotOrderWithPartsInTargetOrder) {
  const tools::ZepSegment p9b = PlainPart(9, 1, 2, 300);
  const tools::ZepSegment p9a = PlainPart(9, 1, 1, 200);
  const tools::ZepSegment p10 = PlainPart(10, 1, 1, 100);
  const tools::ZepSegment p1 = PlainPart(1, 1, 1, 400);
  Package({p9b, p9a, p10, p1});

  ASSERT_EQ(0, UpdaterCore::VerifyPackage(PackagePath()));
  EXPECT_EQ(kEngineVerified, UpdaterCore::GetState());
  EXPECT_EQ((std::vector<uint32_t>{9, 9, 1, 10}), StepsOf(RequestKind::kVerify));
  EXPECT_EQ(3u, controller().phase_count());
  EXPECT_EQ(4u, controller().parts_to_write());
  // Each verify request saw its segment exactly as the package holds it.
  const auto verified = service_.RequestsOf(RequestKind::kVerify);
  EXPECT_EQ(tools::ZepBuilder::SegmentBytes(p9b), verified[0].bytes);
  EXPECT_EQ(tools::ZepBuilder::SegmentBytes(p1), verified[2].bytes);
  EXPECT_EQ(5u, verified[0].mode);

  platform::DebugCapture capture;
  ASSERT_EQ(0, UpdaterCore::WriteFirmware(PackagePath()));
  EXPECT_EQ(kEngineFirmwareWritten, UpdaterCore::GetState());
  const auto written = service_.RequestsOf(RequestKind::kWrite);
  ASSERT_EQ(4u, written.size());
  EXPECT_EQ(tools::ZepBuilder::SegmentBytes(p9a), written[0].bytes);
  EXPECT_EQ(tools::ZepBuilder::SegmentBytes(p9b), written[1].bytes);
  EXPECT_EQ(tools::ZepBuilder::SegmentBytes(p1), written[2].bytes);
  EXPECT_EQ(tools::ZepBuilder::SegmentBytes(p10), written[3].bytes);
  EXPECT_EQ(
      "[INFO]writing system firmware phase 1(0x9)\n"
      "[INFO]writing system firmware phase 1 done\n"
      "[INFO]writing system firmware phase 2(0x9)\n"
      "[INFO]writing system firmware phase 2 done\n"
      "[INFO]writing system firmware phase 3(0x1)\n"
      "[INFO]writing system firmware phase 3 done\n"
      "[INFO]writing system firmware phase 4(0xa)\n"
      "[INFO]writing system firmware phase 4 done\n",
      capture.Text());
  std::vector<uint64_t> state_codes;
  for (const FakeCallRecord& r : service_.CallsOf(FakeCall::kSetStateCode)) state_codes.push_back(r.a);
  EXPECT_EQ((std::vector<uint64_t>{0x300, 0xB00, 0xC00}), state_codes);
  EXPECT_EQ("", LogText());
}

TEST_F(RunsTest, TheResultWordCarriesTheDoneStepsToTheEndReport) {
  Package({PlainPart(1, 1, 1, 64), PlainPart(8, 1, 1, 64), PlainPart(11, 1, 1, 64),
           PlainPart(12, 1, 1, 64), PlainPart(9, 1, 1, 64)});
  ASSERT_EQ(0, UpdaterCore::VerifyPackage(PackagePath()));
  ASSERT_EQ(0, UpdaterCore::WriteFirmware(PackagePath()));
  ASSERT_EQ(0, UpdaterCore::Term(1));
  const auto notes = service_.CallsOf(FakeCall::kNotify);
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(1u, notes.back().a);
  EXPECT_EQ(0xFu, notes.back().b);
}

TEST_F(RunsTest, AFailedWriteReportsNoStepAsDone) {
  Package({PlainPart(1, 1, 1, 64), PlainPart(12, 1, 1, 64)});
  service_.SetRequestResult(RequestKind::kWrite, 12, kServiceResultInPlace);
  ASSERT_EQ(0, UpdaterCore::VerifyPackage(PackagePath()));
  EXPECT_EQ(static_cast<int32_t>(0x80180357), UpdaterCore::WriteFirmware(PackagePath()));
  EXPECT_EQ(3u, controller().GetResult());
  ASSERT_EQ(0, UpdaterCore::Term(0));
  EXPECT_EQ(3u, service_.CallsOf(FakeCall::kNotify).back().b);
}

TEST_F(RunsTest, VerifyAnswersAreTranslatedByStep) {
  struct Case {
    const char* name;
    uint32_t type;
    int32_t result;          // the verify request's result
    int32_t start_refusal;   // or the start's refusal
    int32_t poll_failure;    // or a failing poll
    int32_t expected;
    uint32_t status;         // the part's status after a successful run
  };
  constexpr Case kCases[] = {
      {"must write", 9, 0, 0, 0, 0, kPartToWrite},
      {"step 8 bad segment", 8, kServiceErrorBadSegment, 0, 0, kEngineErrorVerifyStep8BadSegment, 0},
      {"step 9 0237 fails", 9, kServiceError0237, 0, 0, kServiceError0237, 0},
      {"step 11 0237 is in place", 11, kServiceError0237, 0, 0, 0, kPartInPlace},
      {"step 12 in place", 12, kServiceResultInPlace, 0, 0, 0, kPartInPlace},
      {"step 13 0202 is in place", 13, kServiceError0202, 0, 0, 0, kPartInPlace},
      {"step 14 io", 14, kServiceErrorIo, 0, 0, static_cast<int32_t>(0x80180469), 0},
      {"step 9 start refused", 9, 0, kServiceErrorInvalid, 0, static_cast<int32_t>(0x80180232), 0},
      {"step 15 poll without memory", 15, 0, 0, kServiceErrorNoMemory,
       static_cast<int32_t>(0x80180472), 0},
      // Record type 4 has service step id 0 and record type 28 step 28, which
      // have no rows: their failures pass unchanged and fail the run, and their
      // in-place answers still mean in place.
      {"step 0 start refused", 4, 0, kServiceErrorInvalid, 0, kServiceErrorInvalid, 0},
      {"step 0 request failed", 4, kServiceErrorIo, 0, 0, kServiceErrorIo, 0},
      {"step 0 poll failed", 4, 0, 0, kServiceErrorNoMemory, kServiceErrorNoMemory, 0},
      {"step 0 in place", 4, kServiceResultInPlace, 0, 0, 0, kPartInPlace},
      {"step 28 request failed", 28, kServiceErrorIo, 0, 0, kServiceErrorIo, 0},
      {"step 28 start refused", 28, 0, kServiceErrorBusy, 0, kServiceErrorBusy, 0},
      {"step 28 in place", 28, kServiceResultInPlace, 0, 0, 0, kPartInPlace},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Restart();
    service_.ResetScript();
    // The service knows record type 4 by step id 0.
    service_.SetRequestResult(RequestKind::kVerify, c.type == 4 ? 0 : c.type, c.result);
    if (c.start_refusal != 0) service_.FailStart(RequestKind::kVerify, 1, c.start_refusal);
    if (c.poll_failure != 0) service_.FailPolls(1, c.poll_failure);
    Package({PlainPart(c.type, 1, 1, 128)});
    EXPECT_EQ(c.expected, UpdaterCore::VerifyPackage(PackagePath()));
    if (c.expected == 0) {
      const uint32_t slot = c.type == 9    ? 0
                            : c.type == 11 ? 18
                            : c.type == 12 ? 11
                            : c.type == 4  ? 2
                            : c.type == 28 ? 9
                                           : 15;
      ASSERT_NE(nullptr, controller().slot(slot));
      EXPECT_EQ(c.status, controller().slot(slot)->part(0)->status);
      EXPECT_EQ(c.status == kPartToWrite ? 1u : 0u, controller().phase_count());
    }
  }
}

TEST_F(RunsTest, APartInPlaceLowersTheWriteEstimate) {
  service_.SetRequestResult(RequestKind::kVerify, 12, kServiceResultInPlace);
  Package({PlainPart(12, 1, 1, 4096), PlainPart(9, 1, 1, 4096)});
  PackageInfo before;
  ASSERT_EQ(0, UpdaterCore::GetPackageInfo(PackagePath(), &before));
  ASSERT_EQ(0, UpdaterCore::VerifyPackage(PackagePath()));
  auto* writer = dynamic_cast<PlainSegmentWriter*>(controller().slot(11));
  ASSERT_NE(nullptr, writer);
  // The part's share, 180 + 20.3 + 4288 / 3.17 = 1552 ms, leaves the
  // writer's 1553 ms and the controller's estimate.
  EXPECT_EQ(1u, writer->write_estimate());
  EXPECT_EQ(before.writeMs - 1552, controller().write_estimate());
  EXPECT_EQ(1u, controller().phase_count());
  // Found in place again: only what is left can go, and nothing below 0.
  ASSERT_EQ(0, UpdaterCore::VerifyPackage(PackagePath()));
  EXPECT_EQ(0u, writer->write_estimate());
  EXPECT_EQ(before.writeMs - 1553, controller().write_estimate());
  ASSERT_EQ(0, UpdaterCore::WriteFirmware(PackagePath()));
  EXPECT_EQ((std::vector<uint32_t>{9}), StepsOf(RequestKind::kWrite));
}

TEST_F(RunsTest, PartsThatDoNotRunFrom1FailTheVerify) {
  Package({PlainPart(9, 3, 1, 64), PlainPart(9, 3, 3, 64)});
  EXPECT_EQ(kEngineErrorUnsupportedSegment, UpdaterCore::VerifyPackage(PackagePath()));
  EXPECT_NE(std::string::npos, LogText().find("ERROR : 0xb4624c3a (1990) : target 3 : part 3\n"));
}

TEST_F(RunsTest, AnImageWriterWithoutItsManifestIsRefusedBeforeAnyWrite) {
  // The image part is verified like any part, but with no main record there
  // is no tree to install: the verify run refuses the package as the image
  // phase would, before the phase ahead of it has written anything.
  tools::ZepSegment image = PlainPart(22, 1, 1, 64);
  Package({PlainPart(9, 1, 1, 64), image});
  EXPECT_EQ(kEngineErrorNoSegment, UpdaterCore::VerifyPackage(PackagePath()));
  EXPECT_EQ(1, UpdaterCore::GetWriteFlag());
  EXPECT_EQ((std::vector<uint32_t>{9, 22}), StepsOf(RequestKind::kVerify));
  EXPECT_TRUE(StepsOf(RequestKind::kWrite).empty());
  EXPECT_NE(std::string::npos, LogText().find("ERROR : 0xa5370423 (1254) : 22\n"));
}

TEST_F(RunsTest, AnImageWriterWithNothingToWriteNeedsNoManifest) {
  // Its part is in place, so its phase never runs: nothing stands in the way.
  Package({PlainPart(9, 1, 1, 64), PlainPart(22, 1, 1, 64)});
  service_.SetRequestResult(RequestKind::kVerify, 22, kServiceResultInPlace);
  ASSERT_EQ(0, UpdaterCore::VerifyPackage(PackagePath()));
  ASSERT_EQ(0, UpdaterCore::WriteFirmware(PackagePath()));
  EXPECT_EQ((std::vector<uint32_t>{9}), StepsOf(RequestKind::kWrite));
}

TEST_F(RunsTest, BridgePreparationBeforeTheWrite) {
  Package({PlainPart(9, 1, 1, 64)});
  ASSERT_EQ(0, UpdaterCore::VerifyPackage(PackagePath()));
  for (uint32_t code : {0x300u, 0xB00u, 0xC00u}) service_.SetStateCodeResult(code, kBridgeStateAlreadySet);
  ASSERT_EQ(0, UpdaterCore::WriteFirmware(PackagePath()));
  EXPECT_EQ(1u, service_.RequestsOf(RequestKind::kWrite).size());

  service_.SetStateCodeResult(0xB00, static_cast<int32_t>(0x80010005));
  unit_->WriteFile("ud0/QRT2UPDATE/QRT2UPDAT.ZEP", "");  // never reached
  const size_t codes_before = service_.CallsOf(FakeCall::kSetStateCode).size();
  EXPECT_EQ(static_cast<int32_t>(0x80010005), UpdaterCore::WriteFirmware(PackagePath()));
  const auto codes = service_.CallsOf(FakeCall::kSetStateCode);
  ASSERT_EQ(codes_before + 2, codes.size());
  EXPECT_EQ(0xB00u, codes.back().a);
  EXPECT_EQ("ERROR : 0xf1080714 (1902) : b00 : 80010005\n", LogText());
}

TEST_F(RunsTest, AWriteWithNothingToWriteOpensAndClosesThePackage) {
  service_.SetRequestResult(RequestKind::kVerify, 9, kServiceResultInPlace);
  Package({PlainPart(9, 1, 1, 64)});
  ASSERT_EQ(0, UpdaterCore::VerifyPackage(PackagePath()));
  EXPECT_EQ(0u, controller().phase_count());
  platform::DebugCapture capture;
  ASSERT_EQ(0, UpdaterCore::WriteFirmware(PackagePath()));
  EXPECT_EQ("", capture.Text());
  unit_->WriteFile("ud0/QRT2UPDATE/QRT2UPDAT.ZEP.gone", "");
  std::remove(HostPath("ud0/QRT2UPDATE/QRT2UPDAT.ZEP").c_str());
  EXPECT_EQ(kEngineErrorRunPackageOpen, UpdaterCore::WriteFirmware(PackagePath()));
}

TEST_F(RunsTest, AFailingPhaseNamesItsPositionAndResetsTheResultWord) {
  // Step 12 (slot 11) writes first and sets its bit; step 8 (slot 21) lies
  // at the package's end, which is cut off before the write.
  Package({PlainPart(12, 1, 1, 64), PlainPart(8, 1, 1, 4096)});
  ASSERT_EQ(0, UpdaterCore::VerifyPackage(PackagePath()));
  std::string bytes = unit_->ReadFile("ud0/QRT2UPDATE/QRT2UPDAT.ZEP");
  bytes.resize(bytes.size() - 100);
  unit_->WriteFile("ud0/QRT2UPDATE/QRT2UPDAT.ZEP", bytes);
  platform::DebugCapture capture;
  EXPECT_EQ(kEngineErrorCopyRead, UpdaterCore::WriteFirmware(PackagePath()));
  EXPECT_NE(std::string::npos,
            capture.Text().find("[ERROR]writing system firmware phase 2 failure = 0x80180039\n"));
  EXPECT_EQ(3u, controller().GetResult());
}

TEST_F(RunsTest, ASecondVerifyListsEveryPhaseOnce) {
  Package({PlainPart(9, 1, 1, 64), PlainPart(1, 1, 1, 64)});
  ASSERT_EQ(0, UpdaterCore::VerifyPackage(PackagePath()));
  ASSERT_EQ(0, UpdaterCore::VerifyPackage(PackagePath()));
  EXPECT_EQ(2u, controller().phase_count());
  EXPECT_EQ(2u, controller().parts_to_write());
  ASSERT_EQ(0, UpdaterCore::WriteFirmware(PackagePath()));
  EXPECT_EQ((std::vector<uint32_t>{9, 1}), StepsOf(RequestKind::kWrite));
}

TEST_F(RunsTest, AWriteWithoutAVerifiedPackageIsRefused) {
  // The verify run fails before it has made its worker.
  EXPECT_EQ(kEngineErrorRunPackageOpen, UpdaterCore::VerifyPackage(PackagePath()));
  EXPECT_EQ(kEngineVerified, UpdaterCore::GetState());
  EXPECT_EQ(kEngineErrorBadState, UpdaterCore::WriteFirmware(PackagePath()));
  EXPECT_TRUE(service_.RequestsOf(RequestKind::kWrite).empty());
  EXPECT_NE(std::string::npos, LogText().find("ERROR : 0xf1080714 (1911)\n"));
}

TEST_F(RunsTest, ServiceBuffersAreReusedWhileTheLengthStaysTheSame) {
  Package({PlainPart(9, 1, 1, 500), PlainPart(9, 1, 2, 500), PlainPart(9, 1, 3, 500),
           PlainPart(9, 1, 4, 500)});
  ASSERT_EQ(0, UpdaterCore::VerifyPackage(PackagePath()));
  // One buffer per task, each opened once.
  EXPECT_EQ(2u, service_.CallsOf(FakeCall::kOpenBuffer).size());
  ASSERT_EQ(0, UpdaterCore::WriteFirmware(PackagePath()));
  EXPECT_EQ(2u, service_.CallsOf(FakeCall::kOpenBuffer).size());
  EXPECT_EQ(0u, service_.CallsOf(FakeCall::kCloseBuffer).size());

  Restart();
  Package({PlainPart(9, 1, 1, 500), PlainPart(9, 1, 2, 500), PlainPart(9, 1, 3, 600)});
  const size_t opens = service_.CallsOf(FakeCall::kOpenBuffer).size();
  ASSERT_EQ(0, UpdaterCore::VerifyPackage(PackagePath()));
  // The third part needs another length: its task's buffer is replaced.
  EXPECT_EQ(opens + 3, service_.CallsOf(FakeCall::kOpenBuffer).size());
}

TEST_F(RunsTest, ABufferThatCannotBeOpenedFailsTheRun) {
  Package({PlainPart(9, 1, 1, 64)});
  service_.FailCall(FakeCall::kOpenBuffer, 1, kServiceErrorNoMemory);
  EXPECT_EQ(kEngineErrorBufferOpenNoMemory, UpdaterCore::VerifyPackage(PackagePath()));
  // The next run starts over with both tasks.
  ASSERT_EQ(0, UpdaterCore::VerifyPackage(PackagePath()));
  ASSERT_EQ(0, UpdaterCore::WriteFirmware(PackagePath()));
}

TEST_F(RunsTest, TheAlternativePathUsesModeWord9) {
  service_.SetBridgeMode(1);
  Package({PlainPart(9, 1, 1, 64)});
  ASSERT_EQ(0, UpdaterCore::VerifyPackage(PackagePath()));
  ASSERT_EQ(0, UpdaterCore::WriteFirmware(PackagePath()));
  for (const FakeRequest& r : service_.Requests()) EXPECT_EQ(9u, r.mode);
}

struct ProgressLog {
  static void Record(int32_t phase, const RunInfo& info) {
    calls.push_back({phase, info, UpdaterCore::GetState()});
  }
  struct Call {
    int32_t phase;
    RunInfo info;
    int32_t state;
  };
  static std::vector<Call> calls;
};
std::vector<ProgressLog::Call> ProgressLog::calls;

TEST_F(RunsTest, TheProgressCallbackRunsOncePerInterval) {
  ProgressLog::calls.clear();
  service_.SetPollsToFinish(10);
  Package({PlainPart(9, 1, 1, 64)});
  UpdaterCore::SetProgressCallback(&ProgressLog::Record, 30);
  ASSERT_EQ(0, UpdaterCore::VerifyPackage(PackagePath()));
  // Ten unfinished polls of 10 ms: a call at 30, 60 and 90 ms.
  ASSERT_EQ(3u, ProgressLog::calls.size());
  for (const auto& call : ProgressLog::calls) {
    EXPECT_EQ(kProgressPhaseVerify, call.phase);
    EXPECT_EQ(kEngineVerifying, call.state);
  }
  for (size_t i = 1; i < ProgressLog::calls.size(); ++i) {
    EXPECT_GE(ProgressLog::calls[i].info.percent, ProgressLog::calls[i - 1].info.percent);
    EXPECT_LE(ProgressLog::calls[i].info.verifyRemaining,
              ProgressLog::calls[i - 1].info.verifyRemaining);
  }
  ProgressLog::calls.clear();
  ASSERT_EQ(0, UpdaterCore::WriteFirmware(PackagePath()));
  UpdaterCore::SetProgressCallback(nullptr, 0);
  ASSERT_FALSE(ProgressLog::calls.empty());
  EXPECT_EQ(kProgressPhaseWrite, ProgressLog::calls[0].phase);
  EXPECT_EQ(kEngineWritingFirmware, ProgressLog::calls[0].state);
  EXPECT_FLOAT_EQ(100.0f, ProgressLog::calls[0].info.verifyPercent);
}

}  // namespace
}  // namespace updater::test
