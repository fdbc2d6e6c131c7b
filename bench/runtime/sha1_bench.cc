// Our SHA-1 (both forms, and the name hash) against OpenSSL's, by bytes per
// second: its EVP digest, and for small inputs, where EVP's dispatch is a
// large share, its low-level calls (SHA1_Init, SHA1_Update, SHA1_Final,
// which OpenSSL 3 keeps but marks deprecated) and the one-shot SHA1().
// Goal: within 1.5x of OpenSSL's time, EVP and low-level alike.
// The low-level calls are what a program that hashes many small inputs
// would pick; their deprecation is not this benchmark's concern.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <random>
#include <vector>

#include "framework/runtime/hash/sha1.h"

namespace {

std::vector<uint8_t> Data(size_t size) {
  std::mt19937 random(1);
  std::vector<uint8_t> data(size);
  for (uint8_t& b : data) b = static_cast<uint8_t>(random());
  return data;
}

void BM_Sha1Digest(benchmark::State& state) {
  const std::vector<uint8_t> data = Data(state.range(0));
  uint8_t digest[qel::kSha1DigestSize];
  for (auto _ : state) {
    benchmark::DoNotOptimize(qel::Sha1::Digest(data.data(), data.size(), digest));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void BM_Sha1Incremental(benchmark::State& state) {
  const std::vector<uint8_t> data = Data(state.range(0));
  uint8_t digest[qel::kSha1DigestSize];
  for (auto _ : state) {
    qel::Sha1Context context;
    benchmark::DoNotOptimize(qel::Sha1::Init(&context));
    benchmark::DoNotOptimize(qel::Sha1::Input(&context, data.data(), data.size()));
    benchmark::DoNotOptimize(qel::Sha1::Final(&context, digest));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

// OpenSSL's digest with its context and algorithm fetched once, as a
// program that hashes often would keep them (SHA1() looks the algorithm up
// on every call).
class OpensslSha1 {
 public:
  OpensslSha1() : md_(EVP_MD_fetch(nullptr, "SHA1", nullptr)), context_(EVP_MD_CTX_new()) {}
  ~OpensslSha1() {
    EVP_MD_CTX_free(context_);
    EVP_MD_free(md_);
  }
  void Digest(const void* data, size_t size, uint8_t* digest) {
    EVP_DigestInit_ex2(context_, md_, nullptr);
    EVP_DigestUpdate(context_, data, size);
    EVP_DigestFinal_ex(context_, digest, nullptr);
  }

 private:
  EVP_MD* md_;
  EVP_MD_CTX* context_;
};

void BM_OpensslSha1(benchmark::State& state) {
  const std::vector<uint8_t> data = Data(state.range(0));
  uint8_t digest[SHA_DIGEST_LENGTH];
  OpensslSha1 sha1;
  for (auto _ : state) {
    sha1.Digest(data.data(), data.size(), digest);
    benchmark::DoNotOptimize(digest);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void BM_OpensslSha1LowLevel(benchmark::State& state) {
  const std::vector<uint8_t> data = Data(state.range(0));
  uint8_t digest[SHA_DIGEST_LENGTH];
  for (auto _ : state) {
    SHA_CTX context;
    SHA1_Init(&context);
    SHA1_Update(&context, data.data(), data.size());
    SHA1_Final(digest, &context);
    benchmark::DoNotOptimize(digest);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void BM_OpensslSha1OneShot(benchmark::State& state) {
  const std::vector<uint8_t> data = Data(state.range(0));
  uint8_t digest[SHA_DIGEST_LENGTH];
  for (auto _ : state) {
    benchmark::DoNotOptimize(SHA1(data.data(), data.size(), digest));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

// A typical resource name, hashed into its 32-bit id.
void BM_HashIdFromString(benchmark::State& state) {
  const char* name = "_common_default_style_button";
  for (auto _ : state) benchmark::DoNotOptimize(qel::HashIdFromString(name));
}

void BM_OpensslNameId(benchmark::State& state) {
  const char* name = "_common_default_style_button";
  uint8_t digest[SHA_DIGEST_LENGTH];
  OpensslSha1 sha1;
  for (auto _ : state) {
    sha1.Digest(name, 28, digest);
    benchmark::DoNotOptimize(uint32_t{digest[0]} << 24 | uint32_t{digest[1]} << 16 |
                             uint32_t{digest[2]} << 8 | digest[3]);
  }
}

}  // namespace

BENCHMARK(BM_Sha1Digest)->Arg(64)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
BENCHMARK(BM_Sha1Incremental)->Arg(64)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
BENCHMARK(BM_OpensslSha1)->Arg(64)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
BENCHMARK(BM_OpensslSha1LowLevel)->Arg(64)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
BENCHMARK(BM_OpensslSha1OneShot)->Arg(64)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
BENCHMARK(BM_HashIdFromString);
BENCHMARK(BM_OpensslNameId);

BENCHMARK_MAIN();
