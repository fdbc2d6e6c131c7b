// GuiView: the updater's front end in the graphical update modes. It starts
// the framework with the program's four fonts and its two containers, loads
// the plugin "updater_plugin" whose callbacks build the updater's pages,
// and runs the framework main loop on the calling thread as its operate
// step. The update phases run meanwhile as the job "CallUpdaterMain" on a
// job worker; Start (after the verify phases) posts the switch to the
// progress page to the main thread, Exit (after the update, or from a
// closing dialog) lets the bar show 100 % for a second and ends the loop.
//
// The view sits below the shell: it runs the phases and asks the run's
// state through the calls the shell hands it (GuiRunCalls).
#pragma once

#include <atomic>
#include <cstdint>

#include "updater/view/updater_view.h"

namespace qel::app {
class Framework;
}  // namespace qel::app

namespace updater::gui {

// What the view asks of the update run; each is a thin call on the shell's
// update context or the engine.
struct GuiRunCalls {
  // Non-zero when the package carries an image segment the engine builds.
  int32_t (*write_flag)() = nullptr;
  // Non-zero for the final update kind (modes 0x40 to 0x43).
  int32_t (*is_final_update_kind)() = nullptr;
  // 0 and the retry count, or a failure.
  int32_t (*get_retry_count)(int32_t* out) = nullptr;
  // Non-zero when the mode step could not write the update mode.
  int32_t (*get_mode_change_failed)() = nullptr;
  // 0 with the whole-number percent and the write run's remaining
  // milliseconds, or a failure.
  int32_t (*get_run_progress)(int32_t* percent, uint64_t* remaining_ms) = nullptr;
  // 0 with the write-time estimate in milliseconds, or a failure.
  int32_t (*get_write_estimate)(uint64_t* estimate_ms) = nullptr;
  // A failure of the run that its phases never saw (their job could not be
  // made or queued): the shell keeps it as the run's result.
  void (*set_run_failure)(int32_t code) = nullptr;
  // Prints the run's failure line once (the shell's code for it, else
  // `code`): called as a closing dialog opens, so that a run stopped while
  // the dialog waits has named its failure.
  void (*report_failure)(int32_t code) = nullptr;
};

class GuiView final : public UpdaterView {
 public:
  // `phases` is what the update job runs; `calls` what the view and the
  // pages ask of the run. The instance becomes the one GetInstance answers.
  GuiView(UpdatePhases phases, const GuiRunCalls& calls);
  ~GuiView() override;
  GuiView(const GuiView&) = delete;
  GuiView& operator=(const GuiView&) = delete;

  // Starts the framework, loads the common resource and the updater
  // plugin, registers the pad source and disables sound. Graphics that
  // cannot start fail it with the framework's start result (one "[ERROR]"
  // line).
  [[nodiscard]] int32_t Initialize() override;
  // The framework main loop; 0 when it ends.
  [[nodiscard]] int32_t Operate() override;
  // Destroys the framework.
  [[nodiscard]] int32_t Finalize() override;
  // Job thread: posts "System Updater" to the main thread and waits until
  // the progress page is up (the write must not begin without the page
  // that tells the user not to power the unit off); kGuiNoMemory when the
  // call could not be posted or the page did not come.
  [[nodiscard]] int32_t Start() override;
  // Job thread (or a closing dialog on the main thread): sets the finished
  // flag, sleeps one second, asks the framework to exit; the phase result
  // when it is non-zero, else 0.
  [[nodiscard]] int32_t Exit() override;
  void ShowError(int32_t) override {}

  // The update job's body: the phases, with their result kept.
  [[nodiscard]] int32_t RunPhases();
  // Set once Start was called: the write stage has begun, whether or not
  // "System Updater" has run yet.
  bool WriteStageBegun() const { return write_stage_begun_.load(std::memory_order_acquire); }
  // Main thread: the switch to the progress page is done (or did not come).
  void NoteProgressPageSwitch(bool shown);

  qel::app::Framework* GetFramework() const { return framework_; }
  const GuiRunCalls& Calls() const { return calls_; }
  int32_t PhaseResult() const { return phase_result_.load(std::memory_order_acquire); }

  // The graphical view of the process, or null.
  static GuiView* GetInstance();

 private:
  qel::app::Framework* framework_ = nullptr;
  std::atomic<int32_t> phase_result_{0};
  UpdatePhases phases_;
  GuiRunCalls calls_;
  std::atomic<bool> write_stage_begun_{false};
  // kSwitchPending until the main thread has tried the progress page.
  std::atomic<int32_t> progress_switch_{0};
};

}  // namespace updater::gui
