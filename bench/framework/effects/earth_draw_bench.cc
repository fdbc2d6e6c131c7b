// The globe of the start-up look ("iboot") drawn into a 960 x 544 screen on
// llvmpipe through the earth renderer (GPU state, fifteen parameters, the
// 64 x 64 grid as one strip), beside the same grid drawn by plain GLES 3.2
// with the same program text, uniforms, textures and state: once into a
// framebuffer of its own (a colour texture and a depth buffer), and once
// into the very framebuffer the GPU stand-in renders the screen surface
// through (its colour texture stands over the unit's memory, which is slower
// for llvmpipe to draw into; that part is the stand-in's, not the
// renderer's). Each iteration ends with a finish, so the times are the
// GPU's. Also the renderer's per-frame update with a finger dragging across
// the globe, on the CPU.
#include <GLES3/gl32.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/earth/earth_renderer.h"
#include "framework/effects/params/objects/grid_indices.h"
#include "framework/effects/scene/effect_scene_lists.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/input/input_snapshot.h"
#include "platform/gpu/gpu_testing.h"
#include "tests/framework/graphics/llvmpipe_bench_support.h"
#include "tools/make_unit/effect_textures.h"

namespace {

constexpr int kScreenWidth = 960;
constexpr int kScreenHeight = 544;
constexpr uint32_t kGrid = 64;

namespace fs = std::filesystem;

struct Earth {
  Earth() {
    context = qrt_bench::StartLlvmpipeContext(64u << 20);
    if (context == nullptr) return;
    target = qrt_bench::ScreenTarget(kScreenWidth, kScreenHeight);
    if (target == nullptr) return;
    (void)target->BeginDraw();
    // The unit's two images, read from a host folder whose name holds
    // "vs0", as the resource root does.
    std::string pattern = (fs::temp_directory_path() / "qrt_earth_bench_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder = pattern;
    std::string error;
    if (!tools::WriteEffectTextures(folder, &error)) return;
    lists = qel::SharedForTest<qel::EffectSceneLists>();
    camera = qel::SharedForTest<qel::EffectCamera>(qel::EffectCamera::kWide);
    camera->SetAspect(static_cast<float>(kScreenWidth) / kScreenHeight);
    renderer = qel::SharedForTest<qel::EarthRenderer>();
    renderer->SetSources(camera, nullptr, lists, nullptr);
    renderer->Setup(qel::String((folder / "vs0/data/internal/effects").c_str()));
    renderer->GetPsets().ApplyPreset(qel::String("iboot"));
    renderer->Update(0.0f);
    ok = renderer->SpecTexture() && renderer->SpecTexture()->GetWidth() > 0;
  }
  ~Earth() {
    std::error_code ec;
    if (!folder.empty()) fs::remove_all(folder, ec);
  }
  bool ok = false;
  fs::path folder;
  qel::QglContext* context = nullptr;
  qel::SurfaceRenderTarget* target = nullptr;
  qel::SharedRef<qel::EffectSceneLists> lists;
  qel::SharedRef<qel::EffectCamera> camera;
  qel::SharedRef<qel::EarthRenderer> renderer;
};

Earth& Get() {
  static Earth* earth = new Earth();
  return *earth;
}

void BM_EarthDrawRenderer(benchmark::State& state) {
  Earth& e = Get();
  if (!e.ok) return state.SkipWithError("no GPU context or no earth images");
  // The scene stays open across the draws, as it does across a frame's
  // passes: the stand-in reads the target back into the unit's memory once
  // at the frame's end, which is the display's cost, not the globe's.
  for (auto _ : state) {
    e.renderer->Draw();
    (void)tovRvxFinish(e.context->GetGpuContext());
  }
  e.context->FlushScene();
}

// The same with the frame's end, and so the read-back of the screen into
// the unit's memory, in every iteration.
void BM_EarthDrawRendererAndFrameEnd(benchmark::State& state) {
  Earth& e = Get();
  if (!e.ok) return state.SkipWithError("no GPU context or no earth images");
  for (auto _ : state) {
    e.renderer->Draw();
    e.context->FlushScene();
    (void)tovRvxFinish(e.context->GetGpuContext());
  }
}

// ---- The same grid in plain GLES -----------------------------------------------------------

// The earth program text as the build embeds it, with the texture helper
// the GPU library adds spelled as a plain lookup.
std::string ProgramText(const char* name) {
  std::ifstream in(std::string(QRT_SOURCE_DIR) + "/qel/cg/drawobj/earth/" + name);
  std::stringstream text;
  text << "#version 310 es\nprecision highp float;\n"
          "vec4 qel_texture(highp sampler2D s, int unit, vec2 uv) { return texture(s, uv); }\n"
       << in.rdbuf();
  return text.str();
}

struct Gles {
  Gles() {
    const std::string vp = ProgramText("earth.vp");
    const std::string fp = ProgramText("earth.fp");
    const char* vp_text = vp.c_str();
    const char* fp_text = fp.c_str();
    vs = glCreateShaderProgramv(GL_VERTEX_SHADER, 1, &vp_text);
    fs = glCreateShaderProgramv(GL_FRAGMENT_SHADER, 1, &fp_text);
    glGenProgramPipelines(1, &pipeline);
    glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, vs);
    glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, fs);

