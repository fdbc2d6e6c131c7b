#include "platform/kis_bridge/sha256.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <string>
#include <vector>

namespace platform {
namespace {

std::array<uint8_t, 32> Reference(const std::vector<uint8_t>& data) {
  std::array<uint8_t, 32> digest;
  SHA256(data.data(), data.size(), digest.data());
  return digest;
}

TEST(Sha256Test, KnownDigestOfAbc) {
  Sha256 sha;
  sha.Update("abc", 3);
  const std::array<uint8_t, 32> d = sha.Final();
  EXPECT_EQ(0xba, d[0]);
  EXPECT_EQ(0x78, d[1]);
  EXPECT_EQ(0xad, d[31]);
}

// Lengths around the block and padding boundaries, fed whole and in pieces.
TEST(Sha256Test, MatchesAnIndependentImplementationAtBlockEdges) {
  for (size_t length : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1000}) {
    SCOPED_TRACE(length);
    std::vector<uint8_t> data(length);
    for (size_t i = 0; i < length; ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
    Sha256 whole;
    whole.Update(data.data(), data.size());
    EXPECT_EQ(Reference(data), whole.Final());

    Sha256 pieces;
    for (size_t at = 0; at < length; at += 13) {
      pieces.Update(data.data() + at, std::min<size_t>(13, length - at));
    }
    EXPECT_EQ(Reference(data), pieces.Final());
  }
}

}  // namespace
}  // namespace platform
