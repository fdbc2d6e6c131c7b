// The engine turns the update service's codes into codes of its own, one
// table for each place a request can fail (a step's verify or write, its
// wait, its start; an image's unpack; a raw write). This reads such a code
// back: which request met which code of the service.
#pragma once

#include <cstdint>
#include <string>

namespace tools {

// The update service's own name of one of its codes ("kTovUpdateMgrErrorIo"),
// or null.
const char* ServiceCodeName(int32_t code);

// "the update service's kTovUpdateMgrErrorBadSegment (0x800F0227) at the
// write of step 1" for 0x80180306, or empty for a code that no table makes.
std::string DescribeTranslatedServiceCode(uint32_t code);

}  // namespace tools
