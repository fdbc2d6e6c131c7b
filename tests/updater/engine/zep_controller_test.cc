#include "updater/engine/zep_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "tests/updater/engine/engine_test_support.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/service_codes.h"
#include "updater/package_format/zep_format.h"

namespace updater::test {
namespace {

constexpr const char* kOtherPath = "ud0:/QRT2UPDATE/OTHER.ZEP";

tools::ZepBuilder HeaderOnly(uint32_t required_build) {
  tools::ZepBuilder builder;
  builder.header().kind = 7;
  builder.header().word_a = 0xA1;
  builder.header().word_b = 0xB2;
  builder.header().size_a = 0x100000000ull;
  builder.header().size_b = 0x20;
  builder.header().flags = kPackageFlagBoundToSystem;
  builder.header().required_firmware = 0x03650000;
  builder.header().required_build = required_build;
  return builder;
}

class ZepControllerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(0, InitEngine());
  }
};

TEST_F(ZepControllerTest, SummaryOfEveryHeaderField) {
  std::vector<uint8_t> bytes = HeaderOnly(4711).Build();
  bytes[0x39] = 0x11;
  bytes[0x3A] = 0x22;
  bytes[0x3B] = 0x33;
  bytes[0x3C] = 0xC0;
  bytes[0x40] = 0xD0;
  bytes[0x44] = 0xE0;
  WritePackageBytes(bytes);
  PackageSummary summary;
  ASSERT_EQ(0, ZepController::OpenAndReadHeader(PackagePath(), &summary));
  EXPECT_EQ(7u, summary.kind);
  EXPECT_EQ(0xA1u, summary.wordA);
  EXPECT_EQ(0xB2u, summary.wordB);
  EXPECT_EQ(0x100000020ull, summary.totalSize);
  EXPECT_EQ(kPackageFlagBoundToSystem, summary.flags[0]);
  EXPECT_EQ(0x11, summary.flags[1]);
  EXPECT_EQ(0x22, summary.flags[2]);
  EXPECT_EQ(0x33, summary.flags[3]);
  EXPECT_EQ(0xC0u, summary.wordC);
  EXPECT_EQ(0xD0u, summary.wordD);
  EXPECT_EQ(0xE0u, summary.wordE);
  EXPECT_EQ(0x03650000u, summary.requiredFirmware);
  EXPECT_EQ(4711u, summary.requiredBuild);

  PackageSummary one_off;
  ASSERT_EQ(0, ZepController::ReadHeaderOf(PackagePath(), &one_off));
  auto fields = [](const PackageSummary& s) {
    return std::make_tuple(s.kind, s.wordA, s.wordB, s.totalSize, s.flags[0], s.flags[1],
                           s.flags[2], s.flags[3], s.wordC, s.wordD, s.wordE, s.requiredFirmware,
                           s.requiredBuild);
  };
  EXPECT_EQ(fields(summary), fields(one_off));
}

TEST_F(ZepControllerTest, TheSamePathIsKeptOpenAndItsHeaderReadOnce) {
  WritePackage(HeaderOnly(1));
  PackageSummary summary;
  ASSERT_EQ(0, ZepController::OpenAndReadHeader(PackagePath(), &summary));
  const int32_t fd = ZepController::OpenDescriptorForTesting();
  ASSERT_GE(fd, 0);
  WritePackage(HeaderOnly(2));
  ASSERT_EQ(0, ZepController::OpenAndReadHeader(PackagePath(), &summary));
  EXPECT_EQ(fd, ZepController::OpenDescriptorForTesting());
  EXPECT_EQ(1u, summary.requiredBuild);
}

TEST_F(ZepControllerTest, AnotherPathReplacesTheOpenPackage) {
  WritePackage(HeaderOnly(1));
  const std::vector<uint8_t> other = HeaderOnly(2).Build();
  unit_->WriteFile("ud0/QRT2UPDATE/OTHER.ZEP", std::string(other.begin(), other.end()));
  PackageSummary summary;
  ASSERT_EQ(0, ZepController::OpenAndReadHeader(PackagePath(), &summary));
  ASSERT_EQ(0, ZepController::OpenAndReadHeader(kOtherPath, &summary));
  EXPECT_EQ(2u, summary.requiredBuild);
  WritePackage(HeaderOnly(3));
  ASSERT_EQ(0, ZepController::OpenAndReadHeader(PackagePath(), &summary));
  EXPECT_EQ(3u, summary.requiredBuild);
}

