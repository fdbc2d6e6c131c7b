// FrameHarness: the framework main loop's pass over one widget environment,
// step by step in the loop's order, on the virtual clock with a frame step
// of 1.0:
//
//    1  when an end was asked: IsIdle, and the loop ends when it answers 1
//    2  the timer list and the job queues
//    3  Environment::Update
//    4  UiSystemProcessInput and UpdateDisplayMode (input first in framework
//       modes 0, 1 and 5, the display state first otherwise)
//    5  DispatchInput          6  UpdateWidgets        7  Render
//    8  UpdateEffects          9  UpdateTiming (a negative result ends the loop)
//   10  BeginFrame            11  UiSystemFrameCheck (non-zero ends the loop)
//   12  FlushPending once, when an end was asked and the environment is open
//
// With graphics the harness runs the UI layer's start-up as the framework's
// constructor does (graphics settings from the built-in display modes,
// graphics start, the UI layer with its pools and default screen view over
// the display surface) on the recording GPU device, or on the GPU stand-in
// (EGL, llvmpipe) when asked; without graphics there is no default view and
// so no display surface, and frames are never drawn.
//
// Each pass lasts at least one display period of virtual time: where the
// display's own pacing did not move the clock that far, the harness waits
// the rest, so that input scripts play at the frame rate. Without graphics
// UpdateTiming always answers -1 (there is no default view); the harness
// then goes on instead of ending the loop.
#pragma once


#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "framework/drawobj/text/text_system.h"
#include "framework/graphics/surface/display_surface.h"
#include "framework/graphics/surface/graphics_seams.h"
#include "framework/resource/screen_orientation.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/input/input_manager.h"
#include "framework/runtime/job/job_queue.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/runtime/timer/timer_list.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/screen/graphics_backend.h"
#include "framework/widget/screen/screen_view.h"
#include "framework/widget/screen/ui_system.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "platform/input/input_testing.h"
#include "platform/kernel/tov_kernel.h"
#include "tests/framework/graphics/fake_gpu_device.h"

namespace qel::widget::testing {

enum class HarnessGraphics {
  kNone,       // no graphics start-up, no default view
  kRecording,  // the recording GPU device
  kStandIn,    // the GPU stand-in
};

struct FrameHarnessOptions {
  HarnessGraphics graphics = HarnessGraphics::kRecording;
  int32_t display_mode = 0;
  int32_t framework_mode = 0;
  int32_t selected_mode_id = 1;
  // Registers the pad source with the input manager, as the application
  // does at start-up.
  bool register_pad = true;
  // With graphics: four fonts in memory (the slot fonts) start the text
  // system with the UI layer, through the text seam, as the framework does;
  // none leaves text out.
  const TextFontMemory* text_fonts = nullptr;
  // The application's web-view host (a WebViewHost) for the UI start-up
  // record; null leaves the framework without a web engine.
  void* web_view_interface = nullptr;
};

class FrameHarness {
 public:
  static constexpr uint64_t kFramePeriodUs = 16667;
  static constexpr int32_t kModeCount = 4;

  explicit FrameHarness(const FrameHarnessOptions& options = {}) : options_(options) {
    platform::SetVirtualClockForTesting(true);
    platform::ResetInputForTesting();
    // Well after the clock's origin, so that no report time is 0.
    (void)tovThreadDelay(1000000);
    FrameTimer::ResetForTesting();
    FrameTimer::SetFrameStepForTesting(1.0f);
    const DisplayModeEntry* table = BuiltInScreenOrientations();
    if (options_.graphics != HarnessGraphics::kNone) {
      if (options_.graphics == HarnessGraphics::kRecording) {
        device_ = std::make_unique<qel::test::FakeGpuDevice>();
      } else {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
      }
      GraphicsSettings settings;
      settings.Init(960, 544, table, kModeCount, options_.selected_mode_id);
      settings.displayMode = options_.display_mode;
      start_result_ = UiSystemStartGraphics(settings);
      graphics_started_ = true;
      const uint32_t display[3] = {static_cast<uint32_t>(settings.displayWidth),
                                   static_cast<uint32_t>(settings.displayHeight),
                                   settings.displayWord};
      params_.SetDisplay(display, 960, 544, table, kModeCount, options_.selected_mode_id);
      params_.utilityFlag = 1;  // no text start-up
      if (options_.text_fonts != nullptr) {
        saved_text_seam_ = GetTextSeam();
        RegisterTextSeam();
        text_seam_set_ = true;
        params_.utilityFlag = 0;
        params_.systemSetting = 1;
        for (int i = 0; i < 4; ++i) params_.fontMemory[i] = options_.text_fonts[i];
      }
      params_.inputMode = options_.framework_mode == 1 ? 1 : options_.framework_mode == 5 ? 2 : 0;
      params_.webViewInterface = options_.web_view_interface;
      init_result_ = UiSystemInit(&params_);
      ui_started_ = init_result_ >= 0;
    } else {
      (void)InputManager::Init(InputManagerParams{0});
      input_started_ = true;
    }
    environment_ = UniqueForTest<Environment>(table, kModeCount, options_.selected_mode_id);
    UiSystemSetEnvironment(environment_.get());
    if (options_.register_pad) (void)environment_->RegisterPadSource();
  }

