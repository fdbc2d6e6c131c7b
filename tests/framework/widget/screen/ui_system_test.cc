// The UI layer's start-up and shut-down over a recording graphics backend:
// the pool blocks it allocates, the utility record it hands on, the default
// view it builds, what a refused utility start leaves, and the text-input
// singletons it makes, keeps and frees.
#include "framework/widget/screen/ui_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/surface/surface.h"
#include "framework/resource/screen_orientation.h"
#include "framework/widget/screen/graphics_backend.h"
#include "framework/widget/screen/screen_view.h"
#include "framework/widget/widget_result.h"
#include "platform/input/input_testing.h"

namespace qel::widget {
namespace {

// The defaulted comparison lets a test check the whole allocation list, with its order, in one
// EXPECT_EQ. The name is copied into a string, so the record does not depend on how long the
// caller's characters live.
struct Block {
  std::string name;
  uint32_t size;
  bool operator==(const Block&) const = default;
};

// Graphics that records what it is handed and builds nothing.
class RecordingBackend : public GraphicsBackend {
 public:
  // The object is the installed backend for exactly its own lifetime. The destructor installs null
  // whatever is current, so two of these must not overlap: the first to go would also uninstall
  // the other.
  RecordingBackend() { GraphicsBackend::Install(this); }
  ~RecordingBackend() override { GraphicsBackend::Install(nullptr); }
  // A copy would never be installed, yet its destructor would still uninstall the original, so
  // copying is ruled out.
  RecordingBackend(const RecordingBackend&) = delete;
  RecordingBackend& operator=(const RecordingBackend&) = delete;

  int32_t GraphicsUtilityInit(const GraphicsUtilityParams& params) override {
    // The record is copied before the result is given, so a test can read what was handed on even
    // when utility_result makes the start fail.
    utility = params;
    ++utility_starts;
    return utility_result;
  }
  void GraphicsUtilityTerm() override { ++utility_ends; }
  void* AllocMemory(uint32_t size, const char* name) override {
    blocks.push_back({name, size});
    // The address is that of the vector object, not of its elements, so it stays the same as the
    // list grows. Both pools therefore get the same non-null pointer and are told apart here by
    // name and size.
    return &blocks;  // any address: nothing reads it
  }
  void FreeMemory(void* block) override {}
  // A surface with no pixels: the default view needs one to stand on.
  Surface* CreateDisplaySurface(int32_t width, int32_t height, int32_t display_mode) override {
    // The size is noted before the failure switch is looked at, so a refused display still counts
    // as one attempt.
    display_sizes.push_back({width, height});
    if (fail_display) return nullptr;
    Surface* surface = Surface::SurfaceOverMemory(
        static_cast<int16_t>(width), static_cast<int16_t>(height), 4, 1, 1, nullptr, 0, 1);
    if (surface != nullptr) surface->AddRef();  // the caller's reference
    return surface;
  }

  GraphicsUtilityParams utility;
  int32_t utility_result = 0;
  bool fail_display = false;
  int utility_starts = 0;
  int utility_ends = 0;
  std::vector<Block> blocks;
  std::vector<std::pair<int32_t, int32_t>> display_sizes;
};

// The text views' side: made and freed singletons, by kind.
struct Singletons {
  // The state is static because the hooks are lambdas without captures and have no object to reach
  // it through. The index is the kind: 0 is the copy-paste menu, 1 the IME session, 2 the IME
  // event bridge.
  static inline int made[3] = {0, 0, 0};
  static inline std::vector<int32_t> freed;
  // Counts up at init and down at term: 1 while the layer runs with the hooks, and 0 again once
  // the calls are balanced.
  static inline int locks = 0;
  static inline int objects[3] = {0, 0, 0};
  // Statics outlive a test, so each test clears them first. The objects array is left alone
  // because only the addresses of its elements are used.
  static void Reset() {
    for (int& m : made) m = 0;
    freed.clear();
    locks = 0;
  }
  static TextInputHooks Hooks() {
    TextInputHooks hooks;
    hooks.create_copy_paste_menu = [] { return Make(0); };
    hooks.create_ime_session = [] { return Make(1); };
    hooks.create_ime_event_bridge = [] { return Make(2); };
    // The kind and the object must belong together: the address check fails if, say, the bridge is
    // handed back as kind 0. The list keeps the order of the calls.
    hooks.destroy = [](int32_t kind, void* object) {
      EXPECT_EQ(&objects[kind], object);
      freed.push_back(kind);
    };
    hooks.init_locks = [] { ++locks; };
    hooks.term_locks = [] { --locks; };
    return hooks;
  }
  static void* Make(int kind) {
    ++made[kind];
    return &objects[kind];
  }
};

class UiSystemStartTest : public ::testing::Test {
 protected:
  // The size fields of the pools are not touched here, so a test that sets nothing more gets the
  // allocating path.
  void SetUp() override {
    platform::ResetInputForTesting();
    Singletons::Reset();
    const uint32_t display[3] = {960, 544, 0};
    params.SetDisplay(display, 960, 544, BuiltInScreenOrientations(), kBuiltInOrientationCount,
                      1);
  }
  void TearDown() override {
    // An empty hooks record takes the text views away again, so the next test starts without them.
    // The backend is a member and is uninstalled later, when the fixture is destroyed.
    InstallTextInputHooks(TextInputHooks{});
    platform::ResetInputForTesting();
  }