TEST_F(ZepControllerTest, AShortHeaderIsAReadFailureAndIsReadAgainNextTime) {
  WritePackageBytes(std::vector<uint8_t>(100, 0x5A));
  PackageSummary summary;
  EXPECT_EQ(kEngineErrorHeaderRead, ZepController::OpenAndReadHeader(PackagePath(), &summary));
  EXPECT_EQ(kEngineErrorHeaderRead, ZepController::ReadHeaderOf(PackagePath(), &summary));
  EXPECT_EQ(
      "ERROR : 0xbefcec95 (1005) : 64\n"
      "ERROR : 0xbefcec95 (619) : 64\n",
      LogText());
  WritePackage(HeaderOnly(9));
  ASSERT_EQ(0, ZepController::OpenAndReadHeader(PackagePath(), &summary));
  EXPECT_EQ(9u, summary.requiredBuild);
}

TEST_F(ZepControllerTest, PathsOf256CharactersAreRefused) {
  const std::string too_long = "ud0:/QRT2UPDATE/" + std::string(240, 'p');
  ASSERT_EQ(256u, too_long.size());
  PackageSummary summary;
  EXPECT_EQ(kEngineErrorInvalidArgument, ZepController::Open(too_long.c_str()));
  EXPECT_EQ(kEngineErrorInvalidArgument, ZepController::ReadHeaderOf(too_long.c_str(), &summary));
  const std::string longest = too_long.substr(0, 255);
  EXPECT_EQ(kEngineErrorPackageOpen, ZepController::Open(longest.c_str()));
}

TEST_F(ZepControllerTest, AMissingPackageCannotBeOpened) {
  EXPECT_EQ(kEngineErrorPackageOpen, ZepController::Open(PackagePath()));
  EXPECT_EQ(0u, LogText().find("ERROR : 0xbefcec95 (956) : ud0:/QRT2UPDATE/QRT2UPDAT.ZEP 0 : "));
  EXPECT_EQ(-1, ZepController::OpenDescriptorForTesting());
}

TEST_F(ZepControllerTest, OutsideInitAndTermNoPackageStaysOpen) {
  WritePackage(HeaderOnly(5));
  ASSERT_EQ(0, UpdaterCore::Term(0));
  PackageSummary summary;
  ASSERT_EQ(0, ZepController::GetSummary(PackagePath(), &summary));
  EXPECT_EQ(5u, summary.requiredBuild);
  EXPECT_EQ(-1, ZepController::OpenDescriptorForTesting());
  ASSERT_EQ(0, InitEngine());
  ASSERT_EQ(0, ZepController::GetSummary(PackagePath(), &summary));
  EXPECT_GE(ZepController::OpenDescriptorForTesting(), 0);
}

TEST_F(ZepControllerTest, ServiceRefusalsAreTranslated) {
  struct Case {
    int32_t service;
    int32_t expected;
  };
  constexpr Case kCases[] = {
      {kServiceErrorInvalid, kEngineErrorSubmitInvalid},
      {kServiceErrorIo, kEngineErrorSubmitIo},
      {kServiceError0223, kEngineErrorSubmit0223},
      {kServiceErrorNoMemory, kEngineErrorSubmitNoMemory},
      {kServiceErrorBadSegment, kEngineErrorSubmitBadSegment},
      {kServiceError0224, kEngineErrorSubmit0224},
      {kServiceError0202, kEngineErrorSubmit0202},
      {kServiceError0237, kServiceError0237},
      {static_cast<int32_t>(0x800F0231), static_cast<int32_t>(0x800F0231)},
  };
  int nth = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.service);
    service_.FailCall(FakeCall::kSubmitPackage, ++nth, c.service);
    EXPECT_EQ(c.expected, ZepController::SubmitToService(PackagePath()));
  }
  EXPECT_EQ(0, ZepController::SubmitToService(PackagePath()));
  EXPECT_EQ(0u, LogText().find("ERROR : 0xbefcec95 (99) : ud0:/QRT2UPDATE/QRT2UPDAT.ZEP : 800f0216\n"));
}

}  // namespace
}  // namespace updater::test
