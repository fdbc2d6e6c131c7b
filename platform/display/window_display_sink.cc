#include "platform/display/window_display_sink.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/clock/clock.h"
#include "platform/kernel/tov_kernel.h"

namespace platform {
namespace {

std::mutex g_current_mutex;
WindowDisplaySink* g_current = nullptr;
WindowCloseHandler g_close_handler = nullptr;

void DefaultCloseHandler() {
  tovKernelPrintf("tovDisplay: the window was closed; the run ends\n");
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(0);
}

// An SDL event that carries a call to run on the window thread.
struct WindowCall {
  std::function<void()> call;
};

// Waits on `changed` until done() holds. The window's thread runs outside a
// scheduled run's turns (clock.h), so the caller gives its turn up
// meanwhile; the lock is let go of before the turn comes back, so that a
// member that takes it (Show, from the display) is never kept waiting by a
// thread that waits for its turn. Returns with the lock let go of.
template <typename Done>
void WaitForWindowThread(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                         Done done) {
  ScopedOutsideWait outside("the window's thread");
  changed.wait(lock, done);
  lock.unlock();
}

void JoinWindowThread(std::thread& thread) {
  ScopedOutsideWait outside("the window's thread to end");
  thread.join();
}

}  // namespace

std::unique_ptr<WindowDisplaySink> WindowDisplaySink::Open() {
  std::unique_ptr<WindowDisplaySink> sink(new WindowDisplaySink());
  sink->thread_ = std::thread([raw = sink.get()] { raw->Run(); });
  std::unique_lock<std::mutex> lock(sink->mutex_);
  WaitForWindowThread(sink->changed_, lock, [&] { return sink->started_; });
  lock.lock();
  if (!sink->opened_) {
    lock.unlock();
    JoinWindowThread(sink->thread_);
    return nullptr;
  }
  lock.unlock();
  // Its keyboard and mouse may bring input at any moment: a scheduled run
  // never counts as one that can no longer change, and a dialog that waits
  // for "OK" has someone to give it (platform/clock/clock.h).
  NoteLiveInput();
  std::lock_guard<std::mutex> current(g_current_mutex);
  g_current = sink.get();
  return sink;
}

WindowDisplaySink::~WindowDisplaySink() {
  {
    std::lock_guard<std::mutex> current(g_current_mutex);
    if (g_current == this) g_current = nullptr;
  }
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  SDL_Event wake{};
  wake.type = wake_event_;
  SDL_PushEvent(&wake);
  JoinWindowThread(thread_);
}

void WindowDisplaySink::SetCloseHandler(WindowCloseHandler handler) {
  std::lock_guard<std::mutex> current(g_current_mutex);
  g_close_handler = handler;
}

WindowDisplaySink* WindowDisplaySink::Current() {
  std::lock_guard<std::mutex> current(g_current_mutex);
  return g_current;
}

void WindowDisplaySink::Show(const DisplayFrame& frame) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    frame_ = frame;
    has_frame_ = true;
  }
  SDL_Event wake{};
  wake.type = wake_event_;
  if (SDL_PushEvent(&wake) < 0) {
    tovKernelPrintf("tovDisplay: the window misses a frame: %s\n", SDL_GetError());
  }
}

void WindowDisplaySink::RunOnWindowThread(std::function<void()> call) {
  bool done = false;
  auto* carried = new WindowCall{[&] {
    call();
    std::lock_guard<std::mutex> lock(mutex_);
    done = true;
    changed_.notify_all();
  }};
  SDL_Event event{};
  event.type = call_event_;
  event.user.data1 = carried;
  if (SDL_PushEvent(&event) < 0) {
    delete carried;
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  WaitForWindowThread(changed_, lock, [&] { return done; });
}

void WindowDisplaySink::WaitIdle() {
  RunOnWindowThread([] {});
}

DisplayFrame WindowDisplaySink::ReadPixels() {
  DisplayFrame pixels;
  RunOnWindowThread([&] {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    if (rgba == nullptr) return;
    pixels.width = static_cast<uint32_t>(rgba->w);
    pixels.height = static_cast<uint32_t>(rgba->h);
    pixels.pixels.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y) {
      std::memcpy(&pixels.pixels[y * row],
                  static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch, row);
    }
    SDL_FreeSurface(rgba);
  });
  return pixels;
}

