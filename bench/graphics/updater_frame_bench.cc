// A 960 x 544 frame of the updater's kind (a clear, a full-screen image, 40
// small images standing for text, a progress bar with its signal, two
// shadowed images, a few lines) on llvmpipe: through the framework from
// Surface::BeginFrameLocked to the frame's hand-off to the display (the
// display queue's read-back, its thread and the display's copy, sink
// "none"), beside the same frame in plain GLES 3.2 ending in a read-back and
// a copy of the frame. The clock is virtual, so the display's blank costs
// nothing and what is measured is the drawing and the hand-off.
#include <GLES3/gl32.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/drawer/progress_signal_programs.h"
#include "framework/graphics/surface/display_surface.h"
#include "framework/graphics/surface/graphics_start.h"
#include "framework/graphics/surface/surface_pool.h"
#include "platform/gpu/gpu_testing.h"
#include "tests/framework/graphics/updater_frame.h"

namespace {

using qel::test::UpdaterFrame;

constexpr int kWidth = UpdaterFrame::kWidth;
constexpr int kHeight = UpdaterFrame::kHeight;
// This is 8 MiB, used twice below: as the size of the allocation and as the size told to the
// utility layer. The two must agree, or the pool would be described as larger or smaller than its
// memory.
constexpr uint32_t kPoolBytes = 8u << 20;

// Starts the graphics stack in its constructor and reports the outcome through ok instead of
// throwing. Both benchmarks depend on it, the plain GLES one too, since the framework's start is
// what provides the GL context.
struct Framework {
  Framework() {
    // The same frame over and over is what is measured: every one is drawn,
    // not shown again undrawn as the GPU stand-in would show a frame that
    // repeats its buffer's picture.
    platform::SetFrameReuseForTesting(false);
    qel::GraphicsStartParams start;
    qel::SetupDisplaySize(&start, kWidth, kHeight, 0);
    start.system_heap_size = 16u << 20;
    start.ring_buffer_size = 1048576;
    start.parameter_buffer_size = 2097152;
    // Returning here leaves ok false and display and frame null, so a caller has to test ok before
    // it touches any other member.
    if (qel::GraphicsStart(start) != 0) return;
    // The pool's memory has to exist before GraphicsUtilityInit, which is handed its base and
    // size. The frame built further down then takes the default surface pool.
    pool_memory = qel::GraphMem::Alloc(0, kPoolBytes, "TovQelDefaultSurfacePool", nullptr);
    qel::GraphicsUtilityParams utility;
    utility.surface_pool_base = pool_memory;
    utility.surface_pool_size = kPoolBytes;
    utility.viewport_width = kWidth;
    utility.viewport_height = kHeight;
    utility.skip_text = 1;
    (void)qel::GraphicsUtilityInit(utility);
    qel::DisplaySurface::SetContentReady(true);
    display = qel::DisplaySurface::Create(kWidth, kHeight, 4, 1, 2, 101, 1, 0);
    // This reference is held for the rest of the process; nothing in the benchmark gives it up.
    display->AddRef();
    frame = std::make_unique<UpdaterFrame>(qel::QglContext::Get(), qel::GetDefaultSurfacePool());
    // Set last, so that true means the start succeeded, the display reported no error and the
    // frame object exists.
    ok = display->GetInitResult() == 0;
  }
  bool ok = false;
  void* pool_memory = nullptr;
  qel::DisplaySurface* display = nullptr;
  std::unique_ptr<UpdaterFrame> frame;
  qel::ProgressSignalDrawer signal;
};

// Built on the first call and deliberately kept on the heap without a delete, so no graphics
// teardown runs at exit. The late construction also matters to main, whose environment variables
// must be set before the graphics start.
Framework& Road() {
  static Framework* framework = new Framework();
  return *framework;
}

void BM_FrameworkFrame(benchmark::State& state) {
  Framework& f = Road();
  if (!f.ok) return state.SkipWithError("no GPU context");
  qel::QglContext* context = qel::QglContext::Get();
  for (auto _ : state) {
    (void)qel::Surface::BeginFrameLocked(f.display);
    (void)f.display->BeginDraw();
    context->BeginScene(0);
    (void)f.display->Clear(UpdaterFrame::kClear, 4);
    // Draws between BeginScene and the flip, after the clear, because the image and everything
    // above it are laid over the cleared buffer.
    f.frame->Draw(qel::GetDrawContext()->Get(), &f.signal);
    (void)qel::Surface::FlipLocked(f.display);
    // Moves on to the other buffer once the flip has been queued. The wait that follows keeps the
    // hand-off inside the timed iteration, so frames cannot pile up and hide its cost.
    f.display->NextBuffer();
    f.display->WaitFlip();  // until the display thread handed the frame over
  }
}

// ---- The same frame in plain GLES ----------------------------------------------------

GLuint Program(GLenum stage, const char* text) { return glCreateShaderProgramv(stage, 1, &text); }

// The width alone is kept because the textures made here are square. Quad uses it as the texel
// step on both axes.
struct Texture {
  GLuint name = 0;
  int width = 0;
};

// Calls texel(x, y) row by row and uploads the result, with row 0 at texture coordinate v = 0.
// GL_RGBA with GL_UNSIGNED_BYTE takes bytes in memory order, so on a little-endian machine the
// lowest byte of a texel value is red.
template <typename Texel>
Texture MakeTexture(int w, int h, Texel texel) {
  std::vector<uint32_t> texels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) texels[static_cast<size_t>(y) * w + x] = texel(x, y);
  }
  Texture t;
  t.width = w;
  glGenTextures(1, &t.name);
  glBindTexture(GL_TEXTURE_2D, t.name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  // Needed for more than looks: the default minifying filter expects mipmaps, and with level 0
  // alone the texture would be incomplete and sample as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Clamping matters to the shadow shader, which samples outside 0..1 near the left and top edges
  // and must get the edge texel there, not one from the opposite side.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

struct Plain {
  Plain() {
    // Attribute locations 0 and 3 are the ones Quad and Frame feed. The output uv carries an
    // explicit location 0 because separately linked stages are matched by location.
    const char* vertex =
        "#version 310 es\nprecision highp float; layout(location=0) in vec2 p;"
        "layout(location=3) in vec2 t; uniform mat4 m; layout(location=0) out vec2 uv;"
        "void main(){ gl_Position = m * vec4(p, 0.0, 1.0); uv = t; }";
    vs = Program(GL_VERTEX_SHADER, vertex);
    textured = Program(GL_FRAGMENT_SHADER,
                       "#version 310 es\nprecision highp float; layout(location=0) in vec2 uv;"
                       "layout(binding=0) uniform highp sampler2D s; uniform vec4 c;"
                       "layout(location=0) out vec4 o; void main(){ o = texture(s, uv) * c; }");
    solid = Program(GL_FRAGMENT_SHADER,
                    "#version 310 es\nprecision highp float; layout(location=0) in vec2 uv;"
                    "uniform vec4 c; layout(location=0) out vec4 o; void main(){ o = c; }");
    // Averages the alpha of a 3 x 3 block of texels centred two texels up and left of uv, which
    // moves the shadow two texels right and down and softens its edge. The texture's colour is
    // ignored: with 6 of 9 samples opaque and c.a = 0.5, the output alpha is 0.5 * 6 / 9 = 0.33.
    shadow = Program(GL_FRAGMENT_SHADER,
                     "#version 310 es\nprecision highp float; layout(location=0) in vec2 uv;"
                     "layout(binding=0) uniform highp sampler2D s; uniform vec4 c; uniform vec2 r;"
                     "layout(location=0) out vec4 o; void main(){ vec2 k = uv - 2.0 * r;"
                     "float a = 0.0; for (int y = -1; y <= 1; ++y) for (int x = -1; x <= 1; ++x)"
                     " a += texture(s, k + vec2(x, y) * r).a; o = vec4(c.rgb, c.a * a / 9.0); }");
    // Three pipelines share one vertex program, so a matrix set on vs holds for whichever of them
    // is bound.
    for (GLuint* pipe : {&textured_pipe, &solid_pipe, &shadow_pipe}) glGenProgramPipelines(1, pipe);
    glUseProgramStages(textured_pipe, GL_VERTEX_SHADER_BIT, vs);
    glUseProgramStages(textured_pipe, GL_FRAGMENT_SHADER_BIT, textured);
    glUseProgramStages(solid_pipe, GL_VERTEX_SHADER_BIT, vs);
    glUseProgramStages(solid_pipe, GL_FRAGMENT_SHADER_BIT, solid);
    glUseProgramStages(shadow_pipe, GL_VERTEX_SHADER_BIT, vs);
    glUseProgramStages(shadow_pipe, GL_FRAGMENT_SHADER_BIT, shadow);
    background =
        MakeTexture(4, 4, [](int x, int y) { return UpdaterFrame::BackgroundTexel(x, y); });
    glyph = MakeTexture(16, 16, [](int x, int y) { return UpdaterFrame::GlyphTexel(x, y); });
    // Plain white, so the shader's product with c gives exactly the signal's colour while the draw
    // still pays for a texture fetch.
    signal = MakeTexture(16, 16, [](int, int) { return 0xFFFFFFFFu; });
    for (int i = 0; i < 2; ++i) {
      pictures[i] =
          MakeTexture(64, 64, [i](int x, int y) { return UpdaterFrame::PictureTexel(i, x, y); });
    }
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kWidth, kHeight);
    glGenFramebuffers(1, &fbo);
    // 960 * 544 * 4 = 2,088,960 bytes. Both buffers get their size here so that no frame
    // allocates.
    read_back.resize(static_cast<size_t>(kWidth) * kHeight * 4);
    shown.resize(read_back.size());
    // Pixel coordinates from the top left: the projection of the frame.
    const float ortho[16] = {
        2.0f / kWidth, 0, 0, 0, 0, -2.0f / kHeight, 0, 0, 0, 0, -1, 0, -1, 1, 0, 1};
    // Stored by columns, as GL expects with transpose off. It gives x' = 2x / 960 - 1 and y' = 1 -
    // 2y / 544, so pixel (480, 136) lands at (0, 0.5).
    std::memcpy(matrix, ortho, sizeof(matrix));
  }

  // Draws the rectangle from (x0, y0) to (x1, y1) with the whole texture stretched over it. The
  // vertices come from client memory, which requires vertex array 0 and no bound GL_ARRAY_BUFFER.
  // A shadowed call must pass a texture, since its width is read.
  void Quad(GLuint pipe, GLuint fragment, const Texture* texture, const float colour[4], int x0,
            int y0, int x1, int y1, bool shadowed = false) {
    // Four vertices of x, y, u, v, 16 bytes apart, in strip order: top left, bottom left, top
    // right, bottom right. The array may live on the stack because glDrawArrays has read it by the
    // time it returns.
    const float quad[16] = {static_cast<float>(x0), static_cast<float>(y0), 0, 0,
                            static_cast<float>(x0), static_cast<float>(y1), 0, 1,
                            static_cast<float>(x1), static_cast<float>(y0), 1, 0,
                            static_cast<float>(x1), static_cast<float>(y1), 1, 1};
    glBindProgramPipeline(pipe);
    glProgramUniformMatrix4fv(vs, glGetUniformLocation(vs, "m"), 1, GL_FALSE, matrix);
    glProgramUniform4fv(fragment, glGetUniformLocation(fragment, "c"), 1, colour);
    if (shadowed) {
      // The step of one texel; for a 64 texel picture it is 1 / 64 = 0.015625.
      const float texel[2] = {1.0f / texture->width, 1.0f / texture->width};
      glProgramUniform2fv(fragment, glGetUniformLocation(fragment, "r"), 1, texel);
    }
    // A solid quad leaves the previous texture bound, which is harmless as its shader samples
    // nothing.
    if (texture != nullptr) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, texture->name);
    }
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, &quad[0]);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 16, &quad[2]);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }

  void Frame() {
    using F = UpdaterFrame;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glViewport(0, 0, kWidth, kHeight);
    // A program made current with glUseProgram takes precedence over a bound pipeline, so it must
    // be cleared for the pipelines to take effect.
    glUseProgram(0);
    glBindVertexArray(0);
    glEnableVertexAttribArray(0);
    // Has to be repeated for each frame because the line drawing at the end switches this
    // attribute off.
    glEnableVertexAttribArray(3);
    glDisable(GL_BLEND);
    glClearColor(F::kClear[0], F::kClear[1], F::kClear[2], F::kClear[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    Quad(textured_pipe, textured, &background, F::kWhite, 0, 0, kWidth, kHeight);
    glEnable(GL_BLEND);
    // Alpha gets its own factors so that an opaque target stays opaque. Source alpha 0.5 over
    // destination alpha 1 gives 0.5 + 1 * 0.5 = 1; with the colour factors it would be 0.25 + 0.5
    // = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (int i = 0; i < F::kGlyphs; ++i) {
      const int x = F::kGlyphLeft + i * F::kGlyphStep;
      Quad(textured_pipe, textured, &glyph, F::kWhite, x, F::kGlyphTop, x + F::kGlyphSize,
           F::kGlyphTop + F::kGlyphSize);
    }
    Quad(solid_pipe, solid, nullptr, F::kBarColour, F::kBar[0], F::kBar[1], F::kBar[2], F::kBar[3]);
    Quad(textured_pipe, textured, &signal, F::kSignalColour, F::kSignal[0], F::kSignal[1],
         F::kSignal[2], F::kSignal[3]);
    for (int i = 0; i < 2; ++i) {
      const int x = F::kPictureLeft[i];
      // The shadow goes first and fills the same rectangle as its picture, the offset being made
      // in the shader. It therefore shows where the picture drawn next is not fully opaque.
      Quad(shadow_pipe, shadow, &pictures[i], F::kShadow, x, F::kPictureTop, x + F::kPicture,
           F::kPictureTop + F::kPicture, true);
      Quad(textured_pipe, textured, &pictures[i], F::kWhite, x, F::kPictureTop, x + F::kPicture,
           F::kPictureTop + F::kPicture);
    }
    // Two horizontal lines from x = 100 to 860, then two vertical ones from y = 50 to 500. The
    // added 0.5 puts them on pixel centres, so each falls on one definite row or column.
    const float lines[16] = {100,
                             F::kLineY[0] + 0.5f,
                             860,
                             F::kLineY[0] + 0.5f,
                             100,
                             F::kLineY[1] + 0.5f,
                             860,
                             F::kLineY[1] + 0.5f,
                             F::kLineX[0] + 0.5f,
                             50,
                             F::kLineX[0] + 0.5f,
                             500,
                             F::kLineX[1] + 0.5f,
                             50,
                             F::kLineX[1] + 0.5f,
                             500};
    // The matrix is not set again: vs still holds the value from the last Quad.
    glBindProgramPipeline(solid_pipe);
    glProgramUniform4fv(solid, glGetUniformLocation(solid, "c"), 1, F::kLineColour);
    // Attribute 3 still points at the array of a Quad call that has returned, so it must be off
    // before this draw. The solid shader does not use uv.
    glDisableVertexAttribArray(3);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, lines);
    glDrawArrays(GL_LINES, 0, 8);
    glDisable(GL_BLEND);
    glFinish();
    // Reads from fbo, which is still bound for reading as well as drawing. GL returns the bottom
    // row first.
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, read_back.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    platform::ForgetGlStateForTesting();
    // The display's copy of the frame.
    std::memcpy(shown.data(), read_back.data(), shown.size());
  }

  GLuint vs = 0, textured = 0, solid = 0, shadow = 0;
  GLuint textured_pipe = 0, solid_pipe = 0, shadow_pipe = 0;
  Texture background, glyph, signal, pictures[2];
  GLuint target = 0, fbo = 0;
  float matrix[16] = {};
  std::vector<uint8_t> read_back;
  std::vector<uint8_t> shown;
};

void BM_PlainGlesFrame(benchmark::State& state) {
  if (!Road().ok) return state.SkipWithError("no GPU context");
  // Created after the check on Road, because the constructor makes GL calls and needs the context.
  // The library may call this function several times with growing iteration counts, and the static
  // keeps the setup to one run.
  static Plain* plain = new Plain();
  for (auto _ : state) {
    plain->Frame();
    // Makes the copied pixels count as used, so the compiler has to keep the copy in Frame.
    benchmark::DoNotOptimize(plain->shown.data());
  }
}

}  // namespace

// The framework's frame first: the plain frame changes GL state behind the
// stand-in's back.
BENCHMARK(BM_FrameworkFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainGlesFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The variables are set before any benchmark runs, as the graphics start happens inside the first
// one. An overwrite flag of 0 lets the caller's own clock and display settings win, while software
// rendering is forced whatever the environment says.
int main(int argc, char** argv) {
  setenv("QRT_CLOCK", "virtual", 0);
  setenv("QRT_DISPLAY", "none", 0);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
