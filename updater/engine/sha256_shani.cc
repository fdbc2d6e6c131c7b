// SHA-256 compression on the processor's SHA extensions: two rounds per
// instruction, the message schedule in registers.
#include <immintrin.h>

#include <utility>

#include "updater/engine/crypto_cpu.h"
#include "updater/engine/sha256_constants.h"

namespace updater::crypto_cpu {
namespace {

#define UPDATER_SHA_TARGET __attribute__((target("sha,ssse3,sse4.1")))


// The message as four vectors of four words, rolling: m[g % 4] holds words
// 4g..4g+3 when group g (rounds 4g..4g+3) runs. sha256msg1 at group g
// starts group g+3; at group g the words of group g-1 and g complete group
// g+1 with sha256msg2.
template <int G>
UPDATER_SHA_TARGET inline void Group(__m128i& abef, __m128i& cdgh, __m128i* m,
                                     const uint8_t* block, __m128i byte_order) {
  if constexpr (G < 4) {
    m[G] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * G)),
                            byte_order);
  }
  __m128i words = _mm_add_epi32(
      m[G % 4], _mm_load_si128(reinterpret_cast<const __m128i*>(kSha256RoundConstants + 4 * G)));
  cdgh = _mm_sha256rnds2_epu32(cdgh, abef, words);
  if constexpr (G >= 3 && G <= 14) {
    const __m128i carried = _mm_alignr_epi8(m[G % 4], m[(G + 3) % 4], 4);
    m[(G + 1) % 4] =
        _mm_sha256msg2_epu32(_mm_add_epi32(m[(G + 1) % 4], carried), m[G % 4]);
  }
  words = _mm_shuffle_epi32(words, 0x0E);
  abef = _mm_sha256rnds2_epu32(abef, cdgh, words);
  if constexpr (G >= 1 && G <= 12) m[(G + 3) % 4] = _mm_sha256msg1_epu32(m[(G + 3) % 4], m[G % 4]);
}

template <int... G>
UPDATER_SHA_TARGET inline void Groups(std::integer_sequence<int, G...>, __m128i& abef,
                                      __m128i& cdgh, __m128i* m, const uint8_t* block,
                                      __m128i byte_order) {
  (Group<G>(abef, cdgh, m, block, byte_order), ...);
}

}  // namespace

UPDATER_SHA_TARGET void Sha256CompressShaNi(uint32_t* state, const uint8_t* blocks, size_t count) {
  const __m128i byte_order = _mm_set_epi64x(0x0C0D0E0F08090A0Bll, 0x0405060700010203ll);
  // The instructions keep the state as (A, B, E, F) and (C, D, G, H).
  const __m128i dcba =
      _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
  const __m128i efgh =
      _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
  __m128i abef = _mm_alignr_epi8(dcba, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, dcba, 0xF0);
  for (; count > 0; --count, blocks += 64) {
    const __m128i abef_before = abef;
    const __m128i cdgh_before = cdgh;
    __m128i m[4];
    Groups(std::make_integer_sequence<int, 16>(), abef, cdgh, m, blocks, byte_order);
    abef = _mm_add_epi32(abef, abef_before);
    cdgh = _mm_add_epi32(cdgh, cdgh_before);
  }
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

}  // namespace updater::crypto_cpu
