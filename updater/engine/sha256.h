// SHA-256 (FIPS 180-4): the digest that guards the system index file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace updater {

#define UPDATER_SHA256_RESULTS(X)                                           \
  X(kSha256Ok, 0x0)                                                         \
  /* A null context, data or output. */                                     \
  X(kSha256ErrorNullArgument, 0x80480500)                                   \
  /* The context counts more than 63 buffered bytes: it is damaged. */      \
  X(kSha256ErrorBadContext, 0x80480501)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
UPDATER_SHA256_RESULTS(X)
#undef X

// The constant's name ("kSha256ErrorBadContext"), or "unknown".
const char* Sha256ResultName(int32_t code);

inline constexpr size_t kSha256DigestSize = 32;

// The hashing context: Init, any number of Updates, then Final. A context
// may be started again with Init after Final.
struct Sha256 {
  uint32_t state[8];   // the eight hash words
  uint32_t buffered;   // bytes waiting in `block`, 0 to 63
  uint64_t length;     // bytes hashed so far
  uint8_t block[64];

  [[nodiscard]] int32_t Init();
  // Appends `size` bytes. A null `data` is refused even for 0 bytes.
  [[nodiscard]] int32_t Update(const void* data, size_t size);
  // Pads, writes the 32-byte digest (each word big-endian) and leaves the
  // context to be started again.
  [[nodiscard]] int32_t Final(uint8_t* digest);
};

// The same operations on a caller's context pointer; a null pointer answers
// kSha256ErrorNullArgument.
int32_t Sha256Init(Sha256* context);
[[nodiscard]] int32_t Sha256Update(Sha256* context, const void* data, size_t size);
[[nodiscard]] int32_t Sha256Final(Sha256* context, uint8_t* digest);

// The digest of `size` bytes in one call. A null data or digest pointer
// answers kSha256ErrorNullArgument.
[[nodiscard]] int32_t Sha256Digest(const void* data, size_t size, uint8_t* digest);

}  // namespace updater
