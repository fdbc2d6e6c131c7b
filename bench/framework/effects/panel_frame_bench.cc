// A 960 x 544 frame of opaque bubbles on llvmpipe: the screen capture into
// the environment map and the refraction copy, then N bubbles of 608
// vertices (32 x 19, about 115 x 195 pixels each) queued into the panel
// renderer's bubble pass and replayed, each lit, textured and reflecting
// the captured map. Beside it, the same passes in plain GLES 3.2: the two
// capture passes, then the same mesh, index strip and shading drawn N
// times with glProgramUniform. Each frame ends with a finish, so the times
// are the GPU's; 30 frames warm up before the 100 measured ones.
#include <GLES3/gl32.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/framework/effects/capture_bench_scene.h"
#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/panel/glass_panel_renderer.h"
#include "framework/effects/panel/panel_packs.h"
#include "framework/effects/params/objects/grid_indices.h"
#include "framework/effects/scene/effect_scene_lists.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "platform/gpu/gpu_testing.h"

namespace qel {
namespace {

using qrt_bench::CaptureScene;
using qrt_bench::kScreenHeight;
using qrt_bench::kScreenWidth;

// These frames run before the timed loop starts, so the first-use costs they absorb stay out of
// the result.
constexpr int kWarmUpFrames = 30;
// Passed to Iterations() below, so both sides average over the same fixed number of frames instead
// of a count the library picks.
constexpr int kFrames = 100;

// Bubble i: 115 units wide and 195 high (the profile spans 0.3 of the
// height scale up and down), on a grid of eight across and four down, the
// rows overlapping; at the camera's distance a unit is a pixel.
BubbleDrawRecord BubbleAt(int i) {
  // Bubble 9 is column 1, row 1, at x = -420 + 120 = -300 and y = -195 + 130 = -65. Columns run
  // from -420 to 420 and rows from -195 to 195. Index 32 would land on bubble 0 again, so 32 is
  // the most that get places of their own.
  BubbleDrawRecord r;
  r.position = Vector4(-420.0f + static_cast<float>(i % 8) * 120.0f,
                       -195.0f + static_cast<float>((i / 8) % 4) * 130.0f, 0, 1);
  r.rotation = Vector4(0, 0, 0, 1);
  // The mesh is scaled by half of each size, so 650 gives 325, and a profile from -0.3 to 0.3
  // comes out 195 high. With rows 130 apart, neighbouring rows overlap by 65.
  r.size = Vector4(115, 650, 115, 0);
  r.color = Vector4(1, 1, 1, 1);
  return r;
}

// The renderer over the scene's screen, with the scene's layer as its
// environment.
struct BubbleFrame {
  // An early return leaves ok false and the references empty, so callers must test ok before they
  // call Frame or touch the renderer.
  BubbleFrame() {
    CaptureScene& scene = CaptureScene::Get();
    if (!scene.ok) return;
    lists = SharedForTest<EffectSceneLists>();
    camera = SharedForTest<EffectCamera>(EffectCamera::kWide);
    // The cast makes this a float division, about 1.76; in integers 960 / 544 would be 1.
    camera->SetAspect(static_cast<float>(kScreenWidth) / kScreenHeight);
    renderer = SharedForTest<GlassPanelRenderer>();
    renderer->Attach(camera, camera, scene.layer, lists);
    renderer->Init(String("host0:fx"));
    // Frame uses the opaque pass without a null test, so its existence is what decides ok.
    ok = renderer->OpaqueState() != nullptr;
  }
  // Built on the first call, shared by both benchmarks and never deleted, so its set-up happens
  // once and no destructor runs at exit.
  static BubbleFrame& Get() {
    static auto* frame = new BubbleFrame();
    return *frame;
  }
  // The capture comes first because the bubbles reflect the map it fills. With no bubbles the pass
  // is still replayed, so that case measures the two capture passes plus an empty pass.
  void Frame(int bubbles) {
    CaptureScene& scene = CaptureScene::Get();
    scene.Capture();
    RenderState* pass = renderer->OpaqueState();
    for (int i = 0; i < bubbles; ++i) {
      BubbleDrawRecord r = BubbleAt(i);
      renderer->QueueBubbleKind(&r, 0, nullptr);
    }
    pass->state = EffectSceneLists::kActive;
    pass->Replay(1);
    scene.Finish();
  }

