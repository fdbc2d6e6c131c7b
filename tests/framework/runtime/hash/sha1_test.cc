/*
 * Tests three ways to the same digest: the incremental Init, Input and Final on a Sha1Context, the
 * single call Digest, and the stepwise InitOneShot, UpdateOneShot and FinalOneShot on a Sha1State.
 * Known vectors fix the result, and random data cut into pieces shows that the ways agree. The
 * rest pins down the error codes, which errors stay in a context until Init, and the 32-bit ids
 * made from a digest's first four bytes.
 */
#include "framework/runtime/hash/sha1.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "framework/runtime/string/string.h"

namespace qel {
namespace {

std::string Hex(const uint8_t* bytes) {
  std::string text;
  // Two hex digits and the terminating zero that snprintf writes.
  char two[3];
  for (size_t i = 0; i < kSha1DigestSize; ++i) {
    std::snprintf(two, sizeof(two), "%02x", bytes[i]);
    text += two;
  }
  return text;
}

std::string Repeat(const std::string& piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

struct Vector {
  const char* name;
  std::string message;
  const char* digest;
};

const std::vector<Vector>& StandardVectors() {
  // The lengths matter for the padding, which adds a 0x80 byte and an 8-byte length. 448 bits are
  // 56 bytes, and 56 + 9 = 65 just misses one 64-byte block, so a second is needed. Eighty times
  // eight bytes is 640, exactly ten blocks, so the padding fills a block of its own.
  static const std::vector<Vector> vectors = {
      {"abc", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {"896 bits",
       "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlm"
       "nopqrsmnopqrstnopqrstu",
       "a49b2446a02c645bf419f995b67091253a04a259"},
      {"eighty times 01234567", Repeat("01234567", 80), "dea356a2cddd90c7a7ecedc5ebb563934f460452"},
      {"one million a", std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  return vectors;
}

TEST(Sha1Test, IncrementalFormGivesTheStandardVectors) {
  for (const Vector& v : StandardVectors()) {
    SCOPED_TRACE(v.name);
    Sha1Context context;
    ASSERT_EQ(kSha1Success, Sha1::Init(&context));
    ASSERT_EQ(kSha1Success, Sha1::Input(&context, v.message.data(), v.message.size()));
    uint8_t digest[kSha1DigestSize];
    ASSERT_EQ(kSha1Success, Sha1::Final(&context, digest));
    EXPECT_EQ(v.digest, Hex(digest));
  }
}

TEST(Sha1Test, OneShotFormGivesTheStandardVectors) {
  for (const Vector& v : StandardVectors()) {
    SCOPED_TRACE(v.name);
    uint8_t digest[kSha1DigestSize];
    ASSERT_EQ(kSha1Success, Sha1::Digest(v.message.data(), v.message.size(), digest));
    EXPECT_EQ(v.digest, Hex(digest));
  }
}

TEST(Sha1Test, BothFormsAgreeOnPiecesOfEveryLength) {
  std::mt19937 random(5);
  // 260 bytes take the sizes past four block ends, at 64, 128, 192 and 256, with a few lengths on
  // either side of each.
  std::vector<uint8_t> data(260);
  for (uint8_t& b : data) b = static_cast<uint8_t>(random());
  for (size_t size = 0; size <= data.size(); ++size) {
    SCOPED_TRACE(size);
    uint8_t whole[kSha1DigestSize];
    ASSERT_EQ(kSha1Success, Sha1::Digest(data.data(), size, whole));
    // The incremental form in pieces of 1, 2, ... bytes, across block ends.
    Sha1Context context;
    ASSERT_EQ(kSha1Success, Sha1::Init(&context));
    Sha1State state;
    ASSERT_EQ(kSha1Success, Sha1::InitOneShot(&state));
    // The offset must advance by the old piece before the piece grows. For size 10 the pieces 1,
    // 2, 3 and 4 start at 0, 1, 3 and 6.
    for (size_t offset = 0, piece = 1; offset < size; offset += piece, ++piece) {
      // Clips the last piece: at size 260 the pieces 1 to 22 cover 253 bytes, and the 23rd has
      // just 7 left.
      const size_t n = std::min(piece, size - offset);
      ASSERT_EQ(kSha1Success, Sha1::Input(&context, data.data() + offset, n));
      ASSERT_EQ(kSha1Success, Sha1::UpdateOneShot(&state, data.data() + offset, n));
    }
    uint8_t incremental[kSha1DigestSize];
    uint8_t stepped[kSha1DigestSize];
    ASSERT_EQ(kSha1Success, Sha1::Final(&context, incremental));
    ASSERT_EQ(kSha1Success, Sha1::FinalOneShot(&state, stepped));
    EXPECT_EQ(Hex(whole), Hex(incremental));
    EXPECT_EQ(Hex(whole), Hex(stepped));
  }
}

TEST(Sha1Test, InputAfterFinalIsAStateError) {
  Sha1Context context;
  ASSERT_EQ(kSha1Success, Sha1::Init(&context));
  ASSERT_EQ(kSha1Success, Sha1::Input(&context, "abc", 3));
  uint8_t digest[kSha1DigestSize];
  ASSERT_EQ(kSha1Success, Sha1::Final(&context, digest));
  // A second Final writes the same digest again.
  uint8_t again[kSha1DigestSize] = {};
  ASSERT_EQ(kSha1Success, Sha1::Final(&context, again));
  EXPECT_EQ(Hex(digest), Hex(again));

  EXPECT_EQ(kSha1Success, Sha1::Input(&context, "d", 0));  // zero bytes succeed at once
  // Real input after Final puts the context into the error state. Final, which could be repeated
  // until now, then answers the error as well, until Init is called.
  EXPECT_EQ(kSha1StateError, Sha1::Input(&context, "d", 1));
  EXPECT_EQ(kSha1StateError, Sha1::Final(&context, digest));
  EXPECT_EQ(kSha1StateError, Sha1::Final(&context, digest));
  EXPECT_EQ(kSha1StateError, Sha1::Input(&context, "d", 1));
  // Init starts over.
  ASSERT_EQ(kSha1Success, Sha1::Init(&context));
  ASSERT_EQ(kSha1Success, Sha1::Input(&context, "abc", 3));
  ASSERT_EQ(kSha1Success, Sha1::Final(&context, digest));
  EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", Hex(digest));
}

TEST(Sha1Test, AMessageLongerThanTheLengthFieldSetsTheErrorState) {
  Sha1Context context;
  ASSERT_EQ(kSha1Success, Sha1::Init(&context));
  // 2^64 - 16 bits hashed so far: one more byte fits, a second does not.
  context.length_high = 0xFFFFFFFF;
  context.length_low = 0xFFFFFFF0;
  EXPECT_EQ(kSha1Success, Sha1::Input(&context, "x", 1));
  // The first byte brought the low word to 0xFFFFFFF8, so 8 more bits carry out of both words. The
  // error stays in the context, and Final and further input answer it too.
  EXPECT_EQ(kSha1Null, Sha1::Input(&context, "x", 1));
  uint8_t digest[kSha1DigestSize];
  EXPECT_EQ(kSha1Null, Sha1::Final(&context, digest));
  EXPECT_EQ(kSha1Null, Sha1::Input(&context, "x", 1));
}

TEST(Sha1Test, NullArguments) {
  uint8_t digest[kSha1DigestSize];
  Sha1Context context;
  ASSERT_EQ(kSha1Success, Sha1::Init(&context));
  Sha1State state;
  ASSERT_EQ(kSha1Success, Sha1::InitOneShot(&state));
  struct Case {
    const char* name;
    int32_t expected;
    int32_t actual;
  };
  // The calls run while the table is built, from top to bottom, and share one context and one
  // state. Input looks at the size before its pointers, so zero bytes succeed even with two nulls,
  // whereas Digest and UpdateOneShot refuse null data even for size 0.
  const Case cases[] = {
      {"Init", kSha1Null, Sha1::Init(nullptr)},
      {"Input context", kSha1Null, Sha1::Input(nullptr, "a", 1)},
      {"Input bytes", kSha1Null, Sha1::Input(&context, nullptr, 1)},
      {"Input of zero bytes", kSha1Success, Sha1::Input(nullptr, nullptr, 0)},
      {"Final context", kSha1Null, Sha1::Final(nullptr, digest)},
      {"Final output", kSha1Null, Sha1::Final(&context, nullptr)},
      {"Digest output", kSha1ErrorNullArgument, Sha1::Digest("a", 1, nullptr)},
      {"Digest data", kSha1ErrorNullArgument, Sha1::Digest(nullptr, 0, digest)},
      {"InitOneShot", kSha1ErrorNullArgument, Sha1::InitOneShot(nullptr)},
      {"UpdateOneShot data", kSha1ErrorNullArgument, Sha1::UpdateOneShot(&state, nullptr, 0)},
      {"FinalOneShot output", kSha1ErrorNullArgument, Sha1::FinalOneShot(&state, nullptr)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, c.actual);
  }
}

TEST(Sha1Test, OneShotStepsRefuseADamagedState) {
  Sha1State state;
  ASSERT_EQ(kSha1Success, Sha1::InitOneShot(&state));
  // 64 waiting bytes would be a full block, so a sound state holds at most 63; both steps must
  // refuse this count.
  state.buffered = 64;
  uint8_t digest[kSha1DigestSize];
  EXPECT_EQ(kSha1ErrorBadState, Sha1::UpdateOneShot(&state, "a", 1));
  EXPECT_EQ(kSha1ErrorBadState, Sha1::FinalOneShot(&state, digest));
  EXPECT_STREQ("kSha1ErrorBadState", Sha1ResultName(kSha1ErrorBadState));
}

// The id is read as a big-endian number: the digest of "abc" begins a9 99 3e 36, which gives
// 0xA9993E36 whatever the byte order of the machine.
TEST(HashIdFromStringTest, FirstFourDigestBytesBigEndian) {
  struct Case {
    const char* name;
    uint32_t id;
  };
  // The ids of names the framework itself hashes; "" and the others with a
  // leading digest byte of 0x80 or more keep their top bit.
  const Case cases[] = {
      {"", 0xDA39A3EE},
      {"abc", 0xA9993E36},
      {"root_widget", 0x0A313F2B},
      {"landscape", 0x0A2F2CD9},
      {"env_top_screen", 0xD398E6BF},
      {"_common_default_style_button", 0xB9FBCF7D},
      {"msg_variable_percent", 0xFA3A46EE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The three overloads, for a terminated text, a text with a length and a String, must give the
    // same id.
    EXPECT_EQ(c.id, HashIdFromString(c.name));
    EXPECT_EQ(c.id, HashIdFromString(c.name, std::strlen(c.name)));
    EXPECT_EQ(c.id, HashIdFromString(String(c.name)));
  }
  // The length counts, not a terminating zero.
  EXPECT_EQ(0xA9993E36u, HashIdFromString("abcdef", 3));
  // A null text counts as the empty message, and the length passed with it is ignored.
  EXPECT_EQ(0xDA39A3EEu, HashIdFromString(nullptr));
  EXPECT_EQ(0xDA39A3EEu, HashIdFromString(nullptr, 5));
}

}  // namespace
}  // namespace qel
