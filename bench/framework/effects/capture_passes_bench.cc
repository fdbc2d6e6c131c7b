// The screen-to-environment layer's two passes of a frame at 960 x 544 on
// llvmpipe: the capture into the 64 x 64 angular map (lookup, screen read,
// blend with the previous map over four neighbours) and the refraction copy
// of the screen, beside the same two passes in plain GLES 3.2 (the same
// fragment work, separable programs, one framebuffer). Each iteration ends
// with a finish, so the times are the GPU's.
#include <GLES3/gl32.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "framework/effects/layer/angular_map.h"
#include "framework/effects/layer/rect2env_layer.h"
#include "tests/framework/graphics/llvmpipe_bench_support.h"
#include "framework/graphics/texops/texture_ops.h"

namespace {

constexpr int kScreenWidth = 960;
constexpr int kScreenHeight = 544;
constexpr int kMap = 64;

using qrt_bench::Picture;

struct Layer {
  Layer() {
    context = qrt_bench::StartLlvmpipeContext(64u << 20);
    if (context == nullptr) return;
    context->GetDefaultAllocator(&allocator);
    target = qrt_bench::ScreenTarget(kScreenWidth, kScreenHeight);
    if (target == nullptr) return;
    ops = qel::MakeShared<qel::TextureOps>();
    auto picture = qel::MakeShared<qel::QglTextureRef>(allocator);
    picture->InitFromPixels(kScreenWidth, kScreenHeight, 4, 1, 0);
    const std::vector<uint32_t> texels = Picture(
        kScreenWidth, kScreenHeight, static_cast<int>(picture->GetStore()->GetRowLength()));
    (void)picture->UploadLevel(0, kScreenWidth, kScreenHeight, 4, 0, texels.data());
    (void)target->BeginDraw();
    ops->pureCopy(qel::SharedRef<qel::QglTexture>(), picture, 0, qel::CornerRect{},
                  qel::CornerRect{});
    holder = qel::MakeShared<qel::RefractionTextureHolder>();
    layer = new qel::Rect2envLayer();
    layer->SetContext(nullptr, holder);
    layer->SetTextureOps(ops);
    layer->Load(qel::String(""));
    ok = true;
  }
  bool ok = false;
  qel::QglContext* context = nullptr;
  qel::SharedRef<qel::QglBufferAllocator> allocator;
  qel::SurfaceRenderTarget* target = nullptr;
  qel::SharedRef<qel::TextureOps> ops;
  qel::SharedRef<qel::RefractionTextureHolder> holder;
  qel::Rect2envLayer* layer = nullptr;
};

Layer& Get() {
  static Layer* layer = new Layer();
  return *layer;
}

void BM_CapturePassesLayer(benchmark::State& state) {
  Layer& l = Get();
  if (!l.ok) return state.SkipWithError("no GPU context");
  for (auto _ : state) {
    l.layer->CaptureReflections();
    l.layer->CopyScreenForRefractions();
    l.context->FlushScene();
    (void)tovRvxFinish(l.context->GetGpuContext());
  }
}

// ---- The same passes in plain GLES ---------------------------------------------------------

const char* const kVertex =
    "#version 310 es\nprecision highp float;\n"
    "layout(location = 0) in vec4 data;\n"
    "layout(location = 0) out vec2 v_uv;\n"
    "void main() { gl_Position = vec4(data.xy * 2.0 - 1.0, 0.0, 1.0); v_uv = data.zw; }\n";
const char* const kCapture =
    "#version 310 es\nprecision highp float;\nlayout(location = 0) in vec2 v_uv;\n"
    "layout(binding = 2) uniform highp sampler2D Source;\n"
    "layout(binding = 3) uniform highp sampler2D Lookup;\n"
    "layout(binding = 4) uniform highp sampler2D Previous;\n"
    "uniform vec2 Offset; uniform vec4 Blend;\nlayout(location = 0) out vec4 colour;\n"
    "void main() { vec4 now = texture(Source, texture(Lookup, v_uv).xy); vec2 h = 0.5 * Offset;\n"
    "  vec4 before = 0.25 * (texture(Previous, v_uv + h) + texture(Previous, v_uv - h) +\n"
    "    texture(Previous, v_uv + vec2(h.x, -h.y)) + texture(Previous, v_uv + vec2(-h.x, h.y)));\n"
    "  colour = mix(now, before, Blend); }\n";
const char* const kCopy =
    "#version 310 es\nprecision highp float;\nlayout(location = 0) in vec2 v_uv;\n"
    "layout(binding = 0) uniform highp sampler2D Source;\nlayout(location = 0) out vec4 colour;\n"
    "void main() { colour = texture(Source, v_uv); }\n";

struct Gles {
  Gles() {
    vs = glCreateShaderProgramv(GL_VERTEX_SHADER, 1, &kVertex);
    capture = glCreateShaderProgramv(GL_FRAGMENT_SHADER, 1, &kCapture);
    copy = glCreateShaderProgramv(GL_FRAGMENT_SHADER, 1, &kCopy);
    glGenProgramPipelines(1, &pipeline);
    glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, vs);
    glGenFramebuffers(1, &fbo);
    const std::vector<uint32_t> screen_texels = Picture(kScreenWidth, kScreenHeight, kScreenWidth);
    screen = qrt_bench::GlesTexture(kScreenWidth, kScreenHeight, 1, &screen_texels);
    std::vector<uint32_t> lookup_texels;
    for (int j = 0; j < kMap; ++j) {
      for (int i = 0; i < kMap; ++i) {
        lookup_texels.push_back(qel::AngularLookupTexel(i, j, kMap, kMap, 1.0f));
      }
    }
    lookup = qrt_bench::GlesTexture(kMap, kMap, 1, &lookup_texels);
    const std::vector<uint32_t> zeros(kMap * kMap, 0);
    maps[0] = qrt_bench::GlesTexture(kMap, kMap, 1, &zeros);
    maps[1] = qrt_bench::GlesTexture(kMap, kMap, 1, &zeros);
    refraction = qrt_bench::GlesTexture(kScreenWidth, kScreenHeight, 1);
    glProgramUniform2f(capture, glGetUniformLocation(capture, "Offset"), 1.0f / kMap,
                       1.0f / kMap);
    glProgramUniform4f(capture, glGetUniformLocation(capture, "Blend"), 0.5f, 0.5f, 0.5f, 0.5f);
  }
  void Pass(GLuint program, GLuint dst, int w, int h) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, dst, 0);
    glViewport(0, 0, w, h);
    glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, program);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  void Frame() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glUseProgram(0);
    glBindProgramPipeline(pipeline);
    glBindVertexArray(0);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, kQuad);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    current = 1 - current;
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, screen);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, lookup);
    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_2D, maps[1 - current]);
    Pass(capture, maps[current], kMap, kMap);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, screen);
    Pass(copy, refraction, kScreenWidth, kScreenHeight);
  }
  static constexpr float kQuad[16] = {0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 1, 0};
  GLuint vs = 0, capture = 0, copy = 0, pipeline = 0, fbo = 0;
  GLuint screen = 0, lookup = 0, maps[2] = {}, refraction = 0;
  int current = 0;
};

void BM_CapturePassesPlainGles(benchmark::State& state) {
  if (!Get().ok) return state.SkipWithError("no GPU context");
  static Gles* gles = new Gles();
  for (auto _ : state) {
    gles->Frame();
    glFinish();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace

BENCHMARK(BM_CapturePassesLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CapturePassesPlainGles)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
