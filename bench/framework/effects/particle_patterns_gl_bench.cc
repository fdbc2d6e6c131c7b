// Both particle patterns drawn on llvmpipe into a 960 x 544 target: a
// clear, then the sprite and the glare pass of the pool as the pattern's
// draw issues them, finished. The pools are what five seconds of the
// patterns' own frame steps leave (the second pattern's trail following a
// finger that draws circles). Beside each, the same two instanced draws in
// plain GLES 3.2: the same program sources, the same values
// (ParticleSystem::PassValues) and particles, the same textures and
// samplers, additive blending, client arrays with a per-instance divisor.
// Both frames are read back and compared before the timing; a benchmark
// whose two frames differ, or whose frame shows nothing or only white,
// fails. The ratio is what the render resources, the bindings, the program
// instances and the stand-in's per-draw state cost on top of GL. Arg 0 is
// the frame without particles: the graphics layer's clear (a full-target
// pass) and the finish beside a plain glClear.
#include <GLES3/gl32.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/params/objects/effect_textures.h"
#include "framework/effects/params/objects/effect_vectors.h"
#include "framework/effects/params/objects/particle_resources.h"
#include "framework/effects/particles/particle_patterns.h"
#include "framework/effects/scene/effect_scene_lists.h"
#include "framework/effects/scene/register_effects.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/input/input_snapshot.h"
#include "framework/runtime/time/frame_counter.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "platform/gpu/gpu_testing.h"
#include "platform/gpu/tov_rvx.h"
#include "tests/framework/effects/params/bindings/plain_effect_program.h"
#include "tests/framework/graphics/llvmpipe_bench_support.h"

