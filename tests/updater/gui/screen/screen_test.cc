/*
 * Exercises page screens against a real plugin: opening and closing, page callbacks, fades, draw
 * priority, and the job started once a screen is shown. RecordingScreen logs its hooks in order,
 * CountingListener keeps what it was notified of, and CountingJob counts its runs. Callbacks,
 * fades and jobs finish only while the fixture runs frames, so the tests advance it before looking
 * at the logs. The screens use the fixture's plugin and are declared after the fixture, so they
 * are destroyed before it.
 */
#include "updater/gui/screen/screen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/job/job.h"
#include "framework/runtime/job/job_queue.h"
#include "framework/runtime/job/job_slots.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/event/widget_event.h"
#include "tests/updater/gui/gui_test_support.h"
#include "updater/gui/screen/page_screen.h"

namespace updater::gui {
namespace {

using testing::GuiFixture;
using testing::GuiFixtureOptions;

// A page screen that writes down which hooks ran.
class RecordingScreen : public PageScreen {
 public:
  RecordingScreen(qel::app::Plugin* plugin, const char* page, int32_t priority = -1)
      : PageScreen(plugin, qel::ResourceId(page), Param(priority)) {}
  // Static because it is called while the base class is still being constructed, when no member of
  // this object may be used yet.
  static ScreenOpenParam Param(int32_t priority) {
    ScreenOpenParam param;
    param.drawPriority = priority;
    return param;
  }
  void OnPageInit(int32_t id, qel::widget::EventHandler*, qel::widget::WidgetEvent*) override {
    hooks.push_back("init");
  }
  void OnPress(int32_t, qel::widget::EventHandler*, qel::widget::WidgetEvent*) override {
    hooks.push_back("press");
  }
  void OnPressOut(int32_t, qel::widget::EventHandler*, qel::widget::WidgetEvent*) override {
    hooks.push_back("press out");
  }
  void OnFadeDone() override { hooks.push_back("fade done"); }
  void OnHidden() override { hooks.push_back("hidden"); }
  std::vector<std::string> hooks;
};

// Keeps value and id in two lists filled together, so equal positions belong to the same
// notification.
class CountingListener : public ScreenListener {
 public:
  void OnNotify(ScreenListenerList*, int32_t value, const qel::ResourceId& id) override {
    values.push_back(value);
    ids.push_back(id.id);
  }
  std::vector<int32_t> values;
  std::vector<uint32_t> ids;
};

// Adds one to a counter owned by the test, which therefore has to outlive the job. The counter is
// atomic because a job queue may run the job on another thread.
class CountingJob : public qel::Job {
 public:
  explicit CountingJob(std::atomic<int>* runs) : Job("gui_test_job"), runs_(runs) {}
  int32_t Run() override {
    ++*runs_;
    return 0;
  }
  void Finish(int32_t) override {}

