#include "framework/runtime/input/touch_panel.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "framework/runtime/input/input_result.h"
#include "framework/runtime/maths/rect.h"
#include "framework/runtime/input/touch_history.h"
#include "platform/input/tov_touch.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr int kPanels = 2;
constexpr int kMaxReports = 16;
// A report stream silent for this long was interrupted: its touches are
// cancelled.
constexpr uint64_t kStreamGapUs = 200000;
constexpr uint32_t kReadMaskMode2 = 0x80;
// Events queued per slot and not yet published. A report adds at most an up
// and a down (or one move) to a slot, and every frame's table takes at least
// one; a stream that outruns that loses its oldest events.
constexpr int kQueueCapacity = 64;

struct TouchSlot {
  int32_t x, y;
  uint32_t force;
  uint32_t state;
  int32_t cx, cy;
  uint32_t slotIndex;
  int32_t touchId;  // -1: free
};

class EventQueue {
 public:
  bool Empty() const { return count_ == 0; }
  void Clear() { head_ = count_ = 0; }
  // Answers false when the oldest event had to make room.
  bool Push(const TouchEvent& event) {
    bool kept_all = true;
    if (count_ == kQueueCapacity) {
      head_ = (head_ + 1) % kQueueCapacity;
      --count_;
      kept_all = false;
    }
    events_[(head_ + count_) % kQueueCapacity] = event;
    ++count_;
    return kept_all;
  }
  TouchEvent Pop() {
    const TouchEvent event = events_[head_];
    head_ = (head_ + 1) % kQueueCapacity;
    --count_;
    return event;
  }

 private:
  TouchEvent events_[kQueueCapacity];
  int head_ = 0;
  int count_ = 0;
};