void WindowDisplaySink::WindowSize(int32_t* width, int32_t* height) {
  RunOnWindowThread([&] { SDL_GetWindowSize(window_, width, height); });
}

void WindowDisplaySink::Run() {
  // Ctrl-C keeps ending the process instead of becoming a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's surface is a plain memory framebuffer. Left to itself SDL
  // backs it with a GL renderer, which on a host without a screen is Mesa's
  // EGL again: the same display the GPU stand-in uses from the main thread,
  // so the stand-in's teardown could free what this thread still reads.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  bool opened = false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    tovKernelPrintf("tovDisplay: no window (%s); frames go nowhere\n", SDL_GetError());
  } else {
    window_ = SDL_CreateWindow("qrt2swu", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               static_cast<int>(kInitialWidth), static_cast<int>(kInitialHeight),
                               SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    const uint32_t first_event = SDL_RegisterEvents(2);
    if (window_ == nullptr || first_event == static_cast<uint32_t>(-1)) {
      tovKernelPrintf("tovDisplay: no window (%s); frames go nowhere\n", SDL_GetError());
      if (window_ != nullptr) SDL_DestroyWindow(window_);
      window_ = nullptr;
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    } else {
      wake_event_ = first_event;
      call_event_ = first_event + 1;
      window_id_ = SDL_GetWindowID(window_);
      opened = true;
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    started_ = true;
    opened_ = opened;
    changed_.notify_all();
  }
  if (!opened) {
    SDL_TLSCleanup();
    return;
  }

  for (;;) {
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 0) continue;
    Handle(&event);
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_) break;
  }
  // Calls still queued were pushed by threads that wait for them.
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == call_event_) {
      auto* carried = static_cast<WindowCall*>(event.user.data1);
      carried->call();
      delete carried;
    }
  }
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // SDL frees a thread's own data only for threads it made itself.
  SDL_TLSCleanup();
}

void WindowDisplaySink::Handle(const void* raw) {
  const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (event.type == wake_event_) {
    Present();
  } else if (event.type == call_event_) {
    auto* carried = static_cast<WindowCall*>(event.user.data1);
    carried->call();
    delete carried;
  } else if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
    input_.OnKey(event.key.keysym.sym, event.type == SDL_KEYDOWN);
  } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
    if (event.button.button == SDL_BUTTON_LEFT) {
      input_.OnButton(event.button.x, event.button.y, event.type == SDL_MOUSEBUTTONDOWN, width,
                      height);
    }
  } else if (event.type == SDL_MOUSEMOTION) {
    input_.OnMotion(event.motion.x, event.motion.y, width, height);
  } else if (event.type == SDL_WINDOWEVENT) {
    if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
      input_.ReleaseAll();
    } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
               event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      Present();
    } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  } else if (event.type == SDL_QUIT) {
    input_.ReleaseAll();
    WindowCloseHandler handler = nullptr;
    {
      std::lock_guard<std::mutex> current(g_current_mutex);
      handler = g_close_handler;
    }
    (handler != nullptr ? handler : DefaultCloseHandler)();
  }
}

void WindowDisplaySink::Present() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (has_frame_) {
      shown_ = std::move(frame_);
      frame_ = DisplayFrame();
      has_frame_ = false;
    }
  }
  if (shown_.width == 0 || shown_.height == 0) return;
  // The window takes the size of each new frame size once; a size the user
  // gives it afterwards is kept, and frames are scaled to it.
  if (shown_.width != sized_width_ || shown_.height != sized_height_) {
    sized_width_ = shown_.width;
    sized_height_ = shown_.height;
    SDL_SetWindowSize(window_, static_cast<int>(shown_.width), static_cast<int>(shown_.height));
  }
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (target == nullptr) return;
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      shown_.pixels.data(), static_cast<int>(shown_.width), static_cast<int>(shown_.height), 32,
      static_cast<int>(shown_.width * 4), SDL_PIXELFORMAT_ABGR8888);
  if (source == nullptr) return;
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  const bool same_size = target->w == source->w && target->h == source->h;
  const int rc = same_size ? SDL_BlitSurface(source, nullptr, target, nullptr)
                           : SDL_BlitScaled(source, nullptr, target, nullptr);
  SDL_FreeSurface(source);
  if (rc == 0) SDL_UpdateWindowSurface(window_);
}

}  // namespace platform
