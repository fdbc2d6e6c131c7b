// qrt2swu: the system-software updater. The program reads no arguments; its
// exit code is the main function's result. The host's entry first answers
// -h or --help with the usage, and refuses a start that cannot be meant
// (see host_entry.h).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/runtime/heap/heap_fault.h"
#include "platform/clock/clock.h"
#include "platform/display/display_exit.h"
#include "updater/host_entry.h"
#include "updater/updater_main.h"

int main(int argc, char** argv) {
  if (updater::IsHelpRequest(argc, argv)) {
    std::fputs(updater::HostUsage().c_str(), stdout);
    return 0;
  }
  const std::string refused = updater::CheckHostStart(argc, argv, std::getenv);
  if (!refused.empty()) {
    std::fputs(refused.c_str(), stderr);
    return updater::kHostStartRefused;
  }
  // On the virtual clock the program's threads run by turns on a
  // discrete-event clock, so a run does the same every time (clock.h).
  platform::Clock::StartScheduledRun();
  // Armed last, so that the plan's N counts the program's own requests: the
  // host's checks and the static set-up before them make none that count.
  const qel::HeapFaultPlan heap_plan = updater::HostHeapFaultPlan(std::getenv);
  const bool heap_fault = heap_plan.mode != qel::HeapFaultMode::kOff;
  if (heap_fault) qel::SetHeapFault(heap_plan);
  const auto report_heap_fault = [heap_fault] {
    if (!heap_fault) return;
    std::fflush(nullptr);
    const std::string line =
        updater::HeapFaultReport(qel::HeapFaultRequests(), qel::HeapFaultFailures());
    std::fputs(line.c_str(), stderr);
  };
  const int32_t result = updater::UpdaterMain();
  if (updater::GetUpdaterView() != nullptr) {
    // The graphical view is never finalized: its framework's threads (the
    // display, the job workers, the text renderer) run on. Exit actions
    // would tear down the locks and heaps under them, so the process ends
    // without them once its output and the frame being written are out.
    std::fflush(nullptr);
    platform::HoldDisplayForExit();
    report_heap_fault();
    std::fflush(nullptr);
    _exit(updater::HostExitStatus(result));
  }
  report_heap_fault();
  return updater::HostExitStatus(result);
}
