#include "updater/gui/wizard/wizard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/runtime/heap/heap_fault.h"
#include "framework/runtime/maths/quaternion.h"
#include "framework/widget/classes/page/page.h"
#include "tests/updater/gui/gui_test_support.h"
#include "updater/gui/gui_result.h"
#include "updater/gui/screen/page_screen.h"

namespace updater::gui {
namespace {

using qel::Quaternion;
using qel::Vector4;
using qel::widget::Page;
using testing::GuiFixture;
using testing::GuiFixtureOptions;

// What a page looked like at one moment.
struct PageState {
  Vector4 position;
  Quaternion rotation;
  float alpha = -1.0f;
  uint32_t align_x = 99;
};

PageState StateOf(Page* page) {
  return {page->GetPosition(0), page->rotation_, page->alpha_, page->AlignMode(0)};
}

// A screen that keeps how its page looked when it was closed and when it
// was told it is shown.
class WizardScreen : public PageScreen {
 public:
  WizardScreen(qel::app::Plugin* plugin, const char* page)
      : PageScreen(plugin, qel::ResourceId(page), ScreenOpenParam()) {}
  int32_t Close() override {
    if (Page* page = GetPage(); page != nullptr) at_close = StateOf(page);
    ++closes;
    return PageScreen::Close();
  }
  void OnShown() override {
    if (Page* page = GetPage(); page != nullptr) at_shown = StateOf(page);
    ++shown;
    PageScreen::OnShown();
  }
  PageState at_close;
  PageState at_shown;
  int closes = 0;
  int shown = 0;
};

GuiFixtureOptions WizardPages() {
  GuiFixtureOptions options;
  options.pages = {"page_wizard_bg", "page_wizard_fg", "page_a", "page_b", "page_c"};
  return options;
}

// The end of a transition is seen from the incoming page's move ending:
// animations of the same length that run later in that frame may still
// miss their last step, so end states are compared within `tolerance`.
void ExpectNear(const Vector4& expected, const Vector4& actual, float tolerance = 0.01f) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

void ExpectNear(const Quaternion& expected, const Quaternion& actual, float tolerance = 1e-4f) {
  // q and -q are the same turn.
  const float dot = expected.x * actual.x + expected.y * actual.y + expected.z * actual.z +
                    expected.w * actual.w;
  EXPECT_NEAR(1.0f, std::fabs(dot), tolerance);
}

constexpr float kLastStepPosition = 2.0f;
constexpr float kLastStepAlpha = 0.01f;
constexpr float kLastStepTurn = 1e-3f;

Quaternion TurnY(float angle) { return Quaternion::FromEulerYXZ(Vector4(0, angle, 0, 0)); }

class WizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_ = std::make_unique<GuiFixture>(WizardPages());
    wizard_ = Wizard::GetInstance();
    a_ = std::make_unique<WizardScreen>(fixture_->plugin(), "page_a");
    b_ = std::make_unique<WizardScreen>(fixture_->plugin(), "page_b");
    missing_ = std::make_unique<WizardScreen>(fixture_->plugin(), "page_missing");
    ASSERT_EQ(0, wizard_->AddScreen(a_.get()));
    ASSERT_EQ(0, wizard_->AddScreen(b_.get()));
    ASSERT_EQ(0, wizard_->AddScreen(missing_.get()));
  }
  void TearDown() override {
    wizard_->Stop();
    Wizard::DestroyInstance();
    fixture_->RunFrames(2);
    a_.reset();
    b_.reset();
    missing_.reset();
    fixture_.reset();
  }
  void Start() { ASSERT_EQ(0, wizard_->Start(fixture_->plugin(), WizardParam())); }
  void RunUntilShown(WizardScreen* screen) {
    for (int i = 0; i < 100 && wizard_->IsTransitionRunning(); ++i) fixture_->RunFrame();
    EXPECT_FALSE(wizard_->IsTransitionRunning());
    EXPECT_EQ(1, screen->shown);
  }

