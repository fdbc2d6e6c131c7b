#include "updater/engine/sha256.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace updater {
namespace {

std::string Hex(const uint8_t* bytes, size_t size) {
  std::string text;
  char two[3];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(two, sizeof(two), "%02x", bytes[i]);
    text += two;
  }
  return text;
}

std::string DigestHex(const std::string& message) {
  uint8_t digest[kSha256DigestSize];
  EXPECT_EQ(kSha256Ok, Sha256Digest(message.data(), message.size(), digest));
  return Hex(digest, sizeof(digest));
}

TEST(Sha256Test, StandardExamples) {
  struct Case {
    const char* name;
    std::string message;
    const char* digest;
  };
  const Case cases[] = {
      {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"896 bits",
       "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlm"
       "nopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {"one million a", std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.digest, DigestHex(c.message));
  }
}

TEST(Sha256Test, PiecesGiveTheDigestOfTheWhole) {
  // Splits around the 64-byte block and the 56-byte padding boundary.
  std::mt19937 random(7);
  std::vector<uint8_t> data(300);
  for (uint8_t& b : data) b = static_cast<uint8_t>(random());
  const std::vector<std::vector<size_t>> splits = {
      {0, 300}, {1, 299}, {55, 1, 244}, {56, 8, 236}, {63, 1, 64, 172}, {64, 64, 172}, {7, 0, 293}};
  uint8_t whole[kSha256DigestSize];
  ASSERT_EQ(kSha256Ok, Sha256Digest(data.data(), data.size(), whole));
  for (const auto& split : splits) {
    SCOPED_TRACE(split.size());
    Sha256 context;
    ASSERT_EQ(kSha256Ok, Sha256Init(&context));
    size_t offset = 0;
    for (size_t piece : split) {
      ASSERT_EQ(kSha256Ok, Sha256Update(&context, data.data() + offset, piece));
      offset += piece;
    }
    uint8_t digest[kSha256DigestSize];
    ASSERT_EQ(kSha256Ok, Sha256Final(&context, digest));
    EXPECT_EQ(Hex(whole, sizeof(whole)), Hex(digest, sizeof(digest)));
  }
}

TEST(Sha256Test, MatchesOpensslOnEveryLengthAroundTheBlockSize) {
  std::mt19937 random(11);
  std::vector<uint8_t> data(200);
  for (uint8_t& b : data) b = static_cast<uint8_t>(random());
  for (size_t size = 0; size <= data.size(); ++size) {
    SCOPED_TRACE(size);
    uint8_t ours[kSha256DigestSize];
    uint8_t theirs[SHA256_DIGEST_LENGTH];
    ASSERT_EQ(kSha256Ok, Sha256Digest(data.data(), size, ours));
    SHA256(data.data(), size, theirs);
    EXPECT_EQ(Hex(theirs, sizeof(theirs)), Hex(ours, sizeof(ours)));
  }
}

TEST(Sha256Test, RefusesNullArgumentsAndDamagedContexts) {
  uint8_t digest[kSha256DigestSize];
  const uint8_t byte = 0;
  Sha256 context;
  ASSERT_EQ(kSha256Ok, context.Init());
  EXPECT_EQ(kSha256ErrorNullArgument, Sha256Init(nullptr));
  EXPECT_EQ(kSha256ErrorNullArgument, Sha256Update(nullptr, &byte, 1));
  EXPECT_EQ(kSha256ErrorNullArgument, Sha256Update(&context, nullptr, 0));
  EXPECT_EQ(kSha256ErrorNullArgument, Sha256Final(nullptr, digest));
  EXPECT_EQ(kSha256ErrorNullArgument, Sha256Final(&context, nullptr));
  EXPECT_EQ(kSha256ErrorNullArgument, Sha256Digest(nullptr, 0, digest));
  EXPECT_EQ(kSha256ErrorNullArgument, Sha256Digest(&byte, 1, nullptr));

  context.buffered = 64;
  EXPECT_EQ(kSha256ErrorBadContext, Sha256Update(&context, &byte, 1));
  EXPECT_EQ(kSha256ErrorBadContext, Sha256Final(&context, digest));
  EXPECT_STREQ("kSha256ErrorBadContext", Sha256ResultName(kSha256ErrorBadContext));
}

TEST(Sha256Test, FinalLeavesNoMessageBytesAndInitRestarts) {
  Sha256 context;
  ASSERT_EQ(kSha256Ok, context.Init());
  ASSERT_EQ(kSha256Ok, context.Update("secret key material", 19));
  uint8_t digest[kSha256DigestSize];
  ASSERT_EQ(kSha256Ok, context.Final(digest));
  for (uint8_t b : context.block) EXPECT_EQ(0, b);
  EXPECT_EQ(0u, context.buffered);
  ASSERT_EQ(kSha256Ok, context.Init());
  ASSERT_EQ(kSha256Ok, context.Update("abc", 3));
  ASSERT_EQ(kSha256Ok, context.Final(digest));
  EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
            Hex(digest, sizeof(digest)));
}

}  // namespace
}  // namespace updater
