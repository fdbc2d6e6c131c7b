// The shared state of the graphical mode: what the graphical view, the
// pages and the closing dialogs all reach (one instance per process), and
// the update queries the pages ask, which the view fills in.
//
// The screen library sits below the updater shell, so it cannot call the
// phase runner itself: the view hands its queries over with
// SetUpdateQueries, and a query that is not set answers as a run that has
// not begun (not final, retry count 0, no mode-change failure, view exit
// does nothing).
//
// Main-loop thread, except `finished`, which the view's Exit sets on the
// job thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace qel::app {
class Plugin;
}  // namespace qel::app
namespace qel::widget {
class Busyindicator;
class WidgetBase;
}  // namespace qel::widget

namespace updater::gui {

inline constexpr int32_t kCountdownTicks = 600;
inline constexpr float kCountdownIntervalMs = 100.0f;

enum GuiStage : int32_t {
  kGuiStageStarting = 0,
  kGuiStageBusy = 1,      // busy page shown, update job queued
  kGuiStageProgress = 2,  // progress page shown: the write has begun
};

struct GuiState {
  qel::app::Plugin* plugin = nullptr;
  // The progress bar while its timed update runs.
  qel::widget::WidgetBase* progress = nullptr;
  // Ticks left before a closing dialog exits by itself.
  int32_t countdown = kCountdownTicks;
  qel::widget::Busyindicator* busy = nullptr;
  int32_t stage = kGuiStageStarting;
  uint64_t write_estimate_ms = 0;
  // Left of the write run, shown under the progress bar.
  uint64_t remaining_ms = 0;
  std::atomic<int32_t> finished{0};
};

GuiState& GetGuiState();
// Back to the initial values (tests, and a second run in one process).
void ResetGuiState();

// Removes the progress bar's timed callback when a bar is stored, and
// forgets the bar.
void ForgetProgressWidget();

// What the pages and dialogs ask of the update run.
struct UpdateQueries {
  // Non-zero for the final update kind (modes 0x40 to 0x43).
  int32_t (*is_final_update_kind)() = nullptr;
  // 0 and the retry count, or a failure code.
  int32_t (*get_retry_count)(int32_t* out) = nullptr;
  // Non-zero when the mode step failed.
  int32_t (*get_mode_change_failed)() = nullptr;
  // The updater view's Exit (the closing dialogs end the framework with it).
  int32_t (*exit_view)() = nullptr;
};

void SetUpdateQueries(const UpdateQueries& queries);
const UpdateQueries& GetUpdateQueries();

// The queries with their defaults for a query left unset.
int32_t QueryIsFinalUpdateKind();
[[nodiscard]] int32_t QueryRetryCount(int32_t* out);
int32_t QueryModeChangeFailed();
int32_t CallViewExit();

}  // namespace updater::gui
