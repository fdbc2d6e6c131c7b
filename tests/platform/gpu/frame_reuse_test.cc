// Frames that would draw what their buffer shows already are not drawn
// again (frame_reuse.h). Frames of a textured quad over a background go to
// the display queue in two buffers that take turns, as a display's do; each
// case runs its frames with reuse and again with every frame drawn, and the
// pictures the display callback saw must be the same, frame by frame. A
// case changes one input of the frames part way (a uniform, the vertices,
// the texels, ...): the frame that shows the change must show it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gpu/gpu_testing.h"
#include "platform/gpu/tov_rvx.h"

namespace platform::test {
namespace {

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 32;
constexpr uint32_t kBufferBytes = kWidth * kHeight * 4;
constexpr uint32_t kTexels = 4;  // the quad's texture: 4 x 4
constexpr uint32_t kRgba8 = 0x0C000000;

struct Record {
  uint32_t buffer;
};

std::mutex g_mutex;
std::vector<std::vector<uint8_t>> g_pictures;
const uint8_t* g_buffers[2] = {};

// On the display thread: what the entry's buffer holds as it is shown.
void Callback(const void* record) {
  Record copy;
  std::memcpy(&copy, record, sizeof(copy));
  std::lock_guard<std::mutex> lock(g_mutex);
  const uint8_t* buffer = g_buffers[copy.buffer];
  g_pictures.emplace_back(buffer, buffer + kBufferBytes);
}

std::vector<uint8_t> Blob(const std::string& text) {
  std::vector<uint8_t> blob = {'R', 'V', 'P', 0, 1, 4, 0, 0, 0, 0, 0, 0};
  blob.insert(blob.end(), text.begin(), text.end());
  const auto size = static_cast<uint32_t>(blob.size());
  for (int i = 0; i < 4; ++i) blob[8 + i] = static_cast<uint8_t>(size >> (8 * i));
  return blob;
}

constexpr const char* kVertexText = R"(#pragma qel_stage(vertex)
layout(location = 0) in vec2 position;
layout(location = 3) in vec2 uv_in;
layout(location = 0) out vec2 uv;
uniform vec3 offset;
void main() {
  uv = uv_in;
  gl_Position = vec4(position + offset.xy, offset.z, 1.0);
}
)";

constexpr const char* kFragmentText = R"(#pragma qel_stage(fragment)
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 colour;
layout(binding = 0) uniform highp sampler2D image;
uniform vec4 tint;
void main() { colour = qel_texture(image, 0, uv) * tint; }
)";

// What the frames draw, and what a case may change between them.
struct Scene {
  float offset[3] = {0.0f, 0.0f, 0.0f};  // of the quad in clip space; z its depth
  float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float background_tint[4] = {0.2f, 0.2f, 0.6f, 1.0f};
  bool blend = false;
  bool linear = false;      // the texture's magnification filter
  // A depth buffer; the background writes its depth (0.5) into it, or the
  // quad compares with "less" (and writes none). A depth pass first writes
  // depth at `depth_pass_z` all over, in the next frame only.
  bool depth = false;
  bool background_writes_depth = false;
  bool quad_compares_depth = false;
  bool depth_pass = false;
  float depth_pass_z = 0.0f;
  bool depth_pass_after_background = false;
  float depth_pass_tint[4] = {0.1f, 0.1f, 0.1f, 1.0f};
  bool bind_texture = true;
  // The quad samples the offscreen texture instead, which the next frame
  // draws first (the texels tinted) when `draw_offscreen` is set.
  bool sample_offscreen = false;
  bool draw_offscreen = false;
  float offscreen_tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // The offscreen texture is drawn in every frame, with the depth buffer of
  // the frame's own scene (so made anew at each size in turn).
  bool offscreen_every_frame_with_depth = false;
  // The texels get a write notice between the background and the quad, so
  // that the quad's draw uploads them and what waits before it is issued.
  bool notice_before_quad = false;
};

class FrameReuseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      g_pictures.clear();
    }
    TovRvxInitializeParams params{2, 1, &Callback, sizeof(Record), 2097152};
    ASSERT_EQ(0, tovRvxInitialize(&params, 2097152, 2, 1));
    TovRvxContextParams context_params{};
    ASSERT_EQ(0, tovRvxCreateContext(&context_params, &context_));
    TovRvxPatcherParams patcher_params{};
    ASSERT_EQ(0, tovRvxPatcherCreate(&patcher_params, &patcher_));
    memory_.assign(1u << 20, 0);
    ASSERT_EQ(0, tovRvxMapMemory(memory_.data(), static_cast<uint32_t>(memory_.size()), 3));
    for (int i = 0; i < 2; ++i) {
      buffers_[i] = memory_.data() + i * kBufferBytes;
      g_buffers[i] = buffers_[i];
      ASSERT_EQ(0, tovRvxSyncObjectCreate(&syncs_[i]));
      ASSERT_EQ(0, tovRvxColorSurfaceInit(colour_[i], 0, 0, 0, 0, kWidth, kHeight, kWidth,
                                          buffers_[i]));
    }
    offscreen_ = memory_.data() + 2 * kBufferBytes;
    ASSERT_EQ(0, tovRvxColorSurfaceInit(offscreen_colour_, 0, 0, 0, 0, kTexels, kTexels, kTexels,
                                        offscreen_));
    ASSERT_EQ(0, tovRvxDepthStencilSurfaceInit(depth_, 0x00044000, 0, kWidth,
                                               memory_.data() + (1u << 19), nullptr));
    TovRvxRenderTargetParams target{0, kWidth, kHeight, 1, 0, 0, 0};
    ASSERT_EQ(0, tovRvxCreateRenderTarget(&target, &target_));
    texels_ = memory_.data() + 3 * kBufferBytes;
    for (uint32_t i = 0; i < kTexels * kTexels; ++i) {
      const uint8_t texel[4] = {static_cast<uint8_t>(40 + 60 * (i % 4)),
                                static_cast<uint8_t>(200 - 50 * (i / 4)), 90, 255};
      std::memcpy(texels_ + i * 4, texel, 4);
    }
    ASSERT_EQ(0, tovRvxTextureInitA(texture_, texels_, kRgba8, kTexels, kTexels, 1, kTexels));
    ASSERT_EQ(0, tovRvxTextureInitA(offscreen_texture_, offscreen_, kRgba8, kTexels, kTexels, 1,
                                    kTexels));
    const float quad[16] = {-0.5f, 0.5f, 0, 0, -0.5f, -0.5f, 0, 1, 0.5f, 0.5f, 1, 0,
                            0.5f, -0.5f, 1, 1};
    const float full[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, 1, 1, 0, 1, -1, 1, 1};
    quad_ = reinterpret_cast<float*>(memory_.data() + 4 * kBufferBytes);
    full_ = quad_ + 16;
    std::memcpy(quad_, quad, sizeof(quad));
    std::memcpy(full_, full, sizeof(full));
    MakePrograms();
  }

  void TearDown() override {
    for (TovRvxFragmentProgram* f : {opaque_, blended_}) {
      if (f != nullptr) {
        EXPECT_EQ(0, tovRvxPatcherReleaseFragmentProgram(patcher_, f));
      }
    }
    if (vertex_ != nullptr) {
      EXPECT_EQ(0, tovRvxPatcherReleaseVertexProgram(patcher_, vertex_));
    }
    for (TovRvxSyncObject* sync : syncs_) EXPECT_EQ(0, tovRvxSyncObjectDestroy(sync));
    EXPECT_EQ(0, tovRvxQueryC(target_));
    EXPECT_EQ(0, tovRvxPatcherDestroy(patcher_));
    EXPECT_EQ(0, tovRvxDestroyContext(context_));
    EXPECT_EQ(0, tovRvxUnmapMemory(memory_.data()));
    EXPECT_EQ(0, tovRvxTerminate());
    SetFrameReuseForTesting(true);
  }

  void MakePrograms() {
    const std::vector<uint8_t> vertex_blob = Blob(kVertexText);
    const std::vector<uint8_t> fragment_blob = Blob(kFragmentText);
    uint32_t vertex_id = 0;
    uint32_t fragment_id = 0;
    ASSERT_EQ(0, tovRvxPatcherRegisterProgram(patcher_, vertex_blob.data(), &vertex_id));
    ASSERT_EQ(0, tovRvxPatcherRegisterProgram(patcher_, fragment_blob.data(), &fragment_id));
    const TovRvxProgram* vertex = tovRvxPatcherGetProgram(vertex_id);
    const TovRvxProgram* fragment = tovRvxPatcherGetProgram(fragment_id);
    offset_ = tovRvxProgramFindParameter(vertex, "offset");
    tint_ = tovRvxProgramFindParameter(fragment, "tint");
    ASSERT_NE(nullptr, offset_);
    ASSERT_NE(nullptr, tint_);
    const TovRvxVertexAttribute attributes[2] = {{0, 0, 9, 2, 0}, {0, 8, 9, 2, 3}};
    const TovRvxVertexStream stream{16, 0};
    ASSERT_EQ(0, tovRvxPatcherCreateVertexProgram(patcher_, vertex_id, attributes, 2, &stream, 1,
                                                  &vertex_));
    const TovRvxBlendInfo opaque{15, 0, 0x01, 0x01};
    const TovRvxBlendInfo blended{15, 0x11, 0x54, 0x51};
    ASSERT_EQ(0, tovRvxPatcherCreateFragmentProgram(patcher_, fragment_id, 1, 0, &opaque, vertex,
                                                    &opaque_));
    ASSERT_EQ(0, tovRvxPatcherCreateFragmentProgram(patcher_, fragment_id, 1, 0, &blended,
                                                    vertex, &blended_));
    // The programs are made once; the registrations go with their patches.
    EXPECT_EQ(0, tovRvxPatcherUnregisterProgram(patcher_, vertex_id));
    EXPECT_EQ(0, tovRvxPatcherUnregisterProgram(patcher_, fragment_id));
  }

  void Quad(const float* vertices, const float offset[3], const float tint[4], bool blend,
            const void* texture) {
    ASSERT_EQ(0, tovRvxSetVertexProgram(context_, vertex_));
    ASSERT_EQ(0, tovRvxSetFragmentProgram(context_, blend ? blended_ : opaque_));
    void* uniforms = nullptr;
    ASSERT_EQ(0, tovRvxReserveVertexDefaultUniformBuffer(context_, &uniforms));
    ASSERT_EQ(0, tovRvxSetUniformDataF(uniforms, offset_, 0, 3, offset));
    ASSERT_EQ(0, tovRvxReserveFragmentDefaultUniformBuffer(context_, &uniforms));
    ASSERT_EQ(0, tovRvxSetUniformDataF(uniforms, tint_, 0, 4, tint));
    ASSERT_EQ(0, tovRvxSetTextureB(context_, 0, texture));
    ASSERT_EQ(0, tovRvxSetVertexStream(context_, 0, vertices));
    static const uint16_t kStrip[4] = {0, 1, 2, 3};
    ASSERT_EQ(0, tovRvxDraw(context_, 0x0C000000, 0, kStrip, 4));
  }

  void Viewport(uint32_t width, uint32_t height) {
    const float w = static_cast<float>(width) / 2.0f;
    const float h = static_cast<float>(height) / 2.0f;
    ASSERT_EQ(0, tovRvxSetViewport(context_, w, w, h, -h, 0.5f, 0.5f));
  }

  // One frame into the next buffer, queued for the display and shown.
  void Frame(Scene* scene) {
    ASSERT_EQ(0, tovRvxTextureSetFilterB(texture_, scene->linear ? 1 : 0));
    const void* texture = scene->bind_texture ? texture_ : nullptr;
    if (scene->sample_offscreen) texture = offscreen_texture_;
    if (scene->draw_offscreen || scene->offscreen_every_frame_with_depth) {
      scene->draw_offscreen = false;
      ASSERT_EQ(0, tovRvxBeginScene(context_, 0, target_, nullptr, nullptr, nullptr,
                                    offscreen_colour_,
                                    scene->offscreen_every_frame_with_depth ? depth_ : nullptr));
      Viewport(kTexels, kTexels);
      const float none[3] = {0, 0, 0};
      ASSERT_EQ(0, tovRvxSetStateD(context_, 7 * 0x400000));
      Quad(full_, none, scene->offscreen_tint, false, texture_);
      ASSERT_EQ(0, tovRvxEndScene(context_, nullptr, nullptr));
    }
    const int buffer = next_;
    next_ ^= 1;
    ASSERT_EQ(0, tovRvxBeginScene(context_, 0, target_, nullptr, nullptr, syncs_[buffer],
                                  colour_[buffer], scene->depth ? depth_ : nullptr));
    Viewport(kWidth, kHeight);
    constexpr uint32_t kAlways = 7 * 0x400000;
    constexpr uint32_t kLess = 1 * 0x400000;
    constexpr uint32_t kWrite = 0;
    constexpr uint32_t kNoWrite = 0x100000;
    const float background_offset[3] = {0, 0, 0};
    const auto depth_pass = [&] {
      scene->depth_pass = false;
      ASSERT_EQ(0, tovRvxSetStateG(context_, kWrite));
      const float pass[3] = {0, 0, scene->depth_pass_z};
      Quad(full_, pass, scene->depth_pass_tint, false, texture_);
    };
    ASSERT_EQ(0, tovRvxSetStateD(context_, kAlways));
    if (scene->depth_pass && !scene->depth_pass_after_background) depth_pass();
    ASSERT_EQ(0, tovRvxSetStateG(context_, scene->background_writes_depth ? kWrite : kNoWrite));
    Quad(full_, background_offset, scene->background_tint, false, texture_);
    if (scene->depth_pass && scene->depth_pass_after_background) depth_pass();
    ASSERT_EQ(0, tovRvxSetStateG(context_, kNoWrite));
    if (scene->notice_before_quad) tovRvxHostNotifyCpuWrite(texels_, kTexels * kTexels * 4);
    ASSERT_EQ(0, tovRvxSetStateD(context_, scene->quad_compares_depth ? kLess : kAlways));
    Quad(quad_, scene->offset, scene->tint, scene->blend, texture);
    ASSERT_EQ(0, tovRvxEndScene(context_, nullptr, nullptr));
    const Record record{static_cast<uint32_t>(buffer)};
    ASSERT_EQ(0, tovRvxDisplayQueueAddEntry(syncs_[buffer ^ 1], syncs_[buffer], &record));
    // Shown before the buffer is drawn again.
    ASSERT_EQ(0, tovRvxQueryF(context_));
  }

  // The pictures of `frames` frames, the change made before frame
  // `change_at` (0-based), for that frame alone when `one_frame`; the
  // memory the frames read is as it was after.
  std::vector<std::vector<uint8_t>> Run(bool reuse, int frames, int change_at,
                                        const std::function<void(Scene*)>& change,
                                        Scene scene = {}, bool one_frame = false,
                                        const std::function<void(Scene*)>& after = nullptr) {
    const Scene before = scene;
    SetFrameReuseForTesting(reuse);
    std::memset(buffers_[0], 0, 2 * kBufferBytes);
    tovRvxHostNotifyCpuWrite(buffers_[0], 2 * kBufferBytes);
    const std::vector<uint8_t> texels(texels_, texels_ + kTexels * kTexels * 4);
    const std::vector<float> quad(quad_, quad_ + 16);
    next_ = 0;
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      g_pictures.clear();
    }
    reused_start_ = tovRvxHostFramesReused();
    reused_before_change_ = reused_start_;
    reused_at_change_ = reused_start_;
    for (int i = 0; i < frames; ++i) {
      if (i == change_at + 2 && after != nullptr) after(&scene);
      if (i == change_at) {
        change(&scene);
        reused_before_change_ = tovRvxHostFramesReused();
      }
      Frame(&scene);
      if (i == change_at) {
        reused_at_change_ = tovRvxHostFramesReused();
        if (one_frame) scene = before;
      }
    }
    std::memcpy(texels_, texels.data(), texels.size());
    tovRvxHostNotifyCpuWrite(texels_, texels.size());
    std::memcpy(quad_, quad.data(), quad.size() * sizeof(float));
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_pictures;
  }

  TovRvxContext* context_ = nullptr;
  TovRvxShaderPatcher* patcher_ = nullptr;
  TovRvxVertexProgram* vertex_ = nullptr;
  TovRvxFragmentProgram* opaque_ = nullptr;
  TovRvxFragmentProgram* blended_ = nullptr;
  const TovRvxParameter* offset_ = nullptr;
  const TovRvxParameter* tint_ = nullptr;
  TovRvxRenderTarget* target_ = nullptr;
  TovRvxSyncObject* syncs_[2] = {};
  std::vector<uint8_t> memory_;
  uint8_t* buffers_[2] = {};
  uint8_t* offscreen_ = nullptr;
  uint8_t* texels_ = nullptr;
  float* quad_ = nullptr;
  float* full_ = nullptr;
  alignas(16) uint8_t colour_[2][kTovRvxColorSurfaceRecordSize] = {};
  alignas(16) uint8_t offscreen_colour_[kTovRvxColorSurfaceRecordSize] = {};
  alignas(16) uint8_t depth_[kTovRvxDepthStencilRecordSize] = {};
  alignas(16) uint8_t texture_[kTovRvxTextureRecordSize] = {};
  alignas(16) uint8_t offscreen_texture_[kTovRvxTextureRecordSize] = {};
  int next_ = 0;
  // tovRvxHostFramesReused() when the run began, before and after the
  // frame with the change.
  uint64_t reused_start_ = 0;
  uint64_t reused_before_change_ = 0;
  uint64_t reused_at_change_ = 0;
};

