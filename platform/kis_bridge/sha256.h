// SHA-256 (FIPS 180-4) for the bridge's key derivation. The platform layer
// keeps its own small copy so that it depends on nothing above it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

class Sha256 {
 public:
  Sha256();
  void Update(const void* data, size_t length);
  // The digest of everything added; the object must not be used after it.
  std::array<uint8_t, 32> Final();

 private:
  void Block(const uint8_t* block);

  uint32_t state_[8];
  uint64_t total_ = 0;  // bytes added
  uint8_t buffer_[64];
  size_t buffered_ = 0;
};

}  // namespace platform
