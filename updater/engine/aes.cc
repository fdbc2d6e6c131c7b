#include "updater/engine/aes.h"

#include <cstring>

#include "framework/runtime/hash/cpu_features.h"
#include "updater/engine/crypto_cpu.h"

namespace updater {

namespace {

// Every table follows from the field GF(2^8) with the Rijndael polynomial
// x^8 + x^4 + x^3 + x + 1; they are computed at compile time rather than typed.
constexpr uint8_t Xtime(uint8_t x) {
  return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0x00));
}

constexpr uint8_t Multiply(uint8_t a, uint8_t b) {
  uint8_t product = 0;
  while (b != 0) {
    if (b & 1) product ^= a;
    a = Xtime(a);
    b >>= 1;
  }
  return product;
}

constexpr uint8_t Rotl8(uint8_t x, int n) {
  return static_cast<uint8_t>((x << n) | (x >> (8 - n)));
}

constexpr uint32_t Rotl32(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Enough round constants for the longest schedule: 120 words of 4-word keys.
constexpr int kRoundConstants = kAesMaxScheduleWords / 4;

struct Tables {
  uint8_t sbox[256];
  uint8_t inverse_sbox[256];
  // Round tables: one S-box lookup and the MixColumns (or InvMixColumns)
  // column it contributes, for each of the four rows.
  uint32_t encrypt[4][256];
  uint32_t decrypt[4][256];
  uint8_t round_constant[kRoundConstants];
};

constexpr Tables MakeTables() {
  Tables t{};
  // Powers of the generator 3 give logarithms, and from them inverses.
  uint8_t power[255] = {};
  uint8_t logarithm[256] = {};
  uint8_t x = 1;
  for (int i = 0; i < 255; ++i) {
    power[i] = x;
    logarithm[x] = static_cast<uint8_t>(i);
    x = Multiply(x, 3);
  }
  for (int a = 0; a < 256; ++a) {
    const uint8_t inverse = a == 0 ? 0 : power[(255 - logarithm[a]) % 255];
    const uint8_t s = static_cast<uint8_t>(inverse ^ Rotl8(inverse, 1) ^ Rotl8(inverse, 2) ^
                                           Rotl8(inverse, 3) ^ Rotl8(inverse, 4) ^ 0x63);
    t.sbox[a] = s;
    t.inverse_sbox[s] = static_cast<uint8_t>(a);
  }
  for (int a = 0; a < 256; ++a) {
    const uint8_t s = t.sbox[a];
    const uint32_t e = uint32_t{Multiply(s, 2)} | uint32_t{s} << 8 | uint32_t{s} << 16 |
                       uint32_t{Multiply(s, 3)} << 24;
    const uint8_t v = t.inverse_sbox[a];
    const uint32_t d = uint32_t{Multiply(v, 14)} | uint32_t{Multiply(v, 9)} << 8 |
                       uint32_t{Multiply(v, 13)} << 16 | uint32_t{Multiply(v, 11)} << 24;
    for (int row = 0; row < 4; ++row) {
      t.encrypt[row][a] = row == 0 ? e : Rotl32(e, 8 * row);
      t.decrypt[row][a] = row == 0 ? d : Rotl32(d, 8 * row);
    }
  }
  uint8_t rc = 1;
  for (int i = 0; i < kRoundConstants; ++i) {
    t.round_constant[i] = rc;
    rc = Xtime(rc);
  }
  return t;
}

constexpr Tables kTables = MakeTables();

inline uint32_t Load32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

inline void Store32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

inline uint32_t SubWord(uint32_t w) {
  return uint32_t{kTables.sbox[w & 0xFF]} | uint32_t{kTables.sbox[(w >> 8) & 0xFF]} << 8 |
         uint32_t{kTables.sbox[(w >> 16) & 0xFF]} << 16 | uint32_t{kTables.sbox[w >> 24]} << 24;
}

// InvMixColumns of one column: the decryption tables undo the S-box they
// contain when fed S-box outputs.
inline uint32_t InvMixColumn(uint32_t w) {
  const auto& s = kTables.sbox;
  const auto& d = kTables.decrypt;
  return d[0][s[w & 0xFF]] ^ d[1][s[(w >> 8) & 0xFF]] ^ d[2][s[(w >> 16) & 0xFF]] ^
         d[3][s[w >> 24]];
}

inline uint32_t Byte(uint32_t w, int row) { return (w >> (8 * row)) & 0xFF; }

// ShiftRows moves row r left by C_r columns; the offsets depend on the block
// size: (1, 2, 3) for 4 and 6 columns, (1, 3, 4) for 8.
template <int Nb>
constexpr int kShift[4] = {0, 1, Nb == 8 ? 3 : 2, Nb == 8 ? 4 : 3};

enum class Direction { kEncrypt, kDecrypt };

// Nr rounds over one block: the initial round-key addition, Nr - 1 full
// rounds through the round tables, and a last round without MixColumns.
// Decryption runs the same way with the inverse tables, the inverse shifts
// and the equivalent inverse cipher's schedule.
template <int Nb, Direction D>
void Rounds(const uint32_t* rk, uint32_t rounds, const uint8_t* input, uint8_t* output) {
  constexpr bool kInverse = D == Direction::kDecrypt;
  const auto& table = kInverse ? kTables.decrypt : kTables.encrypt;
  const uint8_t* const last = kInverse ? kTables.inverse_sbox : kTables.sbox;
  // The column that row `row` of output column j takes its byte from.
  constexpr auto column = [](int j, int row) {
    return kInverse ? (j + Nb - kShift<Nb>[row]) % Nb : (j + kShift<Nb>[row]) % Nb;
  };
  uint32_t s[Nb];
  uint32_t t[Nb];
  for (int j = 0; j < Nb; ++j) s[j] = Load32(input + 4 * j) ^ rk[j];
  for (uint32_t round = 1; round < rounds; ++round) {
    rk += Nb;
    for (int j = 0; j < Nb; ++j) {
      t[j] = table[0][Byte(s[j], 0)] ^ table[1][Byte(s[column(j, 1)], 1)] ^
             table[2][Byte(s[column(j, 2)], 2)] ^ table[3][Byte(s[column(j, 3)], 3)] ^ rk[j];
    }
    for (int j = 0; j < Nb; ++j) s[j] = t[j];
  }
  rk += Nb;
  for (int j = 0; j < Nb; ++j) {
    const uint32_t w = uint32_t{last[Byte(s[j], 0)]} | uint32_t{last[Byte(s[column(j, 1)], 1)]} << 8 |
                       uint32_t{last[Byte(s[column(j, 2)], 2)]} << 16 |
                       uint32_t{last[Byte(s[column(j, 3)], 3)]} << 24;
    Store32(output + 4 * j, w ^ rk[j]);
  }
}

// 4, 6 or 8 words for 128, 192 or 256 bits; 0 for any other size.
uint32_t WordsOf(uint32_t bits) {
  return bits == 128 || bits == 192 || bits == 256 ? bits / 32 : 0;
}

// A context fit for the block operations: a block size the round functions
// know, and a schedule that lies inside the round-key space.
bool Usable(const AesContext* context) {
  const uint32_t nb = context->block_words;
  if (nb != 4 && nb != 6 && nb != 8) return false;
  return context->rounds >= 1 && nb * (context->rounds + 1) <= kAesMaxScheduleWords;
}

// Picks the round function for the context's block size.
template <Direction D>
[[nodiscard]] int32_t RunBlock(const AesContext* context, const uint8_t* input, uint8_t* output) {
  if (context == nullptr || input == nullptr || output == nullptr || !Usable(context)) {
    return kAesBlockFailed;
  }
  const uint32_t* keys =
      D == Direction::kEncrypt ? context->encrypt_keys : context->decrypt_keys;
  switch (context->block_words) {
    case 4:
      if (qel::UsableCpuFeatures().aes) {
        if constexpr (D == Direction::kEncrypt) {
          crypto_cpu::AesNiEncryptBlock(keys, context->rounds, input, output);
        } else {
          crypto_cpu::AesNiDecryptBlock(keys, context->rounds, input, output);
        }
        break;
      }
      Rounds<4, D>(keys, context->rounds, input, output);
      break;
    case 6:
      Rounds<6, D>(keys, context->rounds, input, output);
      break;
    default:
      Rounds<8, D>(keys, context->rounds, input, output);
      break;
  }
  return kAesOk;
}

}  // namespace

