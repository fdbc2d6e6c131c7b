// The cipher and the digest on both of their paths, the processor's
// instructions and the portable code: the standard's vectors, and random
// data against OpenSSL.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "framework/runtime/hash/cpu_features.h"
#include "framework/runtime/hash/cpu_features_testing.h"
#include "updater/engine/aes.h"
#include "updater/engine/sha256.h"
#include "tests/support/digest_cases.h"

namespace updater {
namespace {

enum class Path { kInstructions, kPortable };

using test_support::Hex;

std::vector<uint8_t> RandomBytes(std::mt19937& random, size_t size) {
  std::vector<uint8_t> bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

class CryptoPathTest : public testing::TestWithParam<Path> {
 protected:
  // Narrows the processor's features to the path under test; false when
  // the processor lacks what the instructions' path needs.
  bool Choose(bool needs_aes, bool needs_sha) {
    qel::CpuFeatures features = qel::HostCpuFeatures();
    if (GetParam() == Path::kInstructions) {
      if ((needs_aes && !features.aes) || (needs_sha && !features.sha)) return false;
    } else {
      features = qel::CpuFeatures{};
    }
    features_.emplace(features);
    return true;
  }
  std::optional<qel::ScopedCpuFeatures> features_;
};

// FIPS 197, appendix C: key 00 01 02 ..., plaintext 00 11 22 ... ff.
TEST_P(CryptoPathTest, AesStandardVectors) {
  if (!Choose(true, false)) GTEST_SKIP() << "no AES instructions";
  struct Vector {
    uint32_t key_bits;
    const char* ciphertext;
  };
  const Vector vectors[] = {{128, "69c4e0d86a7b0430d8cdb78070b4c55a"},
                            {192, "dda97ca4864cdfe06eaf70a0ec0d7191"},
                            {256, "8ea2b7ca516745bfeafc49904b496089"}};
  uint8_t key[32];
  uint8_t plain[16];
  for (int i = 0; i < 32; ++i) key[i] = static_cast<uint8_t>(i);
  for (int i = 0; i < 16; ++i) plain[i] = static_cast<uint8_t>(i * 0x11);
  for (const Vector& v : vectors) {
    SCOPED_TRACE(v.key_bits);
    AesContext context{};
    ASSERT_EQ(kAesOk, Aes::setKey(&context, 128, v.key_bits, key));
    uint8_t cipher[16];
    ASSERT_EQ(kAesOk, Aes::encryptBlock(&context, plain, cipher));
    EXPECT_EQ(v.ciphertext, Hex(cipher, 16));
    uint8_t back[16];
    ASSERT_EQ(kAesOk, Aes::decryptBlock(&context, cipher, back));
    EXPECT_EQ(Hex(plain, 16), Hex(back, 16));
    // One block of CBC with a zero chain is the block's decryption.
    uint8_t chain[16] = {};
    ASSERT_EQ(kAesOk, Aes::decryptCbc(&context, chain, cipher, 16));
    EXPECT_EQ(Hex(plain, 16), Hex(cipher, 16));
    EXPECT_EQ(v.ciphertext, Hex(chain, 16)) << "the chain holds the last cipher block";
  }
}

std::vector<uint8_t> OpensslCbcEncrypt(const uint8_t* key, int key_bits, const uint8_t* iv,
                                       const std::vector<uint8_t>& plain) {
  const EVP_CIPHER* cipher = key_bits == 128   ? EVP_aes_128_cbc()
                             : key_bits == 192 ? EVP_aes_192_cbc()
                                               : EVP_aes_256_cbc();
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EXPECT_EQ(1, EVP_EncryptInit_ex(ctx, cipher, nullptr, key, iv));
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  std::vector<uint8_t> out(plain.size() + 16);
  int length = 0;
  EXPECT_EQ(1, EVP_EncryptUpdate(ctx, out.data(), &length, plain.data(),
                                 static_cast<int>(plain.size())));
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<size_t>(length));
  return out;
}

TEST_P(CryptoPathTest, AesCbcDecryptionMatchesOpenssl) {
  if (!Choose(true, false)) GTEST_SKIP() << "no AES instructions";
  std::mt19937 random(41);
  for (int key_bits : {128, 192, 256}) {
    const std::vector<uint8_t> key = RandomBytes(random, 32);
    const std::vector<uint8_t> iv = RandomBytes(random, 16);
    AesContext context{};
    ASSERT_EQ(kAesOk, Aes::setKey(&context, 128, key_bits, key.data()));
    for (size_t blocks : {0u, 1u, 7u, 8u, 9u, 16u, 23u, 1000u}) {
      SCOPED_TRACE(testing::Message() << key_bits << "-bit key, " << blocks << " blocks");
      const std::vector<uint8_t> plain = RandomBytes(random, blocks * 16);
      std::vector<uint8_t> data = OpensslCbcEncrypt(key.data(), key_bits, iv.data(), plain);
      ASSERT_EQ(data.size(), plain.size());
      uint8_t chain[16];
      std::memcpy(chain, iv.data(), 16);
      ASSERT_EQ(kAesOk, Aes::decryptCbc(&context, chain, data.data(), data.size()));
      EXPECT_EQ(plain, data);
    }
    // In pieces, the chain carried from one to the next.
    const std::vector<uint8_t> plain = RandomBytes(random, 50 * 16);
    std::vector<uint8_t> data = OpensslCbcEncrypt(key.data(), key_bits, iv.data(), plain);
    uint8_t chain[16];
    std::memcpy(chain, iv.data(), 16);
    size_t at = 0;
    for (size_t piece : {3u, 9u, 16u, 22u}) {
      ASSERT_EQ(kAesOk, Aes::decryptCbc(&context, chain, data.data() + at, piece * 16));
      at += piece * 16;
    }
    EXPECT_EQ(plain, data);
  }
}

TEST_P(CryptoPathTest, AesCbcRefusesWhatItCannotDecrypt) {
  if (!Choose(true, false)) GTEST_SKIP() << "no AES instructions";
  uint8_t key[32] = {};
  AesContext aes{};
  ASSERT_EQ(kAesOk, Aes::setKey(&aes, 128, 256, key));
  AesContext wide{};
  ASSERT_EQ(kAesOk, Aes::setKey(&wide, 256, 256, key));
  uint8_t chain[16] = {};
  uint8_t data[48] = {1, 2, 3};
  EXPECT_EQ(kAesBlockFailed, Aes::decryptCbc(&aes, chain, data, 47)) << "a part block";
  EXPECT_EQ(kAesBlockFailed, Aes::decryptCbc(&wide, chain, data, 32)) << "256-bit blocks";
  EXPECT_EQ(kAesBlockFailed, Aes::decryptCbc(nullptr, chain, data, 16));
  EXPECT_EQ(kAesBlockFailed, Aes::decryptCbc(&aes, nullptr, data, 16));
  EXPECT_EQ(kAesBlockFailed, Aes::decryptCbc(&aes, chain, nullptr, 16));
  EXPECT_EQ(data[0], 1) << "nothing changed";
  EXPECT_EQ(kAesOk, Aes::decryptCbc(&aes, chain, nullptr, 0));
}

// FIPS 180-4's examples.
TEST_P(CryptoPathTest, Sha256StandardVectors) {
  if (!Choose(false, true)) GTEST_SKIP() << "no SHA extensions";
  struct Vector {
    const char* name;
    std::string message;
    const char* digest;
  };
  const Vector vectors[] = {
      {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"one million a", std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Vector& v : vectors) {
    SCOPED_TRACE(v.name);
    uint8_t digest[kSha256DigestSize];
    ASSERT_EQ(kSha256Ok, Sha256Digest(v.message.data(), v.message.size(), digest));
    EXPECT_EQ(v.digest, Hex(digest, sizeof digest));
  }
}

TEST_P(CryptoPathTest, Sha256RandomMessagesMatchOpenssl) {
  if (!Choose(false, true)) GTEST_SKIP() << "no SHA extensions";
  std::mt19937 random(43);
  const std::vector<uint8_t> data = RandomBytes(random, 70000);
  for (size_t size : test_support::DigestLengths()) {
    SCOPED_TRACE(testing::Message() << size << " bytes");
    uint8_t ours[kSha256DigestSize];
    uint8_t theirs[SHA256_DIGEST_LENGTH];
    ASSERT_EQ(kSha256Ok, Sha256Digest(data.data(), size, ours));
    SHA256(data.data(), size, theirs);
    ASSERT_EQ(Hex(theirs, sizeof theirs), Hex(ours, sizeof ours));
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, CryptoPathTest,
                         testing::Values(Path::kInstructions, Path::kPortable),
                         [](const testing::TestParamInfo<Path>& info) {
                           return info.param == Path::kInstructions ? "Instructions" : "Portable";
                         });

}  // namespace
}  // namespace updater
