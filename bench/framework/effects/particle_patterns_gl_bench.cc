// Both particle patterns drawn on llvmpipe into a 960 x 544 target: a
// clear, then the sprite and the glare pass of a full pool (1,024
// particles for the first pattern, 256 for the second) as the pattern's
// draw issues them, finished. Beside each, the same two instanced draws in
// plain GLES 3.2: the same program sources, the same values
// (ParticleSystem::PassValues) and particles, additive blending, client
// arrays with a per-instance divisor. The ratio is what the render
// resources, the bindings, the program instances and the stand-in's
// per-draw state cost on top of GL. Arg 0 is the frame without particles:
// the graphics layer's clear (a full-target pass) and the finish beside a
// plain glClear, which is most of the difference for the small pool.
#include <GLES3/gl32.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/params/objects/effect_vectors.h"
#include "framework/effects/particles/particle_patterns.h"
#include "framework/effects/scene/effect_scene_lists.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/time/frame_counter.h"
#include "platform/gpu/tov_rvx.h"
#include "tests/framework/effects/params/bindings/plain_effect_program.h"
#include "tests/framework/graphics/llvmpipe_bench_support.h"

namespace qel {
namespace {

constexpr int kW = 960;
constexpr int kH = 544;

// The pool full of still particles spread over the life box, written into
// the stream the next frame draws.
void Fill(ParticleSystem* system) {
  const uint32_t n = system->Capacity();
  const Vector4 lo = system->BoxMin();
  const Vector4 extent = system->BoxMax() - lo;
  for (uint32_t i = 0; i < n; ++i) {
    const float u = static_cast<float>(i % 32) / 32.0f + 1.0f / 64;
    const float v = static_cast<float>((i / 32) % 32) / 32.0f + 1.0f / 64;
    const float w = static_cast<float>(i % 7) / 7.0f + 1.0f / 14;
    (void)system->AppendCommand({kParticleSpawn, -1, 0, 0, 0, 0});
    (void)system->AppendCommand({kParticleSetPosition, -1, lo.x + extent.x * u,
                                 lo.y + extent.y * v, lo.z + extent.z * w, 0});
    (void)system->AppendCommand({kParticleSetAgeRate, -1, 0.001f, 0, 0, 0});
    if (system->CommandCount() + 3 > n) {
      system->Motion().timeStep = Vector4(0, 0, 0, 1);
      system->Update(0.0f);
    }
  }
  system->Motion().timeStep = Vector4(0, 0, 0, 1);
  system->Update(0.0f);
  FrameCounter::Increment();
}

struct Scene {
  Scene() {
    context = qrt_bench::StartLlvmpipeContext(64u << 20);
    if (context == nullptr) return;
    target = qrt_bench::ScreenTarget(kW, kH);
    lists = SharedForTest<EffectSceneLists>();
    camera = SharedForTest<EffectCamera>(EffectCamera::kWide);
    camera->SetAspect(static_cast<float>(kW) / kH);
    patterns = SharedForTest<ParticlePatterns>();
    patterns->Attach(camera, lists);
    patterns->Init(String("host0:fx"), ParticlePatterns::kFirstCount, String("host0:fx"),
                   ParticlePatterns::kSecondCount);
    ParticlesPattern1& first = patterns->Pattern1();
    ParticlesPattern2& second = patterns->Pattern2();
    if (first.System() == nullptr || second.System() == nullptr || target == nullptr) return;
    first.BlendParams();
    first.System()->Update(0.0f);  // the life box from the records
    second.SetEnabled(true);
    second.Update(0.0f);
    // Both systems get their pools in the stream of the same parity.
    const uint32_t frame = FrameCounter::Get();
    Fill(first.System());
    FrameCounter::Reset();
    for (uint32_t i = 0; i < frame; ++i) FrameCounter::Increment();
    Fill(second.System());
    ok = true;
  }
  bool ok = false;
  QglContext* context = nullptr;
  SurfaceRenderTarget* target = nullptr;
  SharedRef<EffectSceneLists> lists;
  SharedRef<EffectCamera> camera;
  SharedRef<ParticlePatterns> patterns;
};

Scene& TheScene() {
  static Scene* scene = new Scene();
  return *scene;
}

ParticleSystem* SystemOf(Scene& s, int pattern) {
  return pattern == 1 ? s.patterns->Pattern1().System() : s.patterns->Pattern2().System();
}

void BM_ParticlePatternFrame(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) return state.SkipWithError("no GPU context");
  const int pattern = static_cast<int>(state.range(0));
  const float black[4] = {0, 0, 0, 1};
  for (auto _ : state) {
    (void)s.target->BeginDraw();
    s.context->BeginScene(0);
    s.context->SetClearColor(black);
    s.context->Clear(4);
    if (pattern == 1) {
      s.patterns->Pattern1().Draw();
    } else if (pattern == 2) {
      s.patterns->Pattern2().Draw();
    }
    s.context->EndScene(nullptr, 1);
    (void)tovRvxFinish(s.context->GetGpuContext());
  }
  state.counters["particles"] =
      pattern == 0 ? 0 : SystemOf(s, pattern)->Streams().streams[ParticleSystem::DrawnStream()].count;
}
// Arg 0: the clear and the finish alone.
BENCHMARK(BM_ParticlePatternFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The plain side: one separable pipeline per pass and its textures.
struct PlainPass {
  GLuint vs = 0, fs = 0, pipeline = 0;
  bool Make(const char* vertex, const char* fragment) {
    vs = bench::PlainProgram(GL_VERTEX_SHADER, vertex);
    fs = bench::PlainProgram(GL_FRAGMENT_SHADER, fragment);
    if (vs == 0 || fs == 0) return false;
    glGenProgramPipelines(1, &pipeline);
    glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, vs);
    glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, fs);
    // Vertex samplers on units of their own (the stand-in does the same).
    glProgramUniform1i(vs, glGetUniformLocation(vs, "IridescentTex"), 8);
    glProgramUniform1i(vs, glGetUniformLocation(vs, "RotationsTex"), 9);
    return true;
  }
  void Uniforms(const ParticlePassValues& k) const {
    const auto at = [this](const char* name) { return glGetUniformLocation(vs, name); };
    glProgramUniformMatrix4fv(vs, at("ModelviewProjection"), 1, GL_FALSE, k.modelviewProjection.m);
    glProgramUniformMatrix4fv(vs, at("Modelview"), 1, GL_FALSE, k.modelview.m);
    glProgramUniform3fv(vs, at("ParticleSize"), 1, &k.particleSize.x);
    glProgramUniformMatrix4fv(vs, at("LightPack"), 1, GL_FALSE, k.lightPack.m);
    glProgramUniform2fv(vs, at("Transparency"), 1, &k.transparency.x);
    glProgramUniform4fv(vs, at("Focus"), 1, &k.focus.x);
    glProgramUniform2fv(vs, at("FocusRangesRcp"), 1, &k.focusRangesRcp.x);
    glProgramUniform3fv(vs, at("FocusCurves"), 1, &k.focusCurves.x);
    glProgramUniform4fv(vs, at("FrontFacingQuaternion"), 1, &k.frontFacingQuaternion.x);
    glProgramUniformMatrix4fv(vs, at("FrontFacingMatrix"), 1, GL_FALSE, k.frontFacingMatrix.m);
    glProgramUniform4fv(vs, at("NearControl"), 1, &k.nearControl.x);
    glProgramUniform3fv(vs, at("LifeBoundsMin"), 1, &k.lifeBoundsMin.x);
    glProgramUniform3fv(vs, at("LifeBoundsMax"), 1, &k.lifeBoundsMax.x);
    glProgramUniform2fv(vs, at("Darkness"), 1, &k.darkness.x);
    glProgramUniform1f(vs, at("GlobalAlign"), k.globalAlign);
    glProgramUniform4fv(vs, at("Glare"), 1, &k.glare.x);
    glProgramUniform1f(vs, at("WorldScaleHack"), k.worldScaleHack);
    const float white[3] = {1, 1, 1};
    glProgramUniform3fv(vs, at("Color"), 1, white);
  }
};

