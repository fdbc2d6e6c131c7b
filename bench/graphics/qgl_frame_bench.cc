// A frame of N textured, alpha-blended quads into a 960 x 544 render-target
// surface, each setting its matrix, colour and texture, through the Qgl layer
// on llvmpipe, beside the same frame in plain GLES 3.2 (separable programs,
// glProgramUniform); both end with a finish and a 960 x 544 read-back.
#include <GLES3/gl32.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"
#include "framework/graphics/surface/surface_layout.h"
#include "framework/graphics/surface/surface_render_target.h"
#include "platform/gpu/tov_rvx.h"
#include "tests/framework/graphics/test_bindings.h"

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 544;

struct Vertex {
  float x, y, u, v;
};
const Vertex kQuad[4] = {{-0.1f, 0.1f, 0, 0}, {-0.1f, -0.1f, 0, 1}, {0.1f, 0.1f, 1, 0},
                         {0.1f, -0.1f, 1, 1}};

void Matrix(int i, float m[16]) {
  for (int k = 0; k < 16; ++k) m[k] = (k % 5 == 0) ? 1.0f : 0.0f;
  m[12] = static_cast<float>(i % 17) / 10.0f - 0.8f;
  m[13] = static_cast<float>(i % 13) / 8.0f - 0.75f;
}

struct Qgl {
  Qgl() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    if (tovRvxInitialize() != 0) return;
    qel::GraphMem::Init(32u << 20, 0, false);
    const qel::QglContextParams params{4194304, 0};
    if (qel::QglContext::Create(&params) < 0) return;
    context = qel::QglContext::Get();
    context->GetDefaultAllocator(&allocator);
    qel::QglVertexLayout::Lookup(&layout, context->LayoutCache(), 17, 0);
    CreateProgramPairDefault(&vertex, context, layout);
    fragment.CreateDefault(context);
    texture = qel::SharedRef<qel::QglTexture>::Adopt(new qel::QglTextureRef(allocator));
    texture->Init(64, 64, 4, 1, 0, 0, 0);
    std::vector<uint32_t> texels(64 * 64, 0x80FFFFFF);
    (void)texture->UploadLevel(0, 0, 0, 0, 0, texels.data());
    const int32_t bytes = qel::GetRenderTargetBufferSize(kWidth, kHeight, 4, 1);
    memory = qel::GraphMem::Alloc(0, static_cast<uint32_t>(bytes), "TovQelBenchTarget", nullptr);
    target = qel::SurfaceRenderTarget::Create(kWidth, kHeight, 4, 1, 1, 0, 0, memory, 1);
    target->AddRef();
    ok = true;
  }
  bool ok = false;
  qel::QglContext* context = nullptr;
  qel::SharedRef<qel::QglBufferAllocator> allocator;
  qel::SharedRef<qel::QglVertexLayout> layout;
  qel::SharedRef<qel::QglTexture> texture;
  qel::test::TexturedVpBinding vp;
  qel::test::TexturedFpBinding fp;
  qel::VertexProgramInstance vertex{&vp};
  qel::FragmentProgramInstance fragment{&fp};
  void* memory = nullptr;
  qel::SurfaceRenderTarget* target = nullptr;
};

Qgl& Layer() {
  static Qgl* qgl = new Qgl();
  return *qgl;
}

void BM_QglFrame(benchmark::State& state) {
  Qgl& q = Layer();
  if (!q.ok) return state.SkipWithError("no GPU context");
  const int draws = static_cast<int>(state.range(0));
  std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
  for (auto _ : state) {
    (void)q.target->BeginDraw();
    q.context->BeginScene(0);
    q.context->Enable(0);
    q.context->SetBlendEquation(1, 1);
    q.context->SetBlendFactors(4, 5, 1, 5);
    for (int i = 0; i < draws; ++i) {
      float m[16];
      Matrix(i, m);
      const float colour[4] = {static_cast<float>(i % 3) / 2.0f, 0.5f, 1.0f, 0.5f};
      q.vp.mvp.Set(m);
      q.fp.colour.Set(colour);
      q.fp.texture.Set(q.texture, nullptr);
      q.vertex.Bind();
      q.fragment.Bind();
      (void)tovRvxSetVertexStream(q.context->GetGpuContext(), 0, kQuad);
      (void)q.context->DrawIndexed(0x0C000000, 0, 4);
      q.fragment.Unbind();
      q.vertex.Unbind();
    }
    q.context->Disable(0);
    q.context->EndScene(nullptr, 1);
    (void)tovRvxFinish(q.context->GetGpuContext());
    benchmark::DoNotOptimize(q.target->Lock(0));
    q.target->Unlock();
  }
}

GLuint Program(GLenum stage, const char* text) {
  return glCreateShaderProgramv(stage, 1, &text);
}

void BM_PlainGlesFrame(benchmark::State& state) {
  if (!Layer().ok) return state.SkipWithError("no GPU context");
  const int draws = static_cast<int>(state.range(0));
  static GLuint pipeline = 0, vs = 0, fs = 0, texture = 0, target = 0, fbo = 0;
  if (pipeline == 0) {
    vs = Program(GL_VERTEX_SHADER,
                 "#version 310 es\nlayout(location=0) in vec4 p; layout(location=3) in vec2 t;"
                 "uniform mat4 m; layout(location=0) out vec2 uv;"
                 "void main(){ gl_Position = m * p; uv = t; }");
    fs = Program(GL_FRAGMENT_SHADER,
                 "#version 310 es\nprecision highp float; layout(location=0) in vec2 uv;"
                 "layout(binding=0) uniform highp sampler2D s; uniform vec4 c;"
                 "layout(location=0) out vec4 o; void main(){ o = texture(s, uv) * c; }");
    glGenProgramPipelines(1, &pipeline);
    glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, vs);
    glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, fs);
    std::vector<uint32_t> texels(64 * 64, 0x80FFFFFF);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kWidth, kHeight);
    glGenFramebuffers(1, &fbo);
  }
  const GLint m_location = glGetUniformLocation(vs, "m");
  const GLint c_location = glGetUniformLocation(fs, "c");
  static const uint16_t indices[4] = {0, 1, 2, 3};
  std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
  for (auto _ : state) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(0);
    glBindProgramPipeline(pipeline);
    glBindVertexArray(0);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(3);
    for (int i = 0; i < draws; ++i) {
      float m[16];
      Matrix(i, m);
      const float colour[4] = {static_cast<float>(i % 3) / 2.0f, 0.5f, 1.0f, 0.5f};
      glProgramUniformMatrix4fv(vs, m_location, 1, GL_FALSE, m);
      glProgramUniform4fv(fs, c_location, 1, colour);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, texture);
      glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, &kQuad[0].x);
      glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 16, &kQuad[0].u);
      glDrawElements(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_SHORT, indices);
    }
    glDisable(GL_BLEND);
    glFinish();
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    benchmark::DoNotOptimize(pixels.data());
  }
}

}  // namespace

BENCHMARK(BM_PlainGlesFrame)->Arg(1)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QglFrame)->Arg(1)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
