// The screen the effect benchmarks draw over at 960 x 544 on llvmpipe: a
// Qgl context (with the effects' default textures), a render-target surface
// showing the test picture, the texture operations and the
// screen-to-environment layer whose two passes capture the screen into the
// 64 x 64 angular map and copy it for refractions. Beside it the same two
// passes in plain GLES 3.2 (the same fragment work, separable programs, one
// framebuffer) over a screen texture of the same picture.
#pragma once

#include <GLES3/gl32.h>

#include <vector>

#include "framework/effects/layer/angular_map.h"
#include "framework/effects/layer/rect2env_layer.h"
#include "framework/effects/texture/effect_texture_generators.h"
#include "framework/graphics/arl/rvx/default_texture_makers.h"
#include "framework/graphics/texops/texture_ops.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/graphics/llvmpipe_bench_support.h"

namespace qrt_bench {

// Both the layer's passes and the plain GLES ones use these sizes, so the two draw the same number
// of pixels.
constexpr int kScreenWidth = 960;
constexpr int kScreenHeight = 544;
constexpr int kEnvironmentMap = 64;

// Built in steps, each needing the one before. A failed step returns early and leaves the later
// pointers null, so check ok before calling Capture or Finish, which use them unchecked.
struct CaptureScene {
  CaptureScene() {
    qel::SetDefaultTextureMakers(&qel::CreateSolidColorTexture, &qel::CreateNoiseTexture);
    context = StartLlvmpipeContext(64u << 20);
    if (context == nullptr) return;
    context->GetDefaultAllocator(&allocator);
    target = ScreenTarget(kScreenWidth, kScreenHeight);
    if (target == nullptr) return;
    ops = qel::SharedForTest<qel::TextureOps>();
    auto picture = qel::SharedForTest<qel::QglTextureRef>(allocator);
    picture->InitFromPixels(kScreenWidth, kScreenHeight, 4, 1, 0);
    // Takes the row length the texture's store reports, not the width, because a store may pad its
    // rows beyond 960 texels.
    const std::vector<uint32_t> texels = Picture(
        kScreenWidth, kScreenHeight, static_cast<int>(picture->GetStore()->GetRowLength()));
    (void)picture->UploadLevel(0, kScreenWidth, kScreenHeight, 4, 0, texels.data());
    (void)target->BeginDraw();
    // The first texture reference is empty; the picture goes to the target that BeginDraw has just
    // opened.
    ops->pureCopy(qel::SharedRef<qel::QglTexture>(), picture, 0, qel::CornerRect{},
                  qel::CornerRect{});
    // The scene keeps its own reference to the holder it hands to the layer, so both use the same
    // one.
    holder = qel::SharedForTest<qel::RefractionTextureHolder>();
    layer = qel::SharedForTest<qel::Rect2envLayer>();
    layer->SetContext(nullptr, holder);
    layer->SetTextureOps(ops);
    layer->Load(qel::String(""));
    // Set last, so it is true only when every step above was reached.
    ok = true;
  }
  // The one scene of the process (the GPU context is made once).
  static CaptureScene& Get() {
    // Never deleted. A scene that failed to start is kept too, so later calls see the same false
    // ok and don't retry.
    static CaptureScene* scene = new CaptureScene();
    return *scene;
  }
  // Both passes of a frame.
  void Capture() {
    layer->CaptureReflections();
    layer->CopyScreenForRefractions();
  }
  // The frame's end: the GPU has drawn everything.
  void Finish() {
    // The flush hands over the recorded drawing and the finish then waits for it; without the wait
    // a timing would miss work still pending on the GPU.
    context->FlushScene();
    (void)tovRvxFinish(context->GetGpuContext());
  }

