/*
 * Keeps the graphical mode's one shared state and, apart from it, the update queries handed in by
 * SetUpdateQueries. Pages and dialogs ask through the wrappers below, which check for an unset
 * pointer on every call, so they work before any queries are set.
 */
#include "updater/gui/pages/gui_state.h"

#include "framework/widget/base/widget_base.h"
#include "updater/gui/pages/updater_ids.h"

namespace updater::gui {
namespace {

UpdateQueries g_queries;

}  // namespace

GuiState& GetGuiState() {
  static GuiState state;
  return state;
}

// Leaves the queries as they are. The progress bar's pointer is merely dropped here; removing its
// timed callback is ForgetProgressWidget's work, which needs the pointer still stored.
void ResetGuiState() {
  GuiState& state = GetGuiState();
  state.plugin = nullptr;
  state.progress = nullptr;
  state.countdown = kCountdownTicks;
  state.busy = nullptr;
  state.stage = kGuiStageStarting;
  state.write_estimate_ms = 0;
  state.remaining_ms = 0;
  state.finished.store(0);
}

void ForgetProgressWidget() {
  GuiState& state = GetGuiState();
  // A second call finds null and does nothing, so each closing dialog can call this first.
  if (state.progress == nullptr) return;
  (void)state.progress->RemoveTimedCallback(kProgressTimedCallback);
  state.progress = nullptr;
}

void SetUpdateQueries(const UpdateQueries& queries) { g_queries = queries; }

const UpdateQueries& GetUpdateQueries() { return g_queries; }

int32_t QueryIsFinalUpdateKind() {
  return g_queries.is_final_update_kind != nullptr ? g_queries.is_final_update_kind() : 0;
}

int32_t QueryRetryCount(int32_t* out) {
  // A failure code from the query passes through, and the caller must then choose its own level.
  if (g_queries.get_retry_count != nullptr) return g_queries.get_retry_count(out);
  *out = 0;
  return 0;
}

int32_t QueryModeChangeFailed() {
  return g_queries.get_mode_change_failed != nullptr ? g_queries.get_mode_change_failed() : 0;
}

int32_t CallViewExit() { return g_queries.exit_view != nullptr ? g_queries.exit_view() : 0; }

}  // namespace updater::gui
