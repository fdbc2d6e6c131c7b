#include "framework/app/framework/framework.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/app/framework/plugin_jobs.h"
#include "framework/app/plugin/plugin.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "framework/runtime/job/job_queue.h"
#include "framework/runtime/job/job_result.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/sync/global_locks.h"
#include "framework/runtime/system_hooks.h"
#include "framework/runtime/time/date_time_formats.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/classes/common/common_string_hook.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/environment/environment.h"
#include "platform/power/power_testing.h"
#include "platform/power/tov_power.h"
#include "tests/framework/app/app_test_support.h"

namespace qel::app {
namespace {

using testing::AppPlatform;
using testing::MakeContainer;

// What the application's callbacks saw, in order.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

void Note(const char* what, Plugin* plugin) {
  Log().push_back(std::string(what) + " " + plugin->GetName().Data());
}
void OnCreate(Plugin* p) { Note("create", p); }
void OnStart(Plugin* p) { Note("start", p); }
void OnStop(Plugin* p) { Note("stop", p); }
void OnExit(Plugin* p) { Note("exit", p); }
void OnLoaded(Plugin* p) { Note("loaded", p); }
void OnUnloaded(const char* name) { Log().push_back(std::string("unloaded ") + name); }
void OnExitItem(uintptr_t argument) { Log().push_back("item " + std::to_string(argument)); }

PluginInitParam Param(const char* name) {
  PluginInitParam param;
  param.name = String(name);
  param.createCallback = &OnCreate;
  param.startCallback = &OnStart;
  param.stopCallback = &OnStop;
  param.exitCallback = &OnExit;
  return param;
}

FrameworkInitParams InitParams(uint32_t run_mode = 0, uint32_t sound_mode = kSoundModeNormal) {
  FrameworkInitParams params;
  params.runMode = run_mode;
  params.soundMode = sound_mode;
  params.options = kOptionNoTextRenderer;
  return params;
}

class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override { Log().clear(); }
};

TEST_F(FrameworkTest, ConstructionSetsUpAndTearDownUndoes) {
  AppPlatform platform("date_format = 1\ntime_format = 1\n");
  {
    Framework framework(InitParams());
    EXPECT_EQ(&framework, Framework::GetInstance());
    EXPECT_EQ(0, framework.GetStartResult());
    EXPECT_EQ(kLoopStageIdle, Framework::GetLoopStage());
    EXPECT_NE(nullptr, framework.GetEnvironment());
    EXPECT_NE(nullptr, framework.GetSound());
    EXPECT_NE(nullptr, JobQueue::GetDefault());
    EXPECT_EQ(-1, framework.GetDisplayState());
    EXPECT_EQ(1, framework.GetLanguage());
    EXPECT_EQ(std::u16string(u"%d/%m/%Y"),
              std::u16string(GetDateFormat().Data(), GetDateFormat().Length()));
    EXPECT_EQ(std::u16string(u"%H:%M"),
              std::u16string(GetTimeFormat().Data(), GetTimeFormat().Length()));
    ASSERT_GE(framework.GetPowerCallbackId(), 0);
    EXPECT_EQ(std::vector<int32_t>{framework.GetPowerCallbackId()},
              platform::PowerCallbacksForTesting());
    framework.RequestExit();
    framework.Run();
  }
  EXPECT_EQ(nullptr, Framework::GetInstance());
  EXPECT_EQ(nullptr, JobQueue::GetDefault());
  EXPECT_TRUE(platform::PowerCallbacksForTesting().empty());
}

struct ModeCase {
  const char* name;
  uint32_t run_mode;
  uint32_t sound_mode;
  bool power_callback;
  bool sound;
  bool hand_over;
};

constexpr ModeCase kModeCases[] = {
    {"mode 0", 0, kSoundModeNormal, true, true, false},
    {"mode 1", 1, kSoundModeExtended, true, true, false},
    {"sound mode 2 makes no sound output", 0, 2, true, false, false},
    {"mode 5: no power callback, hand-over forced", 5, kSoundModeNormal, false, true, true},
};

TEST_F(FrameworkTest, RunModesAndSoundModes) {
  for (const ModeCase& c : kModeCases) {
    SCOPED_TRACE(c.name);
    AppPlatform platform;
    Framework framework(InitParams(c.run_mode, c.sound_mode));
    EXPECT_EQ(c.run_mode, framework.GetMode());
    EXPECT_EQ(c.power_callback, framework.GetPowerCallbackId() >= 0);
    EXPECT_EQ(c.sound, framework.GetSound() != nullptr);
    EXPECT_EQ(c.hand_over, (framework.GetOptions() & kOptionFrameHandOver) != 0);
    EXPECT_EQ(-1, framework.GetDisplayState());
    if (!c.sound) {
      EXPECT_EQ(-1, framework.LoadCommonSounds());
      EXPECT_EQ(-1, Framework::PlaySoundCallback(1, 2, 0, 0, 0, 0,
                                                 reinterpret_cast<uintptr_t>(&framework), 1.0f));
    }
    // The loop neither hangs on a hand-over without a partner nor makes a
    // pass when nothing is pending.
    framework.RequestExit();
    framework.Run();
    EXPECT_EQ(kLoopStageIdle, Framework::GetLoopStage());
  }
}

TEST_F(FrameworkTest, PowerEventsArriveThroughTheLoopsCallbackCheck) {
  AppPlatform platform;
  Framework framework(InitParams());
  EXPECT_EQ(1, platform::PostPowerEventForTesting(kTovPowerEventSuspending));
  EXPECT_EQ(0, framework.GetPowerFlag());
  // A pending load makes the loop pass until it has finished and unloaded.
  framework.LoadPlugin(Param("p"), nullptr, 0);
  framework.RequestExit();
  framework.Run();
  EXPECT_EQ(1, framework.GetPowerFlag());
  EXPECT_EQ((std::pair<int32_t, int32_t>{41, 41}), platform::PowerLevelsForTesting());
  EXPECT_EQ(0, Framework::OnPowerEvent(0, 1, static_cast<int32_t>(kTovPowerEventResumed),
                                       &framework));
  EXPECT_EQ(0, framework.GetPowerFlag());
  EXPECT_EQ((std::pair<int32_t, int32_t>{111, 111}), platform::PowerLevelsForTesting());
  EXPECT_EQ(0, Framework::OnPowerEvent(0, 1, 0x1000, &framework));
  EXPECT_EQ(0, framework.GetPowerFlag());
}

TEST_F(FrameworkTest, TwoLoadsFinishInQueueOrderAndUnloadLastFirstInOnePass) {
  AppPlatform platform;
  Framework framework(InitParams());
  PluginInitParam first = Param("first");
  first.exitItem = &OnExitItem;
  first.exitArgument = 7;
  framework.LoadPlugin(first, &OnLoaded, 0);
  framework.LoadPlugin(Param("second"), &OnLoaded, 0);
  EXPECT_EQ(2, framework.GetPendingLoads());
  framework.RequestExit();
  framework.Run();
  // Creation runs on the worker, so only its order among creations is fixed.
  std::vector<std::string> main_thread;
  std::vector<std::string> created;
  for (const std::string& line : Log()) {
    (line.rfind("create", 0) == 0 ? created : main_thread).push_back(line);
  }
  EXPECT_EQ((std::vector<std::string>{"create first", "create second"}), created);
  const std::vector<std::string> expected = {"start first", "loaded first", "start second",
                                             "loaded second", "stop second", "stop first",
                                             "exit second", "exit first", "item 7"};
  EXPECT_EQ(expected, main_thread);
  EXPECT_EQ(0, framework.GetPluginCount());
  EXPECT_EQ(0, framework.GetPendingLoads());
}

// Pumps the default queue as the loop's job stage would, until it is empty.
void DrainJobs() {
  while (JobQueue::GetDefault()->GetPendingCount() != 0) {
    MainThreadLock().Unlock();
    (void)tovThreadDelay(1000);
    MainThreadLock().Lock();
    JobQueue::UpdateAll();
  }
}

TEST_F(FrameworkTest, TheArrayGrowsByTenAndFindAnswersTheFirstOfAName) {
  AppPlatform platform;
  Framework framework(InitParams());
  for (int i = 0; i < 11; ++i) framework.LoadPlugin(Param(i == 10 ? "twin" : "p"), nullptr, 0);
  DrainJobs();
  EXPECT_EQ(11, framework.GetPluginCount());
  EXPECT_EQ(20, framework.GetPluginCapacity());
  EXPECT_EQ(framework.GetPluginAt(0), framework.FindPlugin("p"));
  EXPECT_EQ(framework.GetPluginAt(10), framework.FindPlugin("twin"));
  EXPECT_EQ(nullptr, framework.FindPlugin("q"));

  Plugin* last = framework.GetPluginAt(10);
  framework.UnloadPlugin(last, "", &OnUnloaded, 0);
  EXPECT_EQ(nullptr, framework.FindPlugin("twin"));
  EXPECT_EQ(10, framework.GetPluginCount());
  framework.UnloadPlugin(nullptr, "nobody", &OnUnloaded, 0);
  DrainJobs();
  EXPECT_EQ("unloaded twin", Log().back());
  EXPECT_EQ(1, std::count(Log().begin(), Log().end(), std::string("unloaded twin")));
  framework.RequestExit();
  framework.Run();
  EXPECT_EQ(0, framework.GetPluginCount());
}

TEST_F(FrameworkTest, APluginThatCouldNotBeMadeIsNotAppended) {
  AppPlatform platform;
  Framework framework(InitParams());
  framework.LoadPlugin(Param("kept"), nullptr, kPluginJobKeepInput);
  DrainJobs();
  Job_PluginLoad::SetFactoryForTesting([](const PluginInitParam&) -> Plugin* { return nullptr; });
  framework.LoadPlugin(Param("lost"), &OnLoaded, 0);
  DrainJobs();
  Job_PluginLoad::SetFactoryForTesting(nullptr);
  EXPECT_EQ(1, framework.GetPluginCount());
  EXPECT_EQ(framework.GetPluginAt(0), framework.FindPlugin("kept"));
  EXPECT_EQ(0, framework.GetPendingLoads());
  for (const std::string& line : Log()) EXPECT_NE("loaded lost", line);
  framework.RequestExit();
  framework.Run();
}

// A plugin that could not keep its name could be neither found nor unloaded
// by it, and the framework, waiting for its plugins to go, would never be
// idle again. With the heap running out at every budget up to the first that
// loads it, a load either gives a plugin of the name asked for or none, and
// ends either way.
TEST_F(FrameworkTest, ALoadWithoutRoomForItsNameMakesNoNamelessPlugin) {
  AppPlatform platform;
  Framework framework(InitParams());
  const PluginInitParam named = Param("named");
  bool loaded = false;
  for (uint32_t budget = 0; !loaded; budget += 16) {
    ASSERT_LT(budget, 256u << 10) << "no budget loaded the plugin";
    (void)GetGlobalHeap()->GetFreeSize();  // empties the threads' caches into the fill
    {
      GlobalHeapFill fill(budget);
      ASSERT_TRUE(fill.HasRoom()) << budget;
      framework.LoadPlugin(named, nullptr, 0);
      DrainJobs();
    }
    ASSERT_EQ(0, framework.GetPendingLoads()) << "budget " << budget;
    ASSERT_LE(framework.GetPluginCount(), 1) << "budget " << budget;
    if (Plugin* plugin = framework.GetPluginAt(0)) {
      EXPECT_STREQ("named", plugin->GetName().Data()) << "budget " << budget;
      loaded = framework.FindPlugin("named") == plugin;
      framework.UnloadPlugin(plugin, "", nullptr, 0);
      DrainJobs();
    }
  }
  // A plugin that answers to no name is not made, whichever copy lost it.
  Job_PluginLoad::SetFactoryForTesting([](const PluginInitParam& param) -> Plugin* {
    PluginInitParam nameless = param;
    nameless.name = String();
    return new Plugin(nameless);
  });
  framework.LoadPlugin(Param("lost"), &OnLoaded, 0);
  DrainJobs();
  Job_PluginLoad::SetFactoryForTesting(nullptr);
  EXPECT_EQ(0, framework.GetPluginCount());
  EXPECT_EQ(0, framework.GetPendingLoads());
  framework.RequestExit();
  framework.Run();
  EXPECT_EQ(0, framework.GetPluginCount());
}

// Queues an unload by name from the loaded callback: the worker finds the
// plugin and takes MainThreadLock to remove it.
void UnloadByNameOnTheWorker(Plugin* plugin) {
  auto* request = new PluginUnloadRequest;
  request->framework = Framework::GetInstance();
  request->name = plugin->GetName();
  request->unloaded = &OnUnloaded;
  auto* job = NewForTest<Job_PluginUnLoad>(request);
  (void)JobQueue::GetDefault()->Enqueue(
      SharedRef<Job>::Adopt(job, [](void* j) { delete static_cast<Job_PluginUnLoad*>(j); }));
}

TEST_F(FrameworkTest, TearDownLetsAWorkerThatTakesMainThreadLockFinish) {
  AppPlatform platform;
  auto framework = std::make_unique<Framework>(InitParams());
  framework->LoadPlugin(Param("late"), &UnloadByNameOnTheWorker, 0);
  framework->GetEnvironment()->FlushPending();
  framework.reset();  // the load finishes and the unload runs inside the wait
  const std::vector<std::string> expected = {"create late", "start late", "stop late",
                                             "exit late", "unloaded late"};
  EXPECT_EQ(expected, Log());
}

TEST_F(FrameworkTest, TearDownFreesDestroyedWidgetsThatAnUnloadJobWaitsFor) {
  AppPlatform platform;
  auto framework = std::make_unique<Framework>(InitParams());
  const int32_t deleting = widget::WidgetGlobals::DeletingCount().load();
  // A page destroyed while no loop runs: the unload job (flag bit 4) waits
  // until it is freed, and only tear-down's wait can free it.
  auto* page = NewForTest<widget::Page>(framework->GetEnvironment(), 1, -1);
  page->Destroy();
  ASSERT_EQ(deleting + 1, widget::WidgetGlobals::DeletingCount().load());
  PluginInitParam param = Param("late");
  ASSERT_NE(0u, param.flags & kPluginWaitForDeletedWidgets);
  framework->LoadPlugin(param, &UnloadByNameOnTheWorker, 0);
  framework.reset();
  const std::vector<std::string> expected = {"create late", "start late", "stop late",
                                             "exit late", "unloaded late"};
  EXPECT_EQ(expected, Log());
  EXPECT_EQ(deleting, widget::WidgetGlobals::DeletingCount().load());
}

// An unload whose job finds no room cannot wait on the main thread for the
// destroyed widgets that only the loop frees: it waits in the loop's job
// stage until they are gone, runs there, and the loop ends.
TEST_F(FrameworkTest, AnUnloadWhoseJobFindsNoRoomRunsOnceTheLoopFreedTheWidgets) {
  AppPlatform platform;
  Framework framework(InitParams());
  const PluginInitParam param = Param("late");
  ASSERT_NE(0u, param.flags & kPluginWaitForDeletedWidgets);
  framework.LoadPlugin(param, &OnLoaded, 0);
  DrainJobs();
  ASSERT_EQ(1, framework.GetPluginCount());
  const int32_t deleting = widget::WidgetGlobals::DeletingCount().load();
  auto* page = NewForTest<widget::Page>(framework.GetEnvironment(), 1, -1);
  page->Destroy();
  {
    ScopedHeapFault fault(HeapFaultMode::kFromOn, 1);
    framework.UnloadPlugin(framework.GetPluginAt(0), "", &OnUnloaded, 0);
  }
  EXPECT_EQ(0, framework.GetPluginCount());
  EXPECT_EQ("stop late", Log().back());
  framework.RequestExit();
  framework.Run();
  const std::vector<std::string> expected = {"create late", "start late", "loaded late",
                                             "stop late",   "exit late",  "unloaded late"};
  EXPECT_EQ(expected, Log());
  EXPECT_EQ(deleting, widget::WidgetGlobals::DeletingCount().load());
}

// Unloads that wait so run in the order they were asked for; the wait takes
// no memory of its own (memory has just run out).
TEST_F(FrameworkTest, UnloadsWhoseJobsFindNoRoomRunInTheOrderAsked) {
  AppPlatform platform;
  Framework framework(InitParams());
  framework.LoadPlugin(Param("first"), &OnLoaded, 0);
  framework.LoadPlugin(Param("second"), &OnLoaded, 0);
  framework.LoadPlugin(Param("third"), &OnLoaded, 0);
  DrainJobs();
  ASSERT_EQ(3, framework.GetPluginCount());
  auto* page = NewForTest<widget::Page>(framework.GetEnvironment(), 1, -1);
  page->Destroy();
  {
    ScopedHeapFault fault(HeapFaultMode::kFromOn, 1);
    for (const char* name : {"second", "third", "first"}) {
      framework.UnloadPlugin(framework.FindPlugin(name), "", &OnUnloaded, 0);
    }
  }
  EXPECT_EQ(0, framework.GetPluginCount());
  framework.RequestExit();
  framework.Run();
  std::vector<std::string> unloaded;
  for (const std::string& line : Log()) {
    if (line.rfind("unloaded ", 0) == 0) unloaded.push_back(line);
  }
  EXPECT_EQ((std::vector<std::string>{"unloaded second", "unloaded third", "unloaded first"}),
            unloaded);
}

// Without a default queue nothing would run the plugins' jobs: the start
// answers the out-of-memory code.
TEST_F(FrameworkTest, AStartWithoutRoomForTheDefaultQueueAnswersNoMemory) {
  AppPlatform platform;
  // The first start of the process sets up what lasts; the count is of the
  // starts after it.
  { Framework warm(InitParams()); }
  uint64_t requests = 0;
  {
    ScopedHeapFault count(HeapFaultMode::kCount, 0);
    Framework framework(InitParams());
    requests = HeapFaultRequests();
    ASSERT_EQ(0, framework.GetStartResult());
  }
  // The queue is made late in the start: its request is looked for from the
  // last one down.
  bool met = false;
  for (uint64_t n = requests; n >= 1 && !met; --n) {
    std::optional<Framework> framework;
    {
      ScopedHeapFault fault(HeapFaultMode::kOnce, n);
      framework.emplace(InitParams());
    }
    if (JobQueue::GetDefault() == nullptr) {
      met = true;
      EXPECT_EQ(kJobErrorNoMemory, framework->GetStartResult()) << "request " << n;
    }
  }
  EXPECT_TRUE(met) << "no request made the default queue";
}

TEST_F(FrameworkTest, TheStageWordIsRestoredAndTheOutSlotCleared) {
  AppPlatform platform;
  Framework framework(InitParams());
  framework.RequestExit();
  uint8_t* slot = reinterpret_cast<uint8_t*>(&framework);
  Framework::MainLoop(&framework, &slot);
  EXPECT_EQ(nullptr, slot);
  EXPECT_EQ(kLoopStageIdle, Framework::GetLoopStage());
}

TEST_F(FrameworkTest, CommonResourceAnswersAndInstallsTheSystemHooks) {
  AppPlatform platform;
  const std::vector<uint8_t> common =
      MakeContainer({{"greeting", u"hello"}, {"_common_snd01", u"not a sound"}});
  Framework framework(InitParams());
  EXPECT_EQ(std::u16string(), std::u16string(framework.GetCommonString(ResourceId("greeting"))));
  EXPECT_EQ(std::u16string(), std::u16string(SystemHooks::GetString(testing::Id("greeting"))));
  static bool started = false;
  started = false;
  PluginDescriptor descriptor;
  descriptor.address = common.data();
  descriptor.size = static_cast<uint32_t>(common.size());
  framework.LoadCommonResource(descriptor, [] { started = true; });
  DrainJobs();
  ASSERT_NE(nullptr, framework.GetCommonResource());
  EXPECT_TRUE(started);
  EXPECT_TRUE(framework.GetCommonResource()->IsCommonResource());
  EXPECT_EQ(std::u16string(u"hello"),
            std::u16string(framework.GetCommonString(ResourceId("greeting"))));
  EXPECT_EQ(std::u16string(u"hello"),
            std::u16string(SystemHooks::GetString(testing::Id("greeting"))));
  EXPECT_EQ(std::u16string(), std::u16string(framework.GetCommonString(ResourceId("absent"))));
  EXPECT_EQ(std::u16string(u"hello"),
            std::u16string(widget::CommonStrings::Get(ResourceId("greeting"))))
      << "the widget classes read the same strings";
  // The container has no sounds: every common slot stays empty.
  for (int i = 0; i < kCommonSoundSlots; ++i) EXPECT_EQ(0, framework.GetCommonSoundSlot(i).filled);
  framework.RequestExit();
  framework.Run();
  EXPECT_EQ(nullptr, framework.GetCommonResource());
  EXPECT_EQ(std::u16string(), std::u16string(widget::CommonStrings::Get(ResourceId("greeting"))));
}

}  // namespace
}  // namespace qel::app