    std::vector<float> uv;
    for (uint32_t j = 0; j < kGrid; ++j) {
      for (uint32_t i = 0; i < kGrid; ++i) {
        uv.push_back(static_cast<float>(i) * (1.0f / 63));
        uv.push_back(static_cast<float>(j) * (1.0f / 63));
      }
    }
    count = static_cast<GLsizei>(qel::StripIndexCount(kGrid, kGrid, qel::StripJoints::kJoined));
    std::vector<uint16_t> indices(static_cast<size_t>(count));
    qel::WriteStripIndices16(indices.data(), kGrid, kGrid, qel::StripJoints::kJoined);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uv.size() * 4), uv.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);

    // The unit's two images, the mask widened to four bytes a texel.
    const std::vector<uint8_t> mask_file = tools::EarthSpecularMapDds();
    const std::vector<uint8_t> ramp_file = tools::EarthRainbowDds();
    std::vector<uint32_t> mask, ramp;
    for (size_t i = 128; i < mask_file.size(); ++i) mask.push_back(0xFF000000u | 0x010101u * mask_file[i]);
    for (size_t i = 128; i + 3 < ramp_file.size(); i += 4) {
      ramp.push_back(uint32_t{ramp_file[i]} | uint32_t{ramp_file[i + 1]} << 8 |
                     uint32_t{ramp_file[i + 2]} << 16 | uint32_t{ramp_file[i + 3]} << 24);
    }
    specular = qrt_bench::GlesTexture(128, 64, 1, &mask);
    rainbow = qrt_bench::GlesTexture(64, 4, 1, &ramp);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    colour = qrt_bench::GlesTexture(kScreenWidth, kScreenHeight, 1);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kScreenWidth, kScreenHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  // The values the renderer sent last, from its programs' caches; set in
  // every frame, as a frame of a turning globe sets them.
  void SetUniforms() {
    qel::EarthProgramSet& set = *Get().renderer->ProgramSet();
    using Vp = qel::EarthVpBinding;
    using Fp = qel::EarthFpBinding;
    Matrix(vs, "MVP", set.vp.Param<Vp::Row("MVP")>().value);
    Matrix(vs, "Model", set.vp.Param<Vp::Row("Model")>().value);
    glProgramUniform1f(vs, glGetUniformLocation(vs, "Radius"), set.vp.Param<Vp::Row("Radius")>().value[0]);
    glProgramUniform1f(vs, glGetUniformLocation(vs, "WorldScaleHack"),
                       set.vp.Param<Vp::Row("WorldScaleHack")>().value[0]);
    Matrix(vs, "lit_params.MaterialPack", set.vp.Param<Vp::Row("lit_params.MaterialPack")>().value);
    Matrix(vs, "lit_params.PointLightPack2",
           set.vp.Param<Vp::Row("lit_params.PointLightPack2")>().value);
    Matrix(vs, "lit_params.PointLightPack1",
           set.vp.Param<Vp::Row("lit_params.PointLightPack1")>().value);
    Vec4(vs, "lit_params.Eye", set.vp.Param<Vp::Row("lit_params.Eye")>().value);
    Vec4(vs, "EdgeIrisControl", set.vp.Param<Vp::Row("EdgeIrisControl")>().value);
    Vec4(fs, "StretchRangeScale", set.fp.Param<Fp::Row("StretchRangeScale")>().value);
    Vec4(fs, "StretchRangeOffset", set.fp.Param<Fp::Row("StretchRangeOffset")>().value);
    glProgramUniform1f(fs, glGetUniformLocation(fs, "Transparency"),
                       set.fp.Param<Fp::Row("Transparency")>().value[0]);
  }
  static void Matrix(GLuint program, const char* name, const float* m) {
    glProgramUniformMatrix4fv(program, glGetUniformLocation(program, name), 1, GL_FALSE, m);
  }
  static void Vec4(GLuint program, const char* name, const float* v) {
    glProgramUniform4fv(program, glGetUniformLocation(program, name), 1, v);
  }
  void Frame(GLuint framebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, kScreenWidth, kScreenHeight);
    glUseProgram(0);
    glBindProgramPipeline(pipeline);
    SetUniforms();
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, specular);
    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_2D, rainbow);
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLE_STRIP, count, GL_UNSIGNED_SHORT, nullptr);
    glBindVertexArray(0);
  }
  GLuint vs = 0, fs = 0, pipeline = 0, vao = 0, vbo = 0, ibo = 0;
  GLuint specular = 0, rainbow = 0, fbo = 0, colour = 0, depth = 0;
  GLsizei count = 0;
};

