// Uploading a swizzled (and a tiled) 1024 x 1024 RGBA8 texture through the
// GPU stand-in's registry (the layout undone, then GL) beside glTexImage2D of
// the same texels in linear order, on llvmpipe.
#include <GLES3/gl32.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "platform/gpu/gpu_testing.h"
#include "platform/gpu/tov_rvx.h"

namespace {

constexpr uint32_t kSize = 1024;
constexpr uint32_t kBytes = kSize * kSize * 4;

struct Gl {
  Gl() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    TovRvxContextParams params{};
    ok = tovRvxInitialize() == 0 && tovRvxCreateContext(&params, &context) == 0;
  }
  bool ok = false;
  TovRvxContext* context = nullptr;
};

Gl& Context() {
  static Gl gl;
  return gl;
}

// `tiled` picks the 32 x 32 tiled layout instead of the swizzled one.
void RegistryUpload(benchmark::State& state, bool tiled) {
  if (!Context().ok) return state.SkipWithError("no GL context");
  std::vector<uint8_t> memory(kBytes, 0x40);
  if (tovRvxMapMemory(memory.data(), kBytes, 3) != 0) return state.SkipWithError("map");
  alignas(16) uint8_t record[kTovRvxTextureRecordSize] = {};
  if (tiled) {
    tovRvxTextureInitD(record, memory.data(), 0x0C000000, kSize, kSize, 1);
  } else {
    tovRvxTextureInitB(record, memory.data(), 0x0C000000, kSize, kSize, 1);
  }
  for (auto _ : state) {
    tovRvxHostNotifyCpuWrite(memory.data(), kBytes);
    benchmark::DoNotOptimize(platform::UseTextureForTesting(record));
    glFinish();
  }
  (void)tovRvxUnmapMemory(memory.data());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}

void BM_RegistryUploadSwizzled(benchmark::State& state) { RegistryUpload(state, false); }
void BM_RegistryUploadTiled(benchmark::State& state) { RegistryUpload(state, true); }

void BM_GlTexImage2DLinear(benchmark::State& state) {
  if (!Context().ok) return state.SkipWithError("no GL context");
  std::vector<uint8_t> texels(kBytes, 0x40);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  for (auto _ : state) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
    glFinish();
  }
  glDeleteTextures(1, &texture);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}

}  // namespace

BENCHMARK(BM_GlTexImage2DLinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistryUploadSwizzled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistryUploadTiled)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
