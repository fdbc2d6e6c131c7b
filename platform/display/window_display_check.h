// Whether QRT_DISPLAY=window can show anything. SDL opens its video on the
// first driver that starts; on a host without a screen that is its
// off-screen driver, which takes every frame and shows none, so a run that
// asked for a window would draw for nobody. The host refuses such a start.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Why SDL's video, as it opens on this host (SDL_VIDEODRIVER, if set,
// chooses the driver), shows nothing a person could see; empty when it
// shows a window. Opens and closes SDL's video on a thread of its own.
std::string WindowDisplayProblem();

// The rule behind it: the driver SDL chose and how many displays it found.
// The off-screen and dummy drivers (the evdev one is the dummy with input
// devices) show nothing.
std::string WindowDriverProblem(std::string_view driver, int displays);

}  // namespace platform
