/*
 * Keeps script calls in a fixed array until an answer with their serial arrives, then writes the
 * outcome into the caller's record and frees the entry. The table borrows the records, so a record
 * must outlive its entry. Remove and Clear drop entries without touching the records, which keep
 * their waiting state.
 */
#include "framework/widget/web/map/map_pending_calls.h"

namespace qel::widget {

namespace {

// A null call marks a free entry, whatever the serial.
struct Entry {
  int32_t serial;
  MapPendingCall* call;
};

Entry table[kMapPendingCallCount] = {};

Entry* FindEntry(int32_t serial) {
  for (Entry& entry : table) {
    if (entry.call != nullptr && entry.serial == serial) return &entry;
  }
  return nullptr;
}

void Complete(Entry* entry, uint32_t state, uint32_t status) {
  MapPendingCall* call = entry->call;
  // The entry is emptied in place, so CompleteAnswer can go on walking the table.
  entry->call = nullptr;
  entry->serial = 0;
  call->status = status;
  call->result.state = state;
  call->result.status = status;
  call->state = state;
}

}  // namespace

bool MapPendingCalls::Enter(int32_t serial, MapPendingCall* call) {
  if (call == nullptr || FindEntry(serial) != nullptr) return false;
  for (Entry& entry : table) {
    if (entry.call == nullptr) {
      entry = {serial, call};
      return true;
    }
  }
  return false;
}

bool MapPendingCalls::Remove(int32_t serial) {
  Entry* entry = FindEntry(serial);
  if (entry == nullptr) return false;
  *entry = {};
  return true;
}

MapPendingCall* MapPendingCalls::Find(int32_t serial) {
  Entry* entry = FindEntry(serial);
  return entry != nullptr ? entry->call : nullptr;
}

void MapPendingCalls::Clear() {
  for (Entry& entry : table) entry = {};
}

void MapPendingCalls::CompleteAnswer(int32_t serial, int32_t status) {
  Entry* answered = FindEntry(serial);
  if (answered == nullptr) return;
  if (status != 0) {
    Complete(answered, kMapCallFailed, static_cast<uint32_t>(status));
  } else {
    Complete(answered, kMapCallDone, 0);
  }
  // With 3, 5 and 8 waiting, answer 5 with status 7 fails 5, completes 3 as done and leaves 8.
  for (Entry& entry : table) {
    if (entry.call != nullptr && entry.serial < serial) Complete(&entry, kMapCallDone, 0);
  }
}

void MapPendingCalls::CompleteCountry(int32_t serial, int32_t status, uint32_t result) {
  Entry* answered = FindEntry(serial);
  if (answered == nullptr) return;
  if (status != 0) {
    Complete(answered, kMapCallFailed, static_cast<uint32_t>(status));
    return;
  }
  // The result must be written before Complete, which clears the entry's call pointer.
  if (answered->call->result_word != nullptr) *answered->call->result_word = result;
  Complete(answered, kMapCallDone, 0);
}

}  // namespace qel::widget
