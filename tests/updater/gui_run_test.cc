// Runs qrt2swu in the graphical update modes on simulated units and follows
// what it shows through its frame probe: the busy page, the turn to the
// progress page, the bar and the remaining time, the closing dialogs after
// failures, and the unit's state afterwards. Delays on the update job's
// thread do not wait for frames, so the checks are about order, texts and
// end states, never about how many frames a stage got.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/unit/unit_config.h"
#include "tests/support/temp_unit.h"
#include "tests/updater/engine/image_host_support.h"
#include "tests/updater/frame_probe_read.h"
#include "tests/updater/qrt2swu_run.h"
#include "tests/updater/sample_package.h"
#include "tools/make_package/zep_builder.h"

namespace updater {
namespace {

using probe_read::FirstFrame;
using probe_read::ParseProbe;
using probe_read::ProbeButton;
using probe_read::ProbeFrame;
using probe_read::ShowsText;
using whole_run::RunOptions;
using whole_run::RunOutcome;

// The console lines of the dialogs that wait.
constexpr const char* kWaitsForOk = "qrt2swu: the dialog waits for \"OK\" and no input can come";
constexpr const char* kWaitsForPowerOff = "qrt2swu: the dialog waits for the unit to be powered off";
constexpr const char* kCountsDown =
    "qrt2swu: the dialog counts a minute down, then the run ends by itself\n";

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

constexpr const char* kPackage = whole_run::kUnitPackage;
constexpr const char* kProgram = whole_run::kUnitProgram;

constexpr uint32_t kBusyTitle = 0x35E86C67;
constexpr uint32_t kBusyText = 0x135F08CF;
constexpr uint32_t kProgressTitle = 0xE25D8102;
constexpr uint32_t kProgressMessage = 0x236E9CEB;
constexpr uint32_t kTimeText = 0x6A203912;
// The display's frame period, rounded up.
constexpr uint64_t kBlankUs = 16667;

using probe_read::kFirmwareMessage;
using probe_read::kSystemMessage;

class GuiRunTest : public ::testing::Test {
 protected:
  void PlacePlainPackage(size_t system_bytes = 70000) {
    whole_run::PlacePackage(unit_, whole_run::PlainPackage(system_bytes));
  }
  // The sample package, whose image segments set the engine's write flag.
  void PlaceSamplePackage() {
    unit_.WriteFile(kPackage, qrt_test::SamplePackage());
    unit_.WriteFile(kProgram, "program file");
    qrt_test::MakeRawDevices(unit_.Path("sdstor0"));
  }

  uint32_t ResultFile() const { return whole_run::ResultFileOf(unit_); }
  uint32_t UpdateMode() const { return whole_run::UpdateModeOf(unit_); }

