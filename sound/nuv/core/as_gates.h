// The operation gates: each checks the handle, holds a use count for the
// length of the call and calls the object's operation slot, so destruction
// cannot run while an operation is in progress, and an operation that starts
// after destruction has claimed the object fails with kAsErrorInvalid.
#pragma once

#include <cstdint>

#include "sound/nuv/core/as_handle.h"

namespace nuv {

// Slot 0: locks the record of that id and hands it out. kAsErrorInvalid for a
// null out pointer or handle, a dead handle or one being destroyed.
[[nodiscard]] int32_t AsAcquireRecord(AsHandle* handle, uint32_t id, void** record);
// Slot 1 of the record's owner with the record's id (both read from the two
// words in front of the record).
[[nodiscard]] int32_t AsReleaseRecord(void* record);
// Slot 3.
[[nodiscard]] int32_t AsSendEvent(AsHandle* handle, uint32_t id, int32_t value);
// Slot 4.
[[nodiscard]] int32_t AsQueryState(AsHandle* handle, uint32_t id, uint32_t* value);

// Acquires the record, lets `write` change it and releases it; the acquire's
// error, or the release's result.
template <typename T, typename Write>
[[nodiscard]] int32_t AsWriteRecord(AsHandle* handle, uint32_t id, Write write) {
  void* record = nullptr;
  const int32_t acquired = AsAcquireRecord(handle, id, &record);
  if (acquired < 0) return acquired;
  write(*static_cast<T*>(record));
  return AsReleaseRecord(record);
}

}  // namespace nuv
