// Runs the qrt2swu program on a simulated unit as the tests of whole runs
// need it: on the virtual clock, with its console and frames kept, a frame
// probe file, an input script, and a "power off" (the process killed) once
// the probe shows a given text, for the dialogs that wait for the user to
// power the unit off; and, for a unit its user cannot write, another user.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/unit/unit_config.h"
#include "tests/support/temp_unit.h"
#include "tools/make_package/zep_builder.h"

extern char** environ;

namespace updater::whole_run {

struct RunOptions {
  // "none" or "png" (the frames go to <outside>/frames).
  std::string display = "none";
  // The input script's text; empty: none.
  std::string input;
  // When the probe file shows this text, the process is killed (the user
  // powers the unit off). Empty: the run ends by itself.
  std::string power_off_when;
  // With PNG frames: the power goes off only once the display has shown
  // this many frames more after the probe first showed that text, so that
  // what came with it has settled on screen.
  int power_off_frames_after = 0;
  // When the console shows this text, the process is killed: the test has
  // seen what it waited for (a run on the real clock that would wait for
  // ever). Empty: the run ends by itself.
  std::string stop_when_console;
  // A run that has not ended by then (real time) is killed and counts as
  // hung. On the virtual clock a run that cannot end ends by itself (at the
  // clock's limit of virtual time, or with nothing left that could change
  // it), whatever the machine's speed; this only catches what the clock
  // cannot.
  std::chrono::seconds deadline{600};
  // Extra environment entries ("NAME=value").
  std::vector<std::string> env;
  // The user (and group) the program runs as; -1: the test's own. A test
  // that runs as root needs another user for permission bits to count.
  int uid = -1;
};

struct RunOutcome {
  int exit_code = -1;  // -1: killed, or not run
  bool powered_off = false;
  bool stopped_on_console = false;  // killed once the console showed the text
  bool hung = false;
  std::string console;
  std::string probe;
  int frames = 0;      // PNG files: the changes of the screen
  int last_frame = 0;  // the highest frame number among them
};

// The exit code of a child that could not become the user it was to run
// as (or could not start the program then).
inline constexpr int kChildCannotBecomeUser = 126;

inline constexpr const char* kUnitPackage = "ud0/QRT2UPDATE/QRT2UPDAT.ZEP";
inline constexpr const char* kUnitProgram = "ud0/QRT2UPDATE/qrt2swu.self";
inline constexpr const char* kUnitResultFile = "ud0/QRT2UPDATE/updatemode_result.dat";


// A package of two plain parts: the system software (of the size given)
// and one part of another kind.
inline tools::ZepBuilder PlainPackage(size_t system_bytes = 70000) {
  tools::ZepBuilder builder;
  tools::ZepSegment system{};
  system.id = 0x300;
  system.record_type = 1;
  system.version1 = 0x03650000;
  system.data.assign(system_bytes, 0x11);
  builder.AddSegment(system);
  tools::ZepSegment other{};
  other.id = 0x301;
  other.record_type = 12;
  other.target = 4;
  other.data.assign(1000, 0x22);
  builder.AddSegment(other);
  return builder;
}

// The package and a program file in the unit's update folder.
inline void PlacePackage(const qrt_test::TempUnit& unit, const tools::ZepBuilder& builder) {
  const std::vector<uint8_t> bytes = builder.Build();
  unit.WriteFile(kUnitPackage, std::string(bytes.begin(), bytes.end()));
  unit.WriteFile(kUnitProgram, "program file");
}

// The result file's word (0xDEADDEAD when it is not four bytes).
inline uint32_t ResultFileOf(const qrt_test::TempUnit& unit) {
  const std::string bytes = unit.ReadFile(kUnitResultFile);
  if (bytes.size() != 4) return 0xDEADDEAD;
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[i]);
  return v;
}

inline uint32_t UpdateModeOf(const qrt_test::TempUnit& unit) {
  return platform::UnitConfig::Load(unit.Path("unit.conf")).GetNumber("update_mode", 0xDEAD);
}

inline std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An input script that presses the decide button (face1) for 100 ms every
// half second, from the start, for the given seconds of the platform clock.
inline std::string DecidePresses(int seconds) {
  std::string script;
  for (int i = 0; i < seconds * 2; ++i) script += "+400ms pad face1\n+100ms pad\n";
  return script;
}

// An input script that taps the front touch panel at screen pixel (x, y),
// top-left origin, for 100 ms every half second, from the start, for the
// given seconds of the platform clock.
inline std::string TouchTaps(int seconds, int x, int y) {
  const std::string touch = "+400ms touch front 1:" + std::to_string(x) + "," + std::to_string(y);
  std::string script;
  for (int i = 0; i < seconds * 2; ++i) script += touch + "\n+100ms touch front\n";
  return script;
}