  bool ok = false;
  qel::QglContext* context = nullptr;
  qel::SharedRef<qel::QglBufferAllocator> allocator;
  qel::SurfaceRenderTarget* target = nullptr;
  qel::SharedRef<qel::TextureOps> ops;
  qel::SharedRef<qel::RefractionTextureHolder> holder;
  qel::SharedRef<qel::Rect2envLayer> layer;
};

// The two passes in plain GLES. Capture leaves the framebuffer bound, the
// current map in Map() and the refraction copy in Refraction().
class PlainCapturePasses {
 public:
  // Needs a current GLES context, since it creates GL objects straight away.
  PlainCapturePasses() {
    vs_ = glCreateShaderProgramv(GL_VERTEX_SHADER, 1, &kVertex);
    capture_ = glCreateShaderProgramv(GL_FRAGMENT_SHADER, 1, &kCapture);
    copy_ = glCreateShaderProgramv(GL_FRAGMENT_SHADER, 1, &kCopy);
    glGenProgramPipelines(1, &pipeline_);
    // The vertex stage serves both passes; Pass swaps only the fragment stage.
    glUseProgramStages(pipeline_, GL_VERTEX_SHADER_BIT, vs_);
    glGenFramebuffers(1, &fbo_);
    const std::vector<uint32_t> screen_texels = Picture(kScreenWidth, kScreenHeight, kScreenWidth);
    screen_ = GlesTexture(kScreenWidth, kScreenHeight, 1, &screen_texels);
    // Filled row by row, so texel (i, j) lands at j * 64 + i: (3, 2) is entry 131 of 4096. The
    // capture shader reads each texel's xy as the place to sample the screen.
    std::vector<uint32_t> lookup_texels;
    for (int j = 0; j < kEnvironmentMap; ++j) {
      for (int i = 0; i < kEnvironmentMap; ++i) {
        lookup_texels.push_back(
            qel::AngularLookupTexel(i, j, kEnvironmentMap, kEnvironmentMap, 1.0f));
      }
    }
    lookup_ = GlesTexture(kEnvironmentMap, kEnvironmentMap, 1, &lookup_texels);
    // The first Capture reads maps_[0] as the previous map, so it must hold defined texels; zeros
    // make that first result half of the screen's colour.
    const std::vector<uint32_t> zeros(kEnvironmentMap * kEnvironmentMap, 0);
    maps_[0] = GlesTexture(kEnvironmentMap, kEnvironmentMap, 1, &zeros);
    maps_[1] = GlesTexture(kEnvironmentMap, kEnvironmentMap, 1, &zeros);
    // Needs no initial texels, as the copy pass covers the whole texture before it is read.
    refraction_ = GlesTexture(kScreenWidth, kScreenHeight, 1);
    // One map texel, 1/64 = 0.015625. The shader halves it, so its four samples sit half a texel
    // off the centre, on the texel's corners.
    glProgramUniform2f(capture_, glGetUniformLocation(capture_, "Offset"),
                       1.0f / kEnvironmentMap, 1.0f / kEnvironmentMap);
    // The weight of the previous map. Under a steady screen colour c the map goes 0.5c, 0.75c,
    // 0.875c, closing half of the gap with each capture.
    glProgramUniform4f(capture_, glGetUniformLocation(capture_, "Blend"), 0.5f, 0.5f, 0.5f,
                       0.5f);
  }
  void Capture() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // A program made current with glUseProgram takes precedence over a bound pipeline, so it has
    // to be cleared first.
    glUseProgram(0);
    glBindProgramPipeline(pipeline_);
    glUseProgramStages(pipeline_, GL_VERTEX_SHADER_BIT, vs_);
    // GLES accepts vertex data from client memory, as kQuad is, only with the default vertex array
    // bound, and only while no buffer is bound to GL_ARRAY_BUFFER.
    glBindVertexArray(0);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, kQuad);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Swaps the maps: the one written last time becomes the previous map. Reading and writing a
    // single texture in one draw would be undefined.
    current_ = 1 - current_;
    // Units 2, 3 and 4 match the bindings declared in kCapture, and unit 0 below matches kCopy.
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, screen_);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, lookup_);
    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_2D, maps_[1 - current_]);
    Pass(capture_, maps_[current_], kEnvironmentMap, kEnvironmentMap);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, screen_);
    Pass(copy_, refraction_, kScreenWidth, kScreenHeight);
  }
  GLuint Framebuffer() const { return fbo_; }
  GLuint Screen() const { return screen_; }
  // Changes with every Capture, so fetch it again after each one.
  GLuint Map() const { return maps_[current_]; }
  GLuint Refraction() const { return refraction_; }

 private:
  static constexpr const char* kVertex =
      "#version 310 es\nprecision highp float;\n"
      "layout(location = 0) in vec4 data;\n"
      "layout(location = 0) out vec2 v_uv;\n"
      "void main() { gl_Position = vec4(data.xy * 2.0 - 1.0, 0.0, 1.0); v_uv = data.zw; }\n";
  // Blend is the share of the older map: 0 would keep only the new sample, 1 only the old map.
  static constexpr const char* kCapture =
      "#version 310 es\nprecision highp float;\nlayout(location = 0) in vec2 v_uv;\n"
      "layout(binding = 2) uniform highp sampler2D Source;\n"
      "layout(binding = 3) uniform highp sampler2D Lookup;\n"
      "layout(binding = 4) uniform highp sampler2D Previous;\n"
      "uniform vec2 Offset; uniform vec4 Blend;\nlayout(location = 0) out vec4 colour;\n"
      "void main() { vec4 now = texture(Source, texture(Lookup, v_uv).xy); vec2 h = 0.5 * Offset;\n"
      "  vec4 before = 0.25 * (texture(Previous, v_uv + h) + texture(Previous, v_uv - h) +\n"
      "    texture(Previous, v_uv + vec2(h.x, -h.y)) + texture(Previous, v_uv + vec2(-h.x, h.y)));\n"
      "  colour = mix(now, before, Blend); }\n";
  static constexpr const char* kCopy =
      "#version 310 es\nprecision highp float;\nlayout(location = 0) in vec2 v_uv;\n"
      "layout(binding = 0) uniform highp sampler2D Source;\nlayout(location = 0) out vec4 colour;\n"
      "void main() { colour = texture(Source, v_uv); }\n";
  // Four strip vertices of x, y, u, v, with position equal to texture coordinate. The vertex
  // shader maps 0..1 to -1..1, so (0, 1) becomes the corner (-1, 1).
  static constexpr float kQuad[16] = {0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 1, 0};

  // Relies on Capture having bound the framebuffer, the pipeline and the vertices. The viewport is
  // set each time because the two destinations differ in size.
  void Pass(GLuint program, GLuint destination, int w, int h) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, destination, 0);
    glViewport(0, 0, w, h);
    glUseProgramStages(pipeline_, GL_FRAGMENT_SHADER_BIT, program);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }

  GLuint vs_ = 0, capture_ = 0, copy_ = 0, pipeline_ = 0, fbo_ = 0;
  GLuint screen_ = 0, lookup_ = 0, maps_[2] = {}, refraction_ = 0;
  int current_ = 0;
};

}  // namespace qrt_bench
