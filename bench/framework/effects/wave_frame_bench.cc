// One 960 x 544 wave frame on llvmpipe: the renderer's update and draw (the
// simulation step and height upload, the position, normal and lit passes of
// one 64 x 64 instance, the clear, the surface grid with vertex fetch and
// the 32 x 64 sky dome), beside the same passes written in plain GLES 3.2
// with programs of the same work, drawn through the renderer's own camera,
// instance and sky so that both cover the same pixels. Both frames end with
// a finish and a read-back; the ratio is the price of the renderer, the Qgl
// layer and the stand-in together. "covered" is the share of opaque pixels
// (the plain frame also blends alpha, so its fogged sea counts as opaque).
#include <GLES3/gl32.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/scene/effect_world_access.h"
#include "framework/effects/wave/wave_renderer.h"
#include "framework/effects/world/effect_world.h"
#include "framework/effects/world/register_effect_world.h"
#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/surface/surface_layout.h"
#include "framework/graphics/surface/surface_render_target.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/time/frame_counter.h"
#include "platform/gpu/gpu_testing.h"
#include "platform/gpu/tov_rvx.h"
#include "tests/framework/graphics/gles_frame_harness.h"

namespace qel {
namespace {

using test::GlesFrameHarness;
constexpr int kWidth = GlesFrameHarness::kWidth;
constexpr int kHeight = GlesFrameHarness::kHeight;

// The renderer started as the effect world starts it, drawing into a
// 960 x 544 render-target surface.
struct WaveFrame {
  // Stays false when there is no GPU context, no effect world or no target memory. In those cases
  // target is still null and renderer may be empty, so both benchmarks test this flag before they
  // touch either.
  bool ok = false;
  SharedRef<WaveRenderer> renderer;
  SurfaceRenderTarget* target = nullptr;

