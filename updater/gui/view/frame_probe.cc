/*
 * Writes what the open pages show, and the frame times, to two files named by environment
 * variables. InstallFrameProbeFromEnvironment opens the files and registers a tick call for each
 * one opened. On each tick FrameProbeTick walks the widget trees of the common resource and the
 * plugins into one string and writes it only when it differs from the last one written.
 * FrameTimesTick hands the frame's figures to its log and writes the line that comes back, if any.
 * Each half keeps its state in a function-local static, so it lasts from tick to tick.
 */
#include "updater/gui/view/frame_probe.h"

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/app/framework/framework.h"
#include "framework/app/plugin/plugin.h"
#include "framework/runtime/maths/rect.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/button_base/button_base.h"
#include "framework/widget/classes/dialog/dialog.h"
#include "framework/widget/classes/progress_bar/progressbar.h"
#include "framework/widget/web/text/text.h"
#include "platform/clock/clock.h"
#include "platform/display/display_frames.h"
#include "platform/gpu/tov_rvx.h"
#include "platform/kernel/tov_kernel.h"
#include "updater/gui/pages/gui_state.h"
#include "updater/gui/view/frame_times_log.h"
#include "updater/gui/view/power_tick_listener.h"

namespace updater::gui {
namespace {

// Half of a 960 by 544 screen: the distance from the centred origin to the left and top edges.
constexpr float kScreenHalfWidth = 480.0f;
constexpr float kScreenHalfHeight = 272.0f;

struct ProbeState {
  std::FILE* file = nullptr;
  uint64_t frame = 0;
  std::string previous;
};

ProbeState& Probe() {
  static ProbeState state;
  return state;
}

// The log takes its start time when Times() is first called; NoteViewStartUp replaces it with a
// later one.
struct TimesState {
  std::FILE* file = nullptr;
  FrameTimesLog log{std::chrono::steady_clock::now()};
};

TimesState& Times() {
  static TimesState state;
  return state;
}

// Gives null when the variable is unset or empty, which is silent, and when the file cannot be
// opened, which is logged.
std::FILE* OpenFromVariable(const char* variable) {
  const char* path = std::getenv(variable);
  if (path == nullptr || path[0] == '\0') return nullptr;
  std::FILE* file = std::fopen(path, "w");
  if (file == nullptr) {
    // errno is saved at once, before another library call can change it.
    const int error = errno;
    tovKernelPrintf("[WARNING]cannot open the file of %s: %s: %s\n", variable, path,
                    std::strerror(error));
  }
  return file;
}

// Encodes one code point in one to four bytes: 0x20AC takes the third branch and gives E2 82 AC.
// An unpaired surrogate from EscapedUtf8 takes that branch too and is written as three bytes.
void AppendUtf8(uint32_t code, std::string* out) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code >> 6)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (code >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (code >> 18)));
    out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// The widget's screen rectangle as the probe writes it: "X Y W H" in pixels
// from the screen's top-left corner. The widget layer's rectangles are
// centred, y up, about the screen's middle.
std::string PixelRectangle(qel::widget::WidgetBase* widget) {
  const qel::Rect rect(widget->GetScreenRect(), qel::Vector2(-kScreenHalfWidth, kScreenHalfHeight),
                       qel::Vector2(1.0f, -1.0f), qel::Vector2(1.0f, 1.0f));
  // The corner is the centre less half the size, rounded with floor(v + 0.5) so that halves go up.
  // A centre of 480, 272 and a size of 101 by 50 give floor(430.0) = 430 and floor(247.5) = 247.
  const qel::Vector2 centre = rect.GetCenter();
  char text[96];
  std::snprintf(text, sizeof text, "%.0f %.0f %.0f %.0f",
                std::floor(centre.x - rect.GetWidth() / 2.0f + 0.5f),
                std::floor(centre.y - rect.GetHeight() / 2.0f + 0.5f), rect.GetWidth(),
                rect.GetHeight());
  return text;
}

bool IsText(qel::widget::WidgetBase* widget) {
  return widget->IsKindOf(qel::widget::Text::StaticTypeName()) != 0;
}

// The string of the first text widget below `widget` (depth first): a
// button's label.
qel::widget::WidgetBase* FirstTextBelow(qel::widget::WidgetBase* widget) {
  for (qel::widget::WidgetBase* child = widget->first_child_; child != nullptr;
       child = child->next_sibling_) {
    if (IsText(child)) return child;
    if (qel::widget::WidgetBase* text = FirstTextBelow(child)) return text;
  }
  return nullptr;
}

// A null widget gives an empty string, so the result of FirstTextBelow can be passed without a
// check.
std::string ShownString(qel::widget::WidgetBase* widget) {
  qel::WString text;
  if (widget != nullptr) (void)widget->GetString(&text);
  return EscapedUtf8(text);
}

