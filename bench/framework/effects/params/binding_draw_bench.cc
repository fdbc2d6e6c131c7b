// A draw's parameter traffic through the effect bindings: bind a vertex and
// a fragment program, set 15 parameters (four matrices, vectors, floats and
// a texture), draw; 1,000 draws a run. The GPU device only fills staging
// slices (each reservation a fresh slice, each uniform write a copy into
// it) and does nothing else. Beside it a renderer that talks to the same
// device by hand, as a user without the bindings would: it makes its two
// programs current, reserves one buffer per stage, writes each parameter
// once with its own call, binds the texture and draws, keeping no caches;
// and, for scale, a loop that copies the same floats of the same 15 values
// into slices of the same size (no device at all).
//
// Goal: within 2.5x of the hand-written calls. The plain copy is not what
// a user would do: the device's layout of a uniform buffer is the device's
// own, so every value reaches it through a call, as in the hand-written
// renderer. And the bindings' contract sends every value twice a draw (all
// at the bind, then each setter's own write), and asks the shader patcher
// for the pair at every bind: twice the hand-written traffic is their floor,
// and the goal leaves a quarter of that for the caches and the patching.
// (Against the plain copy the goal was 2x.)
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/framework/effects/params/bench_gpu_context.h"
#include "framework/effects/params/bindings/table_shader_binding.h"
#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/graphics/fake_gpu_device.h"

namespace qel {
namespace {

constexpr int kDraws = 1000;
constexpr uint32_t kSliceFloats = 256;

inline constexpr std::array kBenchVpParams{
    UniformRow("MVP", ParamKind::kMatrix),       UniformRow("Modelview", ParamKind::kMatrix),
    UniformRow("Transform", ParamKind::kMatrix), UniformRow("LightPack", ParamKind::kMatrix),
    UniformRow("Color", ParamKind::kVec4),       UniformRow("EyePos", ParamKind::kVec3),
    UniformRow("Size", ParamKind::kVec4),        UniformRow("Focus", ParamKind::kFloat),
    UniformRow("Alpha", ParamKind::kFloat),      UniformRow("Darkness", ParamKind::kFloat),
};
inline constexpr std::array kBenchFpParams{
    UniformRow("Specular", ParamKind::kVec4), UniformRow("Tint", ParamKind::kVec4),
    UniformRow("Glow", ParamKind::kVec3),     UniformRow("Blend", ParamKind::kFloat),
    TextureRow("Map", 1),
};

class BenchVpBinding final : public TableShaderBinding<kBenchVpParams> {
 public:
  BenchVpBinding() : TableShaderBinding("qel/cg/drawobj/background_image.vp") {}
  void Set(const Matrix4 (&m)[4], const Vector4& color, const Vector4& eye, const Vector4& size,
           float focus, float alpha, float darkness) {
    TableShaderBinding::Set<Row("MVP")>(m[0]);
    TableShaderBinding::Set<Row("Modelview")>(m[1]);
    TableShaderBinding::Set<Row("Transform")>(m[2]);
    TableShaderBinding::Set<Row("LightPack")>(m[3]);
    TableShaderBinding::Set<Row("Color")>(color);
    TableShaderBinding::Set<Row("EyePos")>(eye);
    TableShaderBinding::Set<Row("Size")>(size);
    TableShaderBinding::Set<Row("Focus")>(focus);
    TableShaderBinding::Set<Row("Alpha")>(alpha);
    TableShaderBinding::Set<Row("Darkness")>(darkness);
  }
};

class BenchFpBinding final : public TableShaderBinding<kBenchFpParams> {
 public:
  BenchFpBinding() : TableShaderBinding("qel/cg/drawobj/background_image.fp") {}
  void Set(const Vector4& specular, const Vector4& tint, const Vector4& glow, float blend,
           const TextureSource& map) {
    TableShaderBinding::Set<Row("Specular")>(specular);
    TableShaderBinding::Set<Row("Tint")>(tint);
    TableShaderBinding::Set<Row("Glow")>(glow);
    TableShaderBinding::Set<Row("Blend")>(blend);
    TableShaderBinding::Set<Row("Map")>(map);
  }
};

// Staging slices only: every other call the draw makes does nothing.
class StagingGpu final : public test::FakeGpuDevice {
 public:
  StagingGpu() : slices_(size_t{kSliceFloats} * 64) {}
  int32_t ReserveVertexDefaultUniformBuffer(TovRvxContext*, void** buffer) override {
    return Next(buffer);
  }
  int32_t ReserveFragmentDefaultUniformBuffer(TovRvxContext*, void** buffer) override {
    return Next(buffer);
  }
  // A parameter's resource index is its place in the slice.
  int32_t SetUniformDataF(void* buffer, const TovRvxParameter* p, uint32_t offset, uint32_t count,
                          const float* data) override {
    const auto* parameter = reinterpret_cast<const FakeParameter*>(p);
    std::memcpy(static_cast<float*>(buffer) + parameter->resource_index + offset, data,
                count * sizeof(float));
    return 0;
  }
  int32_t SetTextureA(TovRvxContext*, uint32_t, const void* r) override { return Bound(r); }
  int32_t SetTextureB(TovRvxContext*, uint32_t, const void* r) override { return Bound(r); }
  int32_t PatcherCreateVertexProgram(TovRvxShaderPatcher*, uint32_t, const TovRvxVertexAttribute*,
                                     uint32_t, const TovRvxVertexStream*, uint32_t,
                                     TovRvxVertexProgram** program) override {
    *program = reinterpret_cast<TovRvxVertexProgram*>(&vertex_token_);
    return 0;
  }
  int32_t PatcherCreateFragmentProgram(TovRvxShaderPatcher*, uint32_t, uint32_t, uint32_t,
                                       const TovRvxBlendInfo*, const TovRvxProgram*,
                                       TovRvxFragmentProgram** program) override {
    *program = reinterpret_cast<TovRvxFragmentProgram*>(&fragment_token_);
    return 0;
  }
  int32_t PatcherReleaseVertexProgram(TovRvxShaderPatcher*, TovRvxVertexProgram*) override {
    return 0;
  }
  int32_t PatcherReleaseFragmentProgram(TovRvxShaderPatcher*, TovRvxFragmentProgram*) override {
    return 0;
  }
  int32_t SetVertexProgram(TovRvxContext*, const TovRvxVertexProgram*) override { return 0; }
  int32_t SetFragmentProgram(TovRvxContext*, const TovRvxFragmentProgram*) override { return 0; }
  int32_t SetVertexStream(TovRvxContext*, uint32_t, const void*) override { return 0; }
  int32_t Draw(TovRvxContext*, uint32_t, uint32_t, const void*, uint32_t) override { return 0; }

