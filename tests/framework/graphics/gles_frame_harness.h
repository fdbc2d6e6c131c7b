// The frame the GPU benchmarks measure: N textured, alpha-blended quads into
// a 960 x 544 render-target surface, each setting its matrix, colour and
// texture, through the Qgl layer on llvmpipe, and the same frame in plain
// GLES 3.2 (separable programs, glProgramUniform); both end with a finish
// and a 960 x 544 read-back. The programs are the graphics tests' textured
// pair (test_bindings.h), which the benchmark embeds.
#pragma once

#include <GLES3/gl32.h>

#include <cstdlib>
#include <vector>

#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"
#include "framework/graphics/surface/surface_layout.h"
#include "framework/graphics/surface/surface_render_target.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "platform/gpu/gpu_testing.h"
#include "platform/gpu/tov_rvx.h"
#include "tests/framework/graphics/test_bindings.h"

namespace qel::test {

// Holds one process-wide set of GPU objects and draws the same quads through two paths.
// Construction brings up the library, graphics memory, context, programs, texture and target in
// that order, and callers check ok() before drawing. BeginQgl, QglDraw and EndQgl split the first
// path so that the caller owns the loop, while PlainFrame runs its own loop and makes its GL
// objects on first use. Both paths take positions from Matrix, vertices from kQuad and the same
// colour formula, so a change to one path's workload has to be made in the other too.
class GlesFrameHarness {
 public:
  static constexpr int kWidth = 960;
  static constexpr int kHeight = 544;

  // The one harness of the process (the GPU context is made once).
  static GlesFrameHarness& Get() {
    // Held by pointer and never deleted, so no destructor touches the GPU context at process exit.
    // The pointer is non-null even when setup failed; ok() tells the two apart.
    static GlesFrameHarness* harness = new GlesFrameHarness();
    return *harness;
  }
  bool ok() const { return ok_; }

  // The Qgl frame: BeginQgl, QglDraw(i) for each quad, EndQgl.
  void BeginQgl() {
    (void)target_->BeginDraw();
    context_->BeginScene(0);
    context_->Enable(0);
    context_->SetBlendEquation(1, 1);
    context_->SetBlendFactors(4, 5, 1, 5);
  }
  void QglDraw(int i) {
    float m[16];
    Matrix(i, m);
    // Red cycles through 0, 0.5 and 1 with i, so neighbouring draws differ in colour.
    const float colour[4] = {static_cast<float>(i % 3) / 2.0f, 0.5f, 1.0f, 0.5f};
    // The values go into vp_ and fp_, the bindings that vertex_ and fragment_ were constructed
    // over, before either is bound.
    vp_.mvp.Set(m);
    fp_.colour.Set(colour);
    fp_.texture.Set(texture_, nullptr);
    vertex_.Bind();
    fragment_.Bind();
    (void)tovRvxSetVertexStream(context_->GetGpuContext(), 0, kQuad);
    (void)context_->DrawIndexed(0x0C000000, 0, 4);
    fragment_.Unbind();
    vertex_.Unbind();
  }
  void EndQgl() {
    context_->Disable(0);
    context_->EndScene(nullptr, 1);
    (void)tovRvxFinish(context_->GetGpuContext());
    volatile void* pixels = target_->Lock(0);
    (void)pixels;
    target_->Unlock();
  }

