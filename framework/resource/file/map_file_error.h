// Translation of the platform's file-system results into the file facility's
// codes (0x80AF50xx).
#pragma once

#include <cstdint>

namespace qel {

// Every platform result that the file classes hand on goes through here, so
// callers above them see framework codes only. A listed platform error becomes
// its framework code; everything else (success values, counts, unlisted
// platform codes, codes of other facilities) is returned unchanged.
[[nodiscard]] int32_t MapFileError(int32_t platform_result);

// The same for a 64-bit platform result (a position or a size): a failure is
// translated and sign-extended, anything else is returned unchanged.
[[nodiscard]] int64_t MapFileError64(int64_t platform_result);

}  // namespace qel