  WaveFrame() {
    if (!GlesFrameHarness::Get().ok()) return;
    QglContext* context = QglContext::Get();
    RegisterEffectWorld();
    CreateEffectWorld();
    EffectWorld* world = GetEffectWorld();
    if (world == nullptr) return;
    renderer = SharedForTest<WaveRenderer>();
    renderer->Attach(world->FrameCamera(), world->EnvLayer(), world->SceneLists(),
                     world->GetTextureOps(), world->TransformNode());
    renderer->CreateRenderStates(String("host0:fx"), 1);
    // The size is asked for with the same width, height and two arguments after them that Create
    // receives below. A change to one call must be made to the other, or the memory no longer fits
    // the surface.
    const int32_t bytes = GetRenderTargetBufferSize(kWidth, kHeight, 4, 1);
    void* memory = GraphMem::Alloc(0, static_cast<uint32_t>(bytes), "TovQelBenchWave", nullptr);
    if (memory == nullptr) return;
    target = SurfaceRenderTarget::Create(kWidth, kHeight, 4, 1, 1, 0, 0, memory, 1);
    target->AddRef();
    (void)context;
    ok = true;
  }
  // Counts the alpha bytes above 128 in the last frame drawn. Alpha is byte 3 of each 4-byte
  // pixel, and the walk takes rows as packed without padding, 960 * 4 = 3840 bytes each.
  double Covered() const {
    const auto* p = static_cast<const uint8_t*>(target->Lock(0));
    size_t n = 0;
    for (size_t i = 3; i < size_t{kWidth} * kHeight * 4; i += 4) n += p[i] > 128 ? 1 : 0;
    target->Unlock();
    return static_cast<double>(n) / (double{kWidth} * kHeight);
  }
  void Frame() {
    QglContext* context = QglContext::Get();
    // The counter moves on before the update, so Update and Draw of one frame run under the same
    // frame number.
    FrameCounter::Increment();
    renderer->Update();
    (void)target->BeginDraw();
    const int32_t rect[4] = {0, 0, kWidth, kHeight};
    context->SetViewport(rect);
    renderer->Draw();
    // The recorded scene is flushed first so that the finish has its work to wait for; the lock
    // comes after both, when the target holds the finished picture.
    context->FlushScene();
    (void)tovRvxFinish(context->GetGpuContext());
    // The loop takes the lock but reads no byte through it; counting pixels is left to Covered,
    // outside the timed part.
    volatile void* pixels = target->Lock(0);
    (void)pixels;
    target->Unlock();
  }
};

// Built on first use and kept through a pointer that is not deleted, so no destructor touches the
// GPU during static teardown. Both benchmarks share this one renderer.
WaveFrame& TheFrame() {
  static WaveFrame* frame = new WaveFrame();
  return *frame;
}

// What the plain frame draws with: the renderer's own camera, instance and
// sky, so that both frames cover the same pixels.
struct PlainInputs {
  Matrix4 surface;  // projection x view x camera scale x model
  Matrix4 dome;     // projection x view x eye x dome scale
  Vector4 coefficients, scale;
};

// Takes a snapshot: later changes to the camera, the instance or the sky do not reach the result.
// The effect world must exist and the renderer must have at least one instance, since both
// pointers are used unchecked.
PlainInputs InputsOf(WaveRenderer& renderer) {
  EffectWorld* world = GetEffectWorld();
  const EffectCamera& camera = *world->FrameCamera();
  const Matrix4 vp = Matrix4::Multiply(camera.Projection(), camera.View());
  WaveInstance* first = renderer.FirstInstance();
  const float s = camera.Scale();
  PlainInputs in;
  // The rightmost matrix acts first, so the camera scale is applied after the model matrix and
  // scales the model's translation too. The fourth scale component is 1 to leave w alone.
  in.surface = Matrix4::Multiply(Matrix4::Multiply(vp, Matrix4::FromScale(Vector4(s, s, s, 1))),
                                 first->ModelMatrix());
  Matrix4 eye = Matrix4::Identity();
  // Takes over just the translation column and keeps identity rotation, so the dome is centred on
  // that point but does not turn with the camera.
  eye.SetColumn(3, camera.Matrices()[0].Column(3));
  const float r = renderer.SkyLive().radius.Value() * s;
  // The x axis is stretched on top of the common radius: a radius of 10, a camera scale of 2 and
  // an xscale of 1.5 give 30 on x and 20 on y and z.
  in.dome = Matrix4::Multiply(
      Matrix4::Multiply(vp, eye),
      Matrix4::FromScale(Vector4(r * renderer.SkyLive().xscale.Value(), r, r, 1)));
  // The four coefficients of a cubic, highest power in x, which the position shader evaluates in
  // Horner form along the v direction.
  in.coefficients = first->CrossSectionCoefficientsNow();
  const WaveInstanceValues& v = first->Values();
  in.scale = v.scale.Value() * v.global_scale.Value();
  return in;
}

// The same frame in plain GLES: programs of the same work as the wave's,
// separable, with their uniforms set every frame.
class PlainWave {
 public:
  // Make issues GL calls at once, so a context must be current when the object is constructed.
  explicit PlainWave(const PlainInputs& in) : in_(in) { Make(); }
  // The share of the frame's pixels the sea and the dome's sky covered.
  double Covered() const {
    // Works on the copy that the last Frame read back; before the first Frame the buffer is all
    // zeros and the share is 0.
    size_t n = 0;
    for (size_t i = 3; i < pixels_.size(); i += 4) n += pixels_[i] > 128 ? 1 : 0;
    return static_cast<double>(n) / static_cast<double>(pixels_.size() / 4);
  }
  void Frame(int frame) {
    // The heights of this frame.
    for (size_t i = 0; i < heights_.size(); ++i) {
      // Heights are written directly as half-float bits. 0x3800 is 0.5, and each step above it
      // adds 1/2048, so the values run from 0.5 to about 0.531. For i = 10 and frame 0, 70 & 63 =
      // 6 gives 0x3806, about 0.5029. The frame number shifts the pattern, so the upload differs
      // from one frame to the next.
      heights_[i] = static_cast<uint16_t>(0x3800 + ((i * 7 + static_cast<size_t>(frame)) & 63));
    }
    // It does not matter which texture unit is active here: the upload goes through the binding,
    // and each later draw selects and binds its own units.
    glBindTexture(GL_TEXTURE_2D, height_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 32, 32, GL_RED, GL_HALF_FLOAT, heights_.data());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    // A program set with glUseProgram takes precedence over a bound pipeline, so it must be 0 or
    // the pipelines below would have no effect.
    glUseProgram(0);
    // Position, normal and lit passes over 64 x 64 texels.
    Pass(position_, pos_fp_, height_, 0);
    // The passes form a chain: normals are derived from the positions just written, and lighting
    // reads both, so the order cannot change. A second source of 0 means that the shader samples
    // unit 0 alone.
    Pass(normal_, normal_fp_, position_, 0);
    Pass(lit_, lit_fp_, position_, normal_);
    // The frame: clear, surface, dome.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    glViewport(0, 0, kWidth, kHeight);
    // The colour equals the fog colour of the lit shader, so distant sea fades into the
    // background. Alpha is 0 so that pixels nothing draws on do not count as covered.
    glClearColor(0.0f, 0.47f, 0.95f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glBindProgramPipeline(surface_pipeline_);
    // The uniform goes straight to the program object, so no program has to be current. The matrix
    // is passed untransposed, column by column, to match VP * vec4 in the shader.
    glProgramUniformMatrix4fv(surface_vs_, glGetUniformLocation(surface_vs_, "VP"), 1, GL_FALSE,
                              in_.surface.m);
    // The unit numbers must match the layout(binding=...) values in the shaders: 6 for positions
    // in the vertex stage, 1 for the lit colours in the fragment stage.
    glActiveTexture(GL_TEXTURE6);
    glBindTexture(GL_TEXTURE_2D, position_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, lit_);
    glBindVertexArray(grid_vao_);
    glDrawElements(GL_TRIANGLE_STRIP, grid_count_, GL_UNSIGNED_SHORT, nullptr);
    glDisable(GL_DEPTH_TEST);
    // The dome is blended over the finished sea without a depth test. Below the horizon its alpha
    // is 0.027: an opaque sea pixel ends at 0.027 * 0.027 + 0.973, about 0.974 or 248 of 255, and
    // still counts as covered, while a cleared pixel rounds to 0. Above the horizon alpha is 1 and
    // replaces what was there.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindProgramPipeline(dome_pipeline_);
    glProgramUniformMatrix4fv(dome_vs_, glGetUniformLocation(dome_vs_, "VP"), 1, GL_FALSE,
                              in_.dome.m);
    glActiveTexture(GL_TEXTURE15);
    glBindTexture(GL_TEXTURE_2D, normal_);
    glBindVertexArray(dome_vao_);
    glDrawElements(GL_TRIANGLE_STRIP, dome_count_, GL_UNSIGNED_SHORT, nullptr);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    glBindProgramPipeline(0);
    glFinish();
    // Reads from fbo_, so it must run before the framebuffer is unbound. pixels_ was sized in Make
    // for exactly this rectangle at 4 bytes a pixel.
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Stands after the last raw state change of the frame; a GL call added below it would not be
    // accounted for.
    platform::ForgetGlStateForTesting();
  }

 private:
  // A separable program; a GL log on stderr when it does not link.
  static GLuint Program(GLenum stage, const char* text) {
    const GLuint program = glCreateShaderProgramv(stage, 1, &text);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == 0) {
      char log[512] = {};
      // A failed compile also shows up here, as a program that did not link. The id is returned
      // regardless, so the benchmark keeps running and the message on stderr, cut to 511
      // characters, is the sign of it.
      glGetProgramInfoLog(program, sizeof(log), nullptr, log);
      std::fprintf(stderr, "plain wave program: %s\n", log);
    }
    return program;
  }
  // The wrap mode stays at GL's default, repeat, and the position pass relies on that: its rotated
  // lookup leaves the 0 to 1 range. With an angle of 0.2 the corner (0, 0) maps to about (0.11,
  // -0.09), which reads row position 0.91.
  static GLuint Texture(GLenum format, int w, int h) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexStorage2D(GL_TEXTURE_2D, 1, format, w, h);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return t;
  }
  // One full-target quad into a 64 x 64 texture.
  void Pass(GLuint destination, GLuint fragment, GLuint source0, GLuint source1) {
    // The destination must not be one of the two sources, because a texture cannot be sampled
    // while it is being rendered to.
    glBindFramebuffer(GL_FRAMEBUFFER, pass_fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, destination, 0);
    glViewport(0, 0, 64, 64);
    // The three passes share one pipeline. Its vertex stage was set in Make, and only the fragment
    // stage is exchanged here.
    glUseProgramStages(pass_pipeline_, GL_FRAGMENT_SHADER_BIT, fragment);
    glBindProgramPipeline(pass_pipeline_);
    // Each shader takes its own parts of k: the position pass the rotation angle 0.2 and the
    // height factor 0.3, the normal pass the alpha 0.5, the lit pass the light position (0.2, 0.3,
    // -0.4).
    glProgramUniform4f(fragment, glGetUniformLocation(fragment, "k"), 0.2f, 0.3f, -0.4f, 0.5f);
    // A program that has no uniform of this name yields location -1, which GL ignores without an
    // error. Four floats are read from the address of x, so the vector's components must lie next
    // to each other.
    glProgramUniform4fv(fragment, glGetUniformLocation(fragment, "c"), 1, &in_.coefficients.x);
    glProgramUniform4fv(fragment, glGetUniformLocation(fragment, "s"), 1, &in_.scale.x);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, source1);
    glBindVertexArray(quad_vao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  // Builds one triangle strip over a grid of points spanning 0 to 1 on both axes and returns its
  // vertex array. Both dimensions must be at least 2 because of the divisions, and columns * rows
  // must fit 16-bit indices; 64 x 64 needs 4096. The index count for that grid is 63 * 128 + 62 *
  // 4 = 8312.
  static GLuint Grid(int columns, int rows, GLsizei* count) {
    std::vector<float> vertices;
    for (int j = 0; j < rows; ++j) {
      for (int i = 0; i < columns; ++i) {
        vertices.push_back(static_cast<float>(i) / static_cast<float>(columns - 1));
        vertices.push_back(static_cast<float>(j) / static_cast<float>(rows - 1));
      }
    }
    std::vector<uint16_t> indices;
    for (int r = 0; r + 1 < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        // The upper row's vertex comes first, which makes the triangles counter-clockwise with u
        // to the right and v up. Back-face culling depends on this order.
        indices.push_back(static_cast<uint16_t>((r + 1) * columns + c));
        indices.push_back(static_cast<uint16_t>(r * columns + c));
      }
      if (r + 2 < rows) {
        // Joins two rows with triangles of no area. With 64 columns, row 0 ends at 63; then follow
        // 63, 128, 128, 128, and row 1 begins with 128. Four extra indices are an even number, so
        // the winding of the next row is not flipped.
        indices.push_back(static_cast<uint16_t>(r * columns + columns - 1));
        for (int k = 0; k < 3; ++k) indices.push_back(static_cast<uint16_t>((r + 2) * columns));
      }
    }
    GLuint vao = 0, buffers[2] = {};
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * 4), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    // The index buffer binding is part of the vertex array's state, so it has to be made while vao
    // is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    *count = static_cast<GLsizei>(indices.size());
    return vao;
  }
  void Make() {
    height_ = Texture(GL_R16F, 32, 32);
    // Positions need a float format because they are signed and can exceed 1; normals are packed
    // into 0 to 1 by their shader and fit 8 bits.
    position_ = Texture(GL_RGBA16F, 64, 64);
    normal_ = Texture(GL_RGBA8, 64, 64);
    lit_ = Texture(GL_RGBA8, 64, 64);
    target_ = Texture(GL_RGBA8, kWidth, kHeight);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, kWidth, kHeight);
    glGenFramebuffers(1, &fbo_);
    glGenFramebuffers(1, &pass_fbo_);
    heights_.resize(32 * 32);
    pixels_.resize(static_cast<size_t>(kWidth) * kHeight * 4);

