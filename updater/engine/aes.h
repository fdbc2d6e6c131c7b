// A table-driven Rijndael block cipher: AES for 128-bit blocks, and the 192-
// and 256-bit block sizes of Rijndael, each with 128-, 192- or 256-bit keys.
//
// The cipher works on one block at a time, and for AES (128-bit blocks)
// decrypts whole CBC messages too, as the system index file needs. AES runs
// on the processor's AES instructions where it has them (chosen once, from
// CPUID), else through the tables. Decryption uses the equivalent
// inverse cipher, so both directions run through the same kind of round
// tables. Key bytes and state columns are held as little-endian words; the
// bytes in and out are exactly those of the standard for the same key, input
// and block size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace updater {

#define UPDATER_AES_RESULTS(X)                 \
  X(kAesOk, 0x0)                               \
  /* A null context or key. */                 \
  X(kAesErrorNullArgument, 0x80488100)         \
  /* The block size is not 128, 192 or 256. */ \
  X(kAesErrorBlockSize, 0x80488101)            \
  /* The key size is not 128, 192 or 256. */   \
  X(kAesErrorKeySize, 0x80488102)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
UPDATER_AES_RESULTS(X)
#undef X

// What a block operation answers for a context that was not set up right.
inline constexpr int32_t kAesBlockFailed = -1;

// The constant's name ("kAesErrorKeySize"), or "unknown".
const char* AesResultName(int32_t code);

// The round-key space holds the largest schedule: 8 words x 15 rounds.
inline constexpr int kAesMaxScheduleWords = 120;

// The cipher context. The caller owns it and zeroes it before set-up.
struct AesContext {
  uint32_t size;         // sizeof(AesContext), 976
  uint32_t key_words;    // Nk: 4, 6 or 8
  uint32_t block_words;  // Nb: 4, 6 or 8
  uint32_t rounds;       // Nr = max(Nb, Nk) + 6
  // Nb x (Nr + 1) words used, round 0 first.
  uint32_t encrypt_keys[kAesMaxScheduleWords];
  // The schedule of the equivalent inverse cipher: rounds in reverse order,
  // InvMixColumns applied to every round key but the first and the last.
  uint32_t decrypt_keys[kAesMaxScheduleWords];
};
static_assert(sizeof(AesContext) == 976);

class Aes {
 public:
  Aes() = delete;

  // Expands `key` (key_bits / 8 bytes) for blocks of `block_bits`. The
  // arguments are checked in this order: null context or key, block size,
  // key size.
  [[nodiscard]] static int32_t setKey(AesContext* context, uint32_t block_bits, uint32_t key_bits,
                                      const uint8_t* key);

  // Encrypts or decrypts one block of Nb x 4 bytes; `input` and `output` may
  // be the same buffer. Answers 0, or kAesBlockFailed when the context's block
  // size is not 4, 6 or 8 words (or its round count does not fit it, or a
  // pointer is null).
  [[nodiscard]] static int32_t encryptBlock(const AesContext* context, const uint8_t* input,
                                            uint8_t* output);
  [[nodiscard]] static int32_t decryptBlock(const AesContext* context, const uint8_t* input,
                                            uint8_t* output);

  // Decrypts `size` bytes in place in CBC mode with a context for 128-bit
  // blocks: each plain block is its decrypted cipher block XOR the cipher
  // block before it, the first's XOR `chain`; `chain` receives the last
  // cipher block, so that a message may be decrypted in pieces. Answers 0,
  // or kAesBlockFailed for a context not set up for 128-bit blocks, a null
  // pointer, or a size that is no whole number of blocks (nothing is then
  // changed).
  [[nodiscard]] static int32_t decryptCbc(const AesContext* context, uint8_t* chain,
                                          uint8_t* data, size_t size);
};

}  // namespace updater
