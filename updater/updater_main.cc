#include "updater/updater_main.h"

#include <cstdlib>
#include <cstring>

#include "framework/runtime/heap/global_heap.h"
#include "platform/kernel/tov_kernel.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/system_index_file.h"
#include "updater/engine/update_service_interface.h"
#include "updater/engine/updater_core.h"
#include "updater/engine/updater_log.h"
#include "updater/gui/view/gui_view.h"
#include "updater/reporter.h"
#include "updater/phase_runner.h"
#include "updater/system_index.h"

namespace updater {
namespace {

constexpr uint32_t kPackageInfoQuery = 768;

UpdaterView* g_current_view = nullptr;
char* g_value_name_buffer = nullptr;
// What the start took, so that the end undoes that and no more: the power
// lock and the engine of a start that failed before them were never there,
// and undoing them would only add failures of parts the run never made.
bool g_engine_started = false;
bool g_power_locked = false;
// The run's failure line was printed already (a graphical run prints it as
// its closing dialog opens, so that a run stopped at the dialog has named
// its code).
bool g_failure_reported = false;

const AllocatorTable kAllocatorTable = {UpdaterAlloc, UpdaterFree, UpdaterMemalign};

// Version of one step kind from the package, or the service's system value
// when the package has no segment of that kind. Answers 0 or the failure.
[[nodiscard]] int32_t StepVersion(int32_t step_kind, uint32_t fallback_value, uint32_t* version,
                                  const char* failure_text) {
  *version = 0;
  SegmentVersion segment;
  int32_t rc = UpdaterCore::GetSegmentVersion(step_kind, &segment);
  if (rc == 0) {
    *version = segment.version1;
    return 0;
  }
  if (rc == kEngineErrorNoSegment) {
    uint32_t value = 0;
    if (EngineService().GetValue(fallback_value, &value) == 0) *version = value;
    return 0;
  }
  tovKernelPrintf("[WARNING]%s: %x\n", failure_text, static_cast<uint32_t>(rc));
  return rc;
}

}  // namespace

bool IsGraphicalUpdateMode(uint8_t mode) {
  const uint8_t kind = mode >> 4;
  return (kind == 1 || kind == 2 || kind == 4) && (mode & 0x0F) <= 3;
}

UpdaterView* GetCurrentView() { return g_current_view; }

void ReportRunFailure(int32_t code) {
  if (g_failure_reported) return;
  const int32_t kept = ContextFailure(GetUpdateContext());
  ReportResult(kept != 0 ? kept : code, "operation failed.", 17);
  g_failure_reported = true;
}
UpdaterView* GetUpdaterView() { return gui::GuiView::GetInstance(); }

void* UpdaterAlloc(size_t size, uint32_t) { return qel::GlobalAlloc(size); }
void UpdaterFree(void* block, uint32_t) { qel::GlobalFree(block); }
void* UpdaterMemalign(size_t alignment, size_t size) { return qel::GlobalMemalign(alignment, size); }

int32_t UpdaterMain() {
  UpdateContext context;
  SetUpdateContext(&context);

  ReportPhaseStart(kPhaseInitialize, 0, 30, "qrt2swu.self: Build: Jun  9 2014 11:44:56", 41);
  tovKernelPrintf("[INFO]%s\n", "system update start.");
  tovKernelPrintf("[INFO]%s\n", "initialize...");

  int32_t rc = InitializeUpdater(&context);
  if (rc != 0) {
    // The context's code is what the result file will hold (a view that
    // cannot start is kept as the shell's own code, not the view's).
    const int32_t kept = ContextFailure(&context);
    ReportResult(kept != 0 ? kept : rc, "initialize failed.", 18);
  } else {
    // The length counts one byte past the text; an end report forwards no text.
    ReportPhaseEnd(kPhaseInitialize, 0, 100, "initialize done.", 17);
    tovKernelPrintf("[INFO]%s\n", "operating...");
    rc = g_current_view->Operate();
    // The graphical view's operate answers 0 however the update ended; its
    // outcome is the context's. (The error callback that a late report
    // reaches draws nothing: the graphical view registers none, and the text
    // view's error screen has ended by then.)
    if (rc == 0) rc = ContextFailure(&context);
    if (rc != 0) {
      if (!g_failure_reported) ReportResult(rc, "operation failed.", 17);
    } else {
      ReportResult(0, "operation done (SUCCESS).", 25);
      g_value_name_buffer = static_cast<char*>(qel::GlobalMemalign(8, kValueNameBufferSize));
      if (g_value_name_buffer == nullptr) {
        tovKernelPrintf("[ERROR]%s\n", "no memory.");
      } else {
        SetValueNameBuffer(g_value_name_buffer);
        (void)PublishPackageInfo(&context);
        (void)PublishVersions(&context);
        SetValueNameBuffer(nullptr);
        qel::GlobalFree(g_value_name_buffer);
        g_value_name_buffer = nullptr;
      }
    }
  }

  tovKernelPrintf("[INFO]%s\n", "reboot the device.\n\n");
  rc = FinalizeUpdater(&context);
  if (rc != 0) ReportResult(rc, "finalize failed.", 16);
  return rc;
}

int32_t InitializeUpdater(UpdateContext* context) {
  (void)UpdaterLog::Open();
  (void)UpdaterCore::SetResult(context->result);

  int32_t rc = UpdaterCore::Init(&kAllocatorTable);
  if (rc != 0) {
    SetContextResult(context, rc);
    ReportResult(rc, "initialize core failed.", 23);
    return rc;
  }
  g_engine_started = true;
  rc = UpdaterCore::PowerLock();
  if (rc != 0) {
    SetContextResult(context, rc);
    ReportResult(rc, "initialize power lock failed.", 29);
    return rc;
  }
  g_power_locked = true;

  uint8_t mode = 0;
  rc = UpdaterCore::GetUpdateMode(&mode);
  if (rc != 0) SetContextResult(context, rc);
  context->updateMode = rc == 0 ? mode : -1;
  const bool graphical = rc == 0 && IsGraphicalUpdateMode(mode);
  tovKernelPrintf("[INFO]%s\n", graphical ? "GUI mode." : "CUI mode.");
  g_current_view = CreateUpdaterView(
      graphical ? UpdaterViewKind::kGraphical : UpdaterViewKind::kText, RunUpdatePhases);

  if (g_current_view == nullptr) {
    ReportResult(kEngineErrorNoMemory, "initialize view failed.", 23);
    return kEngineErrorNoMemory;
  }
  rc = g_current_view->Initialize();
  if (rc != 0) {
    SetContextResult(context, kEngineErrorReleaseCheckMode);
    ReportResult(rc, "initialize view failed.", 23);
    return rc;
  }
  return 0;
}

int32_t FinalizeUpdater(UpdateContext* context) {
  if (g_power_locked) {
    g_power_locked = false;
    if (const int32_t rc = UpdaterCore::PowerUnlock(); rc != 0) {
      SetContextResult(context, rc);
      ReportResult(rc, "finalize power lock failed.", 27);
    }
  }
  if (context->result == kResultNotSet) context->result = 0;
  // Each failure here has named its file on the console already.
  if (const int32_t written = UpdaterCore::SetResult(context->result); written != 0) {
    SetUnitWriteFailure(context, written);
  }
  (void)UpdaterLog::Close();
  if (const int32_t lost = UpdaterLog::FirstFailure(); lost != 0) SetUnitWriteFailure(context, lost);

  // An engine that never started has nothing to shut down.
  if (!g_engine_started) return context->unitWriteFailure;
  int32_t finish_kind = 0;
  if (context->result != 0) {
    uint8_t mode = 0;
    const bool graphical = UpdaterCore::GetUpdateMode(&mode) == 0 && IsGraphicalUpdateMode(mode);
    if (!graphical && context->retryCount >= 2) finish_kind = 1;
  }

  g_engine_started = false;
  const int32_t rc = UpdaterCore::Term(finish_kind);
  if (rc != 0) {
    SetContextResult(context, rc);
    ReportResult(rc, "finalize core failed.", 21);
    return rc;
  }
  // A unit that could not keep the run's result, its log or its update mode
  // is no clean end, whatever the engine answers.
  return context->unitWriteFailure;
}

int32_t PublishPackageInfo(UpdateContext* context) {
  (void)EngineService().QueryPartition(kPackageInfoQuery, nullptr, 0);
  SystemIndexRecords records;
  const int32_t rc = readSystemIndexFile(records);
  if (rc != 0) return rc;
  for (const SystemIndexRecord& record : records) {
    if (record.key.IsEmpty()) break;
    // An empty value is a missing one: there is nothing to publish.
    if (record.value.IsEmpty() || record.value == "N/A") continue;
    if (const IndexValueRow* row = FindIndexValueRow(record.key)) {
      PublishIndexValue(context, *row, record.value.CStr());
    }
  }
  return 0;
}

void PublishIndexValue(UpdateContext*, const IndexValueRow& row, const char* value) {
  const int32_t name_length = static_cast<int32_t>(std::strlen(row.value_name));
  if (row.kind == 1) {
    (void)SetTextValue(row.value_name, name_length, value, static_cast<int32_t>(std::strlen(value)));
  } else {
    (void)SetNumberValue(row.value_name, name_length,
                         static_cast<uint32_t>(std::strtol(value, nullptr, 10)));
  }
}

int32_t PublishVersions(UpdateContext*) {
  uint32_t version = 0;
  int32_t rc = StepVersion(1, 1, &version, "get sys spkg header failed.");
  if (rc != 0) return rc;
  const int32_t set_sys = SetNumberValue("SdkVersion", 10, version);
  if (set_sys < 0) {
    tovKernelPrintf("[WARNING]%s: %x\n", "set sys ver. failed.", static_cast<uint32_t>(set_sys));
  }

  rc = StepVersion(21, 8, &version, "get sc spkg header failed.");
  if (rc != 0) return rc;
  if (version != 0) {
    const int32_t set = SetNumberValue("ScVersion", 9, version);
    if (set < 0) tovKernelPrintf("[WARNING]%s: %x\n", "set sc ver. failed.", static_cast<uint32_t>(set));
  } else {
    tovKernelPrintf("[INFO]%s\n", "sc ver is not avilable.");
  }
  return 0;
}

}  // namespace updater
