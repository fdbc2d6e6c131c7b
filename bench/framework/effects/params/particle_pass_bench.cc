// One particle pass on llvmpipe: bind the plain particle pair, set its 21
// vertex and 4 fragment parameters through the two interfaces, and draw
// 1,024 particle quads as one instanced draw into a 256 x 256 target, then
// finish. Beside it, the same pass in plain GLES 3.2 with the same two
// program sources (separable programs, glProgramUniform, client arrays with
// a per-instance divisor). The ratio is what the bindings, the program
// instances and the stand-in's per-draw state cost on top of GL.
#include <GLES3/gl32.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/effects/params/bindings/effect_programs.h"
#include "framework/effects/params/bindings/particle_program_set.h"
#include "framework/effects/params/objects/effect_textures.h"
#include "framework/effects/params/objects/effect_vectors.h"
#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/surface/surface_layout.h"
#include "framework/graphics/surface/surface_render_target.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "platform/gpu/gpu_testing.h"
#include "platform/gpu/tov_rvx.h"
#include "tests/framework/effects/params/bindings/plain_effect_program.h"

namespace qel {
namespace {

// Times one particle pass two ways over a shared Layer, which holds the context, programs,
// textures, target and particle data. TheLayer() builds it on the first call, whichever benchmark
// makes it, and each benchmark skips itself if the layer's ok flag is unset. Both take their
// parameters from Values and their geometry from the same particle array and corner table. The
// plain GLES side creates no GL context of its own, so it depends on the layer having been built
// first.
constexpr int kSize = 256;
constexpr int kParticles = 1024;

struct Values {
  // Maps 0 to 256 on both axes onto the whole target, so particle positions are in pixels.
  Matrix4 mvp = Matrix4::Ortho(0, kSize, 0, kSize, -1, 1);
  Matrix4 modelview = Matrix4::Identity();
  Matrix4 light = Matrix4::FromColumns(Vector4(0, 0, 10, 1), Vector4(0, 0, 10, 1),
                                       Vector4(1, 0, 0, 0), Vector4(1, 0, 1, 0));
  Vector4 size{3, 0, 0, 0}, focus{0, 0, 100, 200}, curves{1, 1, 1, 0}, turn{0, 0, 0, 1};
  Vector4 near{0, 0, 0, 0}, low{-1e4f, -1e4f, -1e4f, 0}, high{1e4f, 1e4f, 1e4f, 0};
  Vector4 glare{0, 1, 1, 1}, colour{1, 0.5f, 0.25f, 0};
  Vector2 transparency{0, 1}, ranges{1, 1}, darkness{0, 0};
  float align = 0, scale = 1;
};

// Four floats a particle: x, y, z and a fraction that cycles through sevenths. The positions form
// a 32 x 32 grid with a spacing of 8, which fills the target: particle 33 is at (12, 12) with 5/7,
// and the last one, 1023, is at (252, 252).
std::vector<float> Particles() {
  std::vector<float> p;
  for (int i = 0; i < kParticles; ++i) {
    p.insert(p.end(), {static_cast<float>(i % 32) * 8 + 4, static_cast<float>(i / 32) * 8 + 4,
                       0.0f, static_cast<float>(i % 7) / 7.0f});
  }
  return p;
}
// Two triangles with their shared corners written out twice, so the index list simply counts from
// 0 to 5.
constexpr float kCorners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
constexpr uint16_t kIndices[6] = {0, 1, 2, 3, 4, 5};

struct Layer {
  Layer() {
    // Mesa reads this variable when the driver is loaded, so it has to be set before the GPU layer
    // is initialized.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    if (tovRvxInitialize() != 0) return;
    GraphMem::Init(32u << 20, 0, false);
    const QglContextParams params{4194304, 0};
    if (QglContext::Create(&params) < 0) return;
    context = QglContext::Get();
    context->GetDefaultAllocator(&allocator);
    SharedRef<QglVertexLayout> corner;
    QglVertexLayout::Lookup(&corner, context->LayoutCache(), 4, 0);
    set = NewForTest<ParticleProgramSet>();
    set->CreatePrograms(context, MakeParticleLayout(), corner);
    const std::vector<uint32_t> white(16, 0xFFFFFFFF);
    CreateEffectTextureB(&iridescence, allocator, 4, 4, white.data(), 0, 0);
    const std::vector<uint8_t> centre(16, 0);
    CreateEffectTexture(&radius, allocator, 4, 4, centre.data(), 0, 0);
    const Half4 none = PackHalf4(Vector4(0, 0, 0, 1));
    CreateEffectTextureHalf4(&rotations, allocator, 1, 1, &none, 0, 0);
    // The size is computed from the same width, height and two format arguments that Create gets
    // below; change them together, or the block may not fit the target.
    const int32_t bytes = GetRenderTargetBufferSize(kSize, kSize, 4, 1);
    memory = GraphMem::Alloc(0, static_cast<uint32_t>(bytes), "TovQelBenchTarget", nullptr);
    target = SurfaceRenderTarget::Create(kSize, kSize, 4, 1, 1, 0, 0, memory, 1);
    target->AddRef();
    particles = Particles();
    // Reached only when the early returns above were not taken; after either of them the pointers
    // are still null and must not be used.
    ok = true;
  }
  bool ok = false;
  QglContext* context = nullptr;
  SharedRef<QglBufferAllocator> allocator;
  ParticleProgramSet* set = nullptr;
  SharedRef<QglTexture> iridescence, radius, rotations;
  void* memory = nullptr;
  SurfaceRenderTarget* target = nullptr;
  std::vector<float> particles;
};

// The layer is never deleted, so its references are not released during static destruction at
// exit, and the vertex data that GL reads by pointer stays valid for every run.
Layer& TheLayer() {
  static Layer* layer = new Layer();
  return *layer;
}

void BM_ParticlePassThroughBindings(benchmark::State& state) {
  Layer& q = TheLayer();
  if (!q.ok) return state.SkipWithError("no GPU context");
  const Values k;
  // The passes are chosen once, outside the timed loop, and only the first pair is drawn.
  ParticleProgramPair pairs[2];
  (void)q.set->ChoosePasses(0, k.align, pairs);
  ParticlesVertexParams* v = pairs[0].vertex_params;
  ParticlesFragmentParams* f = pairs[0].fragment_params;
  for (auto _ : state) {
    (void)q.target->BeginDraw();
    q.context->BeginScene(0);
    pairs[0].vertex->Bind();
    pairs[0].fragment->Bind();
    v->SetModelviewProjection(k.mvp);
    v->SetModelview(k.modelview);
    v->SetParticleSize(k.size);
    v->SetLightPack(k.light);
    v->SetTransparency(k.transparency);
    v->SetFocus(k.focus);
    v->SetFocusRangesRcp(k.ranges);
    v->SetFocusCurves(k.curves);
    v->SetFrontFacingQuaternion(k.turn);
    v->SetFrontFacingMatrix(k.modelview);
    v->SetNearControl(k.near);
    v->SetLifeBoundsMin(k.low);
    v->SetLifeBoundsMax(k.high);
    v->SetDarkness(k.darkness);
    v->SetGlobalAlign(k.align);
    v->SetGlare(k.glare);
    v->SetWorldScaleHack(k.scale);
    // A default TextureSource names no texture; the glare texture below is left empty in the same
    // way.
    v->SetExtraTex(TextureSource{});
    v->SetIridescentTex(TextureSource{q.iridescence, nullptr});
    v->SetRotationsTex(TextureSource{q.rotations, nullptr});
    v->SetColor(k.colour);
    f->SetGlare(k.glare);
    f->SetRadiusTex(TextureSource{q.radius, nullptr});
    f->SetGlareTex(TextureSource{});
    f->SetColor(k.colour);
    (void)Gpu().SetVertexStream(q.context->GetGpuContext(), 0, q.particles.data());
    (void)Gpu().SetVertexStream(q.context->GetGpuContext(), 1, kCorners);
    (void)Gpu().DrawInstanced(q.context->GetGpuContext(), 0, 0, kIndices, 6, kParticles);
    // The draw went straight to the device instead of through a draw method of the context, so
    // this call is made by hand, while the pair is still bound.
    q.context->AfterDraw();
    pairs[0].fragment->Unbind();
    pairs[0].vertex->Unbind();
    // The scene is ended before the finish that follows, which keeps the rendering of this pass
    // inside its own timed iteration.
    q.context->EndScene(nullptr, 1);
    (void)tovRvxFinish(q.context->GetGpuContext());
  }
  state.SetItemsProcessed(state.iterations() * kParticles);
}

using bench::PlainProgram;

void BM_ParticlePassPlainGles(benchmark::State& state) {
  Layer& q = TheLayer();
  if (!q.ok) return state.SkipWithError("no GPU context");
  // The benchmark library may call this function several times while it settles on an iteration
  // count. The GL objects are static so that they are built once, with a nonzero pipeline as the
  // sign that they exist; a failed link leaves it 0 and the next call tries again.
  static GLuint pipeline = 0, vs = 0, fs = 0, textures[3] = {}, target = 0, fbo = 0;
  if (pipeline == 0) {
    vs = PlainProgram(GL_VERTEX_SHADER, "qel/cg/drawobj/particles/particles.vp");
    fs = PlainProgram(GL_FRAGMENT_SHADER, "qel/cg/drawobj/particles/particles.fp");
    if (vs == 0 || fs == 0) return state.SkipWithError("the plain programs do not link");
    glGenProgramPipelines(1, &pipeline);
    glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, vs);
    glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, fs);
    glGenTextures(3, textures);
    const std::vector<uint32_t> white(16, 0xFFFFFFFF);
    const std::vector<uint8_t> centre(16, 0);
    const Half4 none = PackHalf4(Vector4(0, 0, 0, 1));
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, 1, 1, 0, GL_RGBA, GL_HALF_FLOAT, &none);
    glBindTexture(GL_TEXTURE_2D, textures[2]);
    // Rows of one-byte texels are read without padding; GL's default alignment of 4 would misread
    // any width that is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 4, 4, 0, GL_RED, GL_UNSIGNED_BYTE, centre.data());
    for (GLuint t : textures) {
      glBindTexture(GL_TEXTURE_2D, t);
      // The default minifying filter expects mipmaps, and with only level 0 uploaded the texture
      // would be incomplete and would not sample its texels.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kSize, kSize);
    glGenFramebuffers(1, &fbo);
  }
  const auto at = [](GLuint program, const char* name) {
    return glGetUniformLocation(program, name);
  };
  // The calls in the loop pick locations by position, so this order has to match u[0] to u[16]
  // there. A name the linker dropped gives -1, which glProgramUniform ignores without an error.
  const GLint u[] = {at(vs, "ModelviewProjection"), at(vs, "Modelview"), at(vs, "ParticleSize"),
                     at(vs, "LightPack"), at(vs, "Transparency"), at(vs, "Focus"),
                     at(vs, "FocusRangesRcp"), at(vs, "FocusCurves"),
                     at(vs, "FrontFacingQuaternion"), at(vs, "NearControl"),
                     at(vs, "LifeBoundsMin"), at(vs, "LifeBoundsMax"), at(vs, "Darkness"),
                     at(vs, "GlobalAlign"), at(vs, "Glare"), at(vs, "WorldScaleHack"),
                     at(vs, "Color")};
  const Values k;
  for (auto _ : state) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glViewport(0, 0, kSize, kSize);
    // A program made current with glUseProgram takes precedence over a bound pipeline, so it has
    // to be cleared for the pipeline to be used.
    glUseProgram(0);
    glBindProgramPipeline(pipeline);
    // GLES accepts client memory pointers for attributes only on the default vertex array; with
    // another one bound, the glVertexAttribPointer calls below would fail.
    glBindVertexArray(0);
    glProgramUniformMatrix4fv(vs, u[0], 1, GL_FALSE, k.mvp.m);
    glProgramUniformMatrix4fv(vs, u[1], 1, GL_FALSE, k.modelview.m);
    // Reads just x, y and z of a four-component value. The count in each call has to match the
    // uniform's type in the shader, or GL rejects the call.
    glProgramUniform3fv(vs, u[2], 1, &k.size.x);
    glProgramUniformMatrix4fv(vs, u[3], 1, GL_FALSE, k.light.m);
    glProgramUniform2fv(vs, u[4], 1, &k.transparency.x);
    glProgramUniform4fv(vs, u[5], 1, &k.focus.x);
    glProgramUniform2fv(vs, u[6], 1, &k.ranges.x);
    glProgramUniform3fv(vs, u[7], 1, &k.curves.x);
    glProgramUniform4fv(vs, u[8], 1, &k.turn.x);
    glProgramUniform4fv(vs, u[9], 1, &k.near.x);
    glProgramUniform3fv(vs, u[10], 1, &k.low.x);
    glProgramUniform3fv(vs, u[11], 1, &k.high.x);
    glProgramUniform2fv(vs, u[12], 1, &k.darkness.x);
    glProgramUniform1f(vs, u[13], k.align);
    glProgramUniform4fv(vs, u[14], 1, &k.glare.x);
    glProgramUniform1f(vs, u[15], k.scale);
    glProgramUniform3fv(vs, u[16], 1, &k.colour.x);
    // No sampler uniform is set in this function, so the programs' samplers must already read from
    // the units chosen here.
    glActiveTexture(GL_TEXTURE0 + kIridescentTexUnit);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glActiveTexture(GL_TEXTURE0 + kRotationsTexUnit);
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, textures[2]);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, q.particles.data());
    // With divisor 1 the attribute moves on once per instance, so all six corners of a quad see
    // the same particle, while the corners, with divisor 0, advance with each index.
    glVertexAttribDivisor(0, 1);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 8, kCorners);
    glVertexAttribDivisor(3, 0);
    glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, kIndices, kParticles);
    // The divisor is kept in the default vertex array, so it would otherwise carry over into later
    // draws that use attribute 0 per vertex.
    glVertexAttribDivisor(0, 0);
    glFinish();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The raw calls above changed GL bindings behind the platform layer's back; without this it
    // could skip a state change it believes is already made.
    platform::ForgetGlStateForTesting();
  }
  state.SetItemsProcessed(state.iterations() * kParticles);
}

// One iteration is one whole pass of 1,024 particles, so the two times can be divided directly to
// get the ratio.
BENCHMARK(BM_ParticlePassThroughBindings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticlePassPlainGles)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qel

BENCHMARK_MAIN();
