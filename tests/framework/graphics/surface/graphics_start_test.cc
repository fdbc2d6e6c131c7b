// Graphics start-up, utilities, the per-frame step and shut-down: their call
// records on the recording fake, and the seams to the libraries above
// graphics filled with recorders.
#include "framework/graphics/surface/graphics_start.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_result.h"
#include "framework/graphics/drawer/basic_drawer.h"
#include "framework/graphics/surface/display_surface.h"
#include "framework/graphics/surface/graphics_seams.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/runtime/input/input_snapshot.h"
#include "framework/runtime/time/frame_counter.h"
#include "platform/kernel/debug_capture.h"
#include "tests/framework/graphics/fake_gpu_device.h"

namespace qel {
namespace {

// What the seams were asked, in order.
std::vector<std::string> g_events;
// The last record handed to TextStart. It is a shallow copy whose pointers lead into the fixture's
// text_pool_, so read it only within the test that filled it; SetUp clears it before the next.
TextStartParams g_text;
// Stands behind the opaque camera pointer of the seam. GetLens hands out `lens`, which a test may
// change beforehand, and SetFrustum stores the last three fields for the test to compare.
struct FakeCamera {
  int index;
  EffectCameraLens lens;
  Matrix4 frustum;
  float planes[4];
  float aspect;
};
FakeCamera g_cameras[2];

// What the seams answer (a test sets a failure).
int32_t g_world_result = 0;
// Zero means success. The recorders log their event before they answer, so a call that is made to
// fail still shows in g_events.
int32_t g_text_result = 0;

int32_t CreateWorld() {
  g_events.push_back("create world");
  return g_world_result;
}
// Two cameras exist; from index 2 on the answer is null.
void* GetCamera(int32_t index) { return index < 2 ? &g_cameras[index] : nullptr; }
// std::to_string writes a float with six decimals, which is why a scale of 1 appears as "1.000000"
// in the expected events.
void UpdateProjection(void* camera, float scale) {
  g_events.push_back("update projection " +
                     std::to_string(static_cast<FakeCamera*>(camera)->index) + " " +
                     std::to_string(scale));
}
EffectCameraLens GetLens(void* camera) { return static_cast<FakeCamera*>(camera)->lens; }
// `planes` is a plain pointer here despite its array form, so the copy takes its size from the
// destination: four floats. The checks below read index 0 as left, 1 as right and 3 as top.
void SetFrustum(void* camera, const Matrix4& frustum, const float planes[4], float aspect) {
  auto* fake = static_cast<FakeCamera*>(camera);
  g_events.push_back("frustum " + std::to_string(fake->index));
  fake->frustum = frustum;
  std::memcpy(fake->planes, planes, sizeof(fake->planes));
  fake->aspect = aspect;
}
void DestroyWorld() { g_events.push_back("destroy world"); }
int32_t TextStart(const TextStartParams& params) {
  g_events.push_back("text start");
  g_text = params;
  return g_text_result;
}
void TextTerm() { g_events.push_back("text term"); }

// The common base of the tests, which then change single fields. A video heap of size 0 is not
// asked for, so the system heap is the one built by default.
GraphicsStartParams StartParams(int32_t mode) {
  GraphicsStartParams params;
  SetupDisplaySize(&params, 960, 544, 7);
  params.display_mode = mode;
  params.system_heap_size = 1048576;
  params.video_heap_size = 0;
  params.ring_buffer_size = 1048576;
  params.parameter_buffer_size = 2097152;
  return params;
}

// The recorders are plain functions that write to globals, so the fixture resets those globals
// before each test and empties the seams after it. Graphics is not started here: each test starts
// it with the mode and failures it needs.
class GraphicsStartTest : public testing::Test {
 protected:
  void SetUp() override {
    g_events.clear();
    g_text = TextStartParams();
    g_world_result = 0;
    g_text_result = 0;
    for (int i = 0; i < 2; ++i) {
      g_cameras[i] = FakeCamera{};
      g_cameras[i].index = i;
      // Near 1, far 100 and a field of view of 60 degrees in radians. Camera 0 has the vertical
      // flag set and camera 1 has not, so both ways of applying the angle are covered; the last 0
      // means that neither has a projection of its own.
      g_cameras[i].lens = {1.0f, 100.0f, 1.0471976f, i == 0 ? 1 : 0, 0};
    }
  }
  // The order matters: GraphicsUtilityTerm still calls the text and world seams, so they are
  // emptied only after it. Both shut-down calls also run after tests that have already stopped, or
  // that never set up the utilities.
  void TearDown() override {
    GraphicsUtilityTerm();
    GraphicsStop();
    SetEffectWorldSeam(EffectWorldSeam());
    SetTextSeam(TextSeam());
    DisplaySurface::SetContentReady(false);
  }
  // Called by the tests that need it rather than by SetUp, because one test checks what happens
  // while the seams are empty.
  static void FillSeams() {
    EffectWorldSeam world;
    world.create_world = &CreateWorld;
    world.get_camera = &GetCamera;
    world.update_projection = &UpdateProjection;
    world.get_lens = &GetLens;
    world.set_frustum = &SetFrustum;
    world.destroy_world = &DestroyWorld;
    SetEffectWorldSeam(world);
    SetTextSeam(TextSeam{&TextStart, &TextTerm});
  }
  // The font takes bytes 0 to 15 of the text pool and the image font bytes 8 to 31. They may
  // overlap because TextStart only keeps the record and reads none of the bytes. The surface pool
  // fields stay at their defaults, which gives no default pool.
  GraphicsUtilityParams UtilityParams() {
    GraphicsUtilityParams params;
    params.viewport_width = 960;
    params.viewport_height = 544;
    params.text_pool_base = text_pool_;
    params.text_pool_size = sizeof(text_pool_);
    params.font_heap_size = 4096;
    params.font_memory[2] = {text_pool_, 16};
    params.image_font_data = text_pool_ + 8;
    params.image_font_size = 24;
    return params;
  }