const char* AesResultName(int32_t code) {
  switch (code) {
#define X(name, value)              \
  case static_cast<int32_t>(value): \
    return #name;
    UPDATER_AES_RESULTS(X)
#undef X
  }
  return "unknown";
}

int32_t Aes::setKey(AesContext* context, uint32_t block_bits, uint32_t key_bits,
                    const uint8_t* key) {
  if (context == nullptr || key == nullptr) return kAesErrorNullArgument;
  const uint32_t nb = WordsOf(block_bits);
  if (nb == 0) return kAesErrorBlockSize;
  const uint32_t nk = WordsOf(key_bits);
  if (nk == 0) return kAesErrorKeySize;
  const uint32_t nr = (nb > nk ? nb : nk) + 6;
  context->size = sizeof(AesContext);
  context->key_words = nk;
  context->block_words = nb;
  context->rounds = nr;

  // The Rijndael key schedule: each word is the word Nk back XOR the previous
  // word, which every Nk words is rotated, substituted and given a round
  // constant; 8-word keys also substitute the word halfway between.
  uint32_t* w = context->encrypt_keys;
  const uint32_t total = nb * (nr + 1);
  for (uint32_t i = 0; i < nk; ++i) w[i] = Load32(key + 4 * i);
  for (uint32_t i = nk; i < total; ++i) {
    uint32_t temp = w[i - 1];
    if (i % nk == 0) {
      // RotWord on a little-endian column is a right rotation by one byte.
      temp = SubWord((temp >> 8) | (temp << 24)) ^ kTables.round_constant[i / nk - 1];
    } else if (nk > 6 && i % nk == 4) {
      temp = SubWord(temp);
    }
    w[i] = w[i - nk] ^ temp;
  }

  // The equivalent inverse cipher runs the rounds in reverse order with
  // InvMixColumns folded into the inner round keys.
  uint32_t* d = context->decrypt_keys;
  for (uint32_t round = 0; round <= nr; ++round) {
    const uint32_t* source = w + (nr - round) * nb;
    for (uint32_t j = 0; j < nb; ++j) {
      d[round * nb + j] = round == 0 || round == nr ? source[j] : InvMixColumn(source[j]);
    }
  }
  return kAesOk;
}