    const char* quad_vs =
        "#version 310 es\nlayout(location=0) in vec2 p; layout(location=0) out vec2 uv;"
        "void main(){ uv = p; gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0); }";
    // The result is stored as m.zyx, so the height is in red. The normal pass reads .r for it, and
    // the lit pass and the surface vertex shader undo the swap with .bgr; all four must change
    // together. Points with negative y are widened in x, by up to 1.19 when y is -1.
    const char* pos_fs =
        "#version 310 es\nprecision highp float; layout(location=0) in vec2 uv;"
        "layout(binding=0) uniform highp sampler2D h; uniform vec4 k; uniform vec4 c;"
        "uniform vec4 s; layout(location=0) out vec4 o; void main(){"
        " mat2 r = mat2(cos(k.x), sin(k.x), -sin(k.x), cos(k.x));"
        " float lift = (texture(h, r * (uv - 0.5) + 0.5).r - 0.5) * k.y;"
        " float t = uv.y; float rise = ((c.x * t + c.y) * t + c.z) * t + c.w;"
        " vec3 m = vec3((uv.x * 2.0 - 1.0) * s.x, (t * 2.0 - 1.0) * s.y, 2.0 * rise * s.z + lift);"
        " m.x *= 1.0 + 0.19 * max(-m.y, 0.0); o = vec4(m.zyx, 1.0); }";
    // Takes the height difference between the neighbours one texel away on each axis, hence the
    // 1/64, which must follow the texture size. Level ground gives the normal (0, 0, 1), stored as
    // (0.5, 0.5, 1).
    const char* normal_fs =
        "#version 310 es\nprecision highp float; layout(location=0) in vec2 uv;"
        "layout(binding=0) uniform highp sampler2D s; uniform vec4 k;"
        "layout(location=0) out vec4 o; void main(){ vec2 d = vec2(1.0 / 64.0);"
        " float dx = texture(s, uv - vec2(d.x, 0)).r - texture(s, uv + vec2(d.x, 0)).r;"
        " float dy = texture(s, uv - vec2(0, d.y)).r - texture(s, uv + vec2(0, d.y)).r;"
        " o = vec4(normalize(vec3(dx, dy, 2.0)) * 0.5 + 0.5, k.w); }";
    // Fog starts where the distance from the origin times 1.7 passes 3, at about 1.76. At distance
    // 2 the exponent base is 0.4, so red is fogged by 1 - exp(-0.68), about 0.49, and blue by 1 -
    // exp(-2), about 0.86. The alpha expression comes out as 1, so the sea is opaque.
    const char* lit_fs =
        "#version 310 es\nprecision highp float; layout(location=0) in vec2 uv;"
        "layout(binding=0) uniform highp sampler2D p; layout(binding=1) uniform highp sampler2D n;"
        "uniform vec4 k; layout(location=0) out vec4 o; void main(){"
        " vec3 q = texture(p, uv).bgr; vec3 nn = normalize(texture(n, uv).xyz * 2.0 - 1.0);"
        " vec3 e = normalize(vec3(0, 0, 3) - q); vec3 l = normalize(vec3(k.xyz) - q);"
        " float d = max(dot(nn, l), 0.0); float sp = pow(max(dot(nn, normalize(l + e)), 0.0),"
        " 4.3); float f = 0.2 * pow(1.0 - clamp(dot(nn, e), 0.0, 1.0), 0.5);"
        " vec3 c = vec3(0.5) * (vec3(0.05, 0.6, 0.8) + vec3(0.6, 0.1, 0.7) * d) + sp;"
        " float edge = clamp(abs(uv.y - 0.5) * 2.0 - 0.45, 0.0, 1.0);"
        " c *= mix(vec3(0.5, 0.4, 0.4), vec3(0.8), pow(edge, 3.0));"
        " vec3 fog = 1.0 - exp(-max(length(q) * 1.7 - 3.0, 0.0) * vec3(1.7, 2.0, 5.0));"
        " o = vec4(mix(c, vec3(0, 0.47, 0.95), fog), clamp(1.0 - f + f, 0.0, 1.0)); }";
    // Maps grid vertices onto texel centres: vertex i of 64 has g = i / 63 and lands at (i + 0.5)
    // / 64, so each vertex fetches exactly one position. The grid and the position texture must
    // keep the same 64 x 64 size.
    const char* surface_vs =
        "#version 310 es\nlayout(location=0) in vec2 g; uniform mat4 VP;"
        "layout(binding=6) uniform highp sampler2D pos; layout(location=0) out vec2 uv;"
        "void main(){ uv = g * (1.0 - 1.0 / 64.0) + 0.5 / 64.0;"
        " vec3 q = textureLod(pos, uv, 0.0).bgr; gl_Position = VP * vec4(q, 1.0); }";
    const char* surface_fs =
        "#version 310 es\nprecision highp float; layout(location=0) in vec2 uv;"
        "layout(binding=1) uniform highp sampler2D lit; layout(location=0) out vec4 o;"
        "void main(){ o = texture(lit, uv); }";
    // The angle runs backwards so that the strip's triangles face a viewer inside the dome and
    // survive culling. Elevation goes from -0.2 to a quarter turn; at or below the horizon the
    // wave normals nudge the direction slightly, and the sky gradient reaches its upper colour at
    // 0.21 radians.
    const char* dome_vs =
        "#version 310 es\nlayout(location=0) in vec2 g; uniform mat4 VP;"
        "layout(binding=15) uniform highp sampler2D nor; layout(location=0) out vec4 c;"
        "void main(){ float a = -g.x * 6.2831853; float up = mix(-0.2, 1.5707964, g.y);"
        " vec3 d = vec3(cos(up) * sin(a), sin(up), cos(up) * cos(a));"
        " vec3 b = textureLod(nor, d.xz * 0.5 + 0.5, 0.0).xyz * 2.0 - 1.0;"
        " d = normalize(d + b * 0.001 * step(up, 0.0)); gl_Position = VP * vec4(d, 1.0);"
        " float r = clamp((up - 0.0) / 0.21, 0.0, 1.0);"
        " vec3 s = mix(vec3(0, 0.28, 0.66), vec3(0, 0.01, 0.27), r) +"
        " vec3(0.05, 0.04, 0.84) * pow(max(dot(d, normalize(vec3(0.3, -0.8, 0.5))), 0.0), 21.5)"
        " * 0.036; c = up < 0.0 ? vec4(0, 0.47, 0.95, 0.027) : vec4(s, 1.0); }";
    const char* dome_fs =
        "#version 310 es\nprecision highp float; layout(location=0) in vec4 c;"
        "layout(location=0) out vec4 o; void main(){ o = c; }";
    quad_vs_ = Program(GL_VERTEX_SHADER, quad_vs);
    pos_fp_ = Program(GL_FRAGMENT_SHADER, pos_fs);
    normal_fp_ = Program(GL_FRAGMENT_SHADER, normal_fs);
    lit_fp_ = Program(GL_FRAGMENT_SHADER, lit_fs);
    surface_vs_ = Program(GL_VERTEX_SHADER, surface_vs);
    dome_vs_ = Program(GL_VERTEX_SHADER, dome_vs);
    // These two ids are kept in locals because their shaders have no uniforms to set per frame;
    // the pipelines below are their sole users.
    const GLuint surface_fs_program = Program(GL_FRAGMENT_SHADER, surface_fs);
    const GLuint dome_fs_program = Program(GL_FRAGMENT_SHADER, dome_fs);
    glGenProgramPipelines(1, &pass_pipeline_);
    // This pipeline gets no fragment stage here; Pass attaches one before each draw.
    glUseProgramStages(pass_pipeline_, GL_VERTEX_SHADER_BIT, quad_vs_);
    glGenProgramPipelines(1, &surface_pipeline_);
    glUseProgramStages(surface_pipeline_, GL_VERTEX_SHADER_BIT, surface_vs_);
    glUseProgramStages(surface_pipeline_, GL_FRAGMENT_SHADER_BIT, surface_fs_program);
    glGenProgramPipelines(1, &dome_pipeline_);
    glUseProgramStages(dome_pipeline_, GL_VERTEX_SHADER_BIT, dome_vs_);
    glUseProgramStages(dome_pipeline_, GL_FRAGMENT_SHADER_BIT, dome_fs_program);

