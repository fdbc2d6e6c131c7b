/*
 * Checks the translation of platform error codes into the framework's file codes, in 32-bit and
 * 64-bit form. One table lists codes that must change and another lists values that must pass
 * through untouched. The last test covers the names and the 64-bit form of the file codes
 * themselves.
 */
#include "framework/resource/file/map_file_error.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "framework/resource/file/file_result.h"

namespace qel {
namespace {

// Unsigned, so the codes can be written as plain hex; the tests cast them to the signed type that
// the functions take.
struct Case {
  uint32_t platform;
  uint32_t framework;
};

// Several platform codes share one file code, for example 0x80020005 and 0x80020006 both give
// 0x80af5002, so the mapping cannot be reversed.
constexpr Case kTranslated[] = {
    {0x80010002, 0x80af5022}, {0x80010009, 0x80af5021}, {0x8001000C, 0x80af5003},
    {0x8001000D, 0x80af5025}, {0x8001000E, 0x80af5002}, {0x80010010, 0x80af5041},
    {0x80010011, 0x80af5026}, {0x80010013, 0x80af5024}, {0x80010016, 0x80af5002},
    {0x80010018, 0x80af5023}, {0x8001001C, 0x80af5027}, {0x8001001E, 0x80af5004},
    {0x80020002, 0x80af5004}, {0x80020004, 0x80af5004}, {0x80020005, 0x80af5002},
    {0x80020006, 0x80af5002}, {0x80020009, 0x80af5002}, {0x8002000A, 0x80af5002},
    {0x8002000B, 0x80af5002}, {0x80020010, 0x80af5002}, {0x8002710B, 0x80af5003},
};

// Values without a row: successes and counts, the neighbours of listed codes
// in both platform ranges, and codes of other facilities.
constexpr uint32_t kUnchanged[] = {
    0,          1,          4096,       0x7FFFFFFF, 0x80010001, 0x80010003, 0x8001000F,
    0x80010017, 0x8001001D, 0x8001001F, 0x80020001, 0x80020003, 0x80020007, 0x8002000C,
    0x80020011, 0x8002710A, 0x8002710C, 0x80027000, 0x80af5028, 0x80560100, 0x80180001,
};

TEST(MapFileErrorTest, ListedPlatformCodesBecomeFileCodes) {
  for (const Case& c : kTranslated) {
    // Names the failing row in hex, since the assertion alone would print negative decimals.
    SCOPED_TRACE(::testing::Message() << std::hex << c.platform);
    // As int32_t these codes are negative. Widening keeps the sign, so 0x80af5022 becomes
    // 0xFFFFFFFF80AF5022 in the 64-bit check.
    EXPECT_EQ(static_cast<int32_t>(c.framework), MapFileError(static_cast<int32_t>(c.platform)));
    // The 64-bit form carries the same code sign-extended.
    EXPECT_EQ(static_cast<int64_t>(static_cast<int32_t>(c.framework)),
              MapFileError64(static_cast<int64_t>(static_cast<int32_t>(c.platform))));
  }
}

TEST(MapFileErrorTest, EverythingElsePassesUnchanged) {
  for (uint32_t value : kUnchanged) {
    SCOPED_TRACE(::testing::Message() << std::hex << value);
    EXPECT_EQ(static_cast<int32_t>(value), MapFileError(static_cast<int32_t>(value)));
  }
  // Positions beyond 32 bits are no codes.
  EXPECT_EQ(int64_t{0x123456789}, MapFileError64(0x123456789));
  // Negative but far below the 32-bit range, so it is no code either and must not be cut down to
  // its low half.
  EXPECT_EQ(INT64_MIN, MapFileError64(INT64_MIN));
}

TEST(FileResultTest, EveryCodeHasItsName) {
  EXPECT_STREQ("kFileNoEntry", FileResultName(kFileNoEntry));
  EXPECT_STREQ("kFileBusy", FileResultName(static_cast<int32_t>(0x80af5041)));
  // A value in the same range without a name gives null, so callers must check before printing it.
  EXPECT_EQ(nullptr, FileResultName(static_cast<int32_t>(0x80af5030)));
  // The upper half is filled with ones, which keeps the error negative when it is returned in
  // place of a size or position.
  EXPECT_EQ(static_cast<int64_t>(0xFFFFFFFF80AF5041ull), FileError64(kFileBusy));
}

}  // namespace
}  // namespace qel
