#include "updater/engine/aes.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace updater {
namespace {

std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// The bytes 0, 1, 2, ... and 0x00, 0x11, 0x22, ...: the key and plaintext of
// the standard's example vectors, extended to the longer block sizes.
std::vector<uint8_t> CountingKey(size_t size) {
  std::vector<uint8_t> key(size);
  for (size_t i = 0; i < size; ++i) key[i] = static_cast<uint8_t>(i);
  return key;
}

std::vector<uint8_t> ExamplePlaintext(size_t size) {
  std::vector<uint8_t> text(size);
  for (size_t i = 0; i < size; ++i) text[i] = static_cast<uint8_t>(i * 0x11);
  return text;
}

AesContext KeyedContext(uint32_t block_bits, const std::vector<uint8_t>& key) {
  AesContext context{};
  EXPECT_EQ(kAesOk, Aes::setKey(&context, block_bits, static_cast<uint32_t>(key.size() * 8),
                                key.data()));
  return context;
}

struct Vector {
  uint32_t block_bits;
  uint32_t key_bits;
  const char* ciphertext;
};

// The 128-bit block cases are the standard's example vectors; the longer
// block sizes were produced with an independent Rijndael implementation
// (libmcrypt's rijndael-192 and rijndael-256) for the same key and input.
constexpr Vector kVectors[] = {
    {128, 128, "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {128, 192, "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {128, 256, "8ea2b7ca516745bfeafc49904b496089"},
    {192, 128, "e64018d211d8349b350f38893d7d23899fece7a9aca7c6ba"},
    {192, 192, "78be2d48f76d71da6966f3a175fb71ad66b70b2076c3cf1d"},
    {192, 256, "65d851df8d04b5cbb510935fdd1eb17b33efb8cb255ee712"},
    {256, 128, "98c6f98ba9631b91c34f431e0887c561b6ac44c985cecd38dbc4cb30b9170d2f"},
    {256, 192, "3c386395e910345a59a7dd165dcbda604bf072f0a03a6b0055a79b734e668868"},
    {256, 256, "288fa9d23d00d9dc0a39b33fa92867c6488b5e0f18a6f74c072078ec815462e6"},
};

TEST(AesTest, KnownVectorsEncryptAndDecrypt) {
  for (const Vector& v : kVectors) {
    SCOPED_TRACE(std::to_string(v.block_bits) + "-bit block, " + std::to_string(v.key_bits) +
                 "-bit key");
    const AesContext context = KeyedContext(v.block_bits, CountingKey(v.key_bits / 8));
    EXPECT_EQ(sizeof(AesContext), context.size);
    EXPECT_EQ(v.key_bits / 32, context.key_words);
    EXPECT_EQ(v.block_bits / 32, context.block_words);
    EXPECT_EQ(std::max(v.key_bits, v.block_bits) / 32 + 6, context.rounds);

    const std::vector<uint8_t> plain = ExamplePlaintext(v.block_bits / 8);
    const std::vector<uint8_t> expected = FromHex(v.ciphertext);
    std::vector<uint8_t> out(plain.size());
    ASSERT_EQ(0, Aes::encryptBlock(&context, plain.data(), out.data()));
    EXPECT_EQ(expected, out);
    ASSERT_EQ(0, Aes::decryptBlock(&context, expected.data(), out.data()));
    EXPECT_EQ(plain, out);
  }
}

TEST(AesTest, FipsCipherExample) {
  // The worked example of the standard's cipher walk-through.
  const AesContext context = KeyedContext(128, FromHex("2b7e151628aed2a6abf7158809cf4f3c"));
  std::vector<uint8_t> block = FromHex("3243f6a8885a308d313198a2e0370734");
  ASSERT_EQ(0, Aes::encryptBlock(&context, block.data(), block.data()));  // in place
  EXPECT_EQ(FromHex("3925841d02dc09fbdc118597196a0b32"), block);
  // The last round key of its key expansion, word 43.
  EXPECT_EQ(0xA60C63B6u, context.encrypt_keys[43]);  // b6 63 0c a6 as a little-endian word
}

// A byte-oriented Rijndael written straight from the definition (state as a
// 4 x Nb byte matrix, SubBytes, ShiftRows, MixColumns, AddRoundKey), to check
// the table-driven cipher for every block and key size on random inputs.
class ReferenceRijndael {
 public:
  ReferenceRijndael(int block_bytes, const std::vector<uint8_t>& key)
      : nb_(block_bytes / 4),
        nk_(static_cast<int>(key.size() / 4)),
        nr_(std::max(nb_, nk_) + 6),
        sbox_(Boxes().forward),
        inverse_(Boxes().inverse) {
    const int words = nb_ * (nr_ + 1);
    schedule_.assign(words * 4, 0);
    std::memcpy(schedule_.data(), key.data(), key.size());
    uint8_t rc = 1;
    for (int i = nk_; i < words; ++i) {
      uint8_t t[4];
      std::memcpy(t, &schedule_[(i - 1) * 4], 4);
      if (i % nk_ == 0) {
        const uint8_t first = t[0];
        t[0] = static_cast<uint8_t>(sbox_[t[1]] ^ rc);
        t[1] = sbox_[t[2]];
        t[2] = sbox_[t[3]];
        t[3] = sbox_[first];
        rc = Mul(rc, 2);
      } else if (nk_ > 6 && i % nk_ == 4) {
        for (uint8_t& b : t) b = sbox_[b];
      }
      for (int r = 0; r < 4; ++r) schedule_[i * 4 + r] = schedule_[(i - nk_) * 4 + r] ^ t[r];
    }
  }

  std::vector<uint8_t> Encrypt(std::vector<uint8_t> s) const {
    AddRoundKey(s, 0);
    for (int round = 1; round <= nr_; ++round) {
      for (uint8_t& b : s) b = sbox_[b];
      ShiftRows(s, false);
      if (round != nr_) MixColumns(s, {2, 3, 1, 1});
      AddRoundKey(s, round);
    }
    return s;
  }

  std::vector<uint8_t> Decrypt(std::vector<uint8_t> s) const {
    AddRoundKey(s, nr_);
    for (int round = nr_ - 1; round >= 0; --round) {
      ShiftRows(s, true);
      for (uint8_t& b : s) b = inverse_[b];
      AddRoundKey(s, round);
      if (round != 0) MixColumns(s, {14, 11, 13, 9});
    }
    return s;
  }

 private:
  static uint8_t Mul(uint8_t a, uint8_t b) {
    uint8_t p = 0;
    for (int i = 0; i < 8; ++i) {
      if (b & (1 << i)) p ^= a;
      a = static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
    }
    return p;
  }

  struct SBoxes {
    uint8_t forward[256];
    uint8_t inverse[256];
  };

  // The S-box from its definition: the multiplicative inverse (found by
  // search), then the affine transform.
  static const SBoxes& Boxes() {
    static const SBoxes boxes = [] {
      SBoxes b{};
      for (int x = 0; x < 256; ++x) {
        uint8_t inv = 0;
        for (int y = 1; y < 256 && x != 0; ++y) {
          if (Mul(static_cast<uint8_t>(x), static_cast<uint8_t>(y)) == 1) inv = static_cast<uint8_t>(y);
        }
        uint8_t s = 0x63;
        for (int bit = 0; bit < 8; ++bit) {
          const int v = ((inv >> bit) ^ (inv >> ((bit + 4) % 8)) ^ (inv >> ((bit + 5) % 8)) ^
                         (inv >> ((bit + 6) % 8)) ^ (inv >> ((bit + 7) % 8))) & 1;
          s = static_cast<uint8_t>(s ^ (v << bit));
        }
        b.forward[x] = s;
        b.inverse[s] = static_cast<uint8_t>(x);
      }
      return b;
    }();
    return boxes;
  }

  void AddRoundKey(std::vector<uint8_t>& s, int round) const {
    for (int i = 0; i < nb_ * 4; ++i) s[i] ^= schedule_[round * nb_ * 4 + i];
  }

  // Byte (row r, column c) is s[4c + r]; row r moves left by C_r columns.
  void ShiftRows(std::vector<uint8_t>& s, bool inverse) const {
    const int shifts[4] = {0, 1, nb_ == 8 ? 3 : 2, nb_ == 8 ? 4 : 3};
    const std::vector<uint8_t> in = s;
    for (int r = 1; r < 4; ++r) {
      for (int c = 0; c < nb_; ++c) {
        const int from = inverse ? (c - shifts[r] + nb_) % nb_ : (c + shifts[r]) % nb_;
        s[4 * c + r] = in[4 * from + r];
      }
    }
  }

  void MixColumns(std::vector<uint8_t>& s, const std::array<uint8_t, 4>& m) const {
    for (int c = 0; c < nb_; ++c) {
      uint8_t a[4];
      std::memcpy(a, &s[4 * c], 4);
      for (int r = 0; r < 4; ++r) {
        s[4 * c + r] = Mul(a[0], m[(4 - r) % 4]) ^ Mul(a[1], m[(5 - r) % 4]) ^
                       Mul(a[2], m[(6 - r) % 4]) ^ Mul(a[3], m[(7 - r) % 4]);
      }
    }
  }

  int nb_;
  int nk_;
  int nr_;
  const uint8_t* sbox_;
  const uint8_t* inverse_;
  std::vector<uint8_t> schedule_;
};

TEST(AesTest, AgreesWithReferenceForEveryBlockAndKeySize) {
  std::mt19937 random(1234);
  for (uint32_t block_bits : {128u, 192u, 256u}) {
    for (uint32_t key_bits : {128u, 192u, 256u}) {
      SCOPED_TRACE(std::to_string(block_bits) + "/" + std::to_string(key_bits));
      for (int trial = 0; trial < 8; ++trial) {
        std::vector<uint8_t> key(key_bits / 8);
        std::vector<uint8_t> plain(block_bits / 8);
        for (uint8_t& b : key) b = static_cast<uint8_t>(random());
        for (uint8_t& b : plain) b = static_cast<uint8_t>(random());
        const ReferenceRijndael reference(static_cast<int>(plain.size()), key);
        const AesContext context = KeyedContext(block_bits, key);
        std::vector<uint8_t> cipher(plain.size());
        ASSERT_EQ(0, Aes::encryptBlock(&context, plain.data(), cipher.data()));
        EXPECT_EQ(reference.Encrypt(plain), cipher);
        EXPECT_EQ(plain, reference.Decrypt(cipher));
        std::vector<uint8_t> back(plain.size());
        ASSERT_EQ(0, Aes::decryptBlock(&context, cipher.data(), back.data()));
        EXPECT_EQ(plain, back);
      }
    }
  }
}

TEST(AesTest, ReferenceReproducesKnownVectors) {
  // Guards the reference itself, so that its agreement above means something.
  for (const Vector& v : kVectors) {
    SCOPED_TRACE(std::to_string(v.block_bits) + "/" + std::to_string(v.key_bits));
    const ReferenceRijndael reference(static_cast<int>(v.block_bits / 8),
                                      CountingKey(v.key_bits / 8));
    EXPECT_EQ(FromHex(v.ciphertext), reference.Encrypt(ExamplePlaintext(v.block_bits / 8)));
  }
}

TEST(AesTest, SetKeyChecksArgumentsInOrder) {
  const std::vector<uint8_t> key = CountingKey(64);
  AesContext context{};
  struct Case {
    const char* name;
    AesContext* context;
    uint32_t block_bits;
    uint32_t key_bits;
    const uint8_t* key;
    int32_t expected;
  };
  const Case cases[] = {
      {"null context", nullptr, 128, 256, key.data(), kAesErrorNullArgument},
      {"null key before the sizes", &context, 100, 512, nullptr, kAesErrorNullArgument},
      {"block size before key size", &context, 64, 512, key.data(), kAesErrorBlockSize},
      {"block size 160", &context, 160, 128, key.data(), kAesErrorBlockSize},
      {"key size 512", &context, 128, 512, key.data(), kAesErrorKeySize},
      {"key size 0", &context, 256, 0, key.data(), kAesErrorKeySize},
      {"every valid pair", &context, 192, 192, key.data(), kAesOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, Aes::setKey(c.context, c.block_bits, c.key_bits, c.key));
  }
  EXPECT_STREQ("kAesErrorKeySize", AesResultName(kAesErrorKeySize));
}

TEST(AesTest, BlockOperationsRefuseAContextTheyCannotRun) {
  AesContext context = KeyedContext(128, CountingKey(32));
  uint8_t block[32] = {};
  struct Case {
    const char* name;
    uint32_t block_words;
    uint32_t rounds;
  };
  const Case cases[] = {
      {"block of 5 words", 5, 14},
      {"block of 0 words", 0, 14},
      {"rounds past the key space", 8, 15},
      {"no rounds", 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AesContext damaged = context;
    damaged.block_words = c.block_words;
    damaged.rounds = c.rounds;
    EXPECT_EQ(kAesBlockFailed, Aes::encryptBlock(&damaged, block, block));
    EXPECT_EQ(kAesBlockFailed, Aes::decryptBlock(&damaged, block, block));
  }
  EXPECT_EQ(kAesBlockFailed, Aes::encryptBlock(nullptr, block, block));
  EXPECT_EQ(kAesBlockFailed, Aes::decryptBlock(&context, nullptr, block));
}

// CBC over the cipher, the way the system index file is read: decrypt each
// block, XOR it with the previous ciphertext block (the IV for the first).
std::vector<uint8_t> CbcDecrypt(const AesContext& context, const uint8_t* iv,
                                std::vector<uint8_t> data) {
  uint8_t chain[16];
  std::memcpy(chain, iv, 16);
  for (size_t offset = 0; offset + 16 <= data.size(); offset += 16) {
    uint8_t cipher[16];
    std::memcpy(cipher, &data[offset], 16);
    EXPECT_EQ(0, Aes::decryptBlock(&context, cipher, &data[offset]));
    for (int i = 0; i < 16; ++i) data[offset + i] ^= chain[i];
    std::memcpy(chain, cipher, 16);
  }
  return data;
}

std::vector<uint8_t> CbcEncrypt(const AesContext& context, const uint8_t* iv,
                                std::vector<uint8_t> data) {
  const uint8_t* chain = iv;
  for (size_t offset = 0; offset + 16 <= data.size(); offset += 16) {
    for (int i = 0; i < 16; ++i) data[offset + i] ^= chain[i];
    EXPECT_EQ(0, Aes::encryptBlock(&context, &data[offset], &data[offset]));
    chain = &data[offset];
  }
  return data;
}

std::vector<uint8_t> OpensslCbc(bool encrypt, const std::vector<uint8_t>& key, const uint8_t* iv,
                                const std::vector<uint8_t>& in) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EXPECT_EQ(1, EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv, encrypt));
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  std::vector<uint8_t> out(in.size() + 16);
  int length = 0;
  int tail = 0;
  EXPECT_EQ(1, EVP_CipherUpdate(ctx, out.data(), &length, in.data(), static_cast<int>(in.size())));
  EXPECT_EQ(1, EVP_CipherFinal_ex(ctx, out.data() + length, &tail));
  EVP_CIPHER_CTX_free(ctx);
  out.resize(length + tail);
  return out;
}

TEST(AesTest, Aes256CbcMatchesOpenssl) {
  std::mt19937 random(99);
  std::vector<uint8_t> key(32);
  uint8_t iv[16];
  for (uint8_t& b : key) b = static_cast<uint8_t>(random());
  for (uint8_t& b : iv) b = static_cast<uint8_t>(random());
  const AesContext context = KeyedContext(128, key);
  for (size_t blocks : {1u, 2u, 17u, 256u}) {
    SCOPED_TRACE(std::to_string(blocks) + " blocks");
    std::vector<uint8_t> plain(blocks * 16);
    for (uint8_t& b : plain) b = static_cast<uint8_t>(random());
    const std::vector<uint8_t> ours = CbcEncrypt(context, iv, plain);
    EXPECT_EQ(OpensslCbc(true, key, iv, plain), ours);
    EXPECT_EQ(plain, OpensslCbc(false, key, iv, ours));
    EXPECT_EQ(plain, CbcDecrypt(context, iv, OpensslCbc(true, key, iv, plain)));
  }
}

}  // namespace
}  // namespace updater
