// The sample package damaged in one field at a time, run by qrt2swu on a
// simulated unit in character mode: every such package is refused in the
// verify run, before any part is written, with the code its write step would
// answer, and the unit ends as after any refusal in the checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_unit.h"
#include "tests/updater/engine/image_host_support.h"
#include "tests/updater/engine/package_patch.h"
#include "tests/updater/qrt2swu_run.h"
#include "tests/updater/sample_package.h"

namespace updater {
namespace {

// The sample's segments that the cases damage.
constexpr uint64_t kSystemPart1 = 0x300;  // step 1
constexpr uint64_t kSystemPart2 = 0x301;
constexpr uint64_t kPackedPart = 0x302;   // step 9, packed
constexpr uint64_t kStep8Part = 0x305;    // the last phase's
constexpr uint64_t kKisArchive = 0x311;   // an archive of the vs0: image
constexpr uint64_t kPidataManifest = 0x211;

constexpr const char* kKisDevice = "sdstor0/int-lp-ign-kis";

struct DefectCase {
  const char* name;
  void (*patch)(std::vector<uint8_t>&);
  uint32_t expected;
};

const DefectCase kDefects[] = {
    {"an entry that also covers the next segment",
     [](std::vector<uint8_t>& b) { test::StretchEntryOver(b, kSystemPart1, kSystemPart2); },
     0x80180306},
    {"a packed part's stored size 2^32 too large",
     [](std::vector<uint8_t>& b) {
       test::SetStoredSize(b, kPackedPart, test::StoredSize(b, kPackedPart) + (1ull << 32));
     },
     0x80180326},
    {"a part-info count of 2^32",
     [](std::vector<uint8_t>& b) { test::SetPartInfoCount(b, kStep8Part, 1ull << 32); }, 0x80180316},
    {"a part-info count of 2^40",
     [](std::vector<uint8_t>& b) { test::SetPartInfoCount(b, kStep8Part, 1ull << 40); }, 0x80180316},
    {"a part-info count of 0",
     [](std::vector<uint8_t>& b) { test::SetPartInfoCount(b, kStep8Part, 0); }, 0x80180316},
    {"an unpacked size of 2^32",
     [](std::vector<uint8_t>& b) { test::SetUnpackedSize(b, kSystemPart2, 1ull << 32); }, 0x80180306},
    {"an unpacked size of 2^40",
     [](std::vector<uint8_t>& b) { test::SetUnpackedSize(b, kSystemPart2, 1ull << 40); }, 0x80180306},
    {"an unpacked size of 0",
     [](std::vector<uint8_t>& b) { test::SetUnpackedSize(b, kSystemPart2, 0); }, 0x80180306},
    {"a vs0: archive's count of 2^32",
     [](std::vector<uint8_t>& b) { test::SetPartInfoCount(b, kKisArchive, 1ull << 32); }, 0x801806E6},
    {"a pd0: manifest line with a component dot dot",
     [](std::vector<uint8_t>& b) {
       test::ReplaceInData(b, kPidataManifest, "/calibration/touch.txt", "/calibration/../ch.txt");
     },
     0x80180768},
    {"a pd0: manifest line with a component dot",
     [](std::vector<uint8_t>& b) {
       test::ReplaceInData(b, kPidataManifest, "/calibration/touch.txt", "/calibration/./uch.txt");
     },
     0x80180768},
    {"a pd0: manifest line with an empty component",
     [](std::vector<uint8_t>& b) {
       test::ReplaceInData(b, kPidataManifest, "/calibration/touch.txt", "/calibration//ouch.txt");
     },
     0x80180768},
    {"a pd0: manifest line without its leading slash",
     [](std::vector<uint8_t>& b) {
       test::ReplaceInData(b, kPidataManifest, "/serial.txt:", "xserial.txt:");
     },
     0x80180768},
};

class PackageDefectsRunTest : public testing::TestWithParam<DefectCase> {
 protected:
  // The unit at `mode` with the damaged sample package, run to its end.
  whole_run::RunOutcome RunDamaged(uint32_t mode) {
    char conf[96];
    std::snprintf(conf, sizeof(conf), "firmware_version = 0x03650000\nupdate_mode = 0x%02X\n", mode);
    unit_.WriteConf(conf);
    const std::string sample = qrt_test::SamplePackage();
    std::vector<uint8_t> bytes(sample.begin(), sample.end());
    GetParam().patch(bytes);
    unit_.WriteFile(whole_run::kUnitPackage, std::string(bytes.begin(), bytes.end()));
    unit_.WriteFile(whole_run::kUnitProgram, "program file");
    qrt_test::MakeRawDevices(unit_.Path("sdstor0"));
    return whole_run::RunQrt2swu(unit_);
  }

