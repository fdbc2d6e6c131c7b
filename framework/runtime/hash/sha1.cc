/*
 * Computes SHA-1 digests through an incremental context or a one-shot state, and derives 32-bit
 * name ids from them. In both forms input gathers into 64-byte blocks, Compress folds the blocks
 * into five chaining words, and the final step pads the message and writes those words out. The
 * init call must come first, because the later steps read the chaining values and counts it sets.
 * The incremental form keeps its errors in the context and can repeat its digest; the one-shot
 * form does neither and needs a new init for the next message.
 */
#include "framework/runtime/hash/sha1.h"

#include <cstring>

#include "framework/runtime/hash/cpu_features.h"
#include "framework/runtime/hash/sha1_internal.h"
#include "framework/runtime/string/string.h"

namespace qel {

namespace {

constexpr uint32_t kInitialHash[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476,
                                      0xC3D2E1F0};

// `n` must be 1 to 31: at 0 the right shift would be by 32, which is undefined for a 32-bit value.
inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

inline uint32_t LoadBE32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

inline void StoreHash(const uint32_t* hash, uint8_t* digest) {
  // Writes each word top byte first: digest byte 5 is hash[1] >> 16.
  for (int i = 0; i < 20; ++i) digest[i] = static_cast<uint8_t>(hash[i / 4] >> (24 - 8 * (i % 4)));
}

// The message schedule, kept as a ring of the last 16 words.
inline uint32_t Schedule(uint32_t* w, int i) {
  // Modulo 16, the offsets 13, 8 and 2 reach back 3, 8 and 14 words, and slot i & 15 still holds
  // the word from 16 back. Word 16 mixes words 13, 8, 2 and 0, then replaces word 0, so `i` must
  // rise by one per call.
  w[i & 15] = Rotl(w[(i + 13) & 15] ^ w[(i + 8) & 15] ^ w[(i + 2) & 15] ^ w[i & 15], 1);
  return w[i & 15];
}

// The round functions: choose, parity, majority, parity.
inline uint32_t Choose(uint32_t b, uint32_t c, uint32_t d) { return d ^ (b & (c ^ d)); }
inline uint32_t Parity(uint32_t b, uint32_t c, uint32_t d) { return b ^ c ^ d; }
// A result bit is set when at least two of the three inputs have it set.
inline uint32_t Majority(uint32_t b, uint32_t c, uint32_t d) { return (b & c) | (d & (b | c)); }

// One round. The caller rotates the roles of the five working variables by
// passing them in shifted order, so that no value is moved.
template <uint32_t (*F)(uint32_t, uint32_t, uint32_t), uint32_t K>
inline void Round(uint32_t a, uint32_t& b, uint32_t c, uint32_t d, uint32_t& e, uint32_t w) {
  e += Rotl(a, 5) + F(b, c, d) + K + w;
  b = Rotl(b, 30);
}

// Twenty rounds of one function; `first` is the index of the first.
template <uint32_t (*F)(uint32_t, uint32_t, uint32_t), uint32_t K>
inline void Rounds(uint32_t* w, int first, uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d,
                   uint32_t& e) {
  // Unrolled, the index tests fold away.
#pragma GCC unroll 4
  for (int i = first; i < first + 20; i += 5) {
    // After five rounds each variable is back in its own role, hence the step of five. The pass at
    // i = 15 reads w[15] directly, and its second round is the first to call Schedule.
    Round<F, K>(a, b, c, d, e, i < 16 ? w[i] : Schedule(w, i));
    Round<F, K>(e, a, b, c, d, i + 1 < 16 ? w[i + 1] : Schedule(w, i + 1));
    Round<F, K>(d, e, a, b, c, i + 2 < 16 ? w[i + 2] : Schedule(w, i + 2));
    Round<F, K>(c, d, e, a, b, i + 3 < 16 ? w[i + 3] : Schedule(w, i + 3));
    Round<F, K>(b, c, d, e, a, i + 4 < 16 ? w[i + 4] : Schedule(w, i + 4));
  }
}

// The portable compression function, over `count` 64-byte blocks.
[[gnu::noinline]] void CompressPortable(uint32_t* hash, const uint8_t* blocks, size_t count) {
  for (; count > 0; --count, blocks += 64) {
    uint32_t w[16];
    for (int i = 0; i < 16; ++i) w[i] = LoadBE32(blocks + 4 * i);
    uint32_t a = hash[0], b = hash[1], c = hash[2], d = hash[3], e = hash[4];
    // The four calls must keep this order: each goes on from the working variables and the word
    // ring the one before left.
    Rounds<Choose, 0x5A827999>(w, 0, a, b, c, d, e);
    Rounds<Parity, 0x6ED9EBA1>(w, 20, a, b, c, d, e);
    Rounds<Majority, 0x8F1BBCDC>(w, 40, a, b, c, d, e);
    Rounds<Parity, 0xCA62C1D6>(w, 60, a, b, c, d, e);
    hash[0] += a;
    hash[1] += b;
    hash[2] += c;
    hash[3] += d;
    hash[4] += e;
  }
}

// The compression function both forms share: on the SHA extensions when
// the processor has them.
void Compress(uint32_t* hash, const uint8_t* blocks, size_t count) {
  // AppendToBlocks calls its compressor even when no whole block is left, so a count of 0 is
  // ordinary here.
  if (count == 0) return;
  if (UsableCpuFeatures().sha) {
    sha_internal::Sha1CompressShaNi(hash, blocks, count);
  } else {
    CompressPortable(hash, blocks, count);
  }
}

// Compress over a context's chaining values, for the block helpers.
auto CompressInto(uint32_t* hash) {
  return [hash](const uint8_t* blocks, size_t count) { Compress(hash, blocks, count); };
}

}  // namespace

const char* Sha1ResultName(int32_t code) {
  switch (code) {
// The cast brings codes such as 0x80480300, too large for int32_t, to the negative values that
// callers get.
#define X(name, value)              \
  case static_cast<int32_t>(value): \
    return #name;
    QEL_SHA1_RESULTS(X)
#undef X
  }
  return "unknown";
}

int32_t Sha1::Init(Sha1Context* context) {
  if (context == nullptr) return kSha1Null;
  std::memcpy(context->hash, kInitialHash, sizeof(context->hash));
  context->length_low = 0;
  context->length_high = 0;
  // `block` needs no clearing, since only the bytes below `index` count as message.
  context->index = 0;
  context->computed = 0;
  context->corrupted = 0;
  return kSha1Success;
}

int32_t Sha1::Input(Sha1Context* context, const void* bytes, size_t length) {
  // Tested before the flags too, so an empty append after Final does not set the error state.
  if (length == 0) return kSha1Success;
  if (context == nullptr || bytes == nullptr) return kSha1Null;
  if (context->computed) {
    context->corrupted = kSha1StateError;
    return kSha1StateError;
  }
  if (context->corrupted) return context->corrupted;
  // A larger index would make 64 - index wrap in AppendToBlocks, and the copy would run past
  // `block`.
  if (context->index > 63) {
    context->corrupted = kSha1Null;
    return context->corrupted;
  }
  const auto* data = static_cast<const uint8_t*>(bytes);
  // The message may not grow past 2^64 - 1 bits; on overflow only the bytes
  // that still fitted are taken.
  const uint64_t bits = uint64_t{context->length_high} << 32 | context->length_low;
  // ~bits is 2^64 - 1 - bits. With bits at 2^64 - 16 it is 15, so one byte fits; of two bytes
  // given, one is hashed and the error is set.
  const uint64_t room = (~bits) >> 3;  // whole bytes that still fit
  bool too_long = false;
  if (length > room) {
    length = static_cast<size_t>(room);
    too_long = true;
  }
  const uint64_t new_bits = bits + uint64_t{length} * 8;
  context->length_low = static_cast<uint32_t>(new_bits);
  context->length_high = static_cast<uint32_t>(new_bits >> 32);

  uint32_t index = context->index;
  sha_internal::AppendToBlocks(context->block, &index, data, length, CompressInto(context->hash));
  context->index = static_cast<uint16_t>(index);
  if (too_long) context->corrupted = kSha1Null;
  return context->corrupted;
}

int32_t Sha1::Final(Sha1Context* context, uint8_t* digest) {
  if (context == nullptr || digest == nullptr) return kSha1Null;
  if (context->corrupted) return context->corrupted;
  // Padding changes the chaining values, so it runs once; later calls write the same words again.
  if (!context->computed) {
    if (context->index > 63) {
      context->corrupted = kSha1Null;
      return context->corrupted;
    }
    const uint64_t bits = uint64_t{context->length_high} << 32 | context->length_low;
    // With 55 bytes waiting, the 0x80 and the length still fit in one block; with 56 they take
    // two.
    sha_internal::PadLastBlocks(context->block, context->index, bits, CompressInto(context->hash));
    context->index = 0;
    context->length_low = 0;
    context->length_high = 0;
    context->computed = 1;
  }
  StoreHash(context->hash, digest);
  return kSha1Success;
}

int32_t Sha1::InitOneShot(Sha1State* state) {
  if (state == nullptr) return kSha1ErrorNullArgument;
  std::memcpy(state->hash, kInitialHash, sizeof(state->hash));
  state->buffered = 0;
  state->length = 0;
  return kSha1Success;
}

int32_t Sha1::UpdateOneShot(Sha1State* state, const void* data, size_t length) {
  if (state == nullptr || data == nullptr) return kSha1ErrorNullArgument;
  if (state->buffered > 63) return kSha1ErrorBadState;
  // Counts bytes, where the context counts bits; FinalOneShot multiplies by 8 for the padding.
  state->length += length;
  sha_internal::AppendToBlocks(state->block, &state->buffered, static_cast<const uint8_t*>(data),
                               length, CompressInto(state->hash));
  return kSha1Success;
}

int32_t Sha1::FinalOneShot(Sha1State* state, uint8_t* digest) {
  if (state == nullptr || digest == nullptr) return kSha1ErrorNullArgument;
  if (state->buffered > 63) return kSha1ErrorBadState;
  sha_internal::PadLastBlocks(state->block, state->buffered, state->length * 8,
                              CompressInto(state->hash));
  StoreHash(state->hash, digest);
  state->buffered = 0;
  state->length = 0;
  return kSha1Success;
}

int32_t Sha1::Digest(const void* data, size_t length, uint8_t* digest) {
  if (data == nullptr || digest == nullptr) return kSha1ErrorNullArgument;
  Sha1State state;
  int32_t rc = InitOneShot(&state);
  if (rc != kSha1Success) return rc;
  rc = UpdateOneShot(&state, data, length);
  if (rc != kSha1Success) return rc;
  return FinalOneShot(&state, digest);
}

uint32_t HashIdFromString(const char* name, size_t length) {
  Sha1Context context;
  uint8_t digest[kSha1DigestSize];
  // No call can fail on a fresh context of our own: zero bytes (the only
  // case a null name may reach) succeed at once.
  (void)Sha1::Init(&context);
  (void)Sha1::Input(&context, name, name == nullptr ? 0 : length);
  (void)Sha1::Final(&context, digest);
  // The digest of "abc" begins A9 99 3E 36, so its id is 0xA9993E36.
  return LoadBE32(digest);
}

uint32_t HashIdFromString(const char* name) {
  // strlen may not be given null, and it ends the name at its first zero byte.
  return HashIdFromString(name, name == nullptr ? 0 : std::strlen(name));
}

uint32_t HashIdFromString(const String& name) {
  return HashIdFromString(name.Data(), name.Length());
}

}  // namespace qel
