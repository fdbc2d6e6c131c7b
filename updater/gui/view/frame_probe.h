// The frame probe: what the program shows, frame by frame, as text, so that
// tests can follow a graphical run without reading pixels. With
// QRT_FRAME_PROBE=FILE set, every frame whose shown content differs from the
// previous one's appends a block to FILE:
//
//   frame N T S                 the frame's number, the clock (us) and the
//                               frames the display has shown so far: with
//                               the PNG sink frame S's picture is in the
//                               file of the highest number up to S (a
//                               frame that repeats the one before has no
//                               file), and this frame's picture comes
//                               after it
//   text ID X Y W H A "TEXT"    each text widget of an open page: its id,
//                               screen rectangle (top-left origin, pixels),
//                               shown alpha and its string (UTF-8, with \n
//                               and \" and \\ escaped)
//   bar ID VALUE MAX            each progress bar, value and maximum
//   dialog ID                   each dialog widget of an open page
//   button ID X Y W H "LABEL"   each button inside a dialog: its screen
//                               rectangle as for text, and its label (its
//                               own string, else its first text widget's)
//   end
//
// The probe runs as a per-frame call (AddTickCall) on the main loop.
//
// With QRT_FRAME_TIMES=FILE set, FILE gets the view's start-up time and the
// work time of each drawn frame (frame_times_log.h).
#pragma once

#include <cstdint>
#include <string>

#include "framework/runtime/string/wstring.h"

namespace qel::app {
class Framework;
class Plugin;
}  // namespace qel::app

namespace updater::gui {

inline constexpr char kFrameProbeVariable[] = "QRT_FRAME_PROBE";
inline constexpr char kFrameTimesVariable[] = "QRT_FRAME_TIMES";

// The shown content of every open page of the framework's plugins and its
// common resource, as the probe writes it between "frame" and "end".
std::string DescribeShownContent(qel::app::Framework* framework);
// The same for one plugin's open pages.
std::string DescribeShownPages(qel::app::Plugin* plugin);
// The string as UTF-8 with \n, \" and \\ escaped.
std::string EscapedUtf8(const qel::WString& text);

// Notes the start of the view's start-up, for the frame times.
void NoteViewStartUp();
// Starts the probe and the frame times for the files QRT_FRAME_PROBE and
// QRT_FRAME_TIMES name (each truncated); nothing for a variable not set, or
// when its file cannot be opened (a log line).
void InstallFrameProbeFromEnvironment();
// The per-frame calls.
void FrameProbeTick(uintptr_t argument);
void FrameTimesTick(uintptr_t argument);

}  // namespace updater::gui
