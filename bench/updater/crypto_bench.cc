// Our AES-256-CBC decryption and SHA-256 against OpenSSL's on 64 MiB, the
// work the system index file reader does (on a much smaller file).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstring>
#include <random>
#include <vector>

#include "updater/engine/aes.h"
#include "updater/engine/sha256.h"

namespace {

// Times decryption and hashing by the updater's code and by OpenSSL on the same 64 MiB of
// pseudo-random bytes. Data builds those bytes once; the hash rows read them directly, while the
// decryption rows work in place on a copy of their own. Only speed is measured: no row compares
// its output with the other library's.
constexpr size_t kSize = 64 << 20;

// The fixed seed gives the same bytes in each run, and the first call, made before a timed loop,
// bears the cost of filling them.
const std::vector<uint8_t>& Data() {
  static const std::vector<uint8_t> data = [] {
    std::mt19937 random(3);
    std::vector<uint8_t> bytes(kSize);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
  }();
  return data;
}

constexpr uint8_t kKey[32] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A,
                              0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25,
                              0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F};
constexpr uint8_t kIv[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Decrypts in place, as the index file reader does.
void BM_AesCbcDecrypt(benchmark::State& state) {
  updater::AesContext context{};
  // An error reported before the loop makes it run no passes.
  if (updater::Aes::setKey(&context, 128, 256, kKey) != 0) state.SkipWithError("setKey");
  std::vector<uint8_t> buffer(Data());
  for (auto _ : state) {
    uint8_t chain[16];
    // A fresh copy for each pass: decryptCbc gets a writable chain, and every pass has to start
    // from kIv.
    std::memcpy(chain, kIv, 16);
    if (updater::Aes::decryptCbc(&context, chain, buffer.data(), buffer.size()) != 0) {
      state.SkipWithError("decryptCbc");
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void BM_OpensslAesCbcDecrypt(benchmark::State& state) {
  std::vector<uint8_t> buffer(Data());
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  for (auto _ : state) {
    // Starts each pass again from kIv. Key set-up falls inside the timing here, a tiny share
    // beside 64 MiB of decryption.
    EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, kKey, kIv);
    // With padding on, the last block would be held back for a final call; with it off, the update
    // writes all 4194304 blocks.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int length = 0;
    EVP_DecryptUpdate(ctx, buffer.data(), &length, buffer.data(), static_cast<int>(buffer.size()));
    benchmark::ClobberMemory();
  }
  EVP_CIPHER_CTX_free(ctx);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void BM_Sha256(benchmark::State& state) {
  const std::vector<uint8_t>& data = Data();
  uint8_t digest[updater::kSha256DigestSize];
  for (auto _ : state) {
    benchmark::DoNotOptimize(updater::Sha256Digest(data.data(), kSize, digest));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

// OpenSSL's digest with its context and algorithm fetched once.
void BM_OpensslSha256(benchmark::State& state) {
  const std::vector<uint8_t>& data = Data();
  uint8_t digest[SHA256_DIGEST_LENGTH];
  EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  for (auto _ : state) {
    // The final call below ends the digest, so each pass begins a new one in the same context.
    EVP_DigestInit_ex2(context, md, nullptr);
    EVP_DigestUpdate(context, data.data(), kSize);
    EVP_DigestFinal_ex(context, digest, nullptr);
    benchmark::DoNotOptimize(digest);
    benchmark::ClobberMemory();
  }
  EVP_MD_CTX_free(context);
  EVP_MD_free(md);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

}  // namespace

BENCHMARK(BM_AesCbcDecrypt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpensslAesCbcDecrypt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sha256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpensslSha256)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
