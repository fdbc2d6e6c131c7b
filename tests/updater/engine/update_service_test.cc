// The engine over the real platform calls and a simulated unit: what the
// verify and write runs leave in the unit.
#include "updater/engine/update_service.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/updater/engine/engine_test_support.h"
#include "updater/engine/update_controller.h"

namespace updater::test {
namespace {

class RealServiceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    unit_->WriteConf("service_polls = 1\nfirmware_version = 0x03650000\n");
    SetEngineService(nullptr);
    ASSERT_EQ(0, InitEngine());
  }
};

TEST_F(RealServiceTest, AWrittenPackageIsFoundInPlaceByTheNextVerify) {
  const tools::ZepSegment first = PlainPart(9, 5, 1, 3000);
  const tools::ZepSegment second = PlainPart(9, 5, 2, 70000);
  tools::ZepSegment unaligned = PlainPart(12, 2, 1, 600);
  unaligned.misalign = 0x30;
  tools::ZepBuilder builder;
  builder.AddSegment(second);
  builder.AddSegment(first);
  builder.AddSegment(unaligned);
  WritePackage(builder);

  ASSERT_EQ(0, UpdaterCore::VerifyPackage(PackagePath()));
  EXPECT_EQ(2u, UpdaterCore::GetController()->phase_count());
  ASSERT_EQ(0, UpdaterCore::WriteFirmware(PackagePath()));
  auto bytes = [](const tools::ZepSegment& s) {
    const std::vector<uint8_t> b = tools::ZepBuilder::SegmentBytes(s);
    return std::string(b.begin(), b.end());
  };
  EXPECT_EQ(bytes(first), unit_->ReadFile("installed/9/5-1"));
  EXPECT_EQ(bytes(second), unit_->ReadFile("installed/9/5-2"));
  EXPECT_EQ(bytes(unaligned), unit_->ReadFile("installed/12/2-1"));

  ASSERT_EQ(0, UpdaterCore::VerifyPackage(PackagePath()));
  EXPECT_EQ(0u, UpdaterCore::GetController()->phase_count());
  ASSERT_EQ(0, UpdaterCore::Term(0));
  const std::string log = unit_->ReadFile("service.log");
  EXPECT_NE(std::string::npos, log.find("tovUpdateMgrCheckA 0x0 0xb -> 0x0"));
}

}  // namespace
}  // namespace updater::test