  RecordingBackend backend;
  UiSystemParams params;
};

TEST_F(UiSystemStartTest, PoolsOfSizeZeroAreAllocatedByName) {
  ASSERT_EQ(0, UiSystemInit(&params));
  EXPECT_EQ((std::vector<Block>{{"TovQelDefaultSurfacePool", 8388608},
                                {"TovQelTextPool", 1048576}}),
            backend.blocks);
  // The start writes the default sizes, 8 MiB and 1 MiB, and the block addresses back into the
  // caller's record. A second start with the same record thus finds the pools already given.
  EXPECT_EQ(8388608u, params.defaultSurfacePoolSize);
  EXPECT_EQ(1048576u, params.textPoolSize);
  EXPECT_EQ(params.defaultSurfacePoolMemory, backend.utility.surface_pool_base);
  EXPECT_EQ(8388608u, backend.utility.surface_pool_size);
  EXPECT_EQ(1048576u, backend.utility.text_pool_size);
  EXPECT_EQ(0, UiSystemTerm());
  EXPECT_EQ(1, backend.utility_ends);
}

TEST_F(UiSystemStartTest, PoolsTheFrameworkGaveAreTakenAsTheyAre) {
  // The two ints only lend distinct addresses. The sizes claimed for them are far larger than an
  // int, which works because the recording backend copies the pointers and never follows them.
  int surface_block = 0;
  int text_block = 0;
  params.defaultSurfacePoolSize = 4096;
  params.defaultSurfacePoolMemory = &surface_block;
  params.textPoolSize = 8192;
  params.textPoolMemory = &text_block;
  ASSERT_EQ(0, UiSystemInit(&params));
  EXPECT_TRUE(backend.blocks.empty());
  EXPECT_EQ(&surface_block, backend.utility.surface_pool_base);
  EXPECT_EQ(4096u, backend.utility.surface_pool_size);
  EXPECT_EQ(&text_block, backend.utility.text_pool_base);
  EXPECT_EQ(8192u, backend.utility.text_pool_size);
  EXPECT_EQ(0, UiSystemTerm());
}

TEST_F(UiSystemStartTest, TheUtilityAndTheDefaultViewTakeTheSelectedMode) {
  // Each field gets its own value, so a swapped pair would show. The names differ on the two
  // sides: systemSetting arrives as language and utilityFlag as skip_text.
  params.utilityWord0 = 0x11;
  params.utilityWord1 = 0x22;
  params.systemSetting = 3;
  params.utilityFlag = 1;
  // The record's screen size goes to the utility; the selected entry's
  // (960 x 544, as every built-in mode has) to the display and the view.
  params.selectedModeId = 2;
  // 800 x 480 differs from the mode's 960 x 544 on purpose: each check below then shows which of
  // the two sizes its receiver was given.
  params.screenWidth = 800;
  params.screenHeight = 480;
  params.layoutWidth = 800;
  ASSERT_EQ(0, UiSystemInit(&params));
  EXPECT_EQ(0x11u, backend.utility.word0);
  EXPECT_EQ(0x22u, backend.utility.word1);
  EXPECT_EQ(3, backend.utility.language);
  EXPECT_EQ(1, backend.utility.skip_text);
  EXPECT_EQ(800u, backend.utility.viewport_width);
  EXPECT_EQ(480u, backend.utility.viewport_height);
  EXPECT_FLOAT_EQ(ProjectionDistance(800, kDefaultFieldOfView), backend.utility.focal_length);
  // The selected entry gives the display and the view's screen size.
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{960, 544}}), backend.display_sizes);
  ScreenView* view = GetDefaultScreenView();
  ASSERT_NE(nullptr, view);
  ASSERT_NE(nullptr, GetDisplaySurface());
  EXPECT_EQ(GetDisplaySurface(), view->surface());
  EXPECT_EQ(960, GetDisplaySurface()->GetWidth());
  EXPECT_EQ(0, view->autoDelete_);
  EXPECT_EQ(960, view->displayWidth_);
  EXPECT_FLOAT_EQ(960.0f, view->screenRect_.GetWidth());
  EXPECT_FLOAT_EQ(544.0f, view->visibleRect_.GetHeight());
  EXPECT_EQ(0, UiSystemTerm());
  EXPECT_EQ(nullptr, GetDefaultScreenView());
}