constexpr int kFrames = 12;

TEST_F(FrameReuseTest, FramesThatRepeatAreShownAgainWithoutBeingDrawn) {
  const auto nothing = [](Scene*) {};
  const std::vector<std::vector<uint8_t>> reused = Run(true, kFrames, -1, nothing);
  const uint64_t reused_frames = tovRvxHostFramesReused() - reused_start_;
  const std::vector<std::vector<uint8_t>> drawn = Run(false, kFrames, -1, nothing);
  const uint64_t reused_when_drawing = tovRvxHostFramesReused() - reused_start_;
  ASSERT_EQ(static_cast<size_t>(kFrames), reused.size());
  ASSERT_EQ(drawn.size(), reused.size());
  for (int i = 0; i < kFrames; ++i) EXPECT_EQ(drawn[i], reused[i]) << "frame " << i;
  // Each buffer is drawn twice, the second time seen to change nothing;
  // the frames after that are not drawn.
  EXPECT_EQ(static_cast<uint64_t>(kFrames - 4), reused_frames);
  EXPECT_EQ(0u, reused_when_drawing) << "none without reuse";
  EXPECT_NE(std::vector<uint8_t>(kBufferBytes, 0), drawn[0]) << "a picture was drawn";
}

struct ChangeCase {
  const char* name;
  Scene scene;  // the frames before the change
  std::function<void(Scene*, float* vertices, uint8_t* texels)> change;
  // The change is made for one frame: the frames after it are as before.
  bool one_frame;
  // Frames are reused before the change: false where a draw reads what no
  // key names (a unit with no texture).
  bool reused_before;
  // Made before the second frame after the change, if any.
  std::function<void(Scene*)> after = nullptr;
};

