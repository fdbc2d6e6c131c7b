// The blur chain of a 960 x 544 screen capture as the effects run it each
// frame (half into 512 x 256 with the edge copy, three halvings, three box
// blurs of two passes, mip 0 copied and three mips rebuilt by bicubic
// upsampling, then the blurred layer drawn over a 960 x 544 target), and
// box blurs of radius 3 and 8 on 256 x 128, through the texture operations
// on llvmpipe, beside the same passes in plain GLES 3.2 (separable
// programs, glProgramUniform, the same fragment work). Each iteration ends
// with a finish, so the times are the GPU's.
#include <GLES3/gl32.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/graphics/texops/bicubic_weight_table.h"
#include "framework/graphics/texops/blur.h"
#include "framework/graphics/texops/texture_ops.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "platform/gpu/gpu_testing.h"
#include "platform/gpu/tov_rvx.h"
#include "tests/framework/graphics/llvmpipe_bench_support.h"

namespace {

// Times the blur work through two lazily built fixtures that live for the whole process: Layer
// drives the texture operations, and Gles issues the same passes as raw GL calls. Layer also
// starts the GPU context, so the GLES benchmarks call Get() and check ok before GetGles() compiles
// programs or makes textures. Within Gles, Begin sets the fixed state once per iteration, and Pass
// then does one draw, which BoxBlur calls twice. The GLES benchmarks unbind their framebuffer and
// drop the tracked GL state at the end, because the benchmarks after them run in the same process.
constexpr int kScreenWidth = 960;
constexpr int kScreenHeight = 544;

using qrt_bench::Picture;

// The constructor returns early when no context starts, leaving ok false and the pointers null, so
// a benchmark must test ok before it touches another member. The allocator has to be fetched
// before the first Texture call, which builds from it.
struct Layer {
  Layer() {
    context = qrt_bench::StartLlvmpipeContext(64u << 20);
    if (context == nullptr) return;
    context->GetDefaultAllocator(&allocator);
    screen = Texture(kScreenWidth, kScreenHeight, true);
    image = Texture(256, 128, true, qel::kTextureRenderedFlag);
    scratch = Texture(256, 128, false, qel::kTextureRenderedFlag);
    target = qrt_bench::ScreenTarget(kScreenWidth, kScreenHeight);
    blur = qel::NewForTest<qel::Blur>();
    ops = qel::NewForTest<qel::TextureOps>();
    ok = true;
  }
  // Makes a texture with four channels and one level. The test picture is generated with the
  // store's own row length, which need not equal w, so that rows line up with the upload.
  qel::SharedRef<qel::QglTexture> Texture(int w, int h, bool fill, uint32_t flags = 0) {
    auto texture = qel::SharedForTest<qel::QglTextureRef>(allocator);
    texture->InitFromPixels(w, h, 4, 1, flags);
    if (fill) {
      const std::vector<uint32_t> texels =
          Picture(w, h, static_cast<int>(texture->GetStore()->GetRowLength()));
      (void)texture->UploadLevel(0, w, h, 4, 0, texels.data());
    }
    return texture;
  }
  bool ok = false;
  qel::QglContext* context = nullptr;
  qel::SharedRef<qel::QglBufferAllocator> allocator;
  qel::SharedRef<qel::QglTexture> screen;
  qel::SharedRef<qel::QglTexture> image;
  qel::SharedRef<qel::QglTexture> scratch;
  qel::SurfaceRenderTarget* target = nullptr;
  qel::Blur* blur = nullptr;
  qel::TextureOps* ops = nullptr;
};

// Built on the first call and never deleted, so no GPU teardown runs at exit. A failed start is
// not retried; later benchmarks see the same ok == false.
Layer& Get() {
  static Layer* layer = new Layer();
  return *layer;
}

void BM_BlurChainTexops(benchmark::State& state) {
  Layer& l = Get();
  if (!l.ok) return state.SkipWithError("no GPU context");
  // Runs once before the timed loop, so creating the textures does not count in the first
  // iteration.
  l.blur->BuildLevels(l.screen, kScreenWidth, kScreenHeight);  // makes the textures
  for (auto _ : state) {
    l.blur->BuildLevels(l.screen, kScreenWidth, kScreenHeight);
    (void)l.target->BeginDraw();
    l.blur->Draw(0.3f);
    l.context->FlushScene();
    (void)tovRvxFinish(l.context->GetGpuContext());
  }
}

void BM_BoxBlurTexops(benchmark::State& state) {
  Layer& l = Get();
  if (!l.ok) return state.SkipWithError("no GPU context");
  const auto radius = static_cast<float>(state.range(0));
  for (auto _ : state) {
    l.ops->boxBlur(l.image, l.scratch, radius, 1.0f);
    l.context->FlushScene();
    (void)tovRvxFinish(l.context->GetGpuContext());
  }
}

// ---- The same passes in plain GLES ---------------------------------------------------------

const char* const kVertex =
    "#version 310 es\nprecision highp float;\n"
    "layout(location = 0) in vec4 data; uniform vec4 MVP[4]; uniform vec4 UV;\n"
    "layout(location = 0) out vec2 v_uv;\n"
    "void main() { gl_Position = mat4(MVP[0], MVP[1], MVP[2], MVP[3]) * vec4(data.xy, 0.0, 1.0);\n"
    "  v_uv = UV.xy + UV.zw * data.zw; }\n";
// GLSL wants #version ahead of the other code, so this text goes in front of each fragment body
// and the bodies carry none. The location 0 input pairs with the vertex program's output, as the
// two are linked separately.
const char* const kHeader =
    "#version 310 es\nprecision highp float;\nlayout(location = 0) in vec2 v_uv;\n"
    "layout(binding = 0) uniform highp sampler2D Source;\nlayout(location = 0) out vec4 colour;\n";
const char* const kCopy = "void main() { colour = texture(Source, v_uv); }\n";
// A fractional radius fades in the outermost pair of taps. Spread 2.5 gives n = 2 and e = 0.5:
// five full taps, two half-weight taps at distance 3, and a divisor of 5 + 1 = 6. A whole radius
// still fetches the outer pair, with weight zero.
const char* const kBox =
    "uniform vec2 Step; uniform float Spread;\n"
    "void main() { float r = clamp(Spread, 0.0, 32.0); int n = int(floor(r)); float e = r - "
    "float(n);\n"
    "  vec4 s = vec4(0.0); for (int i = -n; i <= n; ++i) s += texture(Source, v_uv + float(i) * "
    "Step);\n"
    "  float o = float(n + 1); s += e * (texture(Source, v_uv - o * Step) + texture(Source, v_uv + "
    "o * Step));\n"
    "  colour = s / (float(2 * n + 1) + 2.0 * e); }\n";
// Four fetches stand for the bicubic kernel: the table's x and y give the sampling offsets, z and
// w the weights. W maps f from 0 to 1 onto the centres of the first and last table texels, 0.5 /
// 128 to 127.5 / 128 for 128 entries, so the lookup stays off the table's borders.
const char* const kBicubic =
    "layout(binding = 1) uniform highp sampler2D Table; uniform vec4 Size;\n"
    "vec4 W(float f) { float w = float(textureSize(Table, 0).x);\n"
    "  return texture(Table, vec2((f * (w - 1.0) + 0.5) / w, 0.5)); }\n"
    "void main() { vec2 p = v_uv * Size.xy; vec2 f = fract(p - 0.5); vec4 x = W(f.x); vec4 y = "
    "W(f.y);\n"
    "  float u0 = (p.x - x.x) * Size.z, u1 = (p.x + x.y) * Size.z;\n"
    "  float v0 = (p.y - y.x) * Size.w, v1 = (p.y + y.y) * Size.w;\n"
    "  colour = y.z * (x.z * texture(Source, vec2(u0, v0)) + x.w * texture(Source, vec2(u1, v0)))\n"
    "         + y.w * (x.z * texture(Source, vec2(u0, v1)) + x.w * texture(Source, vec2(u1, v1))); "
    "}\n";
// Bias is added to the mip level the GPU picks, and Alpha replaces the texture's own alpha to set
// the strength of the blend.
const char* const kLayer =
    "uniform float Alpha; uniform float Bias;\n"
    "void main() { colour = vec4(texture(Source, v_uv, Bias).rgb, Alpha); }\n";

// Needs a current context when constructed. One vertex program stays in the pipeline throughout,
// and Pass swaps only the fragment stage.
struct Gles {
  GLuint Fragment(const char* body) {
    const std::string text = std::string(kHeader) + body;
    const char* source = text.c_str();
    return glCreateShaderProgramv(GL_FRAGMENT_SHADER, 1, &source);
  }
  static GLuint Texture(int w, int h, int levels, const std::vector<uint32_t>* texels = nullptr) {
    return qrt_bench::GlesTexture(w, h, levels, texels);
  }
  Gles() {
    const char* vertex = kVertex;
    vs = glCreateShaderProgramv(GL_VERTEX_SHADER, 1, &vertex);
    copy = Fragment(kCopy);
    box = Fragment(kBox);
    bicubic = Fragment(kBicubic);
    layer = Fragment(kLayer);
    glGenProgramPipelines(1, &pipeline);
    glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, vs);
    glGenFramebuffers(1, &fbo);
    const std::vector<uint32_t> screen_texels = Picture(kScreenWidth, kScreenHeight, kScreenWidth);
    screen = Texture(kScreenWidth, kScreenHeight, 1, &screen_texels);
    // Mips of 512 x 256, 256 x 128, 128 x 64 and 64 x 32; the three entries of levels match mips 1
    // to 3 in size.
    blurred = Texture(512, 256, 4);
    for (int i = 0; i < 3; ++i) levels[i] = Texture(256 >> i, 128 >> i, 1);
    for (int i = 0; i < 3; ++i) scratch[i] = Texture(256 >> i, 128 >> i, 1);
    const std::vector<uint32_t> box_texels = Picture(256, 128, 256);
    image = Texture(256, 128, 1, &box_texels);
    image_scratch = Texture(256, 128, 1);
    target = Texture(kScreenWidth, kScreenHeight, 1);
    // The weight table, as the texture operations build it.
    qel::SharedRef<qel::QglBufferAllocator> allocator;
    qel::QglContext::Get()->GetDefaultAllocator(&allocator);
    auto built = qel::SharedForTest<qel::QglTextureRef>(allocator);
    if (!qel::BuildBicubicWeightTable(built, 128, qel::WeightTableChannels::kByte)) std::abort();
    std::vector<uint32_t> weights(128);
    // The 128 entries take four bytes each, one per channel, so they can be uploaded again as a
    // 128 x 1 texture.
    std::memcpy(weights.data(), built->GetStore()->Data(), 128 * 4);
    table = Texture(128, 1, 1, &weights);
  }
  // One quad of `program` from `source` into level `level` of `dst` (or the
  // target) over the rectangle, reading the source rectangle.
  void Pass(GLuint program, GLuint source, GLuint dst, int level, int w, int h, const float rect[4],
            const float uv[4]) {
    // source must not be the level attached here, since sampling the texels being drawn is
    // undefined in GL. That is why the blur goes through a spare texture.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, dst, level);
    glViewport(0, 0, w, h);
    // Column by column, this maps the unit quad onto rect, given as corners in 0 to 1. A rect from
    // x = 0.25 to 0.75 has scale 1 and offset -0.5, so it covers -0.5 to 0.5 in clip space.
    const float mvp[16] = {2 * (rect[2] - rect[0]),
                           0,
                           0,
                           0,
                           0,
                           2 * (rect[3] - rect[1]),
                           0,
                           0,
                           0,
                           0,
                           -2,
                           0,
                           2 * rect[0] - 1,
                           2 * rect[1] - 1,
                           -1,
                           1};
    glProgramUniform4fv(vs, glGetUniformLocation(vs, "MVP"), 4, mvp);
    // Unlike rect, uv is an offset followed by a scale, not two corners.
    glProgramUniform4fv(vs, glGetUniformLocation(vs, "UV"), 1, uv);
    glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  // Blurs along x into spare, then along y back into texture, so the result replaces the input and
  // spare must have the same size. Step is one texel, 1 / 256 for a width of 256. Repeated calls
  // blur an already blurred image, but the number of fetches stays the same.
  void BoxBlur(GLuint texture, GLuint spare, int w, int h, float radius) {
    glProgramUniform1f(box, glGetUniformLocation(box, "Spread"), radius);
    glProgramUniform2f(box, glGetUniformLocation(box, "Step"), 1.0f / w, 0.0f);
    Pass(box, texture, spare, 0, w, h, kWhole, kWhole);
    glProgramUniform2f(box, glGetUniformLocation(box, "Step"), 0.0f, 1.0f / h);
    Pass(box, spare, texture, 0, w, h, kWhole, kWhole);
  }
  void Begin() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    // A program set by glUseProgram takes precedence over a bound pipeline, so it has to be
    // cleared.
    glUseProgram(0);
    glBindProgramPipeline(pipeline);
    glBindVertexArray(0);
    glEnableVertexAttribArray(0);
    // The vertices are read from client memory at draw time, which GLES allows only with the
    // default vertex array; kQuad is static and outlives the draws.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, kQuad);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
  }
  // Works both as a rectangle (corners 0,0 and 1,1) and as a uv (offset 0, scale 1).
  static constexpr float kWhole[4] = {0, 0, 1, 1};
  // Each vertex is a position followed by a texture coordinate, in triangle strip order.
  static constexpr float kQuad[16] = {0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 1, 0};
  GLuint vs = 0, copy = 0, box = 0, bicubic = 0, layer = 0, pipeline = 0, fbo = 0;
  GLuint screen = 0, blurred = 0, levels[3] = {}, scratch[3] = {}, table = 0, target = 0;
  GLuint image = 0, image_scratch = 0;
};