TEST_F(UiSystemStartTest, ARefusedUtilityStartSetsNothingUp) {
  InstallTextInputHooks(Singletons::Hooks());
  // The backend's code must come back from the start unchanged, not turned into a widget result.
  backend.utility_result = -5;
  EXPECT_EQ(-5, UiSystemInit(&params));
  EXPECT_EQ(1, backend.utility_ends) << "what the utility set up before it failed goes";
  EXPECT_EQ(nullptr, GetDefaultScreenView());
  EXPECT_TRUE(backend.display_sizes.empty());
  EXPECT_EQ(nullptr, GetImeSession());
  // Kind 1, the IME session: the hooks are installed, so a zero here means the start ended before
  // it reached them.
  EXPECT_EQ(0, Singletons::made[1]);
  EXPECT_EQ(0, Singletons::locks);
  EXPECT_EQ(2u, backend.blocks.size()) << "the pool blocks stay for the framework to free";
  EXPECT_NE(nullptr, params.defaultSurfacePoolMemory);
  EXPECT_NE(nullptr, params.textPoolMemory);
}

// Without a display surface the widgets would draw every frame into
// nothing: the start fails there, before the input and the text views.
TEST_F(UiSystemStartTest, ADisplayThatCannotBeMadeStopsTheStart) {
  InstallTextInputHooks(Singletons::Hooks());
  backend.fail_display = true;
  // The backend answers a refused display with a null surface and no code, so the start supplies
  // the error itself.
  EXPECT_EQ(kWidgetNoMemory, UiSystemInit(&params));
  EXPECT_EQ(1u, backend.display_sizes.size());
  EXPECT_EQ(1, backend.utility_ends) << "what the start set up is taken down again";
  EXPECT_EQ(nullptr, GetDefaultScreenView());
  EXPECT_EQ(nullptr, GetDisplaySurface());
  EXPECT_EQ(0, Singletons::made[1]);
  EXPECT_EQ(nullptr, GetImeSession());
}

TEST_F(UiSystemStartTest, TextInputSingletonsAreMadeOnlyWhereTheApplicationGaveNone) {
  // Without the text views' library they stay null.
  ASSERT_EQ(0, UiSystemInit(&params));
  EXPECT_EQ(nullptr, GetCopyPasteMenu());
  EXPECT_EQ(nullptr, GetImeSession());
  EXPECT_EQ(nullptr, GetImeEventBridge());
  EXPECT_EQ(0, UiSystemTerm());

  InstallTextInputHooks(Singletons::Hooks());
  int supplied_session = 0;
  int web_interface = 0;
  // Only the session is supplied, so the second start has to make kinds 0 and 2 and leave kind 1
  // alone.
  params.imeSession = &supplied_session;
  params.webViewParam = 0x77;
  params.webViewInterface = &web_interface;
  ASSERT_EQ(0, UiSystemInit(&params));
  EXPECT_EQ(1, Singletons::locks);
  EXPECT_EQ(&Singletons::objects[0], GetCopyPasteMenu());
  EXPECT_EQ(&supplied_session, GetImeSession()) << "the application's own";
  EXPECT_EQ(&Singletons::objects[2], GetImeEventBridge());
  EXPECT_EQ(0, Singletons::made[1]);
  EXPECT_EQ(0x77u, UiSystemGetWebViewParam());
  EXPECT_EQ(&web_interface, UiSystemGetWebViewInterface());
  EXPECT_EQ(0, UiSystemTerm());
  // Kind 1 is missing because the session belongs to the application. The getters still go back to
  // null for all three, so no pointer to it stays behind.
  EXPECT_EQ((std::vector<int32_t>{0, 2}), Singletons::freed) << "only what it made";
  EXPECT_EQ(0, Singletons::locks);
  EXPECT_EQ(nullptr, GetCopyPasteMenu());
  EXPECT_EQ(nullptr, GetImeSession());
  EXPECT_EQ(nullptr, GetImeEventBridge());
  EXPECT_EQ(0u, UiSystemGetWebViewParam());
  EXPECT_EQ(nullptr, UiSystemGetWebViewInterface());
}

}  // namespace
}  // namespace qel::widget
