// The process-wide table of script calls that wait for the map page's
// answer: 150 entries {serial, call}, all empty at start. The page's answer
// to serial n completes that call and every call with a lower serial.
//
// The table is guarded by the map call queue's mutex: callers hold it (see
// MapCallQueue) around every function here.
#pragma once

#include <cstdint>

namespace qel::widget {

inline constexpr int32_t kMapPendingCallCount = 150;
inline constexpr uint32_t kMapCallDone = 0;
inline constexpr uint32_t kMapCallFailed = 2;
// The state word of a call that has not been answered yet.
inline constexpr uint32_t kMapCallWaiting = 1;

struct MapCallResult {
  uint32_t state = 0;
  uint32_t status = 0;
};

struct MapPendingCall {
  uint32_t state = kMapCallWaiting;
  MapCallResult result;
  uint32_t status = 0;
  uint32_t* result_word = nullptr;  // borrowed; null: the call wants no result
};

class MapPendingCalls {
 public:
  // Files a call under its serial in a free entry; false when the table is
  // full, the call is null or the serial is filed already.
  static bool Enter(int32_t serial, MapPendingCall* call);
  // Forgets the call of a serial (it completes nothing); false when none.
  static bool Remove(int32_t serial);
  static MapPendingCall* Find(int32_t serial);
  // Empties the whole table.
  static void Clear();

  // A common answer to `serial`: that call fails with `status` when the
  // status is non-zero, else completes with (0, 0); then every call with a
  // lower serial completes with (0, 0). A serial not in the table changes
  // nothing. Completed calls leave the table.
  static void CompleteAnswer(int32_t serial, int32_t status);
  // A country answer: that call alone fails with `status` when the status
  // is non-zero, else `result` goes into its result word and it completes.
  static void CompleteCountry(int32_t serial, int32_t status, uint32_t result);
};

}  // namespace qel::widget