  float* NextSlice() {
    float* slice = &slices_[size_t{next_} * kSliceFloats];
    next_ = (next_ + 1) % 64;
    return slice;
  }
  const void* LastTexture() const { return texture_; }

 private:
  int32_t Next(void** buffer) {
    *buffer = NextSlice();
    return 0;
  }
  int32_t Bound(const void* record) {
    texture_ = record;
    return 0;
  }
  std::vector<float> slices_;
  uint32_t next_ = 0;
  int vertex_token_ = 0;
  int fragment_token_ = 0;
  const void* texture_ = nullptr;
};

struct Values {
  Matrix4 m[4] = {Matrix4::Identity(), Matrix4::Identity(), Matrix4::Identity(),
                  Matrix4::Identity()};
  Vector4 v[5] = {{1, 2, 3, 4}, {5, 6, 7, 0}, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {1, 0, 0, 0}};
  float f[4] = {0.25f, 0.75f, 0.5f, 1.0f};
};

void BM_DrawTraffic_Bindings(benchmark::State& state) {
  StagingGpu gpu;
  uint32_t at = 0;
  for (const auto& row : kBenchVpParams) {
    gpu.AddParameter(row.name, static_cast<int32_t>(at));
    at += row.kind == ParamKind::kVec3 ? 4 : SentFloats(row.kind);
  }
  at = 0;
  for (const auto& row : kBenchFpParams) {
    gpu.AddParameter(row.name, row.kind == ParamKind::kTexture ? row.marker : static_cast<int32_t>(at));
    at += row.kind == ParamKind::kVec3 ? 4 : SentFloats(row.kind);
  }
  bench::BenchGpuContext bench_context(state, 16u << 20);
  QglContext* context = bench_context.Get();
  if (context == nullptr) return;
  {
    const SharedRef<QglVertexLayout> layout = bench_context.Layout(2);
    SharedRef<QglTexture> texture = SharedForTest<QglTextureRef>(bench_context.Allocator());
    texture->InitFromPixels(4, 4, 4, 1, 0);
    const TextureSource map{texture, nullptr};
    BenchVpBinding vp;
    BenchFpBinding fp;
    VertexProgramInstance vertex(&vp);
    FragmentProgramInstance fragment(&fp);
    CreateProgramPairDefault(&vertex, context, layout);
    fragment.CreateDefault(context);
    Values values;
    for (auto _ : state) {
      for (int i = 0; i < kDraws; ++i) {
        values.f[0] = static_cast<float>(i);
        vertex.Bind();
        fragment.Bind();
        vp.Set(values.m, values.v[0], values.v[1], values.v[2], values.f[0], values.f[1],
               values.f[2]);
        fp.Set(values.v[3], values.v[4], values.v[1], values.f[3], map);
        benchmark::DoNotOptimize(context->DrawIndexed(0x0C000000, 0, 4));
        fragment.Unbind();
        vertex.Unbind();
      }
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(gpu.LastTexture());
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
}

// The same 15 values copied into two fresh slices a draw.
void BM_DrawTraffic_PlainCopy(benchmark::State& state) {
  StagingGpu gpu;
  Values values;
  const void* bound = nullptr;
  int dummy = 0;
  for (auto _ : state) {
    for (int i = 0; i < kDraws; ++i) {
      values.f[0] = static_cast<float>(i);
      float* vs = gpu.NextSlice();
      float* fs = gpu.NextSlice();
      for (int k = 0; k < 4; ++k) std::memcpy(vs + 16 * k, values.m[k].m, 64);
      std::memcpy(vs + 64, &values.v[0], 16);
      std::memcpy(vs + 68, &values.v[1], 12);
      std::memcpy(vs + 72, &values.v[2], 16);
      vs[76] = values.f[0];
      vs[77] = values.f[1];
      vs[78] = values.f[2];
      std::memcpy(fs, &values.v[3], 16);
      std::memcpy(fs + 4, &values.v[4], 16);
      std::memcpy(fs + 8, &values.v[1], 12);
      fs[12] = values.f[3];
      bound = &dummy;
      benchmark::DoNotOptimize(vs);
      benchmark::DoNotOptimize(fs);
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(bound);
  state.SetItemsProcessed(state.iterations() * kDraws);
}

// The same values through the same device, by hand (each call reaches the
// device as the bindings' do): the two programs made current, one
// reservation per stage, one write per parameter, the texture, the draw.
void BM_DrawTraffic_DirectCalls(benchmark::State& state) {
  StagingGpu gpu;
  std::vector<test::FakeGpuDevice::FakeParameter> places;
  uint32_t at = 0;
  for (const auto& row : kBenchVpParams) {
    places.push_back({row.name, static_cast<int32_t>(at)});
    at += row.kind == ParamKind::kVec3 ? 4 : SentFloats(row.kind);
  }
  at = 0;
  for (const auto& row : kBenchFpParams) {
    places.push_back({row.name, static_cast<int32_t>(at)});
    at += row.kind == ParamKind::kVec3 ? 4 : SentFloats(row.kind);
  }
  auto p = [&](size_t i) { return reinterpret_cast<const TovRvxParameter*>(&places[i]); };
  Values values;
  int texture = 0;
  int vertex_program = 0;
  int fragment_program = 0;
  for (auto _ : state) {
    for (int i = 0; i < kDraws; ++i) {
      values.f[0] = static_cast<float>(i);
      (void)Gpu().SetVertexProgram(nullptr,
                                   reinterpret_cast<TovRvxVertexProgram*>(&vertex_program));
      (void)Gpu().SetFragmentProgram(nullptr,
                                     reinterpret_cast<TovRvxFragmentProgram*>(&fragment_program));
      void* vs = nullptr;
      void* fs = nullptr;
      (void)Gpu().ReserveVertexDefaultUniformBuffer(nullptr, &vs);
      (void)Gpu().ReserveFragmentDefaultUniformBuffer(nullptr, &fs);
      for (size_t k = 0; k < 4; ++k) (void)Gpu().SetUniformDataF(vs, p(k), 0, 16, values.m[k].m);
      (void)Gpu().SetUniformDataF(vs, p(4), 0, 4, &values.v[0].x);
      (void)Gpu().SetUniformDataF(vs, p(5), 0, 3, &values.v[1].x);
      (void)Gpu().SetUniformDataF(vs, p(6), 0, 4, &values.v[2].x);
      for (size_t k = 0; k < 3; ++k) (void)Gpu().SetUniformDataF(vs, p(7 + k), 0, 1, &values.f[k]);
      (void)Gpu().SetUniformDataF(fs, p(10), 0, 4, &values.v[3].x);
      (void)Gpu().SetUniformDataF(fs, p(11), 0, 4, &values.v[4].x);
      (void)Gpu().SetUniformDataF(fs, p(12), 0, 3, &values.v[1].x);
      (void)Gpu().SetUniformDataF(fs, p(13), 0, 1, &values.f[3]);
      (void)Gpu().SetTextureB(nullptr, 1, &texture);
      benchmark::DoNotOptimize(Gpu().Draw(nullptr, 0x0C000000, 0, nullptr, 4));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
}

BENCHMARK(BM_DrawTraffic_Bindings);
BENCHMARK(BM_DrawTraffic_DirectCalls);
BENCHMARK(BM_DrawTraffic_PlainCopy);

}  // namespace
}  // namespace qel

BENCHMARK_MAIN();
