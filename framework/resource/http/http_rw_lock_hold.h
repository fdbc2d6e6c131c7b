// Scoped holds of an RwLock, as reader or as writer, for the HTTP file and
// reader, whose locks guard pointers that another thread may be using.
#pragma once

#include "framework/runtime/sync/rw_lock.h"

namespace qel {

class RwLockReadHold {
 public:
  explicit RwLockReadHold(RwLock& lock) : lock_(lock) { lock_.ReadLock(); }
  ~RwLockReadHold() { lock_.ReadUnlock(); }
  RwLockReadHold(const RwLockReadHold&) = delete;
  RwLockReadHold& operator=(const RwLockReadHold&) = delete;

 private:
  RwLock& lock_;
};

class RwLockWriteHold {
 public:
  explicit RwLockWriteHold(RwLock& lock) : lock_(lock) { lock_.WriteLock(); }
  ~RwLockWriteHold() { lock_.WriteUnlock(); }
  RwLockWriteHold(const RwLockWriteHold&) = delete;
  RwLockWriteHold& operator=(const RwLockWriteHold&) = delete;

 private:
  RwLock& lock_;
};

}  // namespace qel
