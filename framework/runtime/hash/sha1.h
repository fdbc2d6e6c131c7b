// SHA-1 (FIPS 180-1), in the two forms the framework uses, and the 32-bit
// name hash that identifies every named resource item and widget.
//
// The incremental form answers the small status codes of its context
// (0 success, 1 null argument, 3 input after the digest was taken); the
// one-shot form answers codes of the 0x8048 facility. Both give the standard
// 20-byte digest.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/runtime/forward.h"

namespace qel {

#define QEL_SHA1_RESULTS(X)                                                     \
  X(kSha1Success, 0)                                                            \
  /* A null context, data or output (the incremental form). */                  \
  X(kSha1Null, 1)                                                               \
  /* Input after the digest was taken (the incremental form). */                \
  X(kSha1StateError, 3)                                                         \
  /* A null state, data or output (the one-shot form). */                       \
  X(kSha1ErrorNullArgument, 0x80480300)                                         \
  /* The state counts more than 63 buffered bytes: it is damaged. */            \
  X(kSha1ErrorBadState, 0x80480301)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_SHA1_RESULTS(X)
#undef X

// The constant's name ("kSha1StateError"), or "unknown".
const char* Sha1ResultName(int32_t code);

inline constexpr size_t kSha1DigestSize = 20;

// The context of the incremental form.
struct Sha1Context {
  uint32_t hash[5];            // the chaining values
  uint32_t length_low;         // message length in bits, low word
  uint32_t length_high;        // and high word
  uint16_t index;              // bytes waiting in `block`
  uint8_t block[64];
  int32_t computed;            // 1 once the digest was taken
  int32_t corrupted;           // 0, or the error state every later call answers
};

// The state of the one-shot form.
struct Sha1State {
  uint32_t hash[5];
  uint32_t buffered;           // bytes waiting in `block`, 0 to 63
  uint64_t length;             // bytes hashed so far
  uint8_t block[64];
};

class Sha1 {
 public:
  Sha1() = delete;

  // Incremental form.
  // Sets the initial chaining values and clears the lengths and both flags.
  [[nodiscard]] static int32_t Init(Sha1Context* context);
  // Appends `length` bytes. Zero bytes succeed at once, whatever the
  // pointers. Input after Final sets the error state 3. A message longer
  // than 2^64 - 1 bits sets the error state 1.
  [[nodiscard]] static int32_t Input(Sha1Context* context, const void* bytes, size_t length);
  // The first call pads and finishes the message; every call (unless an
  // error state is set) writes the 20-byte digest.
  [[nodiscard]] static int32_t Final(Sha1Context* context, uint8_t* digest);

  // One-shot form: the digest of `length` bytes. A null `data` is refused
  // even for 0 bytes.
  [[nodiscard]] static int32_t Digest(const void* data, size_t length, uint8_t* digest);
  // Its steps, for callers that feed the data in pieces.
  [[nodiscard]] static int32_t InitOneShot(Sha1State* state);
  [[nodiscard]] static int32_t UpdateOneShot(Sha1State* state, const void* data, size_t length);
  [[nodiscard]] static int32_t FinalOneShot(Sha1State* state, uint8_t* digest);
};

// The 32-bit id of a name: the first four bytes of the SHA-1 digest of its
// bytes (without a terminating zero), read big-endian. The empty name hashes
// like any other; a null pointer counts as the empty name.
uint32_t HashIdFromString(const char* name, size_t length);
uint32_t HashIdFromString(const char* name);
uint32_t HashIdFromString(const String& name);

}  // namespace qel