  qrt_test::TempUnit unit_;
};

// What every graphical run shows, however far it got: the busy page comes
// first, the progress page only after it, the bar never falls, and every
// remaining time reads as whole minutes or seconds.
void ExpectTheGraphicalOrder(const std::vector<ProbeFrame>& frames, const char* title) {
  ASSERT_FALSE(frames.empty());
  const int busy = FirstFrame(frames, [](const ProbeFrame& f) { return f.Text(kBusyText) != nullptr; });
  ASSERT_GE(busy, 0) << "the busy page";
  EXPECT_EQ("Please wait...", *frames[busy].Text(kBusyText));
  ASSERT_NE(nullptr, frames[busy].Text(kBusyTitle));
  EXPECT_EQ(title, *frames[busy].Text(kBusyTitle));
  const int progress =
      FirstFrame(frames, [](const ProbeFrame& f) { return f.Text(kProgressTitle) != nullptr; });
  if (progress >= 0) {
    EXPECT_LT(busy, progress) << "the busy page comes before the progress page";
  }
  float last_bar = -1.0f;
  const std::regex time_text("^[0-9]+ (Minutes|Seconds) Left$");
  for (const ProbeFrame& frame : frames) {
    for (float bar : frame.bars) {
      EXPECT_GE(bar, last_bar) << "frame " << frame.number << ": the bar never falls";
      last_bar = bar;
    }
    if (const std::string* left = frame.Text(kTimeText)) {
      EXPECT_TRUE(std::regex_match(*left, time_text)) << *left;
    }
    if (frame.Text(kProgressTitle) != nullptr) {
      EXPECT_EQ(title, *frame.Text(kProgressTitle));
    }
  }
}

TEST_F(GuiRunTest, AnInstallingRunShowsTheBusyPageThenTheProgressPageAndEndsInstalled) {
  struct Case {
    const char* name;
    uint32_t mode;
    const char* title;
    const char* message;
  };
  const Case kCases[] = {
      {"the system software", 0x10, "System Update", kSystemMessage},
      {"a retry of the system software", 0x21, "System Update", kSystemMessage},
      {"the final kind", 0x40, "Firmware Update", kFirmwareMessage},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    char conf[64];
    std::snprintf(conf, sizeof conf, "update_mode = 0x%02X\n", c.mode);
    unit_.WriteConf(conf);
    // A system part large enough that the write outlasts the pages' slide.
    PlacePlainPackage(24u << 20);
    RunOptions options;
    options.display = "png";
    const RunOutcome outcome = whole_run::RunQrt2swu(unit_, options);
    ASSERT_FALSE(outcome.hung);
    EXPECT_EQ(0, outcome.exit_code) << outcome.console;
    EXPECT_NE(std::string::npos, outcome.console.find("[INFO]GUI mode.\n"));
    EXPECT_NE(std::string::npos, outcome.console.find("[INFO]operation done (SUCCESS).\n"));
    EXPECT_EQ(0u, ResultFile()) << outcome.console;
    EXPECT_EQ(0xFFu, UpdateMode());
    EXPECT_FALSE(unit_.Exists(kPackage));
    EXPECT_GT(outcome.frames, 0) << "frames from the GPU stand-in";

    const std::vector<ProbeFrame> frames = ParseProbe(outcome.probe);
    ExpectTheGraphicalOrder(frames, c.title);
    for (const ProbeFrame& frame : frames) {
      if (const std::string* message = frame.Text(kProgressMessage)) {
        EXPECT_EQ(c.message, *message);
      }
      EXPECT_TRUE(frame.dialogs.empty()) << "no dialog after a success";
    }
    // The run ends with its pages closed.
    EXPECT_TRUE(frames.back().texts.empty());
  }
}

// The view's last second shows the bar at its maximum with no time left
// before the pages close: on the real clock a real second, on the virtual
// clock a second of frames.
TEST_F(GuiRunTest, OnEitherClockTheBarEndsFullWithNoTimeLeft) {
  for (const char* clock : {"QRT_CLOCK=real", "QRT_CLOCK=virtual"}) {
    SCOPED_TRACE(clock);
    unit_.WriteConf("update_mode = 0x10\n");
    PlacePlainPackage(24u << 20);
    RunOptions options;
    options.env.push_back(clock);
    const RunOutcome outcome = whole_run::RunQrt2swu(unit_, options);
    ASSERT_FALSE(outcome.hung);
    EXPECT_EQ(0, outcome.exit_code) << outcome.console;
    const std::vector<ProbeFrame> frames = ParseProbe(outcome.probe);
    ExpectTheGraphicalOrder(frames, "System Update");
    const int full = FirstFrame(frames, [](const ProbeFrame& f) {
      return !f.bars.empty() && f.bars[0] == 1000.0f && f.Text(kTimeText) != nullptr &&
             *f.Text(kTimeText) == "0 Seconds Left";
    });
    EXPECT_GE(full, 0) << outcome.probe;
  }
}

// What a run leaves that can be compared: its frames (by file name), its
// probe, its console and its service log.
struct RunRecord {
  std::map<std::string, std::string> frames;
  std::string probe;
  std::string console;
  std::string service_log;
};

// On the virtual clock a run follows from its unit and input alone: run
// again, on however busy a machine, it shows, prints and logs the same,
// byte for byte.
TEST_F(GuiRunTest, AVirtualClockRunIsTheSameByteForByteEveryTime) {
  struct Case {
    const char* name;
    const char* conf;
    bool sample_package;
    int decide_seconds;  // 0: no input
  };
  const Case kCases[] = {
      {"the sample package installs", "update_mode = 0x10\n", true, 0},
      {"a failed write ends on a dialog answered with OK",
       "update_mode = 0x41\nfault.result.write = 1:0x800F0216\n", false, 30},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RunRecord runs[2];
    for (RunRecord& run : runs) {
      qrt_test::TempUnit unit(c.conf);
      if (c.sample_package) {
        unit.WriteFile(kPackage, qrt_test::SamplePackage());
        unit.WriteFile(kProgram, "program file");
        qrt_test::MakeRawDevices(unit.Path("sdstor0"));
      } else {
        whole_run::PlacePackage(unit, whole_run::PlainPackage());
      }
      RunOptions options;
      options.display = "png";
      if (c.decide_seconds > 0) options.input = whole_run::DecidePresses(c.decide_seconds);
      const RunOutcome outcome = whole_run::RunQrt2swu(unit, options);
      ASSERT_FALSE(outcome.hung);
      ASSERT_EQ(0, outcome.exit_code) << outcome.console;
      for (const auto& entry : std::filesystem::directory_iterator(unit.outside() / "frames")) {
        run.frames[entry.path().filename().string()] = whole_run::ReadWhole(entry.path());
      }
      run.probe = outcome.probe;
      run.console = outcome.console;
      run.service_log = unit.ReadFile("service.log");
    }
    EXPECT_GT(runs[0].frames.size(), 10u);
    EXPECT_EQ(runs[0].console, runs[1].console);
    EXPECT_EQ(runs[0].service_log, runs[1].service_log);
    EXPECT_TRUE(runs[0].probe == runs[1].probe) << "the frame probes differ";
    ASSERT_EQ(runs[0].frames.size(), runs[1].frames.size());
    for (const auto& [name, bytes] : runs[0].frames) {
      EXPECT_TRUE(runs[1].frames[name] == bytes) << name << " differs";
    }
  }
}

// A dialog that waits for "OK" with no input to come can never close: the
// console says what it waits for and how to answer; on the virtual clock the
// run ends by itself soon after its screen has shown all it will (the "OK"
// button's pulse only repeats itself), with one line and a code of its own,
// and the unit as the failure left it.
TEST_F(GuiRunTest, AnOkDialogWithNoInputToComeEndsTheRunByItself) {
  unit_.WriteConf("update_mode = 0x20\nfault.result.verify = 1:0x800F0216\n");
  PlacePlainPackage();
  const RunOutcome outcome = whole_run::RunQrt2swu(unit_, RunOptions());
  ASSERT_FALSE(outcome.hung);
  EXPECT_EQ(platform::kVirtualClockStopExitCode, outcome.exit_code) << outcome.console;
  const size_t waiting = outcome.console.find(kWaitsForOk);
  ASSERT_NE(std::string::npos, waiting) << outcome.console;
  EXPECT_NE(std::string::npos, outcome.console.find("QRT_INPUT", waiting));
  EXPECT_NE(std::string::npos, outcome.console.find("QRT_DISPLAY=window", waiting));
  const size_t line = outcome.console.rfind("virtual clock: stopped at ");
  ASSERT_NE(std::string::npos, line) << outcome.console;
  EXPECT_LT(waiting, line);
  EXPECT_NE(std::string::npos,
            outcome.console.find("the run can no longer change: since ", line)) << outcome.console;
  EXPECT_NE(std::string::npos,
            outcome.console.find("the screen has shown no picture it had not shown before", line))
      << outcome.console;
  EXPECT_EQ(outcome.console.size(), outcome.console.find('\n', line) + 1) << "the last line";
  const std::vector<ProbeFrame> frames = ParseProbe(outcome.probe);
  ASSERT_FALSE(frames.empty());
  EXPECT_TRUE(ShowsText(frames.back(), "An error has occurred.\\n(E8018-03F5)")) << outcome.probe;
  // Seconds of virtual time after the dialog came, not the minute and more
  // of a run that looked only at what was printed.
  const int dialog = FirstFrame(frames, [](const ProbeFrame& f) { return !f.dialogs.empty(); });
  ASSERT_GE(dialog, 0);
  const double stopped = std::stod(outcome.console.substr(line + 26));
  EXPECT_LT(stopped * 1e6 - static_cast<double>(frames[dialog].time_us), 10e6) << stopped;
  EXPECT_EQ(0x801803F5u, ResultFile());
  EXPECT_EQ(0xFFu, UpdateMode());
}

// On the real clock the same dialog waits as the console would, for ever:
// the console says so at once. The test waits for the line (the host's
// speed decides when it comes), then ends the run.
TEST_F(GuiRunTest, ARealClockDialogWithNoInputSaysWhatItWaitsFor) {
  unit_.WriteConf("update_mode = 0x20\nfault.result.verify = 1:0x800F0216\n");
  PlacePlainPackage();
  RunOptions options;
  options.env.push_back("QRT_CLOCK=real");
  options.stop_when_console = kWaitsForOk;
  options.deadline = std::chrono::seconds(300);
  const RunOutcome outcome = whole_run::RunQrt2swu(unit_, options);
  ASSERT_FALSE(outcome.hung) << outcome.console;
  EXPECT_TRUE(outcome.stopped_on_console) << "the run still waited when the line came";
  EXPECT_EQ(1u, Count(outcome.console, kWaitsForOk)) << outcome.console;
  EXPECT_EQ(std::string::npos, outcome.console.find("virtual clock")) << outcome.console;
  EXPECT_EQ(0x801803F5u, ResultFile());
}

// A probe file that cannot be made is named in the warning, with the
// system's reason; the run goes on without it.
TEST_F(GuiRunTest, AProbeFileThatCannotBeMadeIsNamed) {
  unit_.WriteConf("update_mode = 0x20\nfault.result.verify = 1:0x800F0216\n");
  PlacePlainPackage();
  const std::string probe = (unit_.outside() / "no-such-folder" / "probe.txt").string();
  RunOptions options;
  options.env.push_back("QRT_CLOCK=real");
  options.env.push_back("QRT_FRAME_PROBE=" + probe);
  options.stop_when_console = kWaitsForOk;
  options.deadline = std::chrono::seconds(300);
  const RunOutcome outcome = whole_run::RunQrt2swu(unit_, options);
  ASSERT_FALSE(outcome.hung) << outcome.console;
  EXPECT_NE(std::string::npos,
            outcome.console.find("[WARNING]cannot open the file of QRT_FRAME_PROBE: " + probe +
                                 ": No such file or directory\n"))
      << outcome.console;
  EXPECT_TRUE(outcome.stopped_on_console);
}

// The graphical view turns the framework's sound output off: a whole run
// with the audio port writing to a WAV file leaves the file as the port
// opened it, a header with no samples.
TEST_F(GuiRunTest, NothingReachesTheAudioSink) {
  unit_.WriteConf("update_mode = 0x10\n");
  PlacePlainPackage();
  const std::filesystem::path sound = unit_.outside() / "sound.wav";
  RunOptions options;
  options.env.push_back("QRT_AUDIO=wav:" + sound.string());
  const RunOutcome outcome = whole_run::RunQrt2swu(unit_, options);
  ASSERT_FALSE(outcome.hung);
  EXPECT_EQ(0, outcome.exit_code) << outcome.console;
  EXPECT_EQ(0u, ResultFile()) << outcome.console;
  const std::string wav = whole_run::ReadWhole(sound);
  ASSERT_EQ(44u, wav.size()) << "the port opened on the file, and took no block";
  EXPECT_EQ(0, std::memcmp(wav.data(), "RIFF", 4));
  EXPECT_EQ(std::string(4, '\0'), wav.substr(40, 4)) << "no data";
}

struct FailureCase {
  const char* name;
  uint32_t mode;
  const char* conf;
  bool sample_package;       // the write flag is set
  const char* dialog_text;   // what the dialog's message begins with
  bool progress_page;        // the write had begun
  bool powered_off;          // the dialog waits for the unit to be powered off
  uint32_t result;           // the result file afterwards
  uint32_t mode_after;
  bool files_kept;
  bool countdown;            // the run ends when the dialog's countdown runs out
};

// Each failure ends on its dialog over the page it came from. "OK" is
// pressed with the decide button; the dialog that waits for the power
// button, and the countdown dialogs but one (whose countdown runs out), are
// left by powering the unit off once they show.
const FailureCase kFailureCases[] = {
    {"release check mode", 0x10, "release_check = 1\n", false,
     "Select [Development Mode] under [Release Check Mode].\\n(E8018-2802)", false, false,
     0x80182802, 0xFF, false, false},
    {"the service refuses the package", 0x10, "fault.tovUpdateMgrQueryH = 1:0x800F0216\n", false,
     "An error has occurred.\\n(E8018-0101)", false, false, 0x80180101, 0xFF, false, false},
    {"the service's code for a package of another system", 0x20,
     "fault.tovUpdateMgrQueryH = 1:0x800F0237\n", false,
     "This system software cannot be used with this system.\\n(E800F-0237)", false, false,
     0x800F0237, 0xFF, false, false},
    {"verify fails at the first attempt", 0x20, "fault.result.verify = 1:0x800F0216\n", false,
     "An error has occurred.\\n(E8018-03F5)", false, false, 0x801803F5, 0xFF, false, false},
    {"verify fails at the second attempt", 0x21, "fault.result.verify = 1:0x800F0216\n", false,
     "Could not complete the update.\\nThis system will restart automatically and try to update "
     "again.\\n(E8018-03F5)",
     false, true, 0x80180008, 0x22, true, false},
    {"verify fails at the third attempt", 0x22, "fault.result.verify = 1:0x800F0216\n", false,
     "Could not complete the update.\\n(E8018-03F5)\\n\\nTry the following.\\n\\nPress and hold the "
     "power button",
     false, true, 0x80180008, 0x22, true, false},
    {"the write fails without the write flag", 0x11, "fault.result.write = 1:0x800F0216\n", false,
     "Could not complete the update.\\nThis system will restart automatically and try to update "
     "again.\\n(E8018-0305)",
     true, false, 0x80180305, 0x12, true, true},
    {"the write fails with the write flag", 0x10,
     "service_polls = 1\nfirmware_version = 0x03650000\nfault.result.write = 1:0x800F0216\n", true,
     "A serious error has occurred in the system software.\\nThis system will restart.", true, true,
     0x80180008, 0x11, true, false},
    {"the write fails in the final kind", 0x41, "fault.result.write = 1:0x800F0216\n", false,
     "An error has occurred.\\n(E8018-0305)", true, false, 0x80180305, 0xFF, true, false},
};

class GuiFailureRunTest : public GuiRunTest {
 protected:
  // Runs the failure with the input script given and checks its dialog and
  // the unit afterwards; answers the probe's frames.
  std::vector<ProbeFrame> RunFailure(const FailureCase& c, const std::string& input) {
    char mode[64];
    std::snprintf(mode, sizeof mode, "update_mode = 0x%02X\n", c.mode);
    unit_.WriteConf(std::string(mode) + c.conf);
    unit_.WriteFile("service.log", "");
    if (c.sample_package) {
      PlaceSamplePackage();
    } else {
      PlacePlainPackage();
    }
    RunOptions options;
    options.input = input;
    if (c.powered_off) options.power_off_when = c.dialog_text;
    const RunOutcome outcome = whole_run::RunQrt2swu(unit_, options);
    const std::string tail =
        outcome.probe.substr(outcome.probe.size() > 2000 ? outcome.probe.size() - 2000 : 0);
    EXPECT_FALSE(outcome.hung) << tail;
    if (outcome.hung) return {};
    EXPECT_EQ(c.powered_off, outcome.powered_off);
    if (!c.powered_off) {
      EXPECT_EQ(0, outcome.exit_code) << outcome.console;
    }

    // The dialog that waits for the power button, which no input gives,
    // and one that counts down say so on the console; an "OK" has the
    // script's presses to come.
    const std::string text = c.dialog_text;
    const bool waits_for_power_off = text.find("Press and hold the power button") != std::string::npos;
    const bool counts_down = text.find("This system will restart") != std::string::npos;
    EXPECT_EQ(waits_for_power_off ? 1u : 0u, Count(outcome.console, kWaitsForPowerOff))
        << outcome.console;
    EXPECT_EQ(counts_down ? 1u : 0u, Count(outcome.console, kCountsDown)) << outcome.console;
    EXPECT_EQ(0u, Count(outcome.console, kWaitsForOk)) << outcome.console;

    std::vector<ProbeFrame> frames = ParseProbe(outcome.probe);
    ExpectTheGraphicalOrder(frames, c.mode >= 0x40 ? "Firmware Update" : "System Update");
    const int dialog = FirstFrame(frames, [](const ProbeFrame& f) { return !f.dialogs.empty(); });
    EXPECT_GE(dialog, 0) << tail;
    if (dialog < 0) return {};
    EXPECT_TRUE(ShowsText(frames[dialog], c.dialog_text)) << tail;
    // 601 ticks of 100 ms on the virtual clock, then the view's second: the
    // last frame comes then, at the blank that follows (the dialog's first
    // frame may come a blank after its countdown began).
    if (c.countdown) {
      const uint64_t stood = frames.back().time_us - frames[dialog].time_us;
      EXPECT_GE(stood, 61100000u);
      EXPECT_LE(stood, 61100000u + 2 * kBlankUs);
    }
    const int progress =
        FirstFrame(frames, [](const ProbeFrame& f) { return f.Text(kProgressTitle) != nullptr; });
    if (!c.progress_page) {
      EXPECT_EQ(-1, progress) << "the progress page never shows";
    }
    EXPECT_EQ(c.result, ResultFile());
    EXPECT_EQ(c.mode_after, UpdateMode());
    EXPECT_EQ(c.files_kept, unit_.Exists(kPackage));
    EXPECT_EQ(c.files_kept, unit_.Exists(kProgram));
    return frames;
  }
};

// One run a case: a countdown dialog stands for a minute of the virtual
// clock's frames.
class GuiFailureCaseTest : public GuiFailureRunTest,
                           public testing::WithParamInterface<FailureCase> {};

TEST_P(GuiFailureCaseTest, AFailureEndsOnItsDialog) {
  (void)RunFailure(GetParam(), whole_run::DecidePresses(600));
}

INSTANTIATE_TEST_SUITE_P(Cases, GuiFailureCaseTest, testing::ValuesIn(kFailureCases),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                           return whole_run::CaseName(info.param.name);
                         });

// "OK" answered by a finger: taps at the button's centre, from the start of
// the run (nothing before the dialog takes a touch), end the run as the
// decide button does. The dialogs come from the common container, which
// places the button; the probe's rectangle must be the one tapped.
TEST_F(GuiFailureRunTest, ATapOnOkEndsTheRunAsDecideDoes) {
  // The centre of the "OK" button of the one-button dialog, in pixels.
  constexpr int kOkX = 474;
  constexpr int kOkY = 365;
  // Dialogs over the busy page and over the progress page.
  const FailureCase* kCases[] = {&kFailureCases[0], &kFailureCases[8]};
  for (const FailureCase* c : kCases) {
    SCOPED_TRACE(c->name);
    const std::vector<ProbeFrame> frames = RunFailure(*c, whole_run::TouchTaps(600, kOkX, kOkY));
    // The last frame with the dialog shows it settled, as the tap found it.
    int dialog = -1;
    for (size_t i = 0; i < frames.size(); ++i) {
      if (!frames[i].dialogs.empty()) dialog = static_cast<int>(i);
    }
    ASSERT_GE(dialog, 0);
    ASSERT_EQ(1u, frames[dialog].buttons.size());
    const ProbeButton* ok = &frames[dialog].buttons[0];
    // Within a pixel: the probe rounds the edges, the centre of an odd size
    // lies between two pixels.
    EXPECT_NEAR(kOkX, ok->CentreX(), 1);
    EXPECT_NEAR(kOkY, ok->CentreY(), 1);
    EXPECT_LT(0, ok->width);
    EXPECT_LT(0, ok->height);
  }
}

// Graphics that cannot start (here: no GL vendor library to load) fail the
// view's start: the run stops before the verify phases and keeps the mode
// byte and the package for the next start.
TEST_F(GuiRunTest, GraphicsThatCannotStartFailTheViewAndKeepTheUpdatePending) {
  unit_.WriteConf("update_mode = 0x10\n");
  PlacePlainPackage();
  RunOptions options;
  options.env.push_back("__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/vendor.json");
  const RunOutcome outcome = whole_run::RunQrt2swu(unit_, options);
  ASSERT_FALSE(outcome.hung);
  EXPECT_EQ(0, outcome.exit_code) << outcome.console;
  EXPECT_NE(std::string::npos, outcome.console.find("[ERROR]initialize view failed.: "))
      << outcome.console;
  EXPECT_EQ(std::string::npos, outcome.console.find("verifying data phase"));
  EXPECT_EQ(0x80182802u, ResultFile());
  EXPECT_EQ(0x10u, UpdateMode());
  EXPECT_TRUE(unit_.Exists(kPackage));
  EXPECT_TRUE(unit_.Exists(kProgram));
}

}  // namespace
}  // namespace updater
