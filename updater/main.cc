// qrt2swu: the system-software updater. The program reads no arguments; its
// exit code is the main function's result. The host's entry first answers
// -h or --help with the usage, and refuses a start that cannot be meant
// (see host_entry.h).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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
  const int32_t result = updater::UpdaterMain();
  if (updater::GetUpdaterView() != nullptr) {
    // The graphical view is never finalized: its framework's threads (the
    // display, the job workers, the text renderer) run on. Exit actions
    // would tear down the locks and heaps under them, so the process ends
    // without them once its output and the frame being written are out.
    std::fflush(nullptr);
    platform::HoldDisplayForExit();
    _exit(updater::HostExitStatus(result));
  }
  return updater::HostExitStatus(result);
}
