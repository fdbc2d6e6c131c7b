// The message buffering and padding of the 64-byte-block hashes: SHA-1 here,
// and the update engine's SHA-256, which pads the same way; and the SHA-1
// compression on the processor's SHA extensions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qel::sha_internal {

// SHA-1 compression of `count` 64-byte blocks on the processor's SHA
// extensions (sha1_shani.cc); only for a processor that has them
// (UsableCpuFeatures().sha).
void Sha1CompressShaNi(uint32_t* hash, const uint8_t* blocks, size_t count);

// Appends `size` bytes to the `*buffered` bytes waiting in `block`, calling
// compress(blocks, count) for every 64 bytes that complete; whole blocks of
// the input are compressed where they lie, without a copy.
template <typename Compress>
void AppendToBlocks(uint8_t* block, uint32_t* buffered, const uint8_t* data, size_t size,
                    Compress&& compress) {
  if (*buffered > 0) {
    const size_t take = size < 64 - *buffered ? size : 64 - *buffered;
    std::memcpy(block + *buffered, data, take);
    *buffered += static_cast<uint32_t>(take);
    if (*buffered < 64) return;
    compress(block, size_t{1});
    *buffered = 0;
    data += take;
    size -= take;
  }
  compress(data, size / 64);
  data += size / 64 * 64;
  size %= 64;
  if (size != 0) std::memcpy(block, data, size);
  *buffered = static_cast<uint32_t>(size);
}

// Pads the `buffered` bytes in `block` (0x80, zeros, the message length in
// bits as a 64-bit big-endian number), compresses the last block or two and
// clears the block, so that nothing of the message stays behind.
template <typename Compress>
void PadLastBlocks(uint8_t* block, size_t buffered, uint64_t bits, Compress&& compress) {
  block[buffered++] = 0x80;
  if (buffered > 56) {
    std::memset(block + buffered, 0, 64 - buffered);
    compress(block, size_t{1});
    buffered = 0;
  }
  std::memset(block + buffered, 0, 56 - buffered);
  for (int i = 0; i < 8; ++i) block[56 + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
  compress(block, size_t{1});
  std::memset(block, 0, 64);
}

}  // namespace qel::sha_internal