// Adds at most one line for the widget, by the first kind that matches, then walks its children in
// order. A widget of another kind adds no line, but its children are still visited.
void Describe(qel::widget::WidgetBase* widget, bool in_dialog, std::string* out) {
  char line[160];
  const uint32_t id = widget->id_.id;
  if (IsText(widget)) {
    std::snprintf(line, sizeof line, "text %08" PRIx32 " %s %.2f \"", id,
                  PixelRectangle(widget).c_str(), widget->cumulative_alpha_);
    *out += line;
    *out += ShownString(widget);
    *out += "\"\n";
  } else if (widget->IsKindOf(qel::widget::Progressbar::StaticTypeName()) != 0) {
    auto* bar = static_cast<qel::widget::Progressbar*>(widget);
    std::snprintf(line, sizeof line, "bar %08" PRIx32 " %.1f %.1f\n", id, bar->GetValue(0),
                  bar->GetMax());
    *out += line;
  } else if (widget->IsKindOf(qel::widget::Dialog::StaticTypeName()) != 0) {
    std::snprintf(line, sizeof line, "dialog %08" PRIx32 "\n", id);
    *out += line;
    // The flag is passed by value, so it reaches everything below this dialog but not the dialog's
    // siblings.
    in_dialog = true;
  } else if (in_dialog && widget->IsKindOf(qel::widget::ButtonBase::StaticTypeName()) != 0) {
    std::snprintf(line, sizeof line, "button %08" PRIx32 " %s \"", id,
                  PixelRectangle(widget).c_str());
    *out += line;
    // A button draws its label itself, or through a text widget below it.
    std::string label = ShownString(widget);
    // This text widget still gets a "text" line of its own when the walk below reaches it.
    if (label.empty()) label = ShownString(FirstTextBelow(widget));
    *out += label;
    *out += "\"\n";
  }
  for (qel::widget::WidgetBase* child = widget->first_child_; child != nullptr;
       child = child->next_sibling_) {
    Describe(child, in_dialog, out);
  }
}

}  // namespace

std::string DescribeShownPages(qel::app::Plugin* plugin) {
  std::string out;
  if (plugin == nullptr) return out;
  const qel::app::PageList& pages = plugin->GetPageList();
  for (uint32_t i = 0; i < pages.Count(); ++i) {
    if (qel::widget::WidgetBase* page = pages.At(i).page) Describe(page, false, &out);
  }
  return out;
}

std::string EscapedUtf8(const qel::WString& text) {
  std::string out;
  const char16_t* data = text.Data();
  const uint32_t length = text.Length();
  for (uint32_t i = 0; i < length; ++i) {
    uint32_t code = data[i];
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < length && data[i + 1] >= 0xDC00 &&
        data[i + 1] < 0xE000) {
      // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
      // = 0x1F600. The extra step of i skips the second half.
      code = 0x10000 + ((code - 0xD800) << 10) + (data[i + 1] - 0xDC00);
      ++i;
    }
    // Escaping the newline and the quote keeps a string from breaking its line or ending its
    // quotes early; the backslash is escaped so that the two stay distinguishable.
    if (code == '\n') {
      out += "\\n";
    } else if (code == '"' || code == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(code));
    } else {
      AppendUtf8(code, &out);
    }
  }
  return out;
}

std::string DescribeShownContent(qel::app::Framework* framework) {
  std::string out;
  if (framework == nullptr) return out;
  // The order is fixed, common resource first and then the plugins by index, so the text changes
  // only when the content or that order does.
  out += DescribeShownPages(framework->GetCommonResource());
  const int32_t count = framework->GetPluginCount();
  for (int32_t i = 0; i < count; ++i) out += DescribeShownPages(framework->GetPluginAt(i));
  return out;
}

void NoteViewStartUp() { Times().log = FrameTimesLog(std::chrono::steady_clock::now()); }

void InstallFrameProbeFromEnvironment() {
  ProbeState& probe = Probe();
  // An already open file is left alone, so a second call neither truncates it nor registers the
  // tick twice. After a failed open a later call tries again.
  if (probe.file == nullptr && (probe.file = OpenFromVariable(kFrameProbeVariable)) != nullptr) {
    (void)AddTickCall(FrameProbeTick, 0);  // the view's listener stands by now
  }
  TimesState& times = Times();
  if (times.file == nullptr && (times.file = OpenFromVariable(kFrameTimesVariable)) != nullptr) {
    (void)AddTickCall(FrameTimesTick, 0);
  }
}

void FrameTimesTick(uintptr_t) {
  TimesState& times = Times();
  const std::string line = times.log.OnPass(std::chrono::steady_clock::now(),
                                            GetGuiState().stage != kGuiStageStarting,
                                            platform::DisplayFrameCount(),
                                            tovRvxHostFramesReused());
  // An empty line means that this pass has nothing to report.
  if (line.empty()) return;
  std::fputs(line.c_str(), times.file);
  std::fflush(times.file);
}

void FrameProbeTick(uintptr_t) {
  ProbeState& probe = Probe();
  // Counted before any return, so unchanged frames use up numbers too: if frames 2 to 4 repeat
  // frame 1, the next block is frame 5.
  ++probe.frame;
  if (probe.file == nullptr) return;
  std::string shown = DescribeShownContent(qel::app::Framework::GetInstance());
  // The previous text starts empty, so nothing is written until something is shown. If the content
  // later becomes empty, a block with only its "frame" and "end" lines follows.
  if (shown == probe.previous) return;
  std::fprintf(probe.file, "frame %" PRIu64 " %" PRIu64 " %d\n%send\n", probe.frame,
               platform::Clock::NowUs(), platform::DisplayFrameCount(), shown.c_str());
  // Flushed per block, so that a reader can follow the file while the program runs.
  std::fflush(probe.file);
  probe.previous = std::move(shown);
}

}  // namespace updater::gui
