// AES on the processor's AES instructions: one instruction per round, and
// for CBC decryption, which has no chain from block to block, eight blocks
// in flight so that the rounds of one hide the latency of the others.
#include <string.h>
#include <wmmintrin.h>

#include "updater/engine/crypto_cpu.h"

namespace updater::crypto_cpu {
namespace {

#define UPDATER_AES_TARGET __attribute__((target("aes,sse2")))

constexpr int kMaxRounds = 14;
constexpr size_t kLanes = 8;

UPDATER_AES_TARGET inline void LoadKeys(const uint32_t* keys, uint32_t rounds, __m128i* k) {
  for (uint32_t r = 0; r <= rounds; ++r) {
    k[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys + 4 * r));
  }
}

UPDATER_AES_TARGET inline __m128i Decrypt(__m128i block, const __m128i* k, uint32_t rounds) {
  block = _mm_xor_si128(block, k[0]);
  for (uint32_t r = 1; r < rounds; ++r) block = _mm_aesdec_si128(block, k[r]);
  return _mm_aesdeclast_si128(block, k[rounds]);
}

}  // namespace

UPDATER_AES_TARGET void AesNiEncryptBlock(const uint32_t* keys, uint32_t rounds,
                                          const uint8_t* input, uint8_t* output) {
  __m128i k[kMaxRounds + 1];
  LoadKeys(keys, rounds, k);
  __m128i block = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(input)), k[0]);
  for (uint32_t r = 1; r < rounds; ++r) block = _mm_aesenc_si128(block, k[r]);
  block = _mm_aesenclast_si128(block, k[rounds]);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(output), block);
  explicit_bzero(k, sizeof k);
}

UPDATER_AES_TARGET void AesNiDecryptBlock(const uint32_t* keys, uint32_t rounds,
                                          const uint8_t* input, uint8_t* output) {
  __m128i k[kMaxRounds + 1];
  LoadKeys(keys, rounds, k);
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(input));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(output), Decrypt(block, k, rounds));
  explicit_bzero(k, sizeof k);
}

UPDATER_AES_TARGET void AesNiDecryptCbc(const uint32_t* keys, uint32_t rounds, uint8_t* chain,
                                        uint8_t* data, size_t blocks) {
  __m128i k[kMaxRounds + 1];
  LoadKeys(keys, rounds, k);
  auto* at = reinterpret_cast<__m128i*>(data);
  __m128i previous = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chain));
  size_t i = 0;
  for (; i + kLanes <= blocks; i += kLanes) {
    __m128i cipher[kLanes];
    __m128i state[kLanes];
    for (size_t j = 0; j < kLanes; ++j) {
      cipher[j] = _mm_loadu_si128(at + i + j);
      state[j] = _mm_xor_si128(cipher[j], k[0]);
    }
    for (uint32_t r = 1; r < rounds; ++r) {
      for (size_t j = 0; j < kLanes; ++j) state[j] = _mm_aesdec_si128(state[j], k[r]);
    }
    for (size_t j = 0; j < kLanes; ++j) {
      state[j] = _mm_aesdeclast_si128(state[j], k[rounds]);
      _mm_storeu_si128(at + i + j, _mm_xor_si128(state[j], j == 0 ? previous : cipher[j - 1]));
    }
    previous = cipher[kLanes - 1];
  }
  for (; i < blocks; ++i) {
    const __m128i cipher = _mm_loadu_si128(at + i);
    _mm_storeu_si128(at + i, _mm_xor_si128(Decrypt(cipher, k, rounds), previous));
    previous = cipher;
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(chain), previous);
  explicit_bzero(k, sizeof k);
}

}  // namespace updater::crypto_cpu
