// The main loop: one pass does the main thread's share of every framework
// service in a fixed order. A loop entered from inside one of its own
// stages (an inner loop) resumes the pass at that stage and checks its end
// flag only right before it would enter that stage again.
#include <atomic>

#include "framework/app/framework/framework.h"
#include "framework/app/plugin/plugin.h"
#include "framework/runtime/job/job_queue.h"
#include "framework/runtime/runtime_cache.h"
#include "framework/runtime/sync/cond.h"
#include "framework/runtime/sync/global_locks.h"
#include "framework/runtime/sync/mutex.h"
#include "framework/runtime/sync/rw_lock.h"
#include "framework/runtime/thread/main_thread_call_queue.h"
#include "framework/runtime/thread/main_thread_sync_call.h"
#include "framework/runtime/timer/timer_list.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/screen/ui_system.h"
#include "platform/kernel/tov_kernel.h"
#include "sound/output/sound_output.h"

namespace qel::app {
namespace {

std::atomic<uint32_t> g_loop_stage{0};

constexpr int32_t kRunPriority = 0x100000ED;

// Runs `body` with the stage word set to `stage`, then back to 0.
template <typename F>
void InStage(uint32_t stage, F&& body) {
  g_loop_stage = stage;
  body();
  g_loop_stage = 0;
}

}  // namespace

void SetLoopStage(uint32_t stage) { g_loop_stage = stage; }
uint32_t Framework::GetLoopStage() { return g_loop_stage.load(); }

void Framework::Run() {
  if (run_mode_ != kRunModeBackground) {
    (void)tovThreadChangePriority(tovThreadGetId(), kRunPriority);
  }
  uint8_t* end_flag = nullptr;
  MainLoop(this, &end_flag);
  if (end_flag != nullptr) *end_flag = 1;
}

void Framework::RunOnePass() {
  // As the outermost loop does: the stage word is given back afterwards.
  const uint32_t entry_stage = g_loop_stage.exchange(0);
  const uint8_t end_flag = 0;
  (void)RunPass(kLoopStageIdle, 0, &end_flag);
  g_loop_stage = entry_stage;
}

bool Framework::WaitForPass(void (*work)(void* context), void* context) {
  if (update_mutex_ == nullptr) return false;
  update_mutex_->Lock();
  ++waiting_partners_;
  const uint32_t seen = hand_over_sequence_;
  while (hand_over_sequence_ == seen) (void)update_cond_->Wait(-1);
  --waiting_partners_;
  if (work != nullptr) work(context);
  ++partner_done_;
  update_cond_->SignalAll();
  update_mutex_->Unlock();
  return true;
}

bool Framework::RunPass(uint32_t entry_stage, uint32_t first_stage, const uint8_t* end_flag) {
  // A framework that started without its environment makes no pass.
  if (environment_ == nullptr) {
    exit_requested_ = 1;
    return false;
  }
  // Whether an inner loop entered from `stage` must leave before it.
  auto leave_before = [&](uint32_t stage) {
    return first_stage != stage && entry_stage == stage &&
           (*end_flag != 0 || exit_requested_ != 0);
  };
  if (first_stage < 2) {
    if (update_mutex_ != nullptr) {
      update_mutex_->Lock();
      ++hand_over_sequence_;
      const uint32_t done = partner_done_;
      const int32_t partners = waiting_partners_;
      update_cond_->SignalAll();
      // Only a partner that was waiting for this pass is waited for: with
      // none, the loop would otherwise stand still for good.
      while (partners > 0 && partner_done_ == done) (void)update_cond_->Wait(-1);
      update_mutex_->Unlock();
    }
    if ((options_ & kOptionNoCallbackCheck) == 0) (void)tovThreadQueryD();
    if (TimerList* timers = TimerList::Get()) timers->Update();
  }
  if (first_stage <= 2) {
    if (leave_before(2)) return false;
    InStage(2, [this] {
      JobQueue::UpdateAll();
      RunDeferredUnloads();
    });
    CacheTick();
  }
  if (first_stage <= 3) {
    if (leave_before(3)) return false;
    InStage(3, [] { (void)MainThreadSyncCall::Get().Run(); });
  }
  if (first_stage <= 4) {
    if (leave_before(4)) return false;
    InStage(4, [] { MainThreadCallQueue::Get().Drain(); });
    if (sound_ != nullptr) sound_->Update();
    environment_->Update();
    if (exit_requested_ != 0 && entry_stage == kLoopStageIdle && pending_loads_ == 0) {
      UnloadAllPlugins();
    }
    if (run_mode_ == 0 || run_mode_ == kRunModeBackground || run_mode_ == kRunModeSystem) {
      widget::UiSystemProcessInput();
      environment_->UpdateDisplayMode();
    } else {
      environment_->UpdateDisplayMode();
      widget::UiSystemProcessInput();
    }
  }
  if (leave_before(5)) return false;
  InStage(5, [this] { environment_->DispatchInput(); });
  environment_->UpdateWidgets();
  environment_->Render();
  environment_->UpdateEffects();
  MainThreadLock().Unlock();
  const int32_t timing = environment_->UpdateTiming();
  MainThreadLock().Lock();
  environment_->BeginFrame();
  if ((timing < 0 || widget::UiSystemFrameCheck() != 0) && exit_requested_ == 0) {
    exit_requested_ = 1;
  }
  if (exit_requested_ != 0 && entry_stage == kLoopStageIdle && pending_loads_ == 0 &&
      GetPluginCount() == 0 && environment_->closed_ == 0) {
    environment_->FlushPending();
  }
  return true;
}

void Framework::UnloadAllPlugins() {
  list_lock_->WriteLock();
  while (!plugins_.empty()) {
    Plugin* last = plugins_.back();
    list_lock_->WriteUnlock();
    UnloadPlugin(last, "", nullptr, 0);
    list_lock_->WriteLock();
  }
  list_lock_->WriteUnlock();
}

bool Framework::ExitCheck() { return IsIdle(); }

void Framework::MainLoop(Framework* framework, uint8_t** end_slot) {
  uint8_t end_flag = 0;
  const uint32_t entry_stage = g_loop_stage.exchange(0);
  if (end_slot != nullptr) *end_slot = &end_flag;
  if (framework->update_mutex_ != nullptr) {
    framework->update_mutex_->Lock();
    ++framework->running_loops_;
    framework->update_mutex_->Unlock();
  }
  uint32_t first_stage = entry_stage >= 2 && entry_stage <= 5 ? entry_stage : 0;
  bool make_pass = framework->exit_requested_ == 0;
  for (;;) {
    if (make_pass) {
      if (!framework->RunPass(entry_stage, first_stage, &end_flag)) break;
      first_stage = 0;
      if (framework->exit_requested_ == 0) continue;
    }
    if (framework->ExitCheck()) break;
    make_pass = true;
  }
  if (framework->update_mutex_ != nullptr) {
    framework->update_mutex_->Lock();
    framework->update_cond_->SignalAll();
    --framework->running_loops_;
    framework->update_mutex_->Unlock();
  }
  g_loop_stage = entry_stage;
  if (end_slot != nullptr) *end_slot = nullptr;
}

}  // namespace qel::app