GLuint PlainTexture(GLint format, int w, int h, GLenum layout, GLenum type, const void* texels) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, layout, type, texels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

void BM_ParticlePatternPlainGles(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) return state.SkipWithError("no GPU context");
  const int pattern = static_cast<int>(state.range(0));
  ParticleSystem* system = SystemOf(s, pattern == 0 ? 1 : pattern);
  static PlainPass sprite, glare;
  static GLuint textures[4] = {}, target = 0, fbo = 0;
  if (sprite.pipeline == 0) {
    if (!sprite.Make("qel/cg/drawobj/particles/particles.vp",
                     "qel/cg/drawobj/particles/particles.fp") ||
        !glare.Make("qel/cg/drawobj/particles/particles_glare.vp",
                    "qel/cg/drawobj/particles/particles_glare.fp")) {
      return state.SkipWithError("the plain programs do not link");
    }
    std::vector<uint8_t> radius(64 * 64), falloff(64);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const float px = 2.0f * (x / 63.0f - 0.5f), py = 2.0f * (y / 63.0f - 0.5f);
        radius[y * 64 + x] = static_cast<uint8_t>(255.0f * std::fmin(1.0f, std::sqrt(px * px + py * py)));
      }
    }
    for (int x = 0; x < 64; ++x) {
      falloff[x] = static_cast<uint8_t>(255.0f * std::exp(-std::pow(x / 63.0f, 0.57f) * 4.44f));
    }
    const uint32_t white = 0xFFFFFFFF;
    std::vector<Half4> turns(128, PackHalf4(Vector4(0, 0, 0, 1)));
    textures[0] = PlainTexture(GL_RGBA8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    textures[1] = PlainTexture(GL_RGBA16F, 128, 1, GL_RGBA, GL_HALF_FLOAT, turns.data());
    textures[2] = PlainTexture(GL_R8, 64, 64, GL_RED, GL_UNSIGNED_BYTE, radius.data());
    textures[3] = PlainTexture(GL_R8, 64, 1, GL_RED, GL_UNSIGNED_BYTE, falloff.data());
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kW, kH);
    glGenFramebuffers(1, &fbo);
  }
  // The values the pattern's own draw sends, with the camera pushed.
  ParticlePassValues values;
  if (s.camera->Push()) {
    values = system->PassValues(s.context, s.camera->Scale());
    s.camera->Pop();
  }
  const int drawn = ParticleSystem::DrawnStream();
  const float* particles = system->StreamVertices(drawn);
  const auto count =
      pattern == 0 ? 0 : static_cast<GLsizei>(system->Streams().streams[drawn].count);
  static const float kCorners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
  static const uint16_t kIndices[6] = {0, 1, 2, 3, 4, 5};
  for (auto _ : state) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glViewport(0, 0, kW, kH);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glBlendEquation(GL_FUNC_ADD);
    glUseProgram(0);
    glBindVertexArray(0);
    const GLuint units[4] = {8, 9, 3, 4};
    for (int t = 0; t < 4; ++t) {
      glActiveTexture(GL_TEXTURE0 + units[t]);
      glBindTexture(GL_TEXTURE_2D, textures[t]);
    }
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, particles);
    glVertexAttribDivisor(0, 1);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 8, kCorners);
    for (const PlainPass* pass : {&sprite, &glare}) {
      if (count == 0) break;
      glBindProgramPipeline(pass->pipeline);
      pass->Uniforms(values);
      glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, kIndices, count);
    }
    glVertexAttribDivisor(0, 0);
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(3);
    glDisable(GL_BLEND);
    glFinish();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  state.counters["particles"] = static_cast<double>(count);
}
BENCHMARK(BM_ParticlePatternPlainGles)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qel

BENCHMARK_MAIN();
