// Both SHA-1 compressions, the SHA extensions' and the portable one, on the
// standard vectors and on random messages against OpenSSL.
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "framework/runtime/hash/cpu_features.h"
#include "framework/runtime/hash/cpu_features_testing.h"
#include "framework/runtime/hash/sha1.h"
#include "tests/support/digest_cases.h"

namespace qel {
namespace {

enum class Path { kExtensions, kPortable };

// Runs each test once per compression, by overriding the processor features that the hash code
// consults.
class Sha1PathTest : public testing::TestWithParam<Path> {
 protected:
  void SetUp() override {
    CpuFeatures features = HostCpuFeatures();
    if (GetParam() == Path::kExtensions) {
      // The skip returns from SetUp at once, so no override is installed and the test body does
      // not run.
      if (!features.sha) GTEST_SKIP() << "the processor has no SHA extensions";
    } else {
      // Clearing the flag selects the portable code even on a processor that has the extensions.
      features.sha = false;
    }
    features_.emplace(features);
  }
  // Optional because the override can be built only after SetUp has read the parameter. It lives
  // as long as the fixture, so its destructor runs before the next test starts.
  std::optional<ScopedCpuFeatures> features_;
};

using test_support::Hex;

TEST_P(Sha1PathTest, StandardVectors) {
  struct Vector {
    const char* name;
    std::string message;
    const char* digest;
  };
  const Vector vectors[] = {
      {"abc", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {"one million a", std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const Vector& v : vectors) {
    SCOPED_TRACE(v.name);
    uint8_t digest[kSha1DigestSize];
    ASSERT_EQ(kSha1Success, Sha1::Digest(v.message.data(), v.message.size(), digest));
    EXPECT_EQ(v.digest, Hex(digest, sizeof digest));
  }
}

TEST_P(Sha1PathTest, RandomMessagesMatchOpenssl) {
  std::mt19937 random(17);
  // Must be at least as long as the largest entry of DigestLengths(), because the loop hashes
  // prefixes of this buffer.
  std::vector<uint8_t> data(70000);
  for (uint8_t& b : data) b = static_cast<uint8_t>(random());
  for (size_t size : test_support::DigestLengths()) {
    SCOPED_TRACE(testing::Message() << size << " bytes");
    uint8_t ours[kSha1DigestSize];
    uint8_t theirs[SHA_DIGEST_LENGTH];
    ASSERT_EQ(kSha1Success, Sha1::Digest(data.data(), size, ours));
    SHA1(data.data(), size, theirs);
    ASSERT_EQ(Hex(theirs, sizeof theirs), Hex(ours, sizeof ours));
  }
}

// The generator gives the instances readable names, so a failure report ends in Extensions or
// Portable instead of an index.
INSTANTIATE_TEST_SUITE_P(Paths, Sha1PathTest, testing::Values(Path::kExtensions, Path::kPortable),
                         [](const testing::TestParamInfo<Path>& info) {
                           return info.param == Path::kExtensions ? "Extensions" : "Portable";
                         });

}  // namespace
}  // namespace qel