  std::unique_ptr<GuiFixture> fixture_;
  Wizard* wizard_ = nullptr;
  std::unique_ptr<WizardScreen> a_;
  std::unique_ptr<WizardScreen> b_;
  std::unique_ptr<WizardScreen> missing_;
};

TEST_F(WizardTest, IsOneObjectMadeOnFirstUse) {
  EXPECT_EQ(wizard_, Wizard::GetInstance());
  EXPECT_EQ(3u, wizard_->ScreenCount());
  EXPECT_EQ(a_.get(), wizard_->FindScreen(qel::ResourceId("page_a")));
  EXPECT_EQ(nullptr, wizard_->FindScreen(qel::ResourceId("page_c")));
}

TEST_F(WizardTest, RegistrationRefusesNullAndTakenIds) {
  WizardScreen twin(fixture_->plugin(), "page_a");
  EXPECT_EQ(kGuiNotReady, wizard_->AddScreen(nullptr));
  EXPECT_EQ(kGuiAlreadyThere, wizard_->AddScreen(&twin));
  wizard_->ClearScreens();
  EXPECT_EQ(0u, wizard_->ScreenCount());
  EXPECT_EQ(0, wizard_->AddScreen(&twin));
  wizard_->ClearScreens();
}

TEST_F(WizardTest, StartOpensTheBackgroundThenTheForegroundAtTheirPriorities) {
  static std::vector<uint32_t> opened;
  opened.clear();
  fixture_->plugin()->SetPageCallbacks(
      [](qel::app::Plugin*, const qel::CxmlElement& item) {
        uint32_t id = 0;
        (void)item.GetIdIntAttribute("id", &id);
        opened.push_back(id);
      },
      nullptr, nullptr);
  Start();
  const std::vector<uint32_t> expected = {qel::HashIdFromString("page_wizard_bg"),
                                          qel::HashIdFromString("page_wizard_fg")};
  EXPECT_EQ(expected, opened);
  ASSERT_NE(nullptr, wizard_->GetBackgroundPage());
  ASSERT_NE(nullptr, wizard_->GetForegroundPage());
  const qel::app::PageList& list = fixture_->plugin()->GetPageList();
  ASSERT_EQ(2u, list.Count());
  EXPECT_EQ(wizard_->GetBackgroundPage(), list.At(0).page);
  EXPECT_EQ(150, list.At(0).priority);
  EXPECT_EQ(wizard_->GetForegroundPage(), list.At(1).page);
  EXPECT_EQ(140, list.At(1).priority);
  fixture_->plugin()->SetPageCallbacks(nullptr, nullptr, nullptr);
}

TEST_F(WizardTest, GoAnswersItsCodes) {
  EXPECT_EQ(kGuiNotReady, wizard_->Go(qel::ResourceId("page_a"), 0));
  EXPECT_EQ(kGuiNotReady, wizard_->PopAll());
  Start();
  EXPECT_EQ(kGuiNotReady, wizard_->Go(qel::ResourceId("page_c"), 0));
  ASSERT_EQ(0, wizard_->Go(qel::ResourceId("page_a"), 1));
  EXPECT_EQ(kGuiBusy, wizard_->Go(qel::ResourceId("page_b"), 1));
  RunUntilShown(a_.get());
  EXPECT_EQ(kGuiAlreadyThere, wizard_->Go(qel::ResourceId("page_a"), 1));
  EXPECT_EQ(1u, wizard_->GetStack().Count());
  EXPECT_EQ(a_.get(), wizard_->GetCurrent());
  EXPECT_EQ(kGuiAlreadyThere, wizard_->Start(fixture_->plugin(), WizardParam()));
}