 private:
  std::atomic<int>* runs_;
};

GuiFixtureOptions Pages() {
  GuiFixtureOptions options;
  options.pages = {"page_a", "page_b"};
  return options;
}

TEST(ScreenTest, AScreenWithoutAPluginDoesNothing) {
  // With no plugin, each call has to be harmless: the integer calls answer 0, the lookups answer
  // null and no hook runs, not even for the fades.
  RecordingScreen screen(nullptr, "page_a");
  EXPECT_EQ(0, screen.IsOpen());
  EXPECT_EQ(0, screen.Open());
  EXPECT_EQ(0, screen.Close());
  EXPECT_EQ(0, screen.Activate());
  EXPECT_EQ(0, screen.Deactivate());
  screen.FadeIn(100.0f, 0.0f);
  screen.Hide(0.0f);
  EXPECT_EQ(nullptr, screen.GetPage());
  EXPECT_EQ(nullptr, screen.FindWidget(qel::ResourceId("x"), 0));
  EXPECT_TRUE(screen.hooks.empty());
  // The page id comes from the name alone, so it is known without a plugin.
  EXPECT_EQ(qel::HashIdFromString("page_a"), screen.GetPageId().id);
}

TEST(ScreenTest, OpenRegistersThePageCallbacksAndAnswersZeroEitherWay) {
  GuiFixture fixture(Pages());
  RecordingScreen screen(fixture.plugin(), "page_a");
  EXPECT_EQ(0, screen.Open());
  ASSERT_EQ(1, screen.IsOpen());
  qel::widget::Page* page = screen.GetPage();
  ASSERT_NE(nullptr, page);
  for (const int32_t id : {kScreenPageInitCallback, kScreenPressCallback, kScreenPressOutCallback}) {
    qel::widget::WidgetEvent event;
    // FireCallback answering 0 shows that the id was registered by Open. The hooks themselves run
    // later, in the frames below.
    EXPECT_EQ(0, page->FireCallback(id, &event)) << id;
  }
  // The page raises them when it next dispatches.
  fixture.RunFrames(2);
  EXPECT_EQ((std::vector<std::string>{"init", "press", "press out"}), screen.hooks);

  RecordingScreen missing(fixture.plugin(), "page_missing");
  // Open answers 0 for a page that does not exist too, so IsOpen is the way to learn whether it
  // worked.
  EXPECT_EQ(0, missing.Open());
  EXPECT_EQ(0, missing.IsOpen());
  EXPECT_EQ(0, screen.Close());
  EXPECT_EQ(0, screen.IsOpen());
}

TEST(ScreenTest, APageScreenTakesPriorityMinusOneAsOneHundredFifty) {
  struct Case {
    int32_t given;
    int32_t opened;
  };
  // Only the -1 is replaced, by 150; 120 and even 0 are passed on as given.
  const Case cases[] = {{-1, 150}, {120, 120}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    GuiFixture fixture(Pages());
    RecordingScreen screen(fixture.plugin(), "page_a", c.given);
    EXPECT_EQ(c.opened, screen.GetOpenParam().drawPriority);
    EXPECT_EQ(0, screen.Open());
    // With exactly one page in the list, At(0) must be the one this screen opened.
    ASSERT_EQ(1u, fixture.plugin()->GetPageList().Count());
    EXPECT_EQ(c.opened, fixture.plugin()->GetPageList().At(0).priority);
  }
}

TEST(ScreenTest, FadesAnimateThePageAlphaAndEndInTheirHooks) {
  GuiFixture fixture(Pages());
  RecordingScreen screen(fixture.plugin(), "page_a");
  ASSERT_EQ(0, screen.Open());
  qel::widget::Page* page = screen.GetPage();
  // Takes the alpha to 0 first, so that the fade in has a known start.
  screen.FadeOut(0.0f, 0.0f);
  fixture.RunFrames(2);
  EXPECT_FLOAT_EQ(0.0f, page->alpha_);
  screen.FadeIn(100.0f, 50.0f);
  // After 60 the alpha must still be below one half. The next 120 bring the total to 180, past the
  // 150 that the two arguments add up to, so by then it must have reached 1.
  fixture.RunFor(60.0f);
  EXPECT_LT(page->alpha_, 0.5f);  // still waiting or just started
  fixture.RunFor(120.0f);
  EXPECT_FLOAT_EQ(1.0f, page->alpha_);
  screen.Hide(0.0f);
  fixture.RunFrames(2);
  EXPECT_FLOAT_EQ(0.0f, page->alpha_);
  // Fading out and fading in both end in the "fade done" hook, while Hide ends in "hidden" alone.
  EXPECT_EQ((std::vector<std::string>{"fade done", "fade done", "hidden"}), screen.hooks);
}

TEST(ScreenTest, OnShownNotifiesThenStartsThePendingJobOnce) {
  GuiFixture fixture(Pages());
  RecordingScreen screen(fixture.plugin(), "page_a");
  CountingListener listener;
  screen.Append(&listener);
  // OnShown is called directly, without opening the page. With no job pending it only notifies,
  // with value 0 and id 0.
  screen.OnShown();
  EXPECT_EQ(std::vector<int32_t>{0}, listener.values);
  EXPECT_EQ(std::vector<uint32_t>{0}, listener.ids);

  std::atomic<int> runs{0};
  qel::JobSlots slots;
  // Adopt takes over the new job's reference, so the test does not free it. The 2 is the slot in
  // which the started job can be found afterwards.
  screen.SetPendingJob(qel::SharedRef<qel::Job>::Adopt(qel::NewForTest<CountingJob>(&runs)),
                       qel::JobQueue::GetDefault(), &slots, 2);
  EXPECT_TRUE(screen.HasPendingJob());
  screen.OnShown();
  // The pending job is given up when it starts, which is why the next OnShown notifies again but
  // starts nothing.
  EXPECT_FALSE(screen.HasPendingJob());
  EXPECT_TRUE(static_cast<bool>(slots.Get(2)));
  screen.OnShown();
  // The job runs in its own time, so this waits for it, but for at most 1000 frames, so that a job
  // that never runs fails the test rather than hanging it.
  for (int i = 0; i < 1000 && runs.load() == 0; ++i) fixture.RunFrame();
  // Two more frames after the first run, so that a second run has some time to show up in the
  // count.
  fixture.RunFrames(2);
  EXPECT_EQ(1, runs.load());
  EXPECT_EQ((std::vector<int32_t>{0, 0, 0}), listener.values);
}

}  // namespace
}  // namespace updater::gui