// A case's name as a test name: letters and digits, the rest "_".
inline std::string CaseName(const char* name) {
  std::string out;
  for (const char* c = name; *c != '\0'; ++c) {
    const bool word = std::isalnum(static_cast<unsigned char>(*c)) != 0;
    if (word) {
      out += *c;
    } else if (!out.empty() && out.back() != '_') {
      out += '_';
    }
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

// The PNG frame files in the folder. A frame that repeats the one before is
// not written (its number is skipped), so this counts the changes of the
// screen.
inline int CountPngFrames(const std::filesystem::path& folder) {
  int count = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    count += entry.path().extension() == ".png";
  }
  return count;
}

// The highest frame number in the folder: the frames shown up to the last
// change of the screen.
inline int LastPngFrameNumber(const std::filesystem::path& folder) {
  int last = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("frame-", 0) == 0 && entry.path().extension() == ".png") {
      last = std::max(last, std::atoi(name.c_str() + 6));
    }
  }
  return last;
}

inline RunOutcome RunQrt2swu(const qrt_test::TempUnit& unit, const RunOptions& options = {}) {
  namespace fs = std::filesystem;
  const fs::path frames = unit.outside() / "frames";
  fs::remove_all(frames);
  fs::create_directories(frames);
  const fs::path console = unit.outside() / "console.txt";
  const fs::path probe = unit.outside() / "probe.txt";
  fs::remove(probe);

  std::vector<std::string> env_strings = {"QRT_UNIT_ROOT=" + unit.root().string(),
                                          "QRT_CLOCK=virtual",
                                          "QRT_FRAME_PROBE=" + probe.string()};
  env_strings.push_back(options.display == "png" ? "QRT_DISPLAY=png:" + frames.string()
                                                 : "QRT_DISPLAY=none");
  if (!options.input.empty()) {
    const fs::path script = unit.outside() / "input.txt";
    std::ofstream(script) << options.input;
    env_strings.push_back("QRT_INPUT=" + script.string());
  }
  // An extra entry takes the place of one of the same name.
  for (const std::string& entry : options.env) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(env_strings, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
    env_strings.push_back(entry);
  }
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("QRT_", 0) != 0) env_strings.push_back(entry);
  }
  std::vector<char*> env;
  for (std::string& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);

  char program[] = QRT2SWU_PATH;
  char* argv[] = {program, nullptr};
  pid_t pid = 0;
  RunOutcome outcome;
  if (options.uid < 0) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, console.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return outcome;
  } else {
    // The console file is opened before the change of user, as the spawn
    // above opens it; the child then calls only what is safe after a fork.
    const int console_fd = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (console_fd < 0) return outcome;
    pid = fork();
    if (pid == 0) {
      const gid_t gid = static_cast<gid_t>(options.uid);
      if (dup2(console_fd, 2) < 0 || setgroups(0, nullptr) != 0 || setgid(gid) != 0 ||
          setuid(static_cast<uid_t>(options.uid)) != 0) {
        _exit(kChildCannotBecomeUser);
      }
      execve(program, argv, env.data());
      _exit(kChildCannotBecomeUser);
    }
    close(console_fd);
    if (pid < 0) return outcome;
  }

  // The program's own pace decides when it ends; the test only watches.
  const auto give_up = std::chrono::steady_clock::now() + options.deadline;
  int status = 0;
  int power_off_at = -1;  // the frame count at which the power goes off
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (power_off_at < 0 && !options.power_off_when.empty() &&
        ReadWhole(probe).find(options.power_off_when) != std::string::npos) {
      power_off_at = options.power_off_frames_after > 0
                         ? LastPngFrameNumber(frames) + options.power_off_frames_after
                         : 0;
    }
    if (power_off_at >= 0 && (power_off_at == 0 || LastPngFrameNumber(frames) >= power_off_at)) {
      outcome.powered_off = true;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    if (!options.stop_when_console.empty() &&
        ReadWhole(console).find(options.stop_when_console) != std::string::npos) {
      outcome.stopped_on_console = true;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    if (std::chrono::steady_clock::now() > give_up) {
      outcome.hung = true;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.console = ReadWhole(console);
  outcome.probe = ReadWhole(probe);
  outcome.frames = CountPngFrames(frames);
  outcome.last_frame = LastPngFrameNumber(frames);
  // On the virtual clock a dialog that waits for the power button, with no
  // input to come, ends the run by itself once nothing can change any more
  // (exit code 124, one line): the unit stands as the power-off finds it.
  if (!options.power_off_when.empty() && !outcome.powered_off &&
      outcome.exit_code == platform::kVirtualClockStopExitCode &&
      outcome.console.find("virtual clock: stopped at ") != std::string::npos &&
      outcome.probe.find(options.power_off_when) != std::string::npos) {
    outcome.powered_off = true;
  }
  return outcome;
}

}  // namespace updater::whole_run