TEST_F(WizardTest, GoingToAScreenWhosePageDoesNotOpenLeavesTheCurrentPageAlone) {
  Start();
  ASSERT_EQ(0, wizard_->Go(qel::ResourceId("page_a"), 0));
  RunUntilShown(a_.get());
  const PageState before = StateOf(a_->GetPage());
  EXPECT_EQ(kGuiNotReady, wizard_->Go(qel::ResourceId("page_missing"), 2));
  EXPECT_EQ(1u, wizard_->GetStack().Count());
  EXPECT_EQ(a_.get(), wizard_->GetCurrent());
  EXPECT_FALSE(wizard_->IsTransitionRunning());
  fixture_->RunFor(500.0f);
  ASSERT_EQ(1, a_->IsOpen());
  const PageState after = StateOf(a_->GetPage());
  ExpectNear(before.position, after.position);
  EXPECT_FLOAT_EQ(1.0f, after.alpha);
  EXPECT_EQ(0, a_->closes);
}

struct KindCase {
  int32_t kind;
  Vector4 incoming_start;
  float incoming_turn;
  float outgoing_turn;
  Vector4 outgoing_end;
  uint32_t outgoing_align;
};

constexpr float kPi = 3.14159265f;

TEST_F(WizardTest, EveryKindStartsAndEndsWhereItsRecordSays) {
  const KindCase cases[] = {
      {0, {0, 0, 0, 0}, 0.0f, 0.0f, {0, 0, 0, 0}, 0},
      {1, {0, 0, 0, 0}, 0.0f, 0.0f, {0, 0, 0, 0}, 0},
      {2, {440, 0, 200, 0}, kPi / 20, kPi / 4, {-60, 0, 0, 0}, 1},
      {3, {-60, 0, 0, 0}, kPi / 4, kPi / 20, {440, 0, 200, 0}, 0},
      {4, {-960, 0, 0, 0}, 0.0f, 0.0f, {960, 0, 0, 0}, 0},
      {5, {960, 0, 0, 0}, 0.0f, 0.0f, {-960, 0, 0, 0}, 0},
      {6, {0, 0, 400, 0}, 0.0f, 0.0f, {0, 0, -400, 0}, 0},
      {7, {0, 0, -400, 0}, 0.0f, 0.0f, {0, 0, 400, 0}, 0},
  };
  Start();
  ASSERT_EQ(0, wizard_->Go(qel::ResourceId("page_a"), 0));
  RunUntilShown(a_.get());
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.kind);
    WizardScreen* from = wizard_->GetCurrent() == a_.get() ? a_.get() : b_.get();
    WizardScreen* to = from == a_.get() ? b_.get() : a_.get();
    to->shown = 0;
    from->closes = 0;
    ASSERT_EQ(0, wizard_->Go(to->GetPageId(), c.kind));
    Page* page = to->GetPage();
    ASSERT_NE(nullptr, page);
    EXPECT_TRUE(wizard_->IsTransitionRunning());
    // At the start: the incoming page at its offset, turned, and shown at
    // once only for kind 0.
    const PageState start = StateOf(page);
    ExpectNear(c.incoming_start, start.position);
    ExpectNear(TurnY(c.incoming_turn), start.rotation);
    EXPECT_FLOAT_EQ(c.kind == 0 ? 1.0f : 0.0f, start.alpha);
    EXPECT_EQ(c.kind == 3 ? 1u : 0u, start.align_x);
    EXPECT_EQ(c.outgoing_align, from->GetPage()->AlignMode(0));
    RunUntilShown(to);
    // At the end: the outgoing page moved and turned away and closed, the
    // incoming one unturned at the origin with x alignment 0.
    EXPECT_EQ(1, from->closes);
    EXPECT_EQ(0, from->IsOpen());
    ExpectNear(c.outgoing_end, from->at_close.position, kLastStepPosition);
    ExpectNear(TurnY(c.outgoing_turn), from->at_close.rotation, kLastStepTurn);
    EXPECT_NEAR(0.0f, from->at_close.alpha, kLastStepAlpha);
    ExpectNear(Vector4(0, 0, 0, 0), to->at_shown.position);
    ExpectNear(Quaternion::Identity(), to->at_shown.rotation, kLastStepTurn);
    EXPECT_NEAR(1.0f, to->at_shown.alpha, kLastStepAlpha);
    fixture_->RunFrames(1);
    EXPECT_FLOAT_EQ(1.0f, page->alpha_);
    EXPECT_EQ(0u, to->at_shown.align_x);
  }
  // Every screen moved to stays on the stack.
  EXPECT_EQ(9u, wizard_->GetStack().Count());
}

