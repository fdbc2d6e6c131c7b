// The touch stand-in: turns the feed's touch streams into panel reports.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/clock/clock.h"
#include "platform/input/input_feed.h"
#include "platform/input/input_internal.h"
#include "platform/input/input_testing.h"
#include "platform/input/tov_touch.h"
#include "platform/unit/unit_calls.h"

namespace platform {
namespace {

constexpr uint64_t kDefaultReportPeriodUs = 16667;
constexpr float kDefaultDensity = 17.5f;
constexpr float kScreenWidth = 960.0f;
constexpr float kScreenHeight = 544.0f;

TovTouchPanelInfo DefaultPanelInfo() {
  TovTouchPanelInfo info{};
  info.full_max_x = info.active_max_x = 1919;
  info.full_max_y = info.active_max_y = 1087;
  return info;
}

struct Panel {
  bool enabled = false;
  uint64_t enabled_since = 0;
  TouchPanelRecordForTesting record;
  TovTouchPanelInfo info = DefaultPanelInfo();
};

struct TouchState {
  Panel panels[2];
  float density[2] = {kDefaultDensity, kDefaultDensity};
  uint64_t period_us = kDefaultReportPeriodUs;
};

std::mutex g_touch_guard;
TouchState g_touch;  // guarded by g_touch_guard

// Answers a refusal code for a bad panel, else 0 (after any arranged fault).
int32_t Enter(UnitCall call, int32_t panel) {
  if (const std::optional<int32_t> fault = UnitCallFault(call)) return *fault;
  if (panel != kTovTouchPanelFront && panel != kTovTouchPanelBack) {
    InputLog("%s: no panel %d", UnitCallName(call), panel);
    return kTovTouchErrorInvalidPanel;
  }
  return kTovTouchOk;
}

int32_t EnablePanel(UnitCall call, int32_t panel, int32_t on) {
  if (int32_t rc = Enter(call, panel); rc < 0) return rc;
  std::lock_guard<std::mutex> lock(g_touch_guard);
  Panel& p = g_touch.panels[panel];
  const bool enable = on != 0;
  if (enable && !p.enabled) p.enabled_since = Clock::NowUs();
  p.enabled = enable;
  p.record.enabled = enable;
  return kTovTouchOk;
}

int16_t ToPanelUnits(int16_t pixels, int32_t active_min, int32_t active_max, float screen) {
  const float extent = static_cast<float>(active_max - active_min + 1);
  const float units = std::round(static_cast<float>(pixels) * extent / screen);
  return static_cast<int16_t>(std::clamp(units, -32768.0f, 32767.0f));
}

void FillReport(const TouchSpan& span, uint64_t time, const TovTouchPanelInfo& info,
                TovTouchReport* report) {
  std::memset(report, 0, sizeof(*report));
  report->time_stamp = time;
  report->count = static_cast<uint32_t>(span.input.touches.size());
  const size_t kept = std::min<size_t>(span.input.touches.size(), kTovTouchMaxReportTouches);
  for (size_t i = 0; i < kept; ++i) {
    const TouchPoint& point = span.input.touches[i];
    TovTouchData& touch = report->touches[i];
    touch.id = point.id;
    touch.force = point.force;
    touch.x = ToPanelUnits(point.x, info.active_min_x, info.active_max_x, kScreenWidth);
    touch.y = ToPanelUnits(point.y, info.active_min_y, info.active_max_y, kScreenHeight);
    touch.info = point.info;
  }
}

int32_t ReadRaw(UnitCall call, int32_t panel, TovTouchReport* reports, int32_t max_reports,
                uint32_t read_mask) {
  PumpInput();
  if (int32_t rc = Enter(call, panel); rc < 0) return rc;
  if (reports == nullptr || max_reports < 1) {
    InputLog("%s: no room for a report", UnitCallName(call));
    return kTovTouchErrorInvalidArg;
  }
  uint64_t since;
  uint64_t period;
  TovTouchPanelInfo info;
  {
    std::lock_guard<std::mutex> lock(g_touch_guard);
    Panel& p = g_touch.panels[panel];
    p.record.last_read_mask = read_mask;
    if (!p.enabled) return 0;
    since = p.enabled_since;
    period = g_touch.period_us;
    info = p.info;
  }
  const uint64_t now = Clock::NowUs();
  const std::vector<TouchSpan> spans = InputFeed::Get().TouchSpans(panel, since, now);
  // Walk back from now: each reporting span makes a report at its start and
  // every period after it while it lasts.
  struct Due {
    size_t span;
    uint64_t time;
  };
  std::vector<Due> due;
  const size_t wanted = static_cast<size_t>(max_reports);
  for (size_t i = spans.size(); i-- > 0 && due.size() < wanted;) {
    const TouchSpan& span = spans[i];
    if (!span.input.reporting) continue;
    const uint64_t start = span.time_us;
    const uint64_t last = i + 1 < spans.size() && spans[i + 1].time_us > start
                              ? std::min(spans[i + 1].time_us - 1, now)
                              : (i + 1 < spans.size() ? start : now);
    uint64_t time = start + (last - start) / period * period;
    while (due.size() < wanted) {
      due.push_back({i, time});
      if (time < start + period) break;
      time -= period;
    }
  }
  std::reverse(due.begin(), due.end());
  for (size_t i = 0; i < due.size(); ++i) FillReport(spans[due[i].span], due[i].time, info, &reports[i]);
  return static_cast<int32_t>(due.size());
}

}  // namespace

void ResetTouchState() {
  std::lock_guard<std::mutex> lock(g_touch_guard);
  g_touch = TouchState();
}

TouchPanelRecordForTesting TouchPanelRecord(int32_t panel) {
  std::lock_guard<std::mutex> lock(g_touch_guard);
  if (panel != 0 && panel != 1) return {};
  return g_touch.panels[panel].record;
}

void SetTouchPanelInfoForTesting(int32_t panel, const TovTouchPanelInfo& info) {
  std::lock_guard<std::mutex> lock(g_touch_guard);
  if (panel == 0 || panel == 1) g_touch.panels[panel].info = info;
}

void SetTouchPanelValuesForTesting(float front, float back) {
  std::lock_guard<std::mutex> lock(g_touch_guard);
  g_touch.density[0] = front;
  g_touch.density[1] = back;
}

void SetTouchReportPeriodForTesting(uint64_t period_us) {
  std::lock_guard<std::mutex> lock(g_touch_guard);
  g_touch.period_us = period_us > 0 ? period_us : kDefaultReportPeriodUs;
}

}  // namespace platform

