/*
 * Wraps four of the operation slots in one pattern: enter the handle, call the slot, give the use
 * count back and return the slot's result. The slots are called without a null test because
 * creation fills empty ones with defaults.
 */
#include "sound/nuv/core/as_gates.h"

#include "sound/nuv/core/as_object.h"
#include "sound/nuv/core/nuv_result.h"

namespace nuv {
namespace {

// A use count for the call, or false for a handle that no call may use.
bool Enter(AsHandle* handle) {
  // The magic test must come first: destruction zeroes the header, and a useCount of 0 alone would
  // look like an idle live object.
  return handle != nullptr && handle->magic == kAsHandleMagic && AsHandleTryAddRef(handle) != 0;
}

}  // namespace

int32_t AsAcquireRecord(AsHandle* handle, uint32_t id, void** record) {
  if (record == nullptr || !Enter(handle)) return kAsErrorInvalid;
  const int32_t result = handle->ops.AcquireRecord(handle, id, record);
  AsHandleRelease(handle);
  return result;
}

int32_t AsReleaseRecord(void* record) {
  if (record == nullptr) return kAsErrorInvalid;
  // The record must be a pointer that AcquireRecord handed out, since the 16 bytes in front of it
  // are read as its tag.
  const RecordTag* tag = AsRecordTagOf(record);
  AsHandle* owner = tag->owner;
  if (!Enter(owner)) return kAsErrorInvalid;
  const int32_t result = owner->ops.ReleaseRecord(owner, tag->id);
  AsHandleRelease(owner);
  return result;
}

int32_t AsSendEvent(AsHandle* handle, uint32_t id, int32_t value) {
  if (!Enter(handle)) return kAsErrorInvalid;
  const int32_t result = handle->ops.SendEvent(handle, id, value);
  AsHandleRelease(handle);
  return result;
}

int32_t AsQueryState(AsHandle* handle, uint32_t id, uint32_t* value) {
  if (value == nullptr || !Enter(handle)) return kAsErrorInvalid;
  const int32_t result = handle->ops.QueryState(handle, id, value);
  AsHandleRelease(handle);
  return result;
}

}  // namespace nuv