  // Nothing of the package reached the unit: no write request, no part
  // installed, no file in pd0:, no image on the vs0: device.
  void ExpectNothingWritten(const whole_run::RunOutcome& outcome) {
    for (const std::string& line : unit_.LogLines()) {
      EXPECT_EQ(std::string::npos, line.find("tovUpdateMgrSegmentOpA")) << line;
    }
    EXPECT_TRUE(!unit_.Exists("installed") || qrt_test::ReadHostTree(unit_.Path("installed")).empty())
        << outcome.console;
    EXPECT_TRUE(qrt_test::ReadHostTree(unit_.Path("pd0")).empty());
    std::ifstream device(unit_.Path(kKisDevice), std::ios::binary);
    std::string head(1 << 16, '\1');
    ASSERT_TRUE(device.read(head.data(), static_cast<std::streamsize>(head.size())));
    EXPECT_EQ(std::string(head.size(), '\0'), head) << "the vs0: device was written";
  }

  void ExpectRefusalLine(const whole_run::RunOutcome& outcome) {
    char line[80];
    std::snprintf(line, sizeof(line), "[ERROR]verifying data phase 2 failed.: %08x\n",
                  GetParam().expected);
    EXPECT_NE(std::string::npos, outcome.console.find(line)) << outcome.console;
  }

  qrt_test::TempUnit unit_;
};

TEST_P(PackageDefectsRunTest, AFirstAttemptIsRefusedBeforeAnyWriteAndClearsTheUpdate) {
  const whole_run::RunOutcome outcome = RunDamaged(0x30);
  EXPECT_EQ(0, outcome.exit_code) << outcome.console;
  EXPECT_EQ(GetParam().expected, whole_run::ResultFileOf(unit_));
  ExpectRefusalLine(outcome);
  ExpectNothingWritten(outcome);
  // A refusal in the checks at the first attempt: the update is over.
  EXPECT_EQ(0xFFu, whole_run::UpdateModeOf(unit_));
  EXPECT_FALSE(unit_.Exists(whole_run::kUnitPackage));
  EXPECT_FALSE(unit_.Exists(whole_run::kUnitProgram));
}

TEST_P(PackageDefectsRunTest, ARetryIsRefusedBeforeAnyWriteAndCountsTheRetry) {
  const whole_run::RunOutcome outcome = RunDamaged(0x31);
  EXPECT_EQ(0, outcome.exit_code) << outcome.console;
  EXPECT_EQ(GetParam().expected, whole_run::ResultFileOf(unit_));
  ExpectRefusalLine(outcome);
  ExpectNothingWritten(outcome);
  EXPECT_EQ(0x32u, whole_run::UpdateModeOf(unit_));
  EXPECT_TRUE(unit_.Exists(whole_run::kUnitPackage));
}

INSTANTIATE_TEST_SUITE_P(Defects, PackageDefectsRunTest, testing::ValuesIn(kDefects),
                         [](const testing::TestParamInfo<DefectCase>& info) {
                           return whole_run::CaseName(info.param.name);
                         });

}  // namespace
}  // namespace updater
