// The graphical mode's main-loop side: the updater plugin's callbacks, the
// main-thread call "System Updater" that turns the busy page into the
// progress page, and the progress bar's timed update.
//
// Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/widget/widget_forward.h"

namespace qel::app {
class Plugin;
struct PluginParameterRecord;
}  // namespace qel::app

namespace updater::gui {

inline constexpr char kUpdaterPluginName[] = "updater_plugin";
inline constexpr char kUpdaterPluginSecondName[] = "__main__";
inline constexpr char kSystemUpdaterCallName[] = "System Updater";

// The record stays as it is.
void OnPluginParameters(qel::app::PluginParameterRecord* record);
// Keeps the plugin, creates the pages and adds the keep-awake call.
void OnPluginCreate(qel::app::Plugin* plugin);
// Opens the background and busy pages, starts the busy indicator and
// queues the update job.
void OnPluginStart(qel::app::Plugin* plugin);
// Stops the bar's timed update and closes the pages.
void OnPluginStop(qel::app::Plugin* plugin);
// Destroys the pages.
void OnPluginExit(qel::app::Plugin* plugin);

// A per-frame call from the view's start until the updater plugin has
// started: once no plugin load is pending and the plugin never started
// (the framework tells no one of a plugin it could not make), nothing would
// ever run the update or end the loop, so the run ends here with the
// out-of-memory code as its failure, the update pending as it was. Removes
// itself either way.
void WatchPluginStart(uintptr_t argument);

// After the verify phases: stops the busy indicator, shows the progress
// page and starts the bar's timed update. Nothing once the update job has
// finished (its closing dialog is then up).
int32_t OnSystemUpdater(uintptr_t argument);
// Every 100 ms while the write runs: the bar and the remaining time.
void UpdateProgressDisplay(int32_t id, qel::widget::EventHandler* handler,
                           qel::widget::WidgetEvent* event, uintptr_t user_word);

// The update job's completion: stops the busy indicator and, after a
// failure, opens the closing dialog of the stage the update reached.
void FinishUpdateJob(int32_t result);
// True once FinishUpdateJob has run.
bool UpdateJobFinished();
// Back to a run that has not begun (the view's constructor).
void ResetUpdateJobState();

}  // namespace updater::gui
