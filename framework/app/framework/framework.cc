#include "framework/app/framework/framework.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "framework/app/framework/date_time_settings.h"
#include "framework/app/framework/framework_registration.h"
#include "framework/app/plugin/plugin.h"
#include "framework/graphics/surface/display_surface.h"
#include "framework/resource/file/platform_file.h"
#include "framework/resource/screen_orientation.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "framework/runtime/input/pad.h"
#include "framework/runtime/job/job_queue.h"
#include "framework/runtime/job/job_result.h"
#include "framework/runtime/sync/cond.h"
#include "framework/runtime/sync/global_locks.h"
#include "framework/runtime/sync/mutex.h"
#include "framework/runtime/sync/rw_lock.h"
#include "framework/runtime/system_hooks.h"
#include "framework/runtime/thread/thread.h"
#include "framework/runtime/thread/thread_options.h"
#include "framework/runtime/timer/timer_list.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/screen/graphics_backend.h"
#include "framework/widget/screen/screen_view.h"
#include "framework/widget/widget_result.h"
#include "platform/clock/clock.h"
#include "platform/kernel/tov_kernel.h"
#include "platform/power/tov_power.h"
#include "sound/output/sound_output.h"

namespace qel::app {
namespace {

Framework* g_framework = nullptr;
std::atomic<uint32_t> g_kernel_query{0};

constexpr int32_t kBuiltInModeCount = 4;
constexpr int32_t kBuiltInModeId = 1;
constexpr uint32_t kTearDownSleepUs = 17000;
constexpr std::chrono::microseconds kLockHandOverPause{200};

// The display mode code graphics start gets for each run mode.
int32_t DisplayModeCode(uint32_t run_mode) {
  constexpr int32_t kCodes[] = {0, 1, 2, 3, 2, 4};
  return run_mode < 6 ? kCodes[run_mode] : 0;
}

uint32_t UiKind(uint32_t run_mode) {
  return run_mode == kRunModeBackground ? 1 : run_mode == kRunModeSystem ? 2 : 0;
}

}  // namespace

// The loop stage word lives in the main loop's file.
void SetLoopStage(uint32_t stage);

Framework* Framework::GetInstance() { return g_framework; }

Framework::Framework(const FrameworkInitParams& params) {
  run_mode_ = params.runMode;
  options_ = params.options;
  language_ = params.language;
  g_framework = this;
  RegisterFrameworkSeams();

  g_kernel_query = static_cast<uint32_t>(tovKernelQueryA(0));
  (void)InitThreadFileIo(14);

  ThreadPriorities priorities;
  if (run_mode_ == kRunModeBackground) {
    priorities.entries[0] = 0x10000105;
    priorities.entries[1] = 0x1000010A;
    priorities.entries[2] = 0x1000010E;
  } else {
    priorities.entries[0] = 0x100000FB;
    priorities.entries[1] = 0x10000100;
    priorities.entries[2] = 0x10000104;
  }
  SetDefaultThreadPriorities(priorities);
  ThreadOptions thread_options;
  if (run_mode_ == kRunModeSystem) {
    thread_options.attribute = 0x2000000;
    thread_options.affinity_mask = 0x80000;
    thread_options.stack_memory_type = 0x0E20D060;
    options_ |= kOptionFrameHandOver;
  }
  Thread::SetDefaultOptions(thread_options);

  StartGraphicsAndUi(params);
  (void)Pad::SetButtonAssignment(params.buttonAssign);
  MakeHeaps(params);

  // Without room for the environment the start fails with the widget
  // layer's out-of-memory code; the loop then makes no pass.
  if (GlobalPtr<widget::Environment> environment = widget::Environment::Create(
          ui_params_.modeTable, ui_params_.modeCount, ui_params_.selectedModeId)) {
    environment_ = environment.Detach();
    environment_->sound_hook_a_ = {&PlaySoundCallback, reinterpret_cast<uintptr_t>(this)};
  } else {
    tovKernelPrintf("[ERROR]Framework: no memory for the widget environment\n");
    KeepStartFailure(widget::kWidgetNoMemory);
  }
  widget::UiSystemSetEnvironment(environment_);
  SetLoopStage(kLoopStageIdle);
  if (const int32_t rc = RegisterFrameworkClasses(); rc != 0) {
    tovKernelPrintf("[ERROR]Framework: no memory to register the widget classes\n");
    KeepStartFailure(rc);
  }

  MainThreadLock().Lock();
  list_lock_ = new RwLock("TovQelFwListRWLock");
  (void)TimerList::Create();
  const JobQueueOptions queue_options;
  // Plugins load and unload through the default queue: without it the
  // framework could run no application.
  if (JobQueue::CreateDefault(&queue_options) == nullptr) {
    tovKernelPrintf("[ERROR]Framework: no default job queue\n");
    KeepStartFailure(kJobErrorNoMemory);
  }
  if ((options_ & kOptionFrameHandOver) != 0) {
    update_mutex_ = new Mutex("TovQelFwUpdateMutex");
    update_cond_ = new Cond(update_mutex_, "TovQelFwUpdateCond");
  }
  ApplyDateTimeFormatSettings();
  if (params.soundMode == kSoundModeNormal) {
    sound_ = new sound::SoundOutput(run_mode_ == kRunModeSystem ? 1 : 0);
  } else if (params.soundMode == kSoundModeExtended) {
    sound_ = new sound::SoundOutput(1);
  }
  if (run_mode_ != kRunModeSystem) {
    const int32_t id = tovThreadCreateCallback("TovQelPowerCallback", 0, &OnPowerEvent, this);
    if (id >= 0) {
      power_callback_id_ = id;
      (void)tovPowerRegisterCallback(id);
    }
  }
}

void Framework::KeepStartFailure(int32_t rc) {
  if (rc < 0 && start_result_ == 0) start_result_ = rc;
}

void Framework::StartGraphicsAndUi(const FrameworkInitParams& params) {
  const widget::DisplayModeEntry* table = params.displayModeTable;
  int32_t count = params.displayModeCount;
  int32_t selected = params.selectedModeId;
  if (table == nullptr) {
    table = BuiltInScreenOrientations();
    count = kBuiltInModeCount;
    selected = kBuiltInModeId;
  }
  widget::GraphicsSettings settings;
  settings.Init(params.screenWidth, params.screenHeight, table, count, selected);
  settings.memorySizes[0] = params.gpuMemory4;
  settings.memorySizes[1] = params.gpuMemory5;
  settings.memorySizes[2] = params.gpuMemory6;
  settings.memorySizes[3] = params.gpuMemory7;
  settings.memorySizes[4] = params.gpuMemory8;
  settings.displayMode = DisplayModeCode(run_mode_);
  const int32_t graphics = widget::UiSystemStartGraphics(settings);
  KeepStartFailure(graphics);
  graphics_started_ = graphics >= 0;

  const uint32_t display[3] = {static_cast<uint32_t>(settings.displayWidth),
                               static_cast<uint32_t>(settings.displayHeight),
                               settings.displayWord};
  ui_params_.SetDisplay(display, params.screenWidth, params.screenHeight, table, count, selected);
  ui_params_.fieldOfView = widget::kDefaultFieldOfView;
  widget::GraphicsBackend& backend = widget::GraphicsBackend::Get();
  if (params.defaultSurfacePoolSize != 0) {
    ui_params_.defaultSurfacePoolMemory =
        backend.AllocMemory(params.defaultSurfacePoolSize, "TovQelDefaultSurfacePool");
    ui_params_.defaultSurfacePoolSize =
        ui_params_.defaultSurfacePoolMemory != nullptr ? params.defaultSurfacePoolSize : 0;
  }
  if (params.textSurfacePoolSize != 0) {
    ui_params_.textPoolMemory = backend.AllocMemory(params.textSurfacePoolSize,
                                                    "TovQelTextSurfacePool");
    ui_params_.textPoolSize = ui_params_.textPoolMemory != nullptr ? params.textSurfacePoolSize : 0;
  }
  ui_params_.utilityWord0 = params.uiWord5;
  ui_params_.utilityWord1 = params.uiWord6;
  for (int i = 0; i < 4; ++i) ui_params_.fontMemory[i] = params.fonts[i];
  ui_params_.fontHeapSize = params.textWord0;
  ui_params_.systemSetting = params.language;
  ui_params_.inputMode = UiKind(run_mode_);
  ui_params_.imeSession = params.imeSession;
  ui_params_.imeEventBridge = params.imeEventBridge;
  ui_params_.webViewParam = params.webViewParam;
  ui_params_.webViewInterface = params.webViewInterface;
  ui_params_.utilityFlag = (options_ & kOptionNoTextRenderer) != 0 ? 1 : 0;
  // Without graphics the UI layer has nothing to stand on.
  if (!graphics_started_) return;
  const int32_t ui = widget::UiSystemInit(&ui_params_);
  KeepStartFailure(ui);
  ui_started_ = ui >= 0;
}

void Framework::MakeHeaps(const FrameworkInitParams& params) {
  HeapAllocatorOptions options{};
  options.memory_kind = run_mode_ == kRunModeSystem ? 1 : 0;
  if (params.decodeHeapSize != 0) {
    decode_heap_ = new HeapAllocator(nullptr, params.decodeHeapSize, "TovQelFwDecodeHeap", &options);
    owns_decode_heap_ = true;
  }
  if (params.defaultPluginHeapSize != 0) {
    default_plugin_heap_ = new HeapAllocator(nullptr, params.defaultPluginHeapSize,
                                             "TovQelFwDefaultPluginHeap", &options);
    owns_default_plugin_heap_ = true;
  }
}

bool Framework::IsIdle() {
  return deferred_unloads_ == nullptr && JobQueue::CountExtraQueues() == 0 &&
         (JobQueue::GetDefault() == nullptr || JobQueue::GetDefault()->GetPendingCount() == 0) &&
         GetPluginCount() < 1 && (environment_ == nullptr || environment_->IsIdle() != 0);
}

void Framework::CountDownDeletions() {
  // Without a main loop nothing else frees destroyed widgets, and both this
  // wait and a plugin unload job (which waits until no destroyed widget is
  // left) would wait for ever. Once no plugin is left, what the environment
  // still holds goes, as the loop's last pass lets it go.
  if (environment_ == nullptr || environment_->IsIdle() != 0) return;
  if (GetPluginCount() < 1 && pending_loads_ == 0) environment_->FlushPending();
  // As in a pass: events still queued for a destroyed widget reach it
  // before its countdown can free it, and delayed deletions come due.
  environment_->DispatchInput();
  environment_->UpdateWidgets();
  environment_->Update();
}

Framework::~Framework() {
  if (power_callback_id_ >= 0) {
    (void)tovPowerUnregisterCallback(power_callback_id_);
    (void)tovThreadDeleteCallback(power_callback_id_);
    power_callback_id_ = -1;
  }
  exit_requested_ = 1;
  while (!IsIdle()) {
    // A worker that unloads a plugin by name takes MainThreadLock; holding it
    // across the sleep would keep that job, and so this wait, from ending.
    MainThreadLock().Unlock();
    (void)tovThreadDelay(kTearDownSleepUs);
    // On the free virtual clock (no scheduled run: a test program's threads)
    // that delay only yields, and a worker woken for the lock may not have
    // run yet when this thread takes it back; on a busy machine it could lose
    // the lock every round. A short real pause lets it in. In a scheduled run
    // the delay itself hands the run to the woken worker.
    if (!platform::Clock::IsScheduled()) std::this_thread::sleep_for(kLockHandOverPause);
    MainThreadLock().Lock();
    TimerList::Get()->Update();
    JobQueue::UpdateAll();
    CountDownDeletions();
    RunDeferredUnloads();
  }
  delete sound_;
  sound_ = nullptr;
  delete update_cond_;
  delete update_mutex_;
  update_cond_ = nullptr;
  update_mutex_ = nullptr;
  JobQueue::DestroyDefault();
  TimerList::Destroy();
  delete list_lock_;
  list_lock_ = nullptr;
  MainThreadLock().Unlock();
  widget::UiSystemSetEnvironment(nullptr);
  Plugin::ReleaseSystemDrawObjFactories();
  delete environment_;
  environment_ = nullptr;
  if (ui_started_) (void)widget::UiSystemTerm();
  if (owns_default_plugin_heap_) delete default_plugin_heap_;
  if (owns_decode_heap_) delete decode_heap_;
  default_plugin_heap_ = nullptr;
  decode_heap_ = nullptr;
  widget::GraphicsBackend& backend = widget::GraphicsBackend::Get();
  if (ui_params_.textPoolMemory != nullptr) backend.FreeMemory(ui_params_.textPoolMemory);
  if (ui_params_.defaultSurfacePoolMemory != nullptr) {
    backend.FreeMemory(ui_params_.defaultSurfacePoolMemory);
  }
  if (graphics_started_) widget::UiSystemStopGraphics();
  widget::UiSystemFinalize();
  SystemHooks::SetFindResource(nullptr);
  SystemHooks::SetGetString(nullptr);
  SystemHooks::SetGetTexture(nullptr);
  g_framework = nullptr;
  plugins_.clear();
  capacity_ = 0;
}

int32_t Framework::GetDisplayState() const {
  if (run_mode_ != kRunModeDisplayState) return -1;
  const widget::ScreenView* view = widget::GetDefaultScreenView();
  if (view == nullptr) return -1;
  const auto* surface = dynamic_cast<const DisplaySurface*>(view->surface());
  if (surface == nullptr || surface->GetFrameState() == 2) return 2;
  return 3;
}

int32_t Framework::OnPowerEvent(int32_t, int32_t, int32_t event, void* common) {
  auto* framework = static_cast<Framework*>(common);
  const auto bits = static_cast<uint32_t>(event);
  if ((bits & kTovPowerEventSuspending) != 0) {
    framework->power_flag_ = 1;
    (void)tovPowerSetLevels(41, 41);
  } else if ((bits & kTovPowerEventResumed) != 0) {
    framework->power_flag_ = 0;
    (void)tovPowerSetLevels(111, 111);
  }
  return 0;
}

int32_t Framework::PlaySoundCallback(uint32_t key, uint32_t second, uint32_t data,
                                     uint32_t data_size, uint32_t fifth, uint8_t flag,
                                     uintptr_t framework_word, float volume) {
  auto* framework = reinterpret_cast<Framework*>(framework_word);
  if (framework == nullptr || framework->sound_ == nullptr || key == 0) return -1;
  if (volume < 0.0f) volume = 1.0f;
  // The widget core hands sound words of 32 bits; they name the sample data.
  const void* key_data = reinterpret_cast<const void*>(static_cast<uintptr_t>(key));
  if (data != 0) {
    framework->sound_->PlayData(key_data, second,
                                reinterpret_cast<const void*>(static_cast<uintptr_t>(data)),
                                data_size, static_cast<int32_t>(fifth), flag, volume);
  } else {
    framework->sound_->Play(key_data, second, static_cast<int32_t>(fifth), flag, volume);
  }
  return 0;
}

}  // namespace qel::app
