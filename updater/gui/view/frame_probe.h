// The frame probe: what the program shows, frame by frame, as text, so that
// tests can follow a graphical run without reading pixels. With
// QRT_FRAME_PROBE=FILE set, every frame whose shown content differs from the
// previous one's appends a block to FILE:
//
//   frame N T                   the frame's number and the clock (us)
//   text ID X Y W H A "TEXT"    each text widget of an open page: its id,
//                               screen rectangle (top-left origin, pixels),
//                               shown alpha and its string (UTF-8, with \n
//                               and \" and \\ escaped)
//   bar ID VALUE MAX            each progress bar, value and maximum
//   dialog ID                   each dialog widget of an open page
//   end
//
// The probe runs as a per-frame call (AddTickCall) on the main loop.
#pragma once

#include <cstdint>
#include <string>

#include "framework/runtime/string/wstring.h"

namespace qel::app {
class Framework;
}  // namespace qel::app

namespace updater::gui {

inline constexpr char kFrameProbeVariable[] = "QRT_FRAME_PROBE";

// The shown content of every open page of the framework's plugins and its
// common resource, as the probe writes it between "frame" and "end".
std::string DescribeShownContent(qel::app::Framework* framework);
// The string as UTF-8 with \n, \" and \\ escaped.
std::string EscapedUtf8(const qel::WString& text);

// Starts the probe when QRT_FRAME_PROBE names a file (which it truncates);
// nothing otherwise, or when the file cannot be opened (a log line).
void InstallFrameProbeFromEnvironment();
// The probe's per-frame call.
void FrameProbeTick(uintptr_t argument);

}  // namespace updater::gui
