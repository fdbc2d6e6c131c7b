// The sink that shows every frame in an SDL window and turns the window's
// keyboard and mouse into the pad and the front touch panel (window_input.h).
//
// How it works: one thread of the sink owns everything SDL (the video
// subsystem, the window, its event queue), since SDL's video calls must all
// come from one thread. Show only copies the frame and wakes that thread
// with an event; the thread handles SDL's events in queue order, so a frame
// or an input event posted before another is dealt with first. Frames are
// drawn into the window's own surface, scaled when the window is not the
// frame's size; the alpha byte is ignored, as by the unit's display.
//
// Closing the window runs the close handler on the sink's thread. The
// default handler ends the process at once with exit code 0 and one debug
// line: the program has no way to be asked to stop, and a user who closes
// the window wants the run over.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/display/display_sink.h"
#include "platform/display/window_input.h"

struct SDL_Window;

namespace platform {

using WindowCloseHandler = void (*)();

class WindowDisplaySink final : public DisplaySink {
 public:
  // The window's size before the first frame: the unit's screen.
  static constexpr uint32_t kInitialWidth = 960;
  static constexpr uint32_t kInitialHeight = 544;

  // Opens the window (with the SDL video driver that SDL_VIDEODRIVER names,
  // if any). Null, with one debug line, when SDL cannot.
  static std::unique_ptr<WindowDisplaySink> Open();
  ~WindowDisplaySink() override;

  std::string Describe() const override { return "window"; }
  void Show(const DisplayFrame& frame) override;

  // Replaces the close handler (null: the default one).
  static void SetCloseHandler(WindowCloseHandler handler);

  // Tests. The open window, or null.
  static WindowDisplaySink* Current();
  uint32_t WindowId() const { return window_id_; }
  // Returns once every SDL event queued before the call (input pushed by a
  // test, frames shown) has been handled.
  void WaitIdle();
  // The window surface's pixels as RGBA, after WaitIdle.
  DisplayFrame ReadPixels();
  // The window's size in pixels, after WaitIdle.
  void WindowSize(int32_t* width, int32_t* height);

 private:
  WindowDisplaySink() = default;
  // The thread: opens SDL and the window, then handles events until stop.
  void Run();
  void Handle(const void* event);
  void Present();
  // Runs `call` on the sink's thread after everything queued so far.
  void RunOnWindowThread(std::function<void()> call);

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool started_ = false;  // the thread finished opening (see opened_)
  bool opened_ = false;
  bool stop_ = false;
  bool has_frame_ = false;
  DisplayFrame frame_;       // the newest frame not yet drawn
  uint32_t wake_event_ = 0;  // SDL user event types
  uint32_t call_event_ = 0;
  uint32_t window_id_ = 0;

  // The sink's thread only.
  SDL_Window* window_ = nullptr;
  DisplayFrame shown_;
  uint32_t sized_width_ = kInitialWidth;
  uint32_t sized_height_ = kInitialHeight;
  WindowInput input_;
};

}  // namespace platform