// The plain side, set up once after a renderer draw (whose caches then
// hold what a draw sends); also the framebuffer that draw went to.
Gles& GetGles(GLuint* screen_framebuffer) {
  static GLuint screen = 0;
  static Gles* gles = [] {
    Earth& e = Get();
    e.renderer->Draw();
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    screen = static_cast<GLuint>(bound);
    e.context->FlushScene();
    return new Gles();
  }();
  *screen_framebuffer = screen;
  return *gles;
}

void PlainDraws(benchmark::State& state, bool into_screen) {
  if (!Get().ok) return state.SkipWithError("no GPU context or no earth images");
  GLuint screen = 0;
  Gles& gles = GetGles(&screen);
  for (auto _ : state) {
    gles.Frame(into_screen ? screen : gles.fbo);
    glFinish();
    platform::ForgetGlStateForTesting();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
}

void BM_EarthDrawPlainGles(benchmark::State& state) { PlainDraws(state, false); }
void BM_EarthDrawPlainGlesScreenTarget(benchmark::State& state) { PlainDraws(state, true); }

// ---- The per-frame update with a drag ------------------------------------------------------

void BM_EarthUpdateWithDrag(benchmark::State& state) {
  Earth& e = Get();
  if (!e.ok) return state.SkipWithError("no GPU context or no earth images");
  e.renderer->SetInteractive(true);
  qel::PointerRecord* touch = qel::InputSnapshot::GetTouchPointer();
  touch->viewportWidth = kScreenWidth;
  touch->viewportHeight = kScreenHeight;
  // Pressed on the globe (right of the centre in "iboot"), then moved to
  // and fro across it.
  touch->pointer0.currentX = 720;
  touch->pointer0.currentY = 230;
  touch->buttons[0].down = 1;
  touch->buttons[0].pressed = 1;
  e.renderer->Update(1.0f / 60);
  touch->buttons[0].pressed = 0;
  int32_t step = 0;
  for (auto _ : state) {
    touch->pointer0.currentX = 680 + (step++ % 80);
    e.renderer->Update(1.0f / 60);
    benchmark::DoNotOptimize(e.renderer->Orientation());
  }
  e.renderer->SetInteractive(false);
  qel::InputSnapshot::ResetPointerRecord(touch);
}

}  // namespace

BENCHMARK(BM_EarthDrawRenderer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EarthDrawRendererAndFrameEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EarthDrawPlainGles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EarthDrawPlainGlesScreenTarget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EarthUpdateWithDrag)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