  bool ok = false;
  SharedRef<EffectSceneLists> lists;
  SharedRef<EffectCamera> camera;
  SharedRef<GlassPanelRenderer> renderer;
};

void BM_PanelFrame_Renderer(benchmark::State& state) {
  BubbleFrame& f = BubbleFrame::Get();
  if (!f.ok) return state.SkipWithError("no GPU context");
  const int bubbles = static_cast<int>(state.range(0));
  // The library's clock starts when the range loop below begins, so neither these frames nor the
  // scene set-up above is counted.
  for (int i = 0; i < kWarmUpFrames; ++i) f.Frame(bubbles);
  for (auto _ : state) f.Frame(bubbles);
}

// ---- The same frame in plain GLES --------------------------------------------------------

// The opaque bubble's shading (qel/cg/drawobj/panel/bubble_opaque.vp, .fp)
// with plain uniforms.
const char* const kBubbleVertex =
    "#version 310 es\nprecision highp float;\n"
    "layout(location = 0) in vec4 vin_pos;\nlayout(location = 3) in vec4 vin_tex;\n"
    "uniform mat4 MaterialPack; uniform vec3 LightPos; uniform vec4 DiffuseColor;\n"
    "uniform mat4 View; uniform vec4 EyePos; uniform mat4 MVP; uniform vec2 Height;\n"
    "uniform vec2 BackColorZRange; uniform mat4 TransformInverseTranspose;\n"
    "uniform mat4 Transform;\n"
    "layout(location = 0) out vec4 v_light; layout(location = 1) out float v_spec;\n"
    "layout(location = 2) out vec2 v_uv; layout(location = 3) out vec2 v_reflect;\n"
    "layout(location = 5) out float v_fresnel; layout(location = 6) out float v_back;\n"
    "void main() {\n"
    "  vec3 local = vec3(vin_pos.x * vin_tex.z, vin_pos.y, -vin_pos.x * vin_tex.w);\n"
    "  vec3 normal = vec3(vin_pos.z * vin_tex.z, vin_pos.w, -vin_pos.z * vin_tex.w);\n"
    "  vec4 world = Transform * vec4(local, 1.0);\n"
    "  gl_Position = MVP * world;\n"
    "  vec3 n = normalize((TransformInverseTranspose * vec4(normal, 0.0)).xyz + vec3(0.0, 0.0, "
    "1e-6));\n"
    "  vec3 to_eye = normalize(EyePos.xyz - world.xyz);\n"
    "  vec3 to_light = normalize(LightPos - world.xyz);\n"
    "  vec4 material = MaterialPack[0]; vec4 coeffs = MaterialPack[1];\n"
    "  float facing = max(dot(n, to_light), 0.0);\n"
    "  v_spec = coeffs.y * pow(max(dot(n, normalize(to_light + to_eye)), 0.0), max(coeffs.z, "
    "1.0));\n"
    "  v_light = vec4(material.rgb * (1.0 - coeffs.x + DiffuseColor.rgb * coeffs.x * facing), "
    "material.a);\n"
    "  v_uv = vin_tex.xy;\n"
    "  vec4 fresnel = MaterialPack[2];\n"
    "  float grazing = 1.0 - max(dot(n, to_eye), 0.0);\n"
    "  v_fresnel = clamp(fresnel.x + fresnel.z * pow(max(grazing, 1e-4), max(fresnel.y, 1e-4)) "
    "+ MaterialPack[3].w * grazing, 0.0, 1.0);\n"
    "  v_reflect = (mat3(View) * reflect(-to_eye, n)).xy * 0.5 + 0.5;\n"
    "  v_back = clamp(((vin_pos.y - Height.x) * Height.y - BackColorZRange.x) * "
    "BackColorZRange.y, 0.0, 1.0);\n"
    "}\n";
// The two programs are linked separately and meet by location number, so the inputs here must keep
// the numbers and types of the vertex outputs. Sampler bindings 0 and 1 are the texture units that
// PlainBubbles::Frame fills.
const char* const kBubbleFragment =
    "#version 310 es\nprecision highp float;\n"
    "layout(location = 0) in vec4 v_light; layout(location = 1) in float v_spec;\n"
    "layout(location = 2) in vec2 v_uv; layout(location = 3) in vec2 v_reflect;\n"
    "layout(location = 5) in float v_fresnel; layout(location = 6) in float v_back;\n"
    "uniform vec4 BackColor; uniform vec4 SpecularFactor; uniform float Alpha;\n"
    "layout(binding = 0) uniform highp sampler2D ColorMap;\n"
    "layout(binding = 1) uniform highp sampler2D EnvMapDetail;\n"
    "layout(location = 0) out vec4 colour;\n"
    "void main() {\n"
    "  vec3 front = texture(ColorMap, v_uv).rgb * v_light.rgb;\n"
    "  vec3 body = mix(front, BackColor.rgb, v_back);\n"
    "  vec3 seen = mix(body, texture(EnvMapDetail, v_reflect).rgb, v_fresnel);\n"
    "  colour = vec4(seen + v_spec * SpecularFactor.rgb, Alpha);\n"
    "}\n";

// Draws the bubbles with values taken from the renderer's mesh, material, light and camera, so
// both sides shade the same thing. The constructor reads through the frame's renderer and
// therefore needs a BubbleFrame whose ok is true.
class PlainBubbles {
 public:
  explicit PlainBubbles(BubbleFrame& frame) : camera_(frame.camera) {
    vs_ = glCreateShaderProgramv(GL_VERTEX_SHADER, 1, &kBubbleVertex);
    fs_ = glCreateShaderProgramv(GL_FRAGMENT_SHADER, 1, &kBubbleFragment);
    glGenProgramPipelines(1, &pipeline_);
    glUseProgramStages(pipeline_, GL_VERTEX_SHADER_BIT, vs_);
    glUseProgramStages(pipeline_, GL_FRAGMENT_SHADER_BIT, fs_);
    // The renderer's own bubble mesh and the same joined strip over it.
    const BubbleMesh& mesh = frame.renderer->BubbleMeshAt(0);
    // The shader turns a vertex height into a 0 to 1 fraction with (y - lowest) * reciprocal. For
    // a profile from -0.3 to 0.3, y = 0 gives 0.3 / 0.6 = 0.5. The highest point must lie above
    // the lowest.
    height_[0] = mesh.lowest;
    height_[1] = 1.0f / (mesh.highest - mesh.lowest);
    glGenBuffers(2, buffers_);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    // A vertex is 32 bytes, two four-float vectors, so 608 of them take 19456 bytes. The stride in
    // Frame must stay equal to this size.
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.mesh.columns * mesh.mesh.rows * 32u),
                 mesh.mesh.VertexData(), GL_STATIC_DRAW);
    // Sixteen bits are enough for the indices, as the highest vertex number is 607. The rows are
    // joined into one strip, so a bubble takes a single draw call.
    std::vector<uint16_t> indices(
        StripIndexCount(mesh.mesh.columns, mesh.mesh.rows, StripJoints::kJoined));
    WriteStripIndices16(indices.data(), mesh.mesh.columns, mesh.mesh.rows, StripJoints::kJoined);
    index_count_ = static_cast<GLsizei>(indices.size());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2),
                 indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // White samples as 1, so the lookup leaves the lit colour unchanged while the fragment shader
    // still does the texture read.
    const std::vector<uint32_t> white(16 * 16, 0xFFFFFFFFu);
    white_ = qrt_bench::GlesTexture(16, 16, 1, &white);
    const Matrix4 pack = PackMaterial(*frame.renderer->MaterialFor(GlassPanelRenderer::kBubbleOpaque));
    const Vector4 light = LightPosition(*frame.renderer->LightFor(GlassPanelRenderer::kBubbleOpaque));
    // Uniform values stay in a program object until they are overwritten, so those that hold for
    // all frames are sent once here. Frame sends the camera's once a frame and the bubble's once a
    // draw.
    glProgramUniformMatrix4fv(vs_, Where(vs_, "MaterialPack"), 1, GL_FALSE, pack.m);
    glProgramUniform3f(vs_, Where(vs_, "LightPos"), light.x, light.y, light.z);
    glProgramUniform4f(vs_, Where(vs_, "DiffuseColor"), 1, 1, 1, 1);
    // Lower bound and reciprocal of the span, applied to the height fraction: 0.287331 or less
    // shows the front colour, 0.802326 or more the back colour, and 0.5 gives 0.212669 / 0.514995,
    // about 0.41 of the back colour.
    glProgramUniform2f(vs_, Where(vs_, "BackColorZRange"), 0.287331f, 1.0f / (0.802326f - 0.287331f));
    glProgramUniform2f(vs_, Where(vs_, "Height"), height_[0], height_[1]);
    glProgramUniform4f(fs_, Where(fs_, "SpecularFactor"), pack.m[5], pack.m[5], pack.m[5], pack.m[5]);
    // These four are written for each bubble, so their locations are looked up once here to keep
    // name searches out of the draw loop.
    transform_ = Where(vs_, "Transform");
    inverse_transpose_ = Where(vs_, "TransformInverseTranspose");
    alpha_ = Where(fs_, "Alpha");
    back_colour_ = Where(fs_, "BackColor");
  }

  void Frame(qrt_bench::PlainCapturePasses* capture, int bubbles) {
    capture->Capture();
    // The attachment goes to whichever framebuffer Capture left bound, so no other framebuffer may
    // be bound between the two calls.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, capture->Screen(),
                           0);
    glViewport(0, 0, kScreenWidth, kScreenHeight);
    glBindProgramPipeline(pipeline_);
    // The group's state and values, once a frame as the pass begin does.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // Without blending, the Alpha uniform is stored in the target but does not mix colours.
    glDisable(GL_BLEND);
    // The shader applies Transform first and MVP to the world position, so MVP must hold view and
    // projection only, with no model part.
    const Matrix4 mvp = camera_->ViewProjection();
    const Matrix4 view = camera_->View();
    const Vector4 eye = camera_->EyePosition();
    glProgramUniformMatrix4fv(vs_, Where(vs_, "MVP"), 1, GL_FALSE, mvp.m);
    glProgramUniformMatrix4fv(vs_, Where(vs_, "View"), 1, GL_FALSE, view.m);
    glProgramUniform4f(vs_, Where(vs_, "EyePos"), eye.x, eye.y, eye.z, eye.w);
    // The map stays on unit 1 for the whole frame; the loop below rebinds unit 0 only.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, capture->Map());
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(3);
    // The attribute pointers record the array buffer bound at this moment, so the bind above must
    // come first.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 32, nullptr);
    // The mesh is a surface of revolution: attribute 0 holds radius, height and the profile's
    // normal, attribute 3 the texture coordinates and the direction around the axis. Radius 1 with
    // direction (0, 1) becomes the point (0, y, -1).
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(16));
    for (int i = 0; i < bubbles; ++i) {
      const BubbleDrawRecord r = BubbleAt(i);
      // Scale and translation only: 57.5, 325 and 57.5 on the diagonal, the position as last
      // column. The record's rotation is not applied, which matches the renderer's side only while
      // BubbleAt gives the identity.
      const Matrix4 transform = Matrix4::FromColumns(
          Vector4(r.size.x / 2, 0, 0, 0), Vector4(0, r.size.y / 2, 0, 0),
          Vector4(0, 0, r.size.z / 2, 0), r.position);
      // The scales differ between the axes, so normals need the inverse transpose to stay
      // perpendicular to the surface; the shader normalizes them afterwards. A zero size would
      // leave no inverse.
      const Matrix4 inverse_transpose = Matrix4::Transpose(Matrix4::Inverse(transform));
      glProgramUniformMatrix4fv(vs_, transform_, 1, GL_FALSE, transform.m);
      glProgramUniformMatrix4fv(vs_, inverse_transpose_, 1, GL_FALSE, inverse_transpose.m);
      glProgramUniform1f(fs_, alpha_, r.color.w);
      glProgramUniform4f(fs_, back_colour_, r.back_color[0], r.back_color[1], r.back_color[2], 1);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, white_);
      glDrawElements(GL_TRIANGLE_STRIP, index_count_, GL_UNSIGNED_SHORT, nullptr);
    }
    glDisableVertexAttribArray(3);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Culling and depth testing go off again so that they do not carry over into the next frame's
    // capture passes.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    // GL calls may return before the drawing is done; the wait puts the rendering itself inside
    // the measured frame.
    glFinish();
    platform::ForgetGlStateForTesting();
  }

 private:
  // An unknown or unused uniform name gives -1, and GL silently ignores writes to that location,
  // so a misspelt name shows up only in the picture.
  static GLint Where(GLuint program, const char* name) {
    return glGetUniformLocation(program, name);
  }

  SharedRef<EffectCamera> camera_;
  GLuint vs_ = 0, fs_ = 0, pipeline_ = 0, buffers_[2] = {}, white_ = 0;
  GLsizei index_count_ = 0;
  GLint transform_ = -1, inverse_transpose_ = -1, alpha_ = -1, back_colour_ = -1;
  float height_[2] = {};
};

