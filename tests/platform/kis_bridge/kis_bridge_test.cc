#include "platform/kis_bridge/tov_kis_bridge.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/temp_unit.h"

namespace platform {
namespace {

using qrt_test::TempUnit;

// The chaining value and key block the program uses for its index file.
std::array<uint8_t, 16> ChainingValue() {
  std::array<uint8_t, 16> v;
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint8_t>(i);
  return v;
}

TovKisBridgeKeyRecord KeyBlock(uint8_t first) {
  TovKisBridgeKeyRecord record{32, {}};
  for (size_t i = 0; i < 32; ++i) record.bytes[i] = static_cast<uint8_t>(first + i);
  return record;
}

std::array<uint8_t, 32> ReferenceKey(const std::vector<uint8_t>& seed,
                                     const std::array<uint8_t, 16>& chaining,
                                     const TovKisBridgeKeyRecord& block) {
  std::vector<uint8_t> message = seed;
  message.insert(message.end(), chaining.begin(), chaining.end());
  message.insert(message.end(), block.bytes, block.bytes + 32);
  std::array<uint8_t, 32> digest;
  SHA256(message.data(), message.size(), digest.data());
  return digest;
}

TEST(KisBridgeTest, HardwareInfoAndModeComeFromTheUnit) {
  TempUnit unit("hw_model = 257\nhw_device = 0x408\nbridge_mode = 1\n");
  TovKisBridgeHardwareInfo info;
  std::memset(&info, 0xAB, sizeof(info));
  ASSERT_EQ(kTovKisBridgeOk, tovKisBridgeGetHardwareInfo(&info));
  uint8_t bytes[sizeof(info)];
  std::memcpy(bytes, &info, sizeof(info));
  EXPECT_EQ(257, bytes[2] | bytes[3] << 8) << "16-bit field at byte 2";
  EXPECT_EQ(0x408u, uint32_t{bytes[4]} | uint32_t{bytes[5]} << 8 | uint32_t{bytes[6]} << 16 |
                        uint32_t{bytes[7]} << 24)
      << "32-bit word at byte 4";
  EXPECT_EQ(0, bytes[0]) << "the rest of the record is cleared";
  EXPECT_EQ("tovKisBridgeGetHardwareInfo {0x1010000,0x408,0x0,0x0,0x0,0x0,0x0,0x0} -> 0x0",
            unit.LastLogLine());

  EXPECT_EQ(1, tovKisBridgeGetMode());
  EXPECT_EQ("tovKisBridgeGetMode -> 0x1", unit.LastLogLine());
  EXPECT_EQ(kTovKisBridgeErrorInvalid, tovKisBridgeGetHardwareInfo(nullptr));
  EXPECT_EQ("tovKisBridgeGetHardwareInfo null -> 0x80010016", unit.LastLogLine());
}

TEST(KisBridgeTest, DefaultsWhenTheUnitSaysNothing) {
  TempUnit unit;
  TovKisBridgeHardwareInfo info{};
  EXPECT_EQ(kTovKisBridgeOk, tovKisBridgeGetHardwareInfo(&info));
  EXPECT_EQ(0, info.model);
  EXPECT_EQ(0u, info.device);
  EXPECT_EQ(0, tovKisBridgeGetMode());
}

TEST(KisBridgeTest, StateCodesParametersAndQueriesAnswerZeroAndAreLogged) {
  TempUnit unit;
  const uint8_t before = 0x10;
  const uint32_t size = 1;
  EXPECT_EQ(kTovKisBridgeOk, tovKisBridgeSetSystemParam(4, &before, 1, &size));
  EXPECT_EQ(kTovKisBridgeOk, tovKisBridgeSetStateCode(0xB00, 1, 0, 0));
  const TovKisBridgeQueryRecord zeros{};
  EXPECT_EQ(kTovKisBridgeOk, tovKisBridgeQueryB(0x300, nullptr, 2, &zeros));
  const char name[] = "os0:\"a\"";
  const TovKisBridgeQueryRecord named{{1, 2, 3}, sizeof(name)};
  EXPECT_EQ(kTovKisBridgeOk, tovKisBridgeQueryB(0xC00, name, 0, &named));
  EXPECT_EQ(kTovKisBridgeOk, tovKisBridgeQueryB(0x300, nullptr, 0, nullptr));
  const std::vector<uint8_t> big(100, 0xFF);
  const uint32_t big_size = 100;
  EXPECT_EQ(kTovKisBridgeOk, tovKisBridgeSetSystemParam(5, big.data(), 100, &big_size));
  EXPECT_EQ(kTovKisBridgeErrorInvalid, tovKisBridgeSetSystemParam(4, nullptr, 1, &size));

  EXPECT_EQ((std::vector<std::string>{
                "tovKisBridgeSetSystemParam 0x4 {0x10} 0x1 0x1 -> 0x0",
                "tovKisBridgeSetStateCode 0xb00 0x1 0x0 0x0 -> 0x0",
                "tovKisBridgeQueryB 0x300 null 0x2 {0x0,0x0,0x0,0x0} -> 0x0",
                "tovKisBridgeQueryB 0xc00 \"os0:\\\"a\\\"\" 0x0 {0x1,0x2,0x3,0x8} -> 0x0",
                "tovKisBridgeQueryB 0x300 null 0x0 null -> 0x0",
                "tovKisBridgeSetSystemParam 0x5 len=0x64 0x64 0x64 -> 0x0",
                "tovKisBridgeSetSystemParam 0x4 null 0x1 0x1 -> 0x80010016",
            }),
            unit.LogLines());
}

TEST(KisBridgeTest, FaultsAnswerTheirCodeOnTheNthCall) {
  TempUnit unit(
      "fault.tovKisBridgeSetStateCode = 2:0x80010005\n"
      "fault.tovKisBridgeGetMode = 1:0x80010002,3:0x80010003\n");
  EXPECT_EQ(0, tovKisBridgeSetStateCode(0x300, 1, 0, 0));
  EXPECT_EQ(static_cast<int32_t>(0x80010005), tovKisBridgeSetStateCode(0xB00, 1, 0, 0));
  EXPECT_EQ(0, tovKisBridgeSetStateCode(0xC00, 1, 0, 0));
  EXPECT_EQ(static_cast<int32_t>(0x80010002), tovKisBridgeGetMode());
  EXPECT_EQ(0, tovKisBridgeGetMode());
  EXPECT_EQ(static_cast<int32_t>(0x80010003), tovKisBridgeGetMode());
  EXPECT_EQ("tovKisBridgeGetMode -> 0x80010003", unit.LastLogLine()) << "a fault is still logged";

  // A new unit counts from the start again.
  TempUnit next("fault.tovKisBridgeSetStateCode = 1:0x80010005\n");
  EXPECT_EQ(static_cast<int32_t>(0x80010005), tovKisBridgeSetStateCode(0x300, 1, 0, 0));
}

TEST(KisBridgeTest, QueryCDerivesTheKeyFromSeedChainingValueAndKeyBlock) {
  struct Case {
    const char* name;
    const char* conf;
    std::vector<uint8_t> seed;
  };
  const Case cases[] = {
      {"no seed line", "", {}},
      {"empty seed", "index_key_seed =\n", {}},
      {"a seed", "index_key_seed = 00A1ff7c\n", {0x00, 0xA1, 0xFF, 0x7C}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempUnit unit(c.conf);
    const std::array<uint8_t, 16> chaining = ChainingValue();
    for (uint8_t first : {uint8_t{0x10}, uint8_t{0x30}}) {
      const TovKisBridgeKeyRecord block = KeyBlock(first);
      TovKisBridgeKeyRecord out{32, {}};
      ASSERT_EQ(kTovKisBridgeOk, tovKisBridgeQueryC(1, chaining.data(), &block, &out));
      const std::array<uint8_t, 32> expected = ReferenceKey(c.seed, chaining, block);
      EXPECT_EQ(0, std::memcmp(expected.data(), out.bytes, 32));
      EXPECT_EQ(32u, out.size);
    }
    EXPECT_EQ("tovKisBridgeQueryC 0x1 len=0x10 len=0x20 len=0x20 -> 0x0", unit.LastLogLine())
        << "the key never reaches the log";
  }
}

TEST(KisBridgeTest, QueryCRefusesWhatItCannotDerive) {
  const std::array<uint8_t, 16> chaining = ChainingValue();
  const TovKisBridgeKeyRecord block = KeyBlock(0x10);
  TovKisBridgeKeyRecord short_block = block;
  short_block.size = 16;
  struct Case {
    const char* name;
    const char* conf;
    uint32_t command;
    const TovKisBridgeKeyRecord* input;
    uint32_t out_size;
  };
  const Case cases[] = {
      {"odd number of seed digits", "index_key_seed = abc\n", 1, &block, 32},
      {"a seed that is not hex", "index_key_seed = zz\n", 1, &block, 32},
      {"another command", "", 2, &block, 32},
      {"a short key block", "", 1, &short_block, 32},
      {"a short output record", "", 1, &block, 16},
      {"no key block", "", 1, nullptr, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempUnit unit(c.conf);
    TovKisBridgeKeyRecord out{c.out_size, {}};
    EXPECT_EQ(kTovKisBridgeErrorInvalid, tovKisBridgeQueryC(c.command, chaining.data(), c.input, &out));
    const TovKisBridgeKeyRecord untouched{c.out_size, {}};
    EXPECT_EQ(0, std::memcmp(&untouched, &out, sizeof(out))) << "output left as it was";
  }
}

}  // namespace
}  // namespace platform
