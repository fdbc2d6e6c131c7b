// Uploading a swizzled (and a tiled) 1024 x 1024 RGBA8 texture through the
// GPU stand-in's registry (the layout undone, then GL), on llvmpipe, beside
// what a user holding such a texture would write for the same job: the
// layout undone by a loop into a linear copy (each texel's Morton index, or
// each 128-byte tile row copied into place), then glTexSubImage2D into a
// texture made once. glTexImage2D of texels that are linear already is
// shown for scale: it leaves out the layout, which is the registry's work.
// Goal: not slower than the user's loop and upload. (Against the upload of
// linear texels alone the goal was 1.5x: it left out the job's first half.)
#include <GLES3/gl32.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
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

// The user's side: `undo` writes the linear texels from the laid-out ones,
// then the texture (made once) takes them.
template <typename Undo>
void PlainUpload(benchmark::State& state, Undo undo) {
  if (!Context().ok) return state.SkipWithError("no GL context");
  std::vector<uint8_t> memory(kBytes, 0x40);
  for (size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<uint8_t>(i * 7 + (i >> 12));
  std::vector<uint8_t> linear(kBytes);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kSize, kSize);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  for (auto _ : state) {
    undo(memory.data(), linear.data());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE,
                    linear.data());
    glFinish();
  }
  glDeleteTextures(1, &texture);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}

// The low bits of v spread to the even bits.
uint32_t Spread(uint32_t v) {
  v &= 0xFFFF;
  v = (v | (v << 8)) & 0x00FF00FF;
  v = (v | (v << 4)) & 0x0F0F0F0F;
  v = (v | (v << 2)) & 0x33333333;
  v = (v | (v << 1)) & 0x55555555;
  return v;
}

// A square power-of-two swizzle: x in the odd bits, y in the even ones.
void BM_PlainUnswizzleAndTexImage2D(benchmark::State& state) {
  PlainUpload(state, [](const uint8_t* swizzled, uint8_t* linear) {
    for (uint32_t y = 0; y < kSize; ++y) {
      const uint32_t row = Spread(y);
      for (uint32_t x = 0; x < kSize; ++x) {
        std::memcpy(linear + (size_t{y} * kSize + x) * 4,
                    swizzled + size_t{(Spread(x) << 1) | row} * 4, 4);
      }
    }
  });
}

// 32 x 32 tiles, row after row of tiles, each tile's rows 128 bytes.
void BM_PlainUntileAndTexImage2D(benchmark::State& state) {
  PlainUpload(state, [](const uint8_t* tiled, uint8_t* linear) {
    constexpr uint32_t kTile = 32;
    constexpr uint32_t kTileRow = kTile * 4;
    for (uint32_t ty = 0; ty < kSize / kTile; ++ty) {
      for (uint32_t tx = 0; tx < kSize / kTile; ++tx) {
        const uint8_t* tile = tiled + (size_t{ty} * (kSize / kTile) + tx) * kTile * kTileRow;
        for (uint32_t r = 0; r < kTile; ++r) {
          std::memcpy(linear + ((size_t{ty} * kTile + r) * kSize + size_t{tx} * kTile) * 4,
                      tile + size_t{r} * kTileRow, kTileRow);
        }
      }
    }
  });
}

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
BENCHMARK(BM_PlainUnswizzleAndTexImage2D)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainUntileAndTexImage2D)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
