// Process-wide defaults for framework threads: the creation options and the
// table of default priorities. Both start at the values below and are
// replaced by the framework's start-up for its run mode.
#pragma once

#include <cstdint>

namespace qel {

struct ThreadOptions {
  static constexpr uint32_t kDefaultStackMemoryType = 0x0C20D060;

  uint32_t attribute = 0;
  int32_t affinity_mask = 0;
  // A type other than the default makes thread creation pass the platform
  // an option record naming it.
  uint32_t stack_memory_type = kDefaultStackMemoryType;
};

struct ThreadPriorities {
  // Entry 1 is the default priority of job worker threads, entry 2 that of
  // the text render thread.
  int32_t entries[3] = {0x1000010F, 0x10000114, 0x10000118};
};

// Copies the three entries into the default table.
void SetDefaultThreadPriorities(const ThreadPriorities& priorities);
const ThreadPriorities& GetDefaultThreadPriorities();

// The default options; Thread::SetDefaultOptions replaces them.
const ThreadOptions& GetDefaultThreadOptions();
void SetDefaultThreadOptions(const ThreadOptions& options);

}  // namespace qel
