// SHA-1 compression on the processor's SHA extensions: four rounds per
// instruction, the message schedule in registers.
#include <immintrin.h>

#include <utility>

#include "framework/runtime/hash/sha1_internal.h"

namespace qel::sha_internal {
namespace {

#define QEL_SHA_TARGET __attribute__((target("sha,ssse3,sse4.1")))

// The message of the block as four vectors of four words, rolling: m[g % 4]
// holds words 4g..4g+3 when group g (rounds 4g..4g+3) runs. The schedule
// builds each later group from the ones 1..4 before it: sha1msg1 at group
// g starts group g+3, the XOR at group g adds group g to group g+2, and
// sha1msg2 at group g finishes group g+1.
template <int G>
QEL_SHA_TARGET inline void Group(__m128i& abcd, __m128i& e, __m128i& saved, __m128i* m,
                                 const uint8_t* block, __m128i byte_order) {
  if constexpr (G < 4) {
    m[G] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * G)),
                            byte_order);
  }
  if constexpr (G == 0) {
    e = _mm_add_epi32(e, m[0]);
  } else {
    e = _mm_sha1nexte_epu32(saved, m[G % 4]);
  }
  saved = abcd;
  if constexpr (G >= 3 && G <= 18) m[(G + 1) % 4] = _mm_sha1msg2_epu32(m[(G + 1) % 4], m[G % 4]);
  abcd = _mm_sha1rnds4_epu32(abcd, e, G / 5);
  if constexpr (G >= 1 && G <= 16) m[(G + 3) % 4] = _mm_sha1msg1_epu32(m[(G + 3) % 4], m[G % 4]);
  if constexpr (G >= 2 && G <= 17) m[(G + 2) % 4] = _mm_xor_si128(m[(G + 2) % 4], m[G % 4]);
}

template <int... G>
QEL_SHA_TARGET inline void Groups(std::integer_sequence<int, G...>, __m128i& abcd, __m128i& e,
                                  __m128i& saved, __m128i* m, const uint8_t* block,
                                  __m128i byte_order) {
  (Group<G>(abcd, e, saved, m, block, byte_order), ...);
}

}  // namespace

QEL_SHA_TARGET void Sha1CompressShaNi(uint32_t* hash, const uint8_t* blocks, size_t count) {
  // The big-endian words of a block, word 0 in the top lane.
  const __m128i byte_order = _mm_set_epi64x(0x0001020304050607ll, 0x08090A0B0C0D0E0Fll);
  __m128i abcd =
      _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hash)), 0x1B);
  __m128i e_start = _mm_set_epi32(static_cast<int>(hash[4]), 0, 0, 0);
  for (; count > 0; --count, blocks += 64) {
    const __m128i abcd_before = abcd;
    const __m128i e_before = e_start;
    __m128i e = e_start;
    __m128i saved;
    __m128i m[4];
    Groups(std::make_integer_sequence<int, 20>(), abcd, e, saved, m, blocks, byte_order);
    e_start = _mm_sha1nexte_epu32(saved, e_before);
    abcd = _mm_add_epi32(abcd, abcd_before);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(hash), _mm_shuffle_epi32(abcd, 0x1B));
  hash[4] = static_cast<uint32_t>(_mm_extract_epi32(e_start, 3));
}

}  // namespace qel::sha_internal
