// Template parts of nuv_test_support.h.
#pragma once

#include "sound/nuv/core/as_gates.h"
#include "sound/nuv/core/nuv_result.h"

namespace nuv::testing {

// Runs a callable on a module's record between acquire and release; a failed acquire returns
// before the null record would be dereferenced.
template <typename T, typename Write>
void WriteRecord(AsHandle* handle, uint32_t id, Write write) {
  void* record = nullptr;
  ASSERT_EQ(kAsOk, AsAcquireRecord(handle, id, &record));
  write(*static_cast<T*>(record));
  ASSERT_EQ(kAsOk, AsReleaseRecord(record));
}

}  // namespace nuv::testing
