// Frees a block of the engine's allocator on every exit of a scope.
#pragma once

#include <cstdint>

#include "updater/engine/updater_core.h"

namespace updater {

class ScopedEngineBlock {
 public:
  explicit ScopedEngineBlock(void* block) : block_(block) {}
  ~ScopedEngineBlock() { UpdaterCore::Free(block_); }
  ScopedEngineBlock(const ScopedEngineBlock&) = delete;
  ScopedEngineBlock& operator=(const ScopedEngineBlock&) = delete;

  uint8_t* get() const { return static_cast<uint8_t*>(block_); }

 private:
  void* block_;
};

}  // namespace updater