// Edge correction per panel: margins a and b (screen pixels, scaled by sy
// for GetEdgeMargins) and offsets added to positions near the panel's edge.
struct EdgeCorrection {
  float marginA, marginB, offsetX, offsetY;
};
constexpr EdgeCorrection kEdges[kPanels] = {{20.0f, 80.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};

struct PanelState {
  int32_t mode;
  TovTouchPanelInfo info;
  float density;
  uint32_t readMask;
  uint32_t samplingBits;
  uint32_t holdBits;
  uint64_t lastTime;
  TouchSlot slots[kTouchSlots];
  EventQueue queues[kTouchSlots];
  TouchEvent current[kTouchSlots];
  TouchEvent previous[kTouchSlots];
  TouchHistory history[kTouchSlots];
  uint32_t suspendCount;
  uint32_t resumeCount;
  uint32_t cancelMask;
  uint32_t reportedMask;
  TouchPanel::Callback callback;
  uint32_t droppedEvents;  // by full queues during one read
};

struct ScreenMapping {
  float width = 960.0f, height = 544.0f;
  float marginX = 0.0f, marginY = 0.0f;
  float targetWidth = 960.0f, targetHeight = 544.0f;
  float scaleX = 1.0f, scaleY = 1.0f;
};

ScreenMapping g_screen;
TovTouchReport g_reports[kMaxReports];

bool ValidPanel(int32_t panel) { return static_cast<uint32_t>(panel) < kPanels; }
bool ValidSlot(int32_t slot) { return static_cast<uint32_t>(slot) < kTouchSlots; }

// Truncation towards zero that stays defined for any float.
int32_t TruncateToInt(float value) {
  if (!(value == value)) return 0;
  if (value >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

int16_t TruncateToS16(float value) {
  const int32_t v = TruncateToInt(value);
  return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

// Near the far edge of an axis of length L the offset o fades out over the
// last 64 pixels.
float CorrectEdge(float coordinate, float offset, float length) {
  if (offset == 0.0f) return coordinate;
  const float fadeStart = length - 64.0f;
  if (coordinate < fadeStart) return coordinate + offset;
  return coordinate + (1.0f - (coordinate - fadeStart) / 64.0f) * offset;
}

float ActiveWidth(const PanelState& p) {
  return static_cast<float>(p.info.active_max_x - p.info.active_min_x + 1);
}
float ActiveHeight(const PanelState& p) {
  return static_cast<float>(p.info.active_max_y - p.info.active_min_y + 1);
}

void ResetPanel(PanelState& p) {
  for (int i = 0; i < kTouchSlots; ++i) {
    p.slots[i] = TouchSlot{0, 0, 0, kTouchStateNone, 0, 0, static_cast<uint32_t>(i), -1};
    p.queues[i].Clear();
  }
  std::memset(p.current, 0, sizeof(p.current));
  std::memset(p.previous, 0, sizeof(p.previous));
  std::memset(p.history, 0, sizeof(p.history));
  p.lastTime = 0;
  p.density = 0.0f;
  p.cancelMask = 0;
  p.reportedMask = 0;
  p.suspendCount = 0;
  p.resumeCount = 0;
  p.samplingBits = 0;
  p.holdBits = 0;
  p.readMask = 1;
  p.droppedEvents = 0;
}

// Every slot free from the start, so that updates before Init see no touch.
struct Panels {
  PanelState panels[kPanels];
  Panels() {
    for (PanelState& p : panels) ResetPanel(p);
  }
};
Panels g_state;
PanelState (&g_panels)[kPanels] = g_state.panels;

void Enqueue(PanelState& p, const TouchSlot& slot, uint64_t time) {
  const TouchEvent event{time, slot.x, slot.y, slot.force, slot.state, slot.cx, slot.cy};
  if (!p.queues[slot.slotIndex].Push(event)) ++p.droppedEvents;
}

void ReleaseSlot(PanelState& p, TouchSlot& slot, uint64_t time) {
  slot.state = kTouchStateUp;
  Enqueue(p, slot, time);
  slot.touchId = -1;
}

void PlaceTouch(int panel, const PanelState& p, const TovTouchData& touch, TouchSlot& slot) {
  const float aw = ActiveWidth(p);
  const float ah = ActiveHeight(p);
  if (aw > 0.0f && ah > 0.0f) {
    const float w = g_screen.width;
    const float h = g_screen.height;
    // The raw coordinate is scaled, not shifted by the active area's minimum.
    float x = static_cast<float>(touch.x) * w / aw;
    float y = static_cast<float>(touch.y) * h / ah;
    x = CorrectEdge(x, kEdges[panel].offsetX, w);
    y = CorrectEdge(y, kEdges[panel].offsetY, h);
    slot.x = TruncateToInt(x);
    slot.y = TruncateToInt(y);
    slot.cx = TruncateToInt((x - w * 0.5f) * g_screen.scaleX);
    slot.cy = TruncateToInt((h * 0.5f - y) * g_screen.scaleY);
  }
  slot.force = touch.force;
}

void ProcessReport(int panel, PanelState& p, const TovTouchReport& report) {
  uint32_t count = report.count;
  if (count > kTovTouchMaxReportTouches) {
    tovKernelPrintf("[WARNING]TouchPanel::Update: panel %d report of %u touches, kept %u\n", panel,
                    count, kTovTouchMaxReportTouches);
    count = kTovTouchMaxReportTouches;
  }
  const uint64_t time = report.time_stamp;
  for (TouchSlot& slot : p.slots) {
    if (slot.touchId < 0) continue;
    bool present = false;
    for (uint32_t i = 0; i < count; ++i) present |= report.touches[i].id == slot.touchId;
    if (!present) ReleaseSlot(p, slot, time);
  }
  for (uint32_t i = 0; i < count; ++i) {
    const TovTouchData& touch = report.touches[i];
    TouchSlot* slot = nullptr;
    for (TouchSlot& s : p.slots) {
      if (s.touchId == touch.id) {
        slot = &s;
        slot->state = kTouchStateMove;
        break;
      }
    }
    if (slot == nullptr) {
      for (TouchSlot& s : p.slots) {
        if (s.touchId < 0) {
          slot = &s;
          slot->state = kTouchStateDown;
          slot->touchId = touch.id;
          break;
        }
      }
    }
    if (slot == nullptr) continue;  // all eight slots taken
    if (touch.info != 0) p.cancelMask |= 1u << slot->slotIndex;
    PlaceTouch(panel, p, touch, *slot);
    Enqueue(p, *slot, time);
  }
}

// Reads one panel's new reports into its slot queues.
[[nodiscard]] int32_t ReadPanel(int panel, PanelState& p) {
  const int32_t n = p.mode == 2 ? tovTouchReadRawB(panel, g_reports, kMaxReports, p.readMask)
                                : tovTouchReadRawA(panel, g_reports, kMaxReports, p.readMask);
  if (n < 0) return n;
  if (n == 0) return 0;
  const int count = n > kMaxReports ? kMaxReports : n;
  int newest = 0;
  for (int i = 1; i < count; ++i) {
    if (g_reports[i].time_stamp > g_reports[newest].time_stamp) newest = i;
  }
  const uint64_t lastTime = p.lastTime;
  const uint64_t newestTime = g_reports[newest].time_stamp;
  if (newestTime >= lastTime + kStreamGapUs) {
    ++p.suspendCount;
    if (p.resumeCount < p.suspendCount) ++p.resumeCount;
  }
  p.lastTime = newestTime;
  bool any = false;
  for (int i = 0; i < count; ++i) {
    if (g_reports[i].time_stamp > lastTime) {
      ProcessReport(panel, p, g_reports[i]);
      any = true;
    }
  }
  // Nothing new: the newest report once more, so held touches stay held.
  if (!any) ProcessReport(panel, p, g_reports[newest]);
  if (p.droppedEvents != 0) {
    tovKernelPrintf("[WARNING]TouchPanel::Update: panel %d queues full, %u oldest events dropped\n",
                    panel, p.droppedEvents);
    p.droppedEvents = 0;
  }
  return 0;
}

void BuildTable(PanelState& p) {
  for (int i = 0; i < kTouchSlots; ++i) {
    TouchEvent& entry = p.current[i];
    std::memset(&entry, 0, sizeof(entry));
    EventQueue& queue = p.queues[i];
    if (!queue.Empty()) {
      entry = queue.Pop();
      while (entry.state == kTouchStateNone && !queue.Empty()) entry = queue.Pop();
      while (entry.state == kTouchStateMove && !queue.Empty()) entry = queue.Pop();
    }
    if (entry.state == kTouchStateNone) {
      std::memset(&entry, 0, sizeof(entry));
      entry.timeStamp = p.lastTime;
    }
  }

  if (p.suspendCount != 0) {
    for (int i = 0; i < kTouchSlots; ++i) {
      const uint32_t state = p.current[i].state;
      if (state == kTouchStateDown || state == kTouchStateUp || state == kTouchStateMove) {
        p.cancelMask |= 1u << i;
      }
    }
  }
  if (p.resumeCount != 0) {
    p.suspendCount -= p.resumeCount;
    p.resumeCount = 0;
  }
  if (p.cancelMask != 0) {
    for (int i = 0; i < kTouchSlots; ++i) {
      const uint32_t bit = 1u << i;
      if ((p.cancelMask & bit) == 0) continue;
      TouchEvent& entry = p.current[i];
      if (entry.state == kTouchStateUp || entry.state == kTouchStateNone) p.cancelMask &= ~bit;
      entry.state = (p.reportedMask & bit) != 0 ? kTouchStateNone : kTouchStateCancel;
    }
    p.reportedMask = p.cancelMask;
  }

  for (int i = 0; i < kTouchSlots; ++i) p.history[i].Record(p.current[i]);
  if (p.callback != nullptr) p.callback(p.current);
}

// Takes the candidate mapping when its scales are positive and finite.
void CommitMapping(const ScreenMapping& candidate, const char* operation) {
  ScreenMapping s = candidate;
  const float scaleX = s.targetWidth / (s.width - 2.0f * s.marginX);
  const float scaleY = s.targetHeight / (s.height - 2.0f * s.marginY);
  if (!(scaleX > 0.0f) || !(scaleY > 0.0f) || !std::isfinite(scaleX) || !std::isfinite(scaleY)) {
    tovKernelPrintf(
        "[ERROR]TouchPanel::%s: screen %gx%g, margins %g,%g, target %gx%g give no scale; the "
        "previous mapping stays\n",
        operation, s.width, s.height, s.marginX, s.marginY, s.targetWidth, s.targetHeight);
    return;
  }
  s.scaleX = scaleX;
  s.scaleY = scaleY;
  g_screen = s;
}

[[nodiscard]] int32_t PanelError(const char* operation, int32_t panel) {
  tovKernelPrintf("[ERROR]TouchPanel::%s: no panel %d: %08x\n", operation, panel,
                  static_cast<uint32_t>(kTouchInvalidPanel));
  return kTouchInvalidPanel;
}

[[nodiscard]] int32_t RegionError(const char* operation, int32_t region) {
  tovKernelPrintf("[ERROR]TouchPanel::%s: no region %d: %08x\n", operation, region,
                  static_cast<uint32_t>(kTouchInvalidRegion));
  return kTouchInvalidRegion;
}

[[nodiscard]] int32_t SetPanelEnabled(int32_t panel, int32_t on) {
  if (!ValidPanel(panel)) return PanelError(on != 0 ? "Enable" : "Disable", panel);
  return g_panels[panel].mode == 2 ? tovTouchEnablePanelB(panel, on)
                                   : tovTouchEnablePanelA(panel, on);
}

}  // namespace

int32_t TouchPanel::Init(int32_t mode) {
  for (PanelState& p : g_panels) {
    p.mode = mode;
    ResetPanel(p);
  }
  const int32_t rc = tovTouchGetPanelValues(&g_panels[0].density, &g_panels[1].density);
  if (rc != 0) return rc;
  for (int panel = 0; panel < kPanels; ++panel) {
    PanelState& p = g_panels[panel];
    if (const int32_t info = tovTouchGetPanelInfo(panel, &p.info); info != 0) return info;
    if (const int32_t sampling = tovTouchSetSamplingState(panel, 0, 1); sampling < 0) {
      return sampling;
    }
    if (mode == 2) p.readMask |= kReadMaskMode2;
  }
  return 0;
}

int32_t TouchPanel::Term() {
  for (PanelState& p : g_panels) {
    if (p.mode == 2) p.readMask ^= kReadMaskMode2;
  }
  return 0;
}

int32_t TouchPanel::Enable(int32_t panel) { return SetPanelEnabled(panel, 1); }

int32_t TouchPanel::Disable(int32_t panel) { return SetPanelEnabled(panel, 0); }

int32_t TouchPanel::Update(const TouchEvent** frontCurrent, const TouchEvent** backCurrent,
                           const TouchEvent** frontPrevious, const TouchEvent** backPrevious) {
  if (frontCurrent != nullptr) *frontCurrent = g_panels[0].current;
  if (backCurrent != nullptr) *backCurrent = g_panels[1].current;
  if (frontPrevious != nullptr) *frontPrevious = g_panels[0].previous;
  if (backPrevious != nullptr) *backPrevious = g_panels[1].previous;
  for (PanelState& p : g_panels) std::memcpy(p.previous, p.current, sizeof(p.current));

  for (int panel = 0; panel < kPanels; ++panel) {
    if (const int32_t rc = ReadPanel(panel, g_panels[panel]); rc < 0) return rc;
  }
  for (PanelState& p : g_panels) BuildTable(p);
  return 0;
}

const TouchEvent* TouchPanel::GetTouch(int32_t panel, int32_t slot) {
  if (!ValidPanel(panel) || !ValidSlot(slot)) return nullptr;
  return &g_panels[panel].current[slot];
}

const TouchEvent* TouchPanel::GetPreviousTouch(int32_t panel, int32_t slot) {
  if (!ValidPanel(panel) || !ValidSlot(slot)) return nullptr;
  return &g_panels[panel].previous[slot];
}

void TouchPanel::BeginSuppress(int32_t panel) {
  if (ValidPanel(panel)) ++g_panels[panel].suspendCount;
}

void TouchPanel::EndSuppress(int32_t panel) {
  if (!ValidPanel(panel)) return;
  PanelState& p = g_panels[panel];
  if (p.resumeCount < p.suspendCount) ++p.resumeCount;
}

uint32_t TouchPanel::CancelTouches(int32_t panel, uint32_t mask) {
  if (!ValidPanel(panel)) return 0;
  return g_panels[panel].cancelMask |= mask;
}

TouchPanel::Callback TouchPanel::SetCallback(int32_t panel, Callback callback) {
  if (!ValidPanel(panel)) return nullptr;
  const Callback previous = g_panels[panel].callback;
  g_panels[panel].callback = callback;
  return previous;
}

void TouchPanel::SetScreenSize(uint32_t width, uint32_t height) {
  ScreenMapping candidate = g_screen;
  candidate.width = static_cast<float>(width);
  candidate.height = static_cast<float>(height);
  CommitMapping(candidate, "SetScreenSize");
}

void TouchPanel::SetScreenMapping(int32_t marginX, int32_t marginY, uint32_t targetWidth,
                                  uint32_t targetHeight) {
  ScreenMapping candidate = g_screen;
  candidate.marginX = static_cast<float>(marginX);
  candidate.marginY = static_cast<float>(marginY);
  candidate.targetWidth = static_cast<float>(targetWidth);
  candidate.targetHeight = static_cast<float>(targetHeight);
  CommitMapping(candidate, "SetScreenMapping");
}

void TouchPanel::GetScreenSize(uint32_t* width, uint32_t* height) {
  if (width != nullptr) *width = static_cast<uint32_t>(g_screen.width);
  if (height != nullptr) *height = static_cast<uint32_t>(g_screen.height);
}

void TouchPanel::GetPanelMetrics(int32_t panel, float out[6]) {
  if (!ValidPanel(panel) || out == nullptr) return;
  const PanelState& p = g_panels[panel];
  const float aw = ActiveWidth(p);
  const float ah = ActiveHeight(p);
  if (!(aw > 0.0f) || !(ah > 0.0f)) return;
  const float w = g_screen.width;
  const float h = g_screen.height;
  const float d = p.density * w / aw;
  out[0] = d;
  out[1] = d * g_screen.scaleY;
  out[2] = std::floor(static_cast<float>(p.info.full_min_x) * w / aw);
  out[3] = std::floor(static_cast<float>(p.info.full_min_y) * h / ah);
  out[4] = std::floor(static_cast<float>(p.info.full_max_x) * w / aw);
  out[5] = std::floor(static_cast<float>(p.info.full_max_y) * h / ah);
}

void TouchPanel::GetEdgeMargins(int32_t panel, float out[4]) {
  if (out == nullptr) return;
  if (panel == kTouchPanelBack) {
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    return;
  }
  const EdgeCorrection& e = kEdges[kTouchPanelFront];
  const float sy = g_screen.scaleY;
  out[0] = e.marginA * sy;
  out[1] = e.marginB * sy;
  out[2] = e.offsetX * sy;
  out[3] = -e.offsetY * sy;
}

int32_t TouchPanel::SetRegion(int32_t panel, int32_t region, const Rect& rect) {
  if (!ValidPanel(panel)) return PanelError("SetRegion", panel);
  if (static_cast<uint32_t>(region) > 5) return RegionError("SetRegion", region);
  PanelState& p = g_panels[panel];
  const float aw = ActiveWidth(p);
  const float ah = ActiveHeight(p);
  const float w = g_screen.width;
  const float h = g_screen.height;
  float left = (rect.GetMinX() + w * 0.5f) * aw / w;
  float top = (h * 0.5f - rect.GetMaxY()) * ah / h;
  float right = left + rect.GetWidth() * aw / w;
  float bottom = top + rect.GetHeight() * ah / h;
  // Cut to the panel's full area (its maxima are the last units inside).
  left = std::fmax(left, static_cast<float>(p.info.full_min_x));
  top = std::fmax(top, static_cast<float>(p.info.full_min_y));
  right = std::fmin(right, static_cast<float>(p.info.full_max_x) + 1.0f);
  bottom = std::fmin(bottom, static_cast<float>(p.info.full_max_y) + 1.0f);
  const TovTouchRegion area{TruncateToS16(left), TruncateToS16(top), TruncateToS16(right - left),
                            TruncateToS16(bottom - top)};
  const int32_t rc = area.width < 1 || area.height < 1
                         ? tovTouchSetRegionA(panel, region + 1)
                         : tovTouchSetRegionB(panel, region + 1, &area, 0);
  if (rc >= 0) p.readMask |= 1u << (region + 1);
  return rc;
}

int32_t TouchPanel::EnableRegion(int32_t panel, int32_t region, bool on) {
  if (!ValidPanel(panel)) return PanelError("EnableRegion", panel);
  if (static_cast<uint32_t>(region) > 5) return RegionError("EnableRegion", region);
  PanelState& p = g_panels[panel];
  // Regions sample only while the whole panel does not.
  if ((p.samplingBits & 1u) != 0 || p.mode == 2) on = false;
  const int32_t rc = tovTouchSetSamplingState(panel, region + 1, on ? 1 : 0);
  if (rc >= 0) {
    const uint32_t bit = 1u << (region + 1);
    p.samplingBits = on ? p.samplingBits | bit : p.samplingBits & ~bit;
  }
  return rc;
}

int32_t TouchPanel::SetHold(int32_t panel, bool on) {
  if (!ValidPanel(panel)) return PanelError("SetHold", panel);
  PanelState& p = g_panels[panel];
  p.holdBits = on ? p.holdBits | 2u : p.holdBits & ~2u;
  const bool sampling = (p.holdBits & 3u) != 0;
  const int32_t rc = tovTouchSetSamplingState(panel, 0, sampling ? 1 : 0);
  if (rc >= 0) p.samplingBits = sampling ? p.samplingBits | 1u : p.samplingBits & ~1u;
  return rc;
}

int32_t TouchPanel::IsIdle(int32_t panel) {
  if (panel != kTouchPanelFront) return 1;
  for (const TouchEvent& event : g_panels[0].current) {
    if (event.state == kTouchStateDown || event.state == kTouchStateMove) return 0;
  }
  return 1;
}

int32_t TouchPanel::GetVelocity(int32_t panel, int32_t slot, uint64_t windowMs, float* vx,
                                float* vy) {
  if (!ValidPanel(panel) || !ValidSlot(slot) || vx == nullptr || vy == nullptr) return -1;
  g_panels[panel].history[slot].Velocity(windowMs, vx, vy);
  return 0;
}

int32_t TouchPanel::GetVelocityCentred(int32_t panel, int32_t slot, uint64_t windowMs, float* vx,
                                       float* vy) {
  const int32_t rc = GetVelocity(panel, slot, windowMs, vx, vy);
  if (rc < 0) return rc;
  *vx *= g_screen.scaleX;
  *vy = -(*vy * g_screen.scaleY);
  return 0;
}

int32_t TouchPanel::SetMode(int32_t panel, int32_t mode) {
  if (!ValidPanel(panel)) return 0;
  const int32_t previous = g_panels[panel].mode;
  g_panels[panel].mode = mode;
  return previous;
}

void TouchPanel::GetScreenScale(int32_t* x, int32_t* y) {
  if (x != nullptr) *x = TruncateToInt(g_screen.scaleX);
  if (y != nullptr) *y = TruncateToInt(g_screen.scaleY);
}

}  // namespace qel
