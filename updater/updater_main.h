// The whole life of the updater process: build the update context, start the
// engine, choose and run the view, publish package and version information,
// and always finalize (power unlock, result file, log close, engine
// shutdown). The return value is the process exit code: 0 when the engine
// shut down cleanly and the unit kept the run's records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "updater/update_context.h"
#include "updater/view/updater_view.h"

namespace updater {

// The process's main function.
[[nodiscard]] int32_t UpdaterMain();

[[nodiscard]] int32_t InitializeUpdater(UpdateContext* context);
// The engine shutdown's result; after a clean shutdown the first failure to
// write the result file, the engine log or the update mode (0 when none).
[[nodiscard]] int32_t FinalizeUpdater(UpdateContext* context);
[[nodiscard]] int32_t PublishPackageInfo(UpdateContext* context);
[[nodiscard]] int32_t PublishVersions(UpdateContext* context);

// One row of the values published from the system index file.
struct IndexValueRow {
  const char* index_key;
  const char* value_name;
  int kind;  // 1 text, 0 number
};
void PublishIndexValue(UpdateContext* context, const IndexValueRow& row, const char* value);

// True for the twelve update modes that run the graphical view.
bool IsGraphicalUpdateMode(uint8_t mode);

UpdaterView* GetCurrentView();
// Prints the run's failure line ("operation failed." with the context's
// code, else `code`) once; the main function then prints it no more. The
// graphical view calls it as its closing dialog opens.
void ReportRunFailure(int32_t code);
// The graphical view instance, or null in character mode.
UpdaterView* GetUpdaterView();

void* UpdaterAlloc(size_t size, uint32_t unused);
void UpdaterFree(void* block, uint32_t unused);
void* UpdaterMemalign(size_t alignment, size_t size);

}  // namespace updater