namespace qel {
namespace {

constexpr int kW = 960;
constexpr int kH = 544;

// Five seconds of both patterns' own frame steps at 60 frames a second on
// the virtual clock, the second's trail following a finger that draws
// circles on the screen: the pools as the program has them when a frame is
// drawn.
void RunPatterns(ParticlesPattern1& first, ParticlesPattern2& second) {
  PointerRecord* touch = InputSnapshot::GetTouchPointer();
  touch->viewportWidth = kW;
  touch->viewportHeight = kH;
  touch->buttons[0].down = 1;
  platform::SetVirtualClockForTesting(true);
  for (int i = 0; i < 300; ++i) {
    const float turn = static_cast<float>(i) * 0.05f;
    touch->pointer0.currentX = static_cast<int32_t>(kW / 2 + 200 * std::cos(turn));
    touch->pointer0.currentY = static_cast<int32_t>(kH / 2 + 150 * std::sin(turn));
    platform::Clock::Delay(16667);
    first.Update(1.0f / 60);
    second.Update(1.0f / 60);
    FrameCounter::Increment();
  }
  platform::SetVirtualClockForTesting(false);
  InputSnapshot::ResetPointerRecord(touch);
}

struct Scene {
  Scene() {
    // The effects' seams as the program fills them: the context's default
    // textures (the white one untinted particles are drawn with) and the
    // effect texture loader.
    RegisterEffects();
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
    second.SetEnabled(true);
    RunPatterns(first, second);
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

// One frame of ours: the clear, the pattern's draw, the finish.
void OurFrame(Scene& s, int pattern) {
  const float black[4] = {0, 0, 0, 1};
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

// RGBA rows, top row first.
using Pixels = std::vector<uint8_t>;

// Our frame as GL holds it, rows in memory order (the target's first row,
// the top one, first).
Pixels OurPixels(Scene& s, int pattern) {
  OurFrame(s, pattern);
  uint32_t w = 0;
  uint32_t h = 0;
  Pixels pixels;
  if (!platform::ReadTextureLevelBytesForTesting(s.target->GetCurrentTexture(), 0, &w, &h,
                                                 &pixels) ||
      w != kW || h != kH) {
    return {};
  }
  return pixels;
}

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

// The plain side's programs, textures and target, made once. Its textures
// are the GL textures the stand-in holds for ours (iridescence or the white
// default, rotation table, radius, glare falloff): the same texels and
// filters, so that both frames draw the same pixels.
struct PlainSide {
  bool Make(Scene& s) {
    if (sprite.pipeline != 0) return true;
    if (!sprite.Make("qel/cg/drawobj/particles/particles.vp",
                     "qel/cg/drawobj/particles/particles.fp") ||
        !glare.Make("qel/cg/drawobj/particles/particles_glare.vp",
                    "qel/cg/drawobj/particles/particles_glare.fp")) {
      return false;
    }
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kW, kH);
    glGenFramebuffers(1, &fbo);
    (void)s;
    return true;
  }
  // The GL textures of the pattern's own draw, on the units its programs
  // read them from.
  bool Textures(Scene& s, ParticleSystem* system) {
    const ParticleResources* resources = system->Resources().Get();
    if (resources == nullptr) return false;
    const bool tinted = resources->iridescence && resources->iridescence->GetWidth() > 0;
    const SharedRef<QglTexture>& iridescence =
        tinted ? resources->iridescence : s.context->WhiteTexture();
    // The falloff ramp of the pattern's glare values, made as its draw makes
    // its own.
    falloff_maker.Get(&falloff, system->Params().glare.glare_p1, system->Params().glare.glare_p2);
    const QglTexture* sources[4] = {iridescence.Get(), resources->rotations.texture.Get(),
                                    resources->radius.Get(), falloff.Get()};
    for (int t = 0; t < 4; ++t) {
      textures[t] =
          sources[t] != nullptr ? platform::UseTextureForTesting(sources[t]->GetRecord()) : 0;
      if (textures[t] == 0) return false;
      // The filters and address modes ours sampled them with: the sampler
      // objects the stand-in left on its units (vertex unit u is GL unit
      // 16 + u) after our frame.
      glActiveTexture(GL_TEXTURE0 + kOurUnits[t]);
      GLint sampler = 0;
      glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
      samplers[t] = static_cast<GLuint>(sampler);
    }
    glActiveTexture(GL_TEXTURE0);
    return true;
  }
  void Frame(ParticleSystem* system, const ParticlePassValues& values, GLsizei count) {
    const int drawn = ParticleSystem::DrawnStream();
    const float* particles = system->StreamVertices(drawn);
    static const float kCorners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    static const uint16_t kIndices[6] = {0, 1, 2, 3, 4, 5};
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
      glBindSampler(units[t], samplers[t]);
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
    // Our side's next draw must not trust the GL state it set before this.
    platform::ForgetGlStateForTesting();
  }
  // The target's rows, top row first (GL's last).
  Pixels Read() {
    Pixels rows(size_t{kW} * kH * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    platform::ForgetGlStateForTesting();
    Pixels flipped(rows.size());
    for (int y = 0; y < kH; ++y) {
      std::memcpy(&flipped[size_t{4} * kW * y], &rows[size_t{4} * kW * (kH - 1 - y)], size_t{4} * kW);
    }
    return flipped;
  }

  PlainPass sprite, glare;
  FalloffTexture falloff_maker;
  SharedRef<QglTexture> falloff;
  // GL units of ours for the iridescence, rotations, radius and glare
  // textures.
  static constexpr GLuint kOurUnits[4] = {16 + 4, 16 + 5, 3, 4};
  GLuint textures[4] = {};
  GLuint samplers[4] = {};
  GLuint target = 0, fbo = 0;
};

PlainSide& ThePlainSide() {
  static PlainSide* side = new PlainSide();
  return *side;
}

// The values the pattern's own draw sends, with the camera pushed.
ParticlePassValues ValuesOf(Scene& s, ParticleSystem* system) {
  ParticlePassValues values;
  if (s.camera->Push()) {
    values = system->PassValues(s.context, s.camera->Scale());
    s.camera->Pop();
  }
  return values;
}

GLsizei CountOf(ParticleSystem* system, int pattern) {
  return pattern == 0
             ? 0
             : static_cast<GLsizei>(system->Streams().streams[ParticleSystem::DrawnStream()].count);
}

// How far the two frames lie apart: the pixels whose channels differ by
// more than rounding (2 of 255), and the pixels each lights.
struct Difference {
  size_t differing = 0;
  size_t ours_lit = 0;
  size_t plain_lit = 0;
};

Difference Compare(const Pixels& ours, const Pixels& plain) {
  Difference d;
  for (size_t i = 0; i + 3 < ours.size() && i + 3 < plain.size(); i += 4) {
    bool differs = false;
    for (size_t c = 0; c < 3; ++c) differs |= std::abs(int{ours[i + c]} - int{plain[i + c]}) > 2;
    d.differing += differs ? 1 : 0;
    d.ours_lit += (ours[i] | ours[i + 1] | ours[i + 2]) != 0 ? 1 : 0;
    d.plain_lit += (plain[i] | plain[i + 1] | plain[i + 2]) != 0 ? 1 : 0;
  }
  return d;
}

// Both frames of the pattern drawn once and read back: false (with the
// benchmark failed, loudly) when they differ in more than a thousandth of
// the pixels either lights, or when a pattern's frame lights none or every
// pixel (a frame that shows nothing, or only white, proves nothing).
bool SamePixels(benchmark::State& state, Scene& s, int pattern) {
  PlainSide& plain = ThePlainSide();
  ParticleSystem* system = SystemOf(s, pattern == 0 ? 1 : pattern);
  if (!plain.Make(s)) {
    state.SkipWithError("the plain programs do not link");
    return false;
  }
  const Pixels ours = OurPixels(s, pattern);
  if (!plain.Textures(s, system)) {
    state.SkipWithError("our textures are not in GL");
    return false;
  }
  plain.Frame(system, ValuesOf(s, system), CountOf(system, pattern));
  const Pixels theirs = plain.Read();
  const Difference d = Compare(ours, theirs);
  state.counters["lit_pixels"] = static_cast<double>(d.ours_lit);
  const size_t all = size_t{kW} * kH;
  const std::string counts = std::to_string(d.differing) + " pixels apart, ours lights " +
                             std::to_string(d.ours_lit) + ", plain GLES " +
                             std::to_string(d.plain_lit);
  if (ours.empty() || theirs.empty() || d.differing > std::max(d.ours_lit, d.plain_lit) / 1000) {
    state.SkipWithError(("the frames differ: " + counts).c_str());
    return false;
  }
  if (pattern != 0 && (d.ours_lit == 0 || d.ours_lit == all)) {
    state.SkipWithError(("the frame shows nothing to compare: " + counts).c_str());
    return false;
  }
  return true;
}

void BM_ParticlePatternFrame(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) return state.SkipWithError("no GPU context");
  const int pattern = static_cast<int>(state.range(0));
  if (!SamePixels(state, s, pattern)) return;
  for (auto _ : state) OurFrame(s, pattern);
  state.counters["particles"] = CountOf(SystemOf(s, pattern == 0 ? 1 : pattern), pattern);
}
// Arg 0: the clear and the finish alone.
BENCHMARK(BM_ParticlePatternFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ParticlePatternPlainGles(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) return state.SkipWithError("no GPU context");
  const int pattern = static_cast<int>(state.range(0));
  if (!SamePixels(state, s, pattern)) return;
  PlainSide& plain = ThePlainSide();
  ParticleSystem* system = SystemOf(s, pattern == 0 ? 1 : pattern);
  const ParticlePassValues values = ValuesOf(s, system);
  const GLsizei count = CountOf(system, pattern);
  for (auto _ : state) plain.Frame(system, values, count);
  state.counters["particles"] = static_cast<double>(count);
}
BENCHMARK(BM_ParticlePatternPlainGles)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qel

BENCHMARK_MAIN();