Scene WithoutTexture() {
  Scene scene;
  scene.bind_texture = false;
  return scene;
}

// Depth written and never compared, as the updater's pages draw.
Scene WritingDepth() {
  Scene scene;
  scene.depth = true;
  scene.background_writes_depth = true;
  return scene;
}

// The quad compares depth that the first frame writes behind it: it shows
// until a depth pass writes depth before it.
Scene ComparingDepth() {
  Scene scene;
  scene.depth = true;
  scene.quad_compares_depth = true;
  scene.offset[2] = 0.5f;
  scene.depth_pass = true;
  scene.depth_pass_z = 0.9f;
  return scene;
}

Scene OnOffscreenTexture() {
  Scene scene;
  scene.sample_offscreen = true;
  scene.draw_offscreen = true;  // by the first frame
  return scene;
}

Scene WithDepthMadeAnewInEachFrame() {
  Scene scene;
  scene.offscreen_every_frame_with_depth = true;
  scene.depth = true;
  scene.notice_before_quad = true;
  return scene;
}

const ChangeCase kChangeCases[] = {
    {"a uniform value", Scene{}, [](Scene* s, float*, uint8_t*) { s->offset[0] = 0.25f; }, false,
     true},
    {"the vertices in memory", Scene{}, [](Scene*, float* v, uint8_t*) { v[0] = -0.9f; }, false,
     true},
    {"the texels, with a write notice", Scene{},
     [](Scene*, float*, uint8_t* texels) {
       std::memset(texels, 0xE0, kTexels * 4);
       tovRvxHostNotifyCpuWrite(texels, kTexels * 4);
     },
     false, true},
    {"the sampler's filter", Scene{}, [](Scene* s, float*, uint8_t*) { s->linear = true; }, false,
     true},
    {"the blend state", Scene{},
     [](Scene* s, float*, uint8_t*) {
       s->blend = true;
       s->tint[3] = 0.5f;
     },
     false, true},
    // The buffer the one frame went to holds its picture when the frames
    // as before come back to it: that frame must be drawn again.
    {"one frame that differs", Scene{}, [](Scene* s, float*, uint8_t*) { s->tint[0] = 0.3f; },
     true, true},
    // The change frame draws the offscreen texture anew; the frames after it
    // draw just what the frames before it drew, and must still show the
    // new texels they sample.
    {"a texture GL drew into in the frame before", OnOffscreenTexture(),
     [](Scene* s, float*, uint8_t*) {
       s->draw_offscreen = true;
       const float red[4] = {1.0f, 0.2f, 0.2f, 1.0f};
       std::memcpy(s->offscreen_tint, red, sizeof(red));
     },
     false, true},
    {"a uniform, with depth written", WritingDepth(),
     [](Scene* s, float*, uint8_t*) { s->offset[1] = 0.25f; }, false, true},
    // The frames after the depth pass draw just what the frames before it
    // drew, and must hide the quad behind the depth it wrote.
    {"compared depth written in the frame before", ComparingDepth(),
     [](Scene* s, float*, uint8_t*) {
       s->depth_pass = true;
       s->depth_pass_z = -0.9f;
     },
     false, true},
    // The one frame leaves nearer depth behind; the frame after it, as
    // before, writes the background's depth again, which the next frame
    // compares with (writing none) and must find.
    {"depth one frame wrote, written again before it is compared", WritingDepth(),
     [](Scene* s, float*, uint8_t*) {
       s->depth_pass = true;
       s->depth_pass_after_background = true;
       s->depth_pass_z = -0.9f;
     },
     true, true,
     [](Scene* s) {
       s->background_writes_depth = false;
       s->quad_compares_depth = true;
       s->offset[2] = -0.5f;  // before the background's depth, behind the pass's
     }},
    // The frame's second scene makes the shared depth buffer anew at its
    // own size while the first scene's draws wait, and an upload in it sends
    // the draws that wait to GL: each must go to its own target.
    {"a depth buffer made anew between a frame's scenes", WithDepthMadeAnewInEachFrame(),
     [](Scene* s, float*, uint8_t*) { s->background_tint[1] = 0.7f; }, false, false},
    {"a sampled unit with no texture", WithoutTexture(),
     [](Scene* s, float*, uint8_t*) { s->tint[1] = 0.5f; }, false, false, nullptr},
};

