#include "updater/engine/sha256.h"

#include <cstring>

#include "framework/runtime/hash/cpu_features.h"
#include "framework/runtime/hash/sha1_internal.h"
#include "updater/engine/crypto_cpu.h"
#include "updater/engine/sha256_constants.h"

namespace updater {

namespace {

constexpr uint32_t kInitialState[8] = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                                       0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};


inline uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

inline uint32_t LoadBE32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

inline void StoreBE32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

// One round. The caller rotates the roles of the eight working variables
// by passing them in shifted order, so that no value is moved.
inline void Round(uint32_t a, uint32_t b, uint32_t c, uint32_t& d, uint32_t e, uint32_t f,
                  uint32_t g, uint32_t& h, uint32_t k, uint32_t w) {
  const uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + (g ^ (e & (f ^ g))) + k + w;
  const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) | (c & (a | b)));
  d += t1;
  h = t1 + t2;
}

// The message schedule, kept as a ring of the last 16 words.
inline uint32_t Schedule(uint32_t* w, int i) {
  const uint32_t w15 = w[(i + 1) & 15];
  const uint32_t w2 = w[(i + 14) & 15];
  w[i & 15] += (Rotr(w15, 7) ^ Rotr(w15, 18) ^ (w15 >> 3)) + w[(i + 9) & 15] +
               (Rotr(w2, 17) ^ Rotr(w2, 19) ^ (w2 >> 10));
  return w[i & 15];
}

// The portable compression function over `count` consecutive 64-byte
// blocks.
void CompressPortable(uint32_t* state, const uint8_t* blocks, size_t count) {
  for (; count > 0; --count, blocks += 64) {
    uint32_t w[16];
    for (int i = 0; i < 16; ++i) w[i] = LoadBE32(blocks + 4 * i);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    const uint32_t* k = kSha256RoundConstants;
    // Unrolled, the schedule indices are constants.
#pragma GCC unroll 2
    for (int i = 0; i < 16; i += 8) {
      Round(a, b, c, d, e, f, g, h, k[i + 0], w[i + 0]);
      Round(h, a, b, c, d, e, f, g, k[i + 1], w[i + 1]);
      Round(g, h, a, b, c, d, e, f, k[i + 2], w[i + 2]);
      Round(f, g, h, a, b, c, d, e, k[i + 3], w[i + 3]);
      Round(e, f, g, h, a, b, c, d, k[i + 4], w[i + 4]);
      Round(d, e, f, g, h, a, b, c, k[i + 5], w[i + 5]);
      Round(c, d, e, f, g, h, a, b, k[i + 6], w[i + 6]);
      Round(b, c, d, e, f, g, h, a, k[i + 7], w[i + 7]);
    }
#pragma GCC unroll 6
    for (int i = 16; i < 64; i += 8) {
      Round(a, b, c, d, e, f, g, h, k[i + 0], Schedule(w, i + 0));
      Round(h, a, b, c, d, e, f, g, k[i + 1], Schedule(w, i + 1));
      Round(g, h, a, b, c, d, e, f, k[i + 2], Schedule(w, i + 2));
      Round(f, g, h, a, b, c, d, e, k[i + 3], Schedule(w, i + 3));
      Round(e, f, g, h, a, b, c, d, k[i + 4], Schedule(w, i + 4));
      Round(d, e, f, g, h, a, b, c, k[i + 5], Schedule(w, i + 5));
      Round(c, d, e, f, g, h, a, b, k[i + 6], Schedule(w, i + 6));
      Round(b, c, d, e, f, g, h, a, k[i + 7], Schedule(w, i + 7));
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
  }
}

// The compression function: on the SHA extensions when the processor has
// them.
void Compress(uint32_t* state, const uint8_t* blocks, size_t count) {
  if (count == 0) return;
  if (qel::UsableCpuFeatures().sha) {
    crypto_cpu::Sha256CompressShaNi(state, blocks, count);
  } else {
    CompressPortable(state, blocks, count);
  }
}

}  // namespace

const char* Sha256ResultName(int32_t code) {
  switch (code) {
#define X(name, value)              \
  case static_cast<int32_t>(value): \
    return #name;
    UPDATER_SHA256_RESULTS(X)
#undef X
  }
  return "unknown";
}

int32_t Sha256::Init() {
  std::memcpy(state, kInitialState, sizeof(state));
  buffered = 0;
  length = 0;
  std::memset(block, 0, sizeof(block));
  return kSha256Ok;
}

int32_t Sha256::Update(const void* data, size_t size) {
  if (data == nullptr) return kSha256ErrorNullArgument;
  if (buffered > 63) return kSha256ErrorBadContext;
  length += size;
  qel::sha_internal::AppendToBlocks(block, &buffered, static_cast<const uint8_t*>(data), size,
                                    [this](const uint8_t* blocks, size_t count) {
                                      Compress(state, blocks, count);
                                    });
  return kSha256Ok;
}

int32_t Sha256::Final(uint8_t* digest) {
  if (digest == nullptr) return kSha256ErrorNullArgument;
  if (buffered > 63) return kSha256ErrorBadContext;
  qel::sha_internal::PadLastBlocks(block, buffered, length * 8,
                                   [this](const uint8_t* blocks, size_t count) {
                                     Compress(state, blocks, count);
                                   });
  for (int i = 0; i < 8; ++i) StoreBE32(digest + 4 * i, state[i]);
  buffered = 0;
  length = 0;
  return kSha256Ok;
}

int32_t Sha256Init(Sha256* context) {
  if (context == nullptr) return kSha256ErrorNullArgument;
  return context->Init();
}

int32_t Sha256Update(Sha256* context, const void* data, size_t size) {
  if (context == nullptr) return kSha256ErrorNullArgument;
  return context->Update(data, size);
}

int32_t Sha256Final(Sha256* context, uint8_t* digest) {
  if (context == nullptr) return kSha256ErrorNullArgument;
  return context->Final(digest);
}

int32_t Sha256Digest(const void* data, size_t size, uint8_t* digest) {
  if (data == nullptr || digest == nullptr) return kSha256ErrorNullArgument;
  Sha256 context;
  int32_t rc = context.Init();
  if (rc != kSha256Ok) return rc;
  rc = context.Update(data, size);
  if (rc != kSha256Ok) return rc;
  return context.Final(digest);
}

}  // namespace updater