void BM_PanelFrame_PlainGles(benchmark::State& state) {
  BubbleFrame& f = BubbleFrame::Get();
  if (!f.ok) return state.SkipWithError("no GPU context");
  // Both objects are created by the first run and reused for the other bubble counts, so programs
  // and buffers are built once, outside the timed loop.
  static auto* capture = new qrt_bench::PlainCapturePasses();
  static auto* bubbles = new PlainBubbles(f);
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < kWarmUpFrames; ++i) bubbles->Frame(capture, n);
  for (auto _ : state) bubbles->Frame(capture, n);
  // Leaves the default framebuffer bound for whatever benchmark runs next, instead of the
  // off-screen one used by the frames.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The run with 0 bubbles is the base cost of a frame; subtracting it from the 32 run and dividing
// by 32 gives the cost of one bubble.
BENCHMARK(BM_PanelFrame_Renderer)
    ->Arg(0)->Arg(1)->Arg(8)->Arg(32)->Iterations(kFrames)->Unit(benchmark::kMillisecond);
// Keep these counts equal to the renderer's, or the rows no longer pair up.
BENCHMARK(BM_PanelFrame_PlainGles)
    ->Arg(0)->Arg(1)->Arg(8)->Arg(32)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qel

// Expands to main(), so it has to stand outside the namespaces and appear once in the program.
BENCHMARK_MAIN();