TEST_F(FrameReuseTest, AFrameThatShowsAChangeIsDrawn) {
  constexpr int kChangeAt = kFrames / 2;
  for (const ChangeCase& c : kChangeCases) {
    SCOPED_TRACE(c.name);
    const auto change = [&](Scene* scene) { c.change(scene, quad_, texels_); };
    const std::vector<std::vector<uint8_t>> reused =
        Run(true, kFrames, kChangeAt, change, c.scene, c.one_frame, c.after);
    const uint64_t reused_at_change = reused_at_change_ - reused_before_change_;
    const uint64_t reused_before_change = reused_before_change_ - reused_start_;
    const std::vector<std::vector<uint8_t>> drawn =
        Run(false, kFrames, kChangeAt, change, c.scene, c.one_frame, c.after);
    ASSERT_EQ(static_cast<size_t>(kFrames), reused.size());
    ASSERT_EQ(drawn.size(), reused.size());
    for (int i = 0; i < kFrames; ++i) EXPECT_EQ(drawn[i], reused[i]) << "frame " << i;
    EXPECT_NE(drawn[kChangeAt - 1], drawn[kChangeAt]) << "the change shows";
    if (c.one_frame) {
      EXPECT_EQ(drawn[kChangeAt - 1], drawn[kChangeAt + 1]) << "and goes";
    } else {
      EXPECT_EQ(drawn[kChangeAt], drawn[kChangeAt + 1]) << "and stays";
    }
    EXPECT_EQ(0u, reused_at_change) << "the frame with the change is drawn";
    if (c.after != nullptr) {
      EXPECT_EQ(drawn[kChangeAt + 1], drawn[kChangeAt + 2]) << "the quad passes the compare";
    }
    if (c.reused_before) {
      EXPECT_LT(0u, reused_before_change);
    } else {
      EXPECT_EQ(0u, reused_before_change);
    }
  }
}

}  // namespace
}  // namespace platform::test
