// What the host does before the program's main function runs. On the console
// the loader starts the updater with no arguments on a unit that exists; on
// the host the unit folder and the platform's clock and sinks come from the
// environment, so a start that cannot be what the user meant (an argument, a
// folder that is no unit, a setting no stand-in reads) is refused here, with
// one line, before anything touches a unit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/runtime/heap/heap_fault.h"

namespace updater {

// The exit code of a refused start.
inline constexpr int kHostStartRefused = 2;

// The process's exit status for the main function's result. A status keeps
// only the result's low byte, so a failure whose low byte would read as
// success, as a refused start or as the virtual clock's stop ends with 1.
int HostExitStatus(int32_t result);

// Reads one environment variable: null when it is not set.
using EnvironmentReader = std::function<const char*(const char*)>;

// What the program does and the environment it reads.
std::string HostUsage();

// Whether the command line asks for the usage: "-h" or "--help" alone. The
// usage then goes to stdout and the program exits 0 without starting.
bool IsHelpRequest(int argc, const char* const* argv);

// Empty when the program may start; otherwise the text for stderr (one line,
// or the usage for a command line with arguments other than a request for
// the usage, which the caller answers first).
std::string CheckHostStart(int argc, const char* const* argv, const EnvironmentReader& env);

// The heaps' fault plan that QRT_HEAP_FAIL asks for, on a start that
// CheckHostStart let through: "N" fails the program's Nth heap request, "N+"
// that one and every later one, "count" counts them and fails none; unset,
// the heaps are left alone (kOff).
qel::HeapFaultPlan HostHeapFaultPlan(const EnvironmentReader& env);

// The line that tells, at the end of a run under a plan, how many heap
// requests the program made and how many of them failed.
std::string HeapFaultReport(uint64_t requests, uint64_t failures);

}  // namespace updater
