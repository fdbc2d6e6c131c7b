// Built with -mssse3; called only when the processor has SSSE3.
#include <tmmintrin.h>

#include <cstring>

#include "framework/resource/image/resample/resample_lines.h"

namespace qel::internal {
namespace {

inline __m128i Load32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return _mm_cvtsi32_si128(v);
}

// One line, one output: the four bytes in 16-bit lanes 0 to 3.
inline uint32_t OnePixel(const uint8_t* line, const ResampleWeight& weight) {
  const __m128i zero = _mm_setzero_si128();
  __m128i sum = zero;
  for (uint32_t k = 0; k < weight.count; ++k) {
    const ResampleContributor& c = weight.contributors[k];
    // Bytes become value x 128 in 16-bit lanes: unpack to the high byte of
    // each lane, then shift right by one.
    const __m128i v = _mm_srli_epi16(_mm_unpacklo_epi8(zero, Load32(line + c.offset)), 1);
    const __m128i w = _mm_set1_epi16(SaturatedWeight(c.weight));
    sum = _mm_add_epi16(sum, _mm_mulhrs_epi16(v, w));
  }
  const __m128i result = _mm_packus_epi16(_mm_srai_epi16(sum, 6), zero);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(result));
}

}  // namespace

void ResampleLinesSsse3(const ResampleLines& job) {
  const __m128i zero = _mm_setzero_si128();
  int32_t i = 0;
  if (job.out_line_step == 4 || job.out_line_step == -4) {
    // Four lines at once: lanes 0-7 hold lines 0 and 1, lanes 8-15 lines 2
    // and 3; the four results are stored as one 16-byte group.
    const bool reverse = job.out_line_step == -4;
    const __m128i reverse_pixels = _mm_setr_epi8(12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3);
    for (; i + 4 <= job.line_count; i += 4) {
      const uint8_t* l0 = job.in + i * job.in_line_stride;
      const uint8_t* l1 = l0 + job.in_line_stride;
      const uint8_t* l2 = l1 + job.in_line_stride;
      const uint8_t* l3 = l2 + job.in_line_stride;
      uint8_t* out = job.out + i * job.out_line_step - (reverse ? 12 : 0);
      for (int32_t j = 0; j < job.out_count; ++j) {
        const ResampleWeight& weight = job.weights[j];
        __m128i sum01 = zero;
        __m128i sum23 = zero;
        for (uint32_t k = 0; k < weight.count; ++k) {
          const ResampleContributor& c = weight.contributors[k];
          const __m128i w = _mm_set1_epi16(SaturatedWeight(c.weight));
          const __m128i p01 = _mm_unpacklo_epi32(Load32(l0 + c.offset), Load32(l1 + c.offset));
          const __m128i p23 = _mm_unpacklo_epi32(Load32(l2 + c.offset), Load32(l3 + c.offset));
          const __m128i v01 = _mm_srli_epi16(_mm_unpacklo_epi8(zero, p01), 1);
          const __m128i v23 = _mm_srli_epi16(_mm_unpacklo_epi8(zero, p23), 1);
          sum01 = _mm_add_epi16(sum01, _mm_mulhrs_epi16(v01, w));
          sum23 = _mm_add_epi16(sum23, _mm_mulhrs_epi16(v23, w));
        }
        __m128i result = _mm_packus_epi16(_mm_srai_epi16(sum01, 6), _mm_srai_epi16(sum23, 6));
        if (reverse) result = _mm_shuffle_epi8(result, reverse_pixels);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j * job.out_step), result);
      }
    }
  }
  for (; i < job.line_count; ++i) {
    const uint8_t* line = job.in + i * job.in_line_stride;
    uint8_t* out = job.out + i * job.out_line_step;
    for (int32_t j = 0; j < job.out_count; ++j) {
      const uint32_t pixel = OnePixel(line, job.weights[j]);
      std::memcpy(out + j * job.out_step, &pixel, 4);
    }
  }
}

}  // namespace qel::internal
