// Reads a fuzz input front to back; past its end every read yields zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qel_fuzz {

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() {
    uint8_t value = 0;
    Take(&value, 1);
    return value;
  }
  uint16_t Word() {
    uint16_t value = 0;
    Take(&value, 2);
    return value;
  }
  // 0 to limit.
  int32_t Small(int32_t limit) { return static_cast<int32_t>(Word() % (limit + 1)); }
  float Float() {
    float value = 0.0f;
    Take(&value, sizeof(value));
    return value;
  }
  size_t left() const { return size_; }

 private:
  void Take(void* out, size_t n) {
    const size_t k = n < size_ ? n : size_;
    std::memcpy(out, data_, k);
    data_ += k;
    size_ -= k;
  }
  const uint8_t* data_;
  size_t size_;
};

}  // namespace qel_fuzz
