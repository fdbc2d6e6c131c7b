#include "updater/gui/view/gui_view.h"

#include "framework/app/framework/framework.h"
#include "framework/app/framework/framework_init_params.h"
#include "framework/runtime/thread/main_thread_call_queue.h"
#include "framework/widget/environment/environment.h"
#include "platform/kernel/tov_kernel.h"
#include "sound/output/sound_output.h"
#include "updater/gui/common_resource.h"
#include "updater/gui/gui_result.h"
#include "updater/gui/pages/gui_state.h"
#include "updater/gui/updater_resource.h"
#include "updater/gui/view/frame_probe.h"
#include "updater/gui/view/gui_callbacks.h"
#include "updater/gui/view/power_tick_listener.h"
#include "updater/gui/view/slot_fonts.h"

namespace updater::gui {
namespace {

constexpr int32_t kScreenWidth = 960;
constexpr int32_t kScreenHeight = 544;
// Exit lets the bar stand at 100 % for this long before the loop ends.
constexpr int kExitSleeps = 10;
constexpr uint32_t kExitSleepUs = 100000;
// How often the job thread looks whether the progress page came.
constexpr uint32_t kSwitchPollUs = 10000;
enum ProgressSwitch : int32_t { kSwitchPending = 0, kSwitchShown = 1, kSwitchFailed = 2 };

GuiView* g_view = nullptr;

void NoStartHook() {}
void PluginLoaded(qel::app::Plugin*) {}

int32_t ExitCurrentView() {
  GuiView* view = GuiView::GetInstance();
  return view != nullptr ? view->Exit() : 0;
}

}  // namespace

GuiView::GuiView(UpdatePhases phases, const GuiRunCalls& calls) : phases_(phases), calls_(calls) {
  g_view = this;
  ResetGuiState();
  ResetUpdateJobState();
  UpdateQueries queries;
  queries.is_final_update_kind = calls.is_final_update_kind;
  queries.get_retry_count = calls.get_retry_count;
  queries.get_mode_change_failed = calls.get_mode_change_failed;
  queries.exit_view = ExitCurrentView;
  SetUpdateQueries(queries);
}

GuiView::~GuiView() {
  (void)Finalize();
  if (g_view == this) g_view = nullptr;
}

GuiView* GuiView::GetInstance() { return g_view; }

int32_t GuiView::Initialize() {
  NoteViewStartUp();
  qel::app::FrameworkInitParams params;
  params.fonts[0] = {kSlotFont0, kSlotFont0_size};
  params.fonts[1] = {kSlotFont1, kSlotFont1_size};
  params.fonts[2] = {kSlotFont2, kSlotFont2_size};
  params.fonts[3] = {kSlotFont3, kSlotFont3_size};
  params.screenWidth = kScreenWidth;
  params.screenHeight = kScreenHeight;
  framework_ = new qel::app::Framework(params);
  // Graphics that cannot start leave a framework that would only ask to
  // exit; the main function then takes its failed-view path.
  if (const int32_t rc = framework_->GetStartResult(); rc != 0) {
    tovKernelPrintf("[ERROR]%s: %08x\n", "graphics start failed.", static_cast<uint32_t>(rc));
    return rc;
  }

  // The per-frame calls (the plugin's watch first) run from one listener
  // that stands from here until the framework ends: the keep-awake call,
  // which is never removed, joins it before the watch goes. Once it stands
  // a call is added without a request of our heaps, so only this first one
  // can fail; without it no per-frame call would ever run.
  if (!AddTickCall(WatchPluginStart, 0)) {
    tovKernelPrintf("[ERROR]%s: %08x\n", "per-frame calls could not be started.",
                    static_cast<uint32_t>(kGuiNoMemory));
    return kGuiNoMemory;
  }

  qel::app::PluginDescriptor common;
  common.address = kCommonResource;
  common.size = kCommonResource_size;
  framework_->LoadCommonResource(common, NoStartHook);

  qel::app::PluginInitParam plugin;
  plugin.name.Assign(kUpdaterPluginName);
  plugin.secondName.Assign(kUpdaterPluginSecondName);
  plugin.containerAddress = kUpdaterResource;
  plugin.containerSize = kUpdaterResource_size;
  plugin.parameterCallback = OnPluginParameters;
  plugin.createCallback = OnPluginCreate;
  plugin.startCallback = OnPluginStart;
  plugin.stopCallback = OnPluginStop;
  plugin.exitCallback = OnPluginExit;
  framework_->LoadPlugin(plugin, PluginLoaded, 0);

  if (qel::widget::Environment* environment = framework_->GetEnvironment()) {
    (void)environment->RegisterPadSource();
  }
  if (sound::SoundOutput* sound = framework_->GetSound()) (void)sound->SetEnable(0);
  InstallFrameProbeFromEnvironment();
  return 0;
}

int32_t GuiView::Operate() {
  if (framework_ != nullptr) framework_->Run();
  return 0;
}

int32_t GuiView::Finalize() {
  delete framework_;
  framework_ = nullptr;
  return 0;
}

int32_t GuiView::Start() {
  // Without the call, or without room for the page, the progress page would
  // never come and the write would run behind the busy page, with nothing
  // telling the user not to power the unit off. The phases then end with
  // the verify notification's failure instead, before anything is written.
  progress_switch_.store(kSwitchPending, std::memory_order_release);
  if (!qel::MainThreadCallQueue::Get().Post(kSystemUpdaterCallName, OnSystemUpdater, 0)) {
    return kGuiNoMemory;
  }
  write_stage_begun_.store(true, std::memory_order_release);
  while (progress_switch_.load(std::memory_order_acquire) == kSwitchPending) {
    // A framework asked to exit runs no more calls.
    if (framework_ == nullptr || framework_->IsExitRequested()) return kGuiNoMemory;
    (void)tovThreadDelay(kSwitchPollUs);
  }
  return progress_switch_.load(std::memory_order_acquire) == kSwitchShown ? 0 : kGuiNoMemory;
}

void GuiView::NoteProgressPageSwitch(bool shown) {
  progress_switch_.store(shown ? kSwitchShown : kSwitchFailed, std::memory_order_release);
}

int32_t GuiView::Exit() {
  GetGuiState().finished.store(1, std::memory_order_release);
  for (int i = 0; i < kExitSleeps; ++i) (void)tovThreadDelay(kExitSleepUs);
  if (framework_ != nullptr) framework_->RequestExit();
  const int32_t result = PhaseResult();
  return result != 0 ? result : 0;
}

int32_t GuiView::RunPhases() {
  const int32_t rc = phases_ != nullptr ? phases_(this) : 0;
  phase_result_.store(rc, std::memory_order_release);
  return rc;
}

}  // namespace updater::gui
