/*
 * Computes weighted sums over lines of four-byte pixels in plain integer code, and sends a job
 * either there or to the SSSE3 version, depending on the processor; both give the same bytes.
 */
#include "framework/resource/image/resample/resample_lines.h"

namespace qel::internal {

void ResampleLinesPortable(const ResampleLines& job) {
  for (int32_t i = 0; i < job.line_count; ++i) {
    const uint8_t* line = job.in + i * job.in_line_stride;
    uint8_t* out = job.out + i * job.out_line_step;
    for (int32_t j = 0; j < job.out_count; ++j) {
      const ResampleWeight& weight = job.weights[j];
      int16_t sum[4] = {0, 0, 0, 0};
      for (uint32_t k = 0; k < weight.count; ++k) {
        const uint8_t* pixel = line + weight.contributors[k].offset;
        const int16_t w = SaturatedWeight(weight.contributors[k].weight);
        for (int c = 0; c < 4; ++c) {
          // The cast wraps the running sum to 16 bits after each term, as _mm_add_epi16 does; a
          // wider sum would part from the SSSE3 path on overflow.
          sum[c] = static_cast<int16_t>(sum[c] + ResampleTerm(pixel[c], w));
        }
      }
      uint8_t* target = out + j * job.out_step;
      for (int c = 0; c < 4; ++c) target[c] = ResampleResult(sum[c]);
    }
  }
}

bool HaveSsse3() {
  static const bool have = __builtin_cpu_supports("ssse3");
  return have;
}

void ResampleLinesFast(const ResampleLines& job) {
  if (HaveSsse3()) {
    ResampleLinesSsse3(job);
  } else {
    ResampleLinesPortable(job);
  }
}

}  // namespace qel::internal
