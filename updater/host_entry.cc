/*
 * Checks the command line and the environment before the updater starts, and turns its result into
 * an exit status. CheckHostStart runs its checks in a fixed order and returns the text of the
 * first refusal; an empty string means "go on", a convention its helpers share. The checks keep
 * nothing of what they parse, so HostHeapFaultPlan reads its variable a second time once the start
 * is allowed. Variables are read through the EnvironmentReader the caller passes.
 */
#include "updater/host_entry.h"

#include <filesystem>
#include <optional>

#include "platform/audio/audio_sink.h"
#include "platform/clock/clock.h"
#include "platform/display/display_sink.h"
#include "platform/input/input_script.h"
#include "platform/unit/unit_conf_rules.h"

namespace updater {
namespace {

// An unset variable and one set to nothing both give "", so the callers cannot tell them apart and
// treat both as "not chosen".
std::string Value(const EnvironmentReader& env, const char* name) {
  const char* value = env(name);
  return value != nullptr ? value : "";
}

// For example "qrt2swu: QRT_CLOCK=fast: the clock is real or virtual (qrt2swu -h shows the
// usage)", with the newline included, ready to be printed as it is.
std::string Refused(const std::string& name, const std::string& value, const std::string& why) {
  return "qrt2swu: " + name + "=" + value + ": " + why + " (qrt2swu -h shows the usage)\n";
}

std::string CheckUnitRoot(const EnvironmentReader& env) {
  const char* set = env("QRT_UNIT_ROOT");
  // A variable set to nothing falls back to the default folder too, instead of looking for
  // unit.conf under an empty path.
  const std::string root = set != nullptr && set[0] != '\0' ? set : "./unit";
  const std::filesystem::path conf = std::filesystem::path(root) / "unit.conf";
  std::error_code ec;
  // The overload with an error code does not throw on a file system error: a folder that cannot be
  // read gives false and ends in the same refusal as a missing file.
  if (!std::filesystem::is_regular_file(conf, ec)) {
    return Refused("QRT_UNIT_ROOT", root,
                   "not a unit folder (it has no unit.conf); make-unit makes one");
  }
  // A mistyped key or value would otherwise answer its default in silence.
  if (const std::optional<std::string> refused = platform::CheckUnitConfFile(conf.string())) {
    return "qrt2swu: " + *refused + "\n";
  }
  return "";
}

// "count" counts the requests and fails none; the rest is the heaps' own
// "N" and "N+".
bool ParseHeapFailSetting(const std::string& value, qel::HeapFaultPlan* plan) {
  if (value == "count") {
    *plan = qel::HeapFaultPlan{qel::HeapFaultMode::kCount, 0};
    return true;
  }
  return qel::ParseHeapFault(value.c_str(), plan);
}

// A trial run: the script is read and parsed into locals that are dropped on return, so that a bad
// file stops the start and not the middle of an update.
std::string CheckInputScript(const EnvironmentReader& env) {
  const std::string path = Value(env, "QRT_INPUT");
  if (path.empty()) return "";
  std::string text;
  std::string error;
  platform::InputScript script;
  // Parsing is tried only when the file could be read; whichever step fails leaves its reason in
  // error.
  if (platform::ReadInputScriptFile(path, &text, &error) != kInputScriptOk ||
      script.Parse(text, &error) != kInputScriptOk) {
    return Refused("QRT_INPUT", path, error);
  }
  return "";
}

}  // namespace

// Printed for -h and also appended when arguments are refused. The defaults are written out by
// hand, so a change of one, such as ./unit in CheckUnitRoot, has to be made here as well.
std::string HostUsage() {
  return "usage: qrt2swu (no arguments)\n"
         "       qrt2swu -h | --help   prints this text\n"
         "Runs the system-software update on a simulated unit: checks the package\n"
         "ud0:/QRT2UPDATE/QRT2UPDAT.ZEP, writes it through the unit's update\n"
         "service, sets the update mode and leaves the result file and the log in\n"
         "ud0:/QRT2UPDATE. The exit code is the main function's result.\n"
         "Environment:\n"
         "  QRT_UNIT_ROOT  the unit folder, made by make-unit (default ./unit)\n"
         "  QRT_CLOCK      real (the default) or virtual: the threads take turns on\n"
         "                 a discrete-event clock, and a run is the same every time\n"
         "  QRT_CLOCK_LIMIT  on the virtual clock, the seconds of virtual time after\n"
         "                 which a run ends (default 120)\n"
         "  QRT_DISPLAY    where shown frames go: none (the default), png:DIR (a\n"
         "                 frame that repeats the one before is not written again),\n"
         "                 or window (an SDL window; refused where SDL finds no\n"
         "                 screen)\n"
         "  QRT_FRAME_PROBE  in the graphical modes, a file that gets what each\n"
         "                 changed frame shows: texts, bars, dialogs\n"
         "  QRT_INPUT      an input script of timed pad, touch, motion and remote\n"
         "                 samples (format in platform/input/input_script.h)\n"
         "  QRT_AUDIO      where sound goes: none (the default), wav:FILE or sdl;\n"
         "                 nothing in the program plays sound yet\n"
         "  QRT_GPU_REDRAW  1 draws every frame, even one that would show the\n"
         "                 picture its buffer holds already (0, the default, does not)\n"
         "  QRT_HEAP_FAIL  a test of running out of memory: N fails the program's\n"
         "                 Nth heap request, N+ that one and every later one, count\n"
         "                 fails none; the run ends with a line of how many there\n"
         "                 were and how many failed\n";
}

int HostExitStatus(int32_t result) {
  if (result == 0) return 0;
  // The cast makes the mask work on the bit pattern of a negative result: -1 gives 255, and
  // 0x80020005 gives 5.
  const int low = static_cast<int>(static_cast<uint32_t>(result) & 0xFF);
  // 0x80020100 has a low byte of 0 and would look like success; 0x80020002 would look like
  // kHostStartRefused. Both end as 1.
  if (low == 0 || low == kHostStartRefused || low == platform::kVirtualClockStopExitCode) return 1;
  return low;
}

bool IsHelpRequest(int argc, const char* const* argv) {
  // Exactly one argument: "-h" followed by anything else is no request for help and is refused by
  // CheckHostStart.
  if (argc != 2) return false;
  const std::string argument = argv[1];
  return argument == "-h" || argument == "--help";
}

std::string CheckHostStart(int argc, const char* const* argv, const EnvironmentReader& env) {
  // Comes before the environment checks, so a wrong command line is reported even where no unit
  // folder exists. Only the first argument is named.
  if (argc > 1) {
    return "qrt2swu: the program reads no arguments (" + std::string(argv[1]) + ")\n" +
           HostUsage();
  }
  if (std::string refused = CheckUnitRoot(env); !refused.empty()) return refused;
  if (const std::string clock = Value(env, "QRT_CLOCK"); !platform::IsClockSetting(clock)) {
    return Refused("QRT_CLOCK", clock, "the clock is real or virtual");
  }
  if (const std::string limit = Value(env, "QRT_CLOCK_LIMIT");
      !platform::IsClockLimitSetting(limit)) {
    return Refused("QRT_CLOCK_LIMIT", limit, "the limit is a whole number of seconds from 1");
  }
  const std::string display = Value(env, "QRT_DISPLAY");
  if (const std::string problem = platform::DisplaySettingProblem(display); !problem.empty()) {
    return Refused("QRT_DISPLAY", display, problem);
  }
  const std::string audio = Value(env, "QRT_AUDIO");
  if (const std::string problem = platform::AudioSettingProblem(audio); !problem.empty()) {
    return Refused("QRT_AUDIO", audio, problem);
  }
  if (const std::string redraw = Value(env, "QRT_GPU_REDRAW");
      !redraw.empty() && redraw != "0" && redraw != "1") {
    return Refused("QRT_GPU_REDRAW", redraw, "1 draws every frame, 0 (the default) does not");
  }
  const std::string heap_fail = Value(env, "QRT_HEAP_FAIL");
  // The plan parsed here is thrown away; only whether the value can be parsed matters.
  if (qel::HeapFaultPlan plan; !heap_fail.empty() && !ParseHeapFailSetting(heap_fail, &plan)) {
    return Refused("QRT_HEAP_FAIL", heap_fail,
                   "the plan is N (the Nth heap request fails), N+ (that one and every later "
                   "one) or count, N a whole number from 1");
  }
  // The last check's answer is the answer of the whole: empty when nothing was refused.
  return CheckInputScript(env);
}

qel::HeapFaultPlan HostHeapFaultPlan(const EnvironmentReader& env) {
  qel::HeapFaultPlan plan;
  const std::string heap_fail = Value(env, "QRT_HEAP_FAIL");
  // Returns a fresh plan instead of the local one, which a failed parse may have partly filled. A
  // value of "3+" gives a plan that fails the third request and those after it.
  if (heap_fail.empty() || !ParseHeapFailSetting(heap_fail, &plan)) return qel::HeapFaultPlan{};
  return plan;
}

// For 120 requests and 1 failure: "qrt2swu: heap requests: 120, failed: 1".
std::string HeapFaultReport(uint64_t requests, uint64_t failures) {
  return "qrt2swu: heap requests: " + std::to_string(requests) + ", failed: " +
         std::to_string(failures) + "\n";
}

}  // namespace updater