    const float quad[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    glGenVertexArrays(1, &quad_vao_);
    glBindVertexArray(quad_vao_);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    glBindVertexArray(0);
    grid_vao_ = Grid(64, 64, &grid_count_);
    // 32 columns go once around, with the first and last meeting at the same angle, and 64 rows go
    // from below the horizon to the zenith.
    dome_vao_ = Grid(32, 64, &dome_count_);
  }

  PlainInputs in_;
  GLuint height_ = 0, position_ = 0, normal_ = 0, lit_ = 0, target_ = 0, depth_ = 0;
  GLuint fbo_ = 0, pass_fbo_ = 0;
  GLuint quad_vs_ = 0, pos_fp_ = 0, normal_fp_ = 0, lit_fp_ = 0, surface_vs_ = 0, dome_vs_ = 0;
  GLuint pass_pipeline_ = 0, surface_pipeline_ = 0, dome_pipeline_ = 0;
  GLuint quad_vao_ = 0, grid_vao_ = 0, dome_vao_ = 0;
  GLsizei grid_count_ = 0, dome_count_ = 0;
  std::vector<uint16_t> heights_;
  std::vector<uint8_t> pixels_;
};

void BM_WaveFrame_Renderer(benchmark::State& state) {
  WaveFrame& frame = TheFrame();
  if (!frame.ok) return state.SkipWithError("no GPU context");
  frame.Frame();  // the first frame compiles the programs' variants
  for (auto _ : state) frame.Frame();
  // Taken after the loop, so the walk over the pixels is not timed.
  state.counters["covered"] = frame.Covered();
}

void BM_WaveFrame_PlainGles(benchmark::State& state) {
  WaveFrame& frame = TheFrame();
  if (!frame.ok) return state.SkipWithError("no GPU context");
  // The library may call this function several times while it settles the iteration count; the
  // static keeps the programs, textures and captured inputs across those calls.
  static PlainWave* plain = new PlainWave(InputsOf(*frame.renderer));
  // One untimed frame keeps first-use work out of the measurement and fills the pixels that
  // Covered counts on the next line.
  plain->Frame(0);
  state.counters["covered"] = plain->Covered();
  int n = 0;
  for (auto _ : state) plain->Frame(n++);
}

BENCHMARK(BM_WaveFrame_PlainGles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveFrame_Renderer)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qel

BENCHMARK_MAIN();