using platform::UnitCall;
using platform::UnitCallFault;
using platform::g_touch;
using platform::g_touch_guard;

int32_t tovTouchGetPanelValues(float* front, float* back) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovTouchGetPanelValues)) {
    return *fault;
  }
  if (front == nullptr || back == nullptr) {
    platform::InputLog("%s: null output", __func__);
    return kTovTouchErrorInvalidArg;
  }
  std::lock_guard<std::mutex> lock(g_touch_guard);
  *front = g_touch.density[0];
  *back = g_touch.density[1];
  return kTovTouchOk;
}

int32_t tovTouchGetPanelInfo(int32_t panel, TovTouchPanelInfo* info) {
  if (int32_t rc = platform::Enter(UnitCall::tovTouchGetPanelInfo, panel); rc < 0) return rc;
  if (info == nullptr) {
    platform::InputLog("%s: null output", __func__);
    return kTovTouchErrorInvalidArg;
  }
  std::lock_guard<std::mutex> lock(g_touch_guard);
  *info = g_touch.panels[panel].info;
  return kTovTouchOk;
}

int32_t tovTouchSetSamplingState(int32_t panel, int32_t region, int32_t on) {
  if (int32_t rc = platform::Enter(UnitCall::tovTouchSetSamplingState, panel); rc < 0) return rc;
  if (region < 0 || region > kTovTouchMaxRegion) {
    platform::InputLog("%s: no region %d", __func__, region);
    return kTovTouchErrorInvalidArg;
  }
  std::lock_guard<std::mutex> lock(g_touch_guard);
  uint32_t& sampling = g_touch.panels[panel].record.sampling;
  sampling = on != 0 ? sampling | (1u << region) : sampling & ~(1u << region);
  return kTovTouchOk;
}

int32_t tovTouchEnablePanelA(int32_t panel, int32_t on) {
  return platform::EnablePanel(UnitCall::tovTouchEnablePanelA, panel, on);
}
int32_t tovTouchEnablePanelB(int32_t panel, int32_t on) {
  return platform::EnablePanel(UnitCall::tovTouchEnablePanelB, panel, on);
}

int32_t tovTouchReadRawA(int32_t panel, TovTouchReport* reports, int32_t max_reports,
                         uint32_t read_mask) {
  return platform::ReadRaw(UnitCall::tovTouchReadRawA, panel, reports, max_reports, read_mask);
}
int32_t tovTouchReadRawB(int32_t panel, TovTouchReport* reports, int32_t max_reports,
                         uint32_t read_mask) {
  return platform::ReadRaw(UnitCall::tovTouchReadRawB, panel, reports, max_reports, read_mask);
}

int32_t tovTouchSetRegionA(int32_t panel, int32_t region) {
  if (int32_t rc = platform::Enter(UnitCall::tovTouchSetRegionA, panel); rc < 0) return rc;
  if (region < 1 || region > kTovTouchMaxRegion) {
    platform::InputLog("%s: no region %d", __func__, region);
    return kTovTouchErrorInvalidArg;
  }
  std::lock_guard<std::mutex> lock(g_touch_guard);
  platform::TouchPanelRecordForTesting& record = g_touch.panels[panel].record;
  record.regions_set &= ~(1u << region);
  record.region[region] = {};
  return kTovTouchOk;
}

int32_t tovTouchSetRegionB(int32_t panel, int32_t region, const TovTouchRegion* rect,
                           int32_t reserved) {
  if (int32_t rc = platform::Enter(UnitCall::tovTouchSetRegionB, panel); rc < 0) return rc;
  if (region < 1 || region > kTovTouchMaxRegion || rect == nullptr) {
    platform::InputLog("%s: no region %d or no rectangle", __func__, region);
    return kTovTouchErrorInvalidArg;
  }
  std::lock_guard<std::mutex> lock(g_touch_guard);
  platform::TouchPanelRecordForTesting& record = g_touch.panels[panel].record;
  record.regions_set |= 1u << region;
  record.region[region] = *rect;
  return kTovTouchOk;
}