Gles& GetGles() {
  static Gles* gles = new Gles();
  return *gles;
}

void BM_BlurChainPlainGles(benchmark::State& state) {
  if (!Get().ok) return state.SkipWithError("no GPU context");
  Gles& g = GetGles();
  // The screen's aspect over the 2:1 aspect of the blurred texture, about 0.882. The picture fills
  // some 452 of the 512 columns and the edge strip the rest.
  const float d = (960.0f / 544.0f) / 2.0f;
  const float picture[4] = {0, 0, d, 1};
  const float edge[4] = {d, 0, 1, 1};
  // Offset 1 with scale 0 pins u to the right edge, while v still runs from 0 to 1.
  const float last_column[4] = {1, 0, 0, 1};
  for (auto _ : state) {
    g.Begin();
    g.Pass(g.copy, g.screen, g.blurred, 0, 512, 256, picture, Gles::kWhole);
    g.Pass(g.copy, g.screen, g.blurred, 0, 512, 256, edge, last_column);
    for (int i = 0; i < 3; ++i) {
      g.Pass(g.copy, i == 0 ? g.blurred : g.levels[i - 1], g.levels[i], 0, 256 >> i, 128 >> i,
             Gles::kWhole, Gles::kWhole);
    }
    // Goes from the smallest level up to the largest, each with the scratch texture of its own
    // size.
    for (int p = 0; p < 3; ++p) {
      const int i = 2 - p;
      g.BoxBlur(g.levels[i], g.scratch[i], 256 >> i, 128 >> i, 2.0f);
    }
    g.Pass(g.copy, g.levels[0], g.blurred, 0, 512, 256, Gles::kWhole, Gles::kWhole);
    // The table stays on unit 1 for the three passes below, because Pass switches back to unit 0
    // before binding its source.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, g.table);
    for (int j = 1; j < 4; ++j) {
      // Mip j reads the level of its own size: j = 2 gives k = 1, a 128 x 64 source for a 128 x 64
      // mip.
      const int k = std::min(j - 1, 2);
      const float w = static_cast<float>(256 >> k);
      const float h = static_cast<float>(128 >> k);
      glProgramUniform4f(g.bicubic, glGetUniformLocation(g.bicubic, "Size"), w, h, 1 / w, 1 / h);
      g.Pass(g.bicubic, g.levels[k], g.blurred, j, 512 >> j, 256 >> j, Gles::kWhole, Gles::kWhole);
    }
    glEnable(GL_BLEND);
    // Colour becomes 0.4 of the layer plus 0.6 of the target, while the target's alpha is simply
    // overwritten.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
    glProgramUniform1f(g.layer, glGetUniformLocation(g.layer, "Alpha"), 0.4f);
    glProgramUniform1f(g.layer, glGetUniformLocation(g.layer, "Bias"), 1.2f);
    // Samples u only up to d, which leaves the edge strip out of the drawn picture.
    const float window[4] = {0, 0, d, 1};
    g.Pass(g.layer, g.blurred, g.target, 0, kScreenWidth, kScreenHeight, Gles::kWhole, window);
    glDisable(GL_BLEND);
    glFinish();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  platform::ForgetGlStateForTesting();
}

void BM_BoxBlurPlainGles(benchmark::State& state) {
  if (!Get().ok) return state.SkipWithError("no GPU context");
  Gles& g = GetGles();
  const auto radius = static_cast<float>(state.range(0));
  for (auto _ : state) {
    g.Begin();
    g.BoxBlur(g.image, g.image_scratch, 256, 128, radius);
    glFinish();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  platform::ForgetGlStateForTesting();
}

}  // namespace

BENCHMARK(BM_BlurChainPlainGles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlurChainTexops)->Unit(benchmark::kMillisecond);
// Both radii are whole numbers, so a pass weighs 7 or 17 taps.
BENCHMARK(BM_BoxBlurPlainGles)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxBlurTexops)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
