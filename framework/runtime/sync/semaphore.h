// A counting semaphore over the platform's semaphores.
#pragma once

#include <cstdint>

namespace qel {

class Semaphore {
 public:
  Semaphore(const char* name, int32_t initial_count, int32_t max_count);
  ~Semaphore();
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  // Takes one unit, waiting without limit.
  void Wait();
  // Gives one unit back.
  void Signal();

 private:
  int32_t id_;
};

}  // namespace qel