int32_t Aes::encryptBlock(const AesContext* context, const uint8_t* input, uint8_t* output) {
  return RunBlock<Direction::kEncrypt>(context, input, output);
}

int32_t Aes::decryptBlock(const AesContext* context, const uint8_t* input, uint8_t* output) {
  return RunBlock<Direction::kDecrypt>(context, input, output);
}

int32_t Aes::decryptCbc(const AesContext* context, uint8_t* chain, uint8_t* data, size_t size) {
  constexpr size_t kBlock = 16;
  if (context == nullptr || chain == nullptr || (data == nullptr && size != 0) ||
      size % kBlock != 0 || context->block_words != 4 || !Usable(context)) {
    return kAesBlockFailed;
  }
  if (qel::UsableCpuFeatures().aes) {
    crypto_cpu::AesNiDecryptCbc(context->decrypt_keys, context->rounds, chain, data, size / kBlock);
    return kAesOk;
  }
  uint8_t cipher[kBlock];
  for (size_t at = 0; at < size; at += kBlock) {
    uint8_t* block = data + at;
    std::memcpy(cipher, block, kBlock);
    Rounds<4, Direction::kDecrypt>(context->decrypt_keys, context->rounds, cipher, block);
    for (size_t i = 0; i < kBlock; ++i) block[i] ^= chain[i];
    std::memcpy(chain, cipher, kBlock);
  }
  explicit_bzero(cipher, sizeof cipher);
  return kAesOk;
}

}  // namespace updater