  // A member, so it exists before SetUp and outlives TearDown; the calls made by the final
  // GraphicsStop still reach it.
  test::FakeGpuDevice gpu_;
  uint8_t text_pool_[64] = {};
};

TEST_F(GraphicsStartTest, StartInitialisesTheLibraryThenTheHeapsThenTheContext) {
  // Moves the counter off zero first. Without this the check for 0 further down would also pass if
  // the start never reset it.
  FrameCounter::Increment();
  ASSERT_EQ(0, GraphicsStart(StartParams(0)));
  const std::vector<test::FakeGpuCall>& calls = gpu_.Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ("tovRvxInitialize", calls[0].name);
  // The argument order is fixed here: flags at 0, the callback at 2 and its record size at 3. The
  // display mode test below relies on the same positions.
  const std::vector<uint64_t> expected = {
      2,
      1,
      reinterpret_cast<uintptr_t>(&DisplaySurface::DisplayCallback),
      DisplaySurface::kCallbackRecordSize,
      2097152,
      2097152,
      2,
      1};
  EXPECT_EQ(expected, calls[0].args);
  EXPECT_EQ(DisplaySurface::kCallbackRecordSize, sizeof(DisplayCallbackRecord))
      << "the record of addresses is pointer-sized";
  // Index 1 pins the order: the system heap's block is the very next call after the library is
  // initialised.
  EXPECT_EQ("tovSysmemAllocBlock", calls[1].name);
  EXPECT_EQ(GraphMem::kSystemHeapName, calls[1].text);
  std::vector<std::string> names = gpu_.CallNames();
  // Looked up by name rather than by index, so the number of calls between the heap and the
  // context may change without breaking the test.
  const auto context = std::find(names.begin(), names.end(), "tovRvxCreateContext");
  ASSERT_NE(names.end(), context);
  EXPECT_NE(nullptr, QglContext::Get());
  EXPECT_EQ(0u, FrameCounter::Get()) << "the frame counter starts again";
  EXPECT_EQ(960u, GetGraphicsStartParams().display_width);
  EXPECT_EQ(7u, GetGraphicsStartParams().display_word);
}

TEST_F(GraphicsStartTest, TheDisplayModePicksTheLibrarysWayOfWorking) {
  struct Case {
    int32_t mode;
    bool initialised;
    uint64_t flags;
    bool callback;
  };
  // The flags share bit 2 in every mode that initialises the library: mode 1 adds 4 to make 6,
  // modes 2 and 3 add 8 to make 10. Mode 4 does not call the library at all, so its flags and
  // callback are not looked at.
  const Case cases[] = {
      {0, true, 2, true},   {1, true, 6, true},   {2, true, 10, false},
      {3, true, 10, false}, {4, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The fake keeps its record between rounds; clearing it makes the counts of 0 or 1 below
    // belong to this mode alone.
    gpu_.ClearCalls();
    ASSERT_EQ(0, GraphicsStart(StartParams(c.mode)));
    const std::vector<test::FakeGpuCall> started = gpu_.CallsNamed("tovRvxInitialize");
    ASSERT_EQ(c.initialised ? 1u : 0u, started.size());
    if (c.initialised) {
      EXPECT_EQ(c.flags, started[0].args[0]);
      EXPECT_EQ(c.callback, started[0].args[2] != 0);
      EXPECT_EQ(c.callback ? DisplaySurface::kCallbackRecordSize : 0u, started[0].args[3]);
    }
    EXPECT_EQ(c.mode == 4, DisplaySurface::ContentReady()) << "a supplied frame is content";
    GraphicsStop();
    // Terminate must pair with initialise: a mode that never initialised the library must not
    // terminate it either.
    EXPECT_EQ(c.initialised ? 1u : 0u, gpu_.CallsNamed("tovRvxTerminate").size());
    EXPECT_EQ(nullptr, QglContext::Get());
    DisplaySurface::SetContentReady(false);
  }
}

TEST_F(GraphicsStartTest, AFailedContextIsAnsweredAndStopIsSafeAfterIt) {
  // The failure has to be set before the start; the 1 picks the first call of that name.
  gpu_.FailCall("tovRvxCreateContext", 1, kTovRvxErrorDriver);
  platform::DebugCapture capture;
  EXPECT_EQ(kTovRvxErrorDriver, GraphicsStart(StartParams(0)));
  EXPECT_EQ(nullptr, QglContext::Get());
  EXPECT_NE(std::string::npos, capture.Text().find("[ERROR]GraphicsStart: 805b0004"));
  GraphicsStop();
  GraphicsStop();
  // One terminate in total, counted over the failed start and both stops, so a repeated stop does
  // not take the library down twice.
  EXPECT_EQ(1u, gpu_.CallsNamed("tovRvxTerminate").size());
  // The heaps were built before the context failed, so an empty list shows that they were given
  // back.
  EXPECT_EQ(0u, GraphMem::ListedBlocksForTesting());
}

// A graphics heap that was asked for and could not be built would leave the
// context without memory for its buffers, and every draw without room: the
// start fails instead, and nothing of it stays.
TEST_F(GraphicsStartTest, AHeapThatCannotBeBuiltFailsTheStartAndLeavesNothing) {
  struct Case {
    const char* name;
    uint32_t system_heap;
    uint32_t video_heap;
  };
  // The heap that is not under test has size 0 and allocates nothing. The first
  // tovSysmemAllocBlock call is therefore the one for the named heap, and the same injected
  // failure serves both cases.
  const Case cases[] = {{"the system heap", 1u << 20, 0}, {"the video heap", 0, 1u << 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gpu_.ClearCalls();
    gpu_.FailCall("tovSysmemAllocBlock", 1, kTovRvxErrorDriver);
    GraphicsStartParams params = StartParams(0);
    params.system_heap_size = c.system_heap;
    params.video_heap_size = c.video_heap;
    platform::DebugCapture capture;
    EXPECT_EQ(kQglErrorNoMemory, GraphicsStart(params));
    EXPECT_NE(std::string::npos,
              capture.Text().find("[ERROR]GraphicsStart: no memory for the graphics heaps"))
        << capture.Text();
    EXPECT_EQ(nullptr, QglContext::Get());
    EXPECT_TRUE(gpu_.CallsNamed("tovRvxCreateContext").empty());
    // Checked before GraphicsStop is called, so the terminate comes from the failing start itself.
    EXPECT_EQ(1u, gpu_.CallsNamed("tovRvxTerminate").size());
    EXPECT_EQ(0u, GraphMem::ListedBlocksForTesting());
    GraphicsStop();
  }
}

// A part of the utilities that cannot be made is answered with its code and
// named; the rest is still set up, and the shut-down takes it down.
TEST_F(GraphicsStartTest, AUtilityThatCannotBeMadeIsAnsweredAndNamed) {
  // The code has its top bit set and is negative as int32_t; the log prints the same bits as
  // hexadecimal, 80af2301.
  constexpr int32_t kTextFailure = static_cast<int32_t>(0x80AF2301);
  struct Case {
    const char* name;
    int32_t world_result;
    int32_t text_result;
    int32_t expected;
    const char* line;
  };
  // In the last case both parts fail. The answer is the world's code because it is made first,
  // while the line searched for is the text one: the second failure is still logged although it is
  // not returned.
  const Case cases[] = {
      {"no effect world", kQglErrorNoMemory, 0, kQglErrorNoMemory,
       "[ERROR]GraphicsUtilityInit: no memory for the effect world: 80af0022"},
      {"no text", 0, kTextFailure, kTextFailure,
       "[ERROR]GraphicsUtilityInit: text start-up failed: 80af2301"},
      {"neither: the first is the answer", kQglErrorNoMemory, kTextFailure, kQglErrorNoMemory,
       "text start-up failed: 80af2301"},
  };
  FillSeams();
  // One start serves all the cases. Each round sets the utilities up and takes them down again, so
  // a failed set-up must leave them fit for another.
  ASSERT_EQ(0, GraphicsStart(StartParams(0)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_events.clear();
    g_world_result = c.world_result;
    g_text_result = c.text_result;
    platform::DebugCapture capture;
    EXPECT_EQ(c.expected, GraphicsUtilityInit(UtilityParams()));
    EXPECT_NE(std::string::npos, capture.Text().find(c.line)) << capture.Text();
    EXPECT_NE(std::string::npos, capture.Text().find("[ERROR]GraphicsUtilityInit: "));
    EXPECT_EQ("text start", g_events.back()) << "the rest is still set up";
    GraphicsUtilityTerm();
  }
}

TEST_F(GraphicsStartTest, UtilitiesSetTheViewportCamerasPoolDrawerAndText) {
  FillSeams();
  ASSERT_EQ(0, GraphicsStart(StartParams(0)));
  // Camera 1 must not have a projection of its own, or its frustum event would be missing from the
  // list below.
  g_cameras[1].lens.custom_projection = 0;
  GraphicsUtilityParams params = UtilityParams();
  // The memory stays the test's own. It is freed at the end, after GraphicsUtilityTerm has dropped
  // the pool that lies on it.
  void* pool_memory = GraphMem::Alloc(0, 1u << 20, "TovQelTestPool", nullptr);
  params.surface_pool_base = pool_memory;
  params.surface_pool_size = 1u << 20;
  ASSERT_EQ(0, GraphicsUtilityInit(params));

  const int32_t* viewport = QglContext::Get()->TopViewport().viewport;
  EXPECT_EQ(0, viewport[0]);
  EXPECT_EQ(960, viewport[2]);
  EXPECT_EQ(544, viewport[3]);
  // The whole list is compared, so the order counts: the world first, then the projection of both
  // cameras before either frustum, and text last.
  const std::vector<std::string> expected = {"create world",
                                             "update projection 0 1.000000",
                                             "update projection 1 1.000000",
                                             "frustum 0",
                                             "frustum 1",
                                             "text start"};
  EXPECT_EQ(expected, g_events);

  // Camera 0 is vertical: top from the field of view, right from the aspect;
  // camera 1 the other way round.
  const float aspect = 960.0f / 544.0f;
  // The near distance is 1, so the planes need no further scaling. Reach is tan(30 degrees), about
  // 0.577, and aspect about 1.765: camera 0 gets top 0.577 and right 1.019, camera 1 gets right
  // 0.577 and top 0.327.
  const float reach = std::tan(1.0471976f / 2.0f);
  EXPECT_FLOAT_EQ(reach, g_cameras[0].planes[3]);
  EXPECT_FLOAT_EQ(reach * aspect, g_cameras[0].planes[1]);
  EXPECT_FLOAT_EQ(-reach * aspect, g_cameras[0].planes[0]);
  EXPECT_FLOAT_EQ(reach, g_cameras[1].planes[1]);
  EXPECT_FLOAT_EQ(reach / aspect, g_cameras[1].planes[3]);
  EXPECT_FLOAT_EQ(aspect, g_cameras[1].aspect);
  const Matrix4 frustum =
      Matrix4::Frustum(-reach, reach, -reach / aspect, reach / aspect, 1.0f, 100.0f);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(frustum.m[i], g_cameras[1].frustum.m[i]);

  SurfacePool* pool = GetDefaultSurfacePool();
  ASSERT_NE(nullptr, pool);
  EXPECT_STREQ("TovQelGUtilDefaultSurfacePool", pool->GetName());
  EXPECT_EQ(0, pool->GetKind());
  // GetDrawContext answers a pointer to the owner of the drawer, so the dereference asks whether a
  // drawer is held, not whether the context pointer is null.
  ASSERT_TRUE(*GetDrawContext());

  // The text record: the text pool, the font settings and the image font.
  EXPECT_EQ(text_pool_, g_text.surface_memory);
  EXPECT_EQ(sizeof(text_pool_), g_text.surface_memory_size);
  EXPECT_EQ(4096u, g_text.font_heap_size);
  // UtilityParams sets no language, so the -1 comes from a default.
  EXPECT_EQ(-1, g_text.language);
  EXPECT_EQ(text_pool_, g_text.font_memory[2].data);
  EXPECT_EQ(16u, g_text.font_memory[2].size);
  EXPECT_EQ(text_pool_ + 8, g_text.image_font_data);
  EXPECT_EQ(24u, g_text.image_font_size);
  // The fonts were given as memory, so the paths stay null.
  EXPECT_EQ(nullptr, g_text.font_paths[0]);
  EXPECT_EQ(nullptr, g_text.image_font_path);

  // Cleared so that the comparison covers the shut-down alone, which runs in reverse: text goes
  // before the world that was made first.
  g_events.clear();
  GraphicsUtilityTerm();
  EXPECT_EQ((std::vector<std::string>{"text term", "destroy world"}), g_events);
  EXPECT_EQ(nullptr, GetDefaultSurfacePool());
  EXPECT_FALSE(*GetDrawContext());
  GraphMem::Free(0, pool_memory);
}

TEST_F(GraphicsStartTest, ACameraWithItsOwnProjectionKeepsIt) {
  FillSeams();
  g_cameras[0].lens.custom_projection = 1;
  ASSERT_EQ(0, GraphicsStart(StartParams(0)));
  ASSERT_EQ(0, GraphicsUtilityInit(UtilityParams()));
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "frustum 0"), 0);
  // Camera 1 is the control: without it the test would also pass if no frustum were set for any
  // camera.
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "frustum 1"), 1);
}

// Calls GraphicsUtilityInit three times with no shut-down between: without a pool, with one, then
// with size 0. The later calls replace or keep what the earlier ones left.
TEST_F(GraphicsStartTest, APoolSizeOfZeroKeepsTheDefaultPoolAndSkipTextSkipsText) {
  FillSeams();
  ASSERT_EQ(0, GraphicsStart(StartParams(0)));
  GraphicsUtilityParams params = UtilityParams();
  params.skip_text = 1;
  ASSERT_EQ(0, GraphicsUtilityInit(params));
  EXPECT_EQ(nullptr, GetDefaultSurfacePool()) << "none on the first call";
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "text start"), 0);

  void* pool_memory = GraphMem::Alloc(0, 1u << 20, "TovQelTestPool", nullptr);
  params.surface_pool_base = pool_memory;
  params.surface_pool_size = 1u << 20;
  ASSERT_EQ(0, GraphicsUtilityInit(params));
  SurfacePool* pool = GetDefaultSurfacePool();
  ASSERT_NE(nullptr, pool);
  // Only compared further down, never read through: after the next set-up the old drawer may be
  // gone.
  BasicDrawer* first_drawer = GetDrawContext()->Get();
  // The base still points at the memory; the size alone decides that the present pool is kept.
  params.surface_pool_size = 0;
  ASSERT_EQ(0, GraphicsUtilityInit(params));
  EXPECT_EQ(pool, GetDefaultSurfacePool());
  EXPECT_NE(first_drawer, GetDrawContext()->Get()) << "a new drawer each time";
  GraphicsUtilityTerm();
  GraphMem::Free(0, pool_memory);
}