  ~FrameHarness() {
    // The observer may see locals of the test that are gone by now.
    observer_ = nullptr;
    if (environment_ != nullptr) {
      RequestEnd();
      (void)RunUntilEnded(64);
      UiSystemSetEnvironment(nullptr);
      environment_.reset();
    }
    if (ui_started_) (void)UiSystemTerm();
    if (input_started_) (void)InputManager::Term();
    if (graphics_started_) {
      GraphicsBackend& backend = GraphicsBackend::Get();
      backend.FreeMemory(params_.textPoolMemory);
      backend.FreeMemory(params_.defaultSurfacePoolMemory);
      UiSystemStopGraphics();
      UiSystemFinalize();
    }
    if (text_seam_set_) SetTextSeam(saved_text_seam_);
    device_.reset();
    platform::ResetInputForTesting();
    FrameTimer::ResetForTesting();
  }
  FrameHarness(const FrameHarness&) = delete;
  FrameHarness& operator=(const FrameHarness&) = delete;

  Environment& environment() { return *environment_; }
  qel::test::FakeGpuDevice* device() { return device_.get(); }
  int32_t start_result() const { return start_result_; }
  int32_t init_result() const { return init_result_; }
  uint64_t frames() const { return frames_; }
  bool ended() const { return ended_; }

  // Called after each step with its number (1..12) when set.
  void OnStep(std::function<void(int)> observer) { observer_ = std::move(observer); }

  // Asks the loop to end: the environment is flushed at the end of the next
  // pass, and the loop ends once it is idle.
  void RequestEnd() { end_requested_ = true; }

  // One pass; false once the loop has ended.
  bool RunFrame() {
    if (ended_) return false;
    Environment& env = *environment_;
    const uint64_t start_us = platform::Clock::NowUs();
    if (end_requested_ && env.IsIdle() != 0) {
      ended_ = true;
      return false;
    }
    Step(1);
    TimerList::Get()->Update();
    JobQueue::UpdateAll();
    Step(2);
    env.Update();
    Step(3);
    const int32_t mode = options_.framework_mode;
    if (mode == 0 || mode == 1 || mode == 5) {
      UiSystemProcessInput();
      env.UpdateDisplayMode();
    } else {
      env.UpdateDisplayMode();
      UiSystemProcessInput();
    }
    Step(4);
    env.DispatchInput();
    Step(5);
    env.UpdateWidgets();
    Step(6);
    env.Render();
    Step(7);
    env.UpdateEffects();
    Step(8);
    if (options_.graphics == HarnessGraphics::kStandIn) LetTheStandInFinish();
    const int32_t timing = env.UpdateTiming();
    last_timing_ = timing;
    const uint64_t spent = platform::Clock::NowUs() - start_us;
    if (spent < kFramePeriodUs) platform::Clock::Delay(kFramePeriodUs - spent);
    if (timing < 0 && options_.graphics != HarnessGraphics::kNone) end_requested_ = true;
    Step(9);
    env.BeginFrame();
    FrameTimer::SetFrameStepForTesting(1.0f);
    Step(10);
    if (timing >= 0 && UiSystemFrameCheck() != 0) end_requested_ = true;
    Step(11);
    if (end_requested_ && env.closed_ == 0) env.FlushPending();
    Step(12);
    ++frames_;
    return true;
  }

  // Runs up to `count` passes; answers how many ran.
  int RunFrames(int count) {
    int run = 0;
    while (run < count && RunFrame()) ++run;
    return run;
  }
  // Runs passes until the loop ends, at most `limit`; answers how many ran.
  int RunUntilEnded(int limit) {
    int run = 0;
    while (run < limit && RunFrame()) ++run;
    return run;
  }
  int32_t last_timing() const { return last_timing_; }

 private:
  // The GPU stand-in renders and hands frames to the display on threads of
  // its own, in real time that the virtual clock does not see: a frame that
  // takes llvmpipe longer than a display period would cost many periods of
  // the display wait's slices. The harness lets it finish first (a GPU that
  // keeps up with the display), so that every pass costs one period.
  static void LetTheStandInFinish() {
    auto* display = dynamic_cast<DisplaySurface*>(GetDisplaySurface());
    if (display == nullptr) return;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (display->FlipPending() && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  void Step(int step) {
    if (observer_) observer_(step);
  }

  FrameHarnessOptions options_;
  std::unique_ptr<qel::test::FakeGpuDevice> device_;
  UiSystemParams params_;
  std::unique_ptr<Environment> environment_;
  std::function<void(int)> observer_;
  int32_t start_result_ = 0;
  int32_t init_result_ = 0;
  int32_t last_timing_ = 0;
  uint64_t frames_ = 0;
  bool graphics_started_ = false;
  bool ui_started_ = false;
  bool input_started_ = false;
  bool end_requested_ = false;
  bool ended_ = false;
  TextSeam saved_text_seam_;
  bool text_seam_set_ = false;
};

}  // namespace qel::widget::testing