// A move whose animations find no room used to leave the incoming page
// where its slide starts, faded out, with the wizard waiting for the end of
// a move that never began (and refusing every later move). Every heap
// request of the move fails in turn: a screen the wizard took ends on the
// screen, at the origin and opaque, and the next move is taken.
TEST_F(WizardTest, AMoveWithoutRoomForItsAnimationsStillEndsWithItsPageShown) {
  Start();
  ASSERT_EQ(0, wizard_->Go(qel::ResourceId("page_a"), 0));
  RunUntilShown(a_.get());
  qel::SetHeapFault(qel::HeapFaultPlan{qel::HeapFaultMode::kCount, 0});
  ASSERT_EQ(0, wizard_->Go(qel::ResourceId("page_b"), 2));
  qel::ClearHeapFault();
  const uint64_t requests = qel::HeapFaultRequests();
  RunUntilShown(b_.get());
  ASSERT_GT(requests, 0u);
  for (uint64_t n = 1; n <= requests; ++n) {
    SCOPED_TRACE(n);
    WizardScreen* from = wizard_->GetCurrent() == a_.get() ? a_.get() : b_.get();
    WizardScreen* to = from == a_.get() ? b_.get() : a_.get();
    to->shown = 0;
    qel::SetHeapFault(qel::HeapFaultPlan{qel::HeapFaultMode::kOnce, n});
    const int32_t rc = wizard_->Go(to->GetPageId(), 2);
    qel::ClearHeapFault();
    if (rc != 0) {
      EXPECT_EQ(from, wizard_->GetCurrent()) << "a move refused leaves the page that was there";
      EXPECT_FALSE(wizard_->IsTransitionRunning());
      continue;
    }
    RunUntilShown(to);
    fixture_->RunFrames(1);
    Page* page = to->GetPage();
    ASSERT_NE(nullptr, page);
    ExpectNear(Vector4(0, 0, 0, 0), page->GetPosition(0));
    EXPECT_FLOAT_EQ(1.0f, page->alpha_);
  }
}

TEST_F(WizardTest, KindZeroEndsOnTheZeroLengthTimersOfTheNextFrames) {
  Start();
  ASSERT_EQ(0, wizard_->Go(qel::ResourceId("page_a"), 0));
  EXPECT_FLOAT_EQ(1.0f, a_->GetPage()->alpha_);
  EXPECT_TRUE(wizard_->IsTransitionRunning());
  fixture_->RunFrames(3);
  EXPECT_FALSE(wizard_->IsTransitionRunning());
  EXPECT_EQ(1, a_->shown);
}

TEST_F(WizardTest, PopAllAndStopCloseEveryScreenAndThePages) {
  Start();
  ASSERT_EQ(0, wizard_->Go(qel::ResourceId("page_a"), 0));
  RunUntilShown(a_.get());
  ASSERT_EQ(0, wizard_->Go(qel::ResourceId("page_b"), 0));
  RunUntilShown(b_.get());
  a_->closes = 0;
  wizard_->Stop();
  EXPECT_EQ(1, b_->closes);
  EXPECT_EQ(1, a_->closes);
  EXPECT_EQ(0u, wizard_->GetStack().Count());
  EXPECT_FALSE(wizard_->IsStarted());
  EXPECT_EQ(nullptr, fixture_->plugin()->GetPage(qel::ResourceId("page_wizard_fg")));
  EXPECT_EQ(nullptr, fixture_->plugin()->GetPage(qel::ResourceId("page_wizard_bg")));
  EXPECT_EQ(0, wizard_->Start(fixture_->plugin(), WizardParam()));
}

}  // namespace
}  // namespace updater::gui
