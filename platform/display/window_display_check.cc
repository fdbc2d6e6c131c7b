#include "platform/display/window_display_check.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <thread>

namespace platform {
namespace {

// While SDL looks for a display it lets the libraries it tries complain on
// stderr (Wayland's about XDG_RUNTIME_DIR); the check says in one line what
// it found, so their lines are kept out. Only at start, before the program
// has a thread that could write to stderr meanwhile.
class QuietStderr {
 public:
  QuietStderr() : saved_(dup(STDERR_FILENO)) {
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) (void)dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    (void)dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  const int saved_;
};

std::string ProbeOnThisThread() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  std::string problem;
  {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      problem = std::string("SDL opens no display (") + SDL_GetError() + ")";
    } else {
      const char* driver = SDL_GetCurrentVideoDriver();
      problem = WindowDriverProblem(driver != nullptr ? driver : "", SDL_GetNumVideoDisplays());
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
  }
  // SDL frees a thread's own data only for threads it made itself.
  SDL_TLSCleanup();
  return problem;
}

}  // namespace

std::string WindowDriverProblem(std::string_view driver, int displays) {
  if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
    return "SDL finds no screen here: its video driver is \"" + std::string(driver) +
           "\", which shows nothing";
  }
  if (displays < 1) {
    return "SDL finds no screen here: its \"" + std::string(driver) +
           "\" video driver has no display";
  }
  return "";
}

std::string WindowDisplayProblem() {
  // The window sink keeps SDL's video on one thread of its own; the check
  // does the same, so that SDL never sees two threads open its video.
  std::string problem;
  std::thread probe([&problem] { problem = ProbeOnThisThread(); });
  probe.join();
  return problem;
}

}  // namespace platform
