// A read-write lock built on one event flag.
//
// Bit value 1 is set while no reader holds the lock, bit value 2 while the
// gate is free. Readers hold the gate only while they change the reader
// count, so many readers run together; a writer waits for both bits (no
// reader, gate free), takes them, gives bit 1 back and keeps the gate for
// its whole write section, so readers and other writers wait at the gate.
#pragma once

#include <cstdint>

namespace qel {

class RwLock {
 public:
  explicit RwLock(const char* name);
  ~RwLock();
  RwLock(const RwLock&) = delete;
  RwLock& operator=(const RwLock&) = delete;

  void ReadLock();
  void ReadUnlock();
  void WriteLock();
  void WriteUnlock();

 private:
  int32_t event_flag_;
  uint32_t readers_ = 0;  // changed only by the holder of the gate
};

}  // namespace qel
