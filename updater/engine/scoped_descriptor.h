// Owns one descriptor of the platform's file calls from its open to its close.
//
// The destructor closes a descriptor that is still held, so every early
// return lets go of the file; a close failure there is dropped, since that
// path is already answering an earlier failure. The path that must hear the
// close's own code calls Close() instead.
#pragma once

#include <cstdint>

namespace updater {

class ScopedDescriptor {
 public:
  // Takes what the open answered: a descriptor, or a negative code (then
  // nothing is held and get() answers that code).
  explicit ScopedDescriptor(int32_t fd) : fd_(fd) {}
  ~ScopedDescriptor();
  ScopedDescriptor(const ScopedDescriptor&) = delete;
  ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;

  bool valid() const { return fd_ >= 0; }
  int32_t get() const { return fd_; }

  // Closes the descriptor now: 0, or the platform's code for the failed
  // close. Either way nothing is held afterwards; with nothing held it
  // answers 0.
  [[nodiscard]] int32_t Close();

 private:
  int32_t fd_;
};

}  // namespace updater