TEST_F(GraphicsStartTest, EmptySeamsAreSkippedWithOneLineEach) {
  ASSERT_EQ(0, GraphicsStart(StartParams(0)));
  platform::DebugCapture capture;
  // An empty seam is not a failure: the answer is still 0, and only the log tells that a part was
  // left out.
  ASSERT_EQ(0, GraphicsUtilityInit(UtilityParams()));
  GraphicsUtilityTerm();
  const std::string text = capture.Text();
  for (const char* line : {"[INFO]GraphicsUtilityInit: no effect world registered; skipped",
                           "[INFO]GraphicsUtilityInit: no text start-up registered; skipped",
                           "[INFO]GraphicsUtilityTerm: no text shut-down registered; skipped",
                           "[INFO]GraphicsUtilityTerm: no effect world registered; skipped"}) {
    EXPECT_NE(std::string::npos, text.find(line)) << line;
  }
}

TEST_F(GraphicsStartTest, TheFrameStepAdvancesInputOncePerFrameCounterValue) {
  ASSERT_EQ(0, GraphicsStart(StartParams(0)));
  // Half the display size in each direction, so the pointer record shows that its values come from
  // the context's viewport and not from the start parameters.
  const int32_t viewport[4] = {0, 0, 480, 272};
  QglContext::Get()->SetViewport(viewport);
  // A reference into the shared key table, so the steps below show through it. The record is
  // cleared here and again at the end to keep the held key out of other tests.
  KeyRecord& key = InputSnapshot::GetKeyTable()->keys[42];
  key = KeyRecord{};
  key.down = 1;
  ASSERT_EQ(0, GraphicsBeginFrame());
  ASSERT_EQ(0, GraphicsFrame());
  EXPECT_EQ(1u, FrameCounter::Get());
  EXPECT_EQ(1u, key.framesHeld);
  EXPECT_EQ(480, InputSnapshot::GetPointerRecord()->viewportWidth);
  EXPECT_EQ(272, InputSnapshot::GetPointerRecord()->viewportHeight);
  ASSERT_EQ(0, GraphicsFrame());
  EXPECT_EQ(2u, key.framesHeld) << "each call counts a frame";
  // The counter back on a value already seen: the input stays.
  FrameCounter::Reset();
  // Reset and one increment put the counter at 1, so the next frame takes it from 1 to 2 just as
  // the frame before did, and framesHeld stays 2. The frame after that goes from 2 to 3 and the
  // input advances again.
  FrameCounter::Increment();
  ASSERT_EQ(0, GraphicsFrame());
  EXPECT_EQ(2u, FrameCounter::Get());
  EXPECT_EQ(2u, key.framesHeld);
  ASSERT_EQ(0, GraphicsFrame());
  EXPECT_EQ(3u, key.framesHeld);
  key = KeyRecord{};
}

}  // namespace
}  // namespace qel