  // The same frame of `draws` quads in plain GLES.
  void PlainFrame(int draws) {
    // The first call also pays for compiling the shaders and making the textures; later calls find
    // pipeline_ non-zero and skip this.
    if (pipeline_ == 0) MakePlainObjects();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, plain_target_, 0);
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // A program made current with glUseProgram takes precedence over a bound pipeline, so it is
    // cleared first.
    glUseProgram(0);
    glBindProgramPipeline(pipeline_);
    // GLES accepts vertex pointers into client memory, as used below, only with vertex array
    // object 0 bound.
    glBindVertexArray(0);
    // Locations 0 and 3 match p and t in the vertex shader.
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(3);
    static const uint16_t indices[4] = {0, 1, 2, 3};
    for (int i = 0; i < draws; ++i) {
      float m[16];
      Matrix(i, m);
      const float colour[4] = {static_cast<float>(i % 3) / 2.0f, 0.5f, 1.0f, 0.5f};
      glProgramUniformMatrix4fv(vs_, m_location_, 1, GL_FALSE, m);
      glProgramUniform4fv(fs_, c_location_, 1, colour);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, plain_texture_);
      // The stride of 16 bytes is one Vertex of four floats. Only x and y are supplied, so GL
      // fills p with z = 0 and w = 1.
      glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, &kQuad[0].x);
      glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 16, &kQuad[0].u);
      glDrawElements(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_SHORT, indices);
    }
    glDisable(GL_BLEND);
    glFinish();
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The GPU stand-in shares this GL context: its next draw must not trust
    // the state it set before.
    platform::ForgetGlStateForTesting();
  }

 private:
  struct Vertex {
    float x, y, u, v;
  };
  // In strip order, 0.2 clip units on a side: 96 by 54.4 pixels on this target.
  static constexpr Vertex kQuad[4] = {
      {-0.1f, 0.1f, 0, 0}, {-0.1f, -0.1f, 0, 1}, {0.1f, 0.1f, 1, 0}, {0.1f, -0.1f, 1, 1}};

  // Identity plus a translation, column-major: k % 5 == 0 picks the diagonal and m[12], m[13] are
  // the x and y offsets. For i = 20 they are 3 / 10 - 0.8 = -0.5 and 7 / 8 - 0.75 = 0.125. Offsets
  // stay within 0.8 and 0.75 of the centre, so no quad is clipped, and positions repeat after 17 *
  // 13 = 221 quads.
  static void Matrix(int i, float m[16]) {
    for (int k = 0; k < 16; ++k) m[k] = (k % 5 == 0) ? 1.0f : 0.0f;
    m[12] = static_cast<float>(i % 17) / 10.0f - 0.8f;
    m[13] = static_cast<float>(i % 13) / 8.0f - 0.75f;
  }

  GlesFrameHarness() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    // An early return here or after Create leaves ok_ false and target_ null.
    if (tovRvxInitialize() != 0) return;
    GraphMem::Init(32u << 20, 0, false);
    const QglContextParams params{4194304, 0};
    if (QglContext::Create(&params) < 0) return;
    context_ = QglContext::Get();
    context_->GetDefaultAllocator(&allocator_);
    QglVertexLayout::Lookup(&layout_, context_->LayoutCache(), 17, 0);
    CreateProgramPairDefault(&vertex_, context_, layout_);
    fragment_.CreateDefault(context_);
    texture_ = SharedRef<QglTexture>::Adopt(NewForTest<QglTextureRef>(allocator_));
    texture_->Init(64, 64, 4, 1, 0, 0, 0);
    std::vector<uint32_t> texels(64 * 64, 0x80FFFFFF);
    (void)texture_->UploadLevel(0, 0, 0, 0, 0, texels.data());
    const int32_t bytes = GetRenderTargetBufferSize(kWidth, kHeight, 4, 1);
    memory_ = GraphMem::Alloc(0, static_cast<uint32_t>(bytes), "TovQelBenchTarget", nullptr);
    target_ = SurfaceRenderTarget::Create(kWidth, kHeight, 4, 1, 1, 0, 0, memory_, 1);
    target_->AddRef();
    // Sized once here, so PlainFrame reads back without allocating.
    pixels_.resize(static_cast<size_t>(kWidth) * kHeight * 4);
    ok_ = true;
  }

  static GLuint Program(GLenum stage, const char* text) {
    return glCreateShaderProgramv(stage, 1, &text);
  }
  void MakePlainObjects() {
    vs_ = Program(GL_VERTEX_SHADER,
                  "#version 310 es\nlayout(location=0) in vec4 p; layout(location=3) in vec2 t;"
                  "uniform mat4 m; layout(location=0) out vec2 uv;"
                  "void main(){ gl_Position = m * p; uv = t; }");
    fs_ = Program(GL_FRAGMENT_SHADER,
                  "#version 310 es\nprecision highp float; layout(location=0) in vec2 uv;"
                  "layout(binding=0) uniform highp sampler2D s; uniform vec4 c;"
                  "layout(location=0) out vec4 o; void main(){ o = texture(s, uv) * c; }");
    glGenProgramPipelines(1, &pipeline_);
    glUseProgramStages(pipeline_, GL_VERTEX_SHADER_BIT, vs_);
    glUseProgramStages(pipeline_, GL_FRAGMENT_SHADER_BIT, fs_);
    std::vector<uint32_t> texels(64 * 64, 0x80FFFFFF);
    glGenTextures(1, &plain_texture_);
    glBindTexture(GL_TEXTURE_2D, plain_texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // The default minifying filter needs mipmaps; with level 0 alone the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glGenTextures(1, &plain_target_);
    glBindTexture(GL_TEXTURE_2D, plain_target_);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kWidth, kHeight);
    glGenFramebuffers(1, &fbo_);
    m_location_ = glGetUniformLocation(vs_, "m");
    c_location_ = glGetUniformLocation(fs_, "c");
  }

  bool ok_ = false;
  QglContext* context_ = nullptr;
  SharedRef<QglBufferAllocator> allocator_;
  SharedRef<QglVertexLayout> layout_;
  SharedRef<QglTexture> texture_;
  // Declared before the two instances that keep their addresses, so they are constructed first and
  // destroyed last.
  TexturedVpBinding vp_;
  TexturedFpBinding fp_;
  VertexProgramInstance vertex_{&vp_};
  FragmentProgramInstance fragment_{&fp_};
  void* memory_ = nullptr;
  SurfaceRenderTarget* target_ = nullptr;
  // GL never generates the name 0, which lets pipeline_ double as the "not made yet" mark.
  GLuint pipeline_ = 0, vs_ = 0, fs_ = 0, plain_texture_ = 0, plain_target_ = 0, fbo_ = 0;
  GLint m_location_ = -1, c_location_ = -1;
  std::vector<uint8_t> pixels_;
};

}  // namespace qel::test
