#include "framework/runtime/input/pad.h"

#include "platform/input/tov_ctrl.h"

namespace qel {
namespace {

struct ButtonRow {
  uint32_t framework;
  uint32_t platform;
};

constexpr int kFirstSwappableRow = 4;
constexpr int kSecondSwappableRow = 5;

struct PadModule {
  int32_t mode = 0;
  PadState current{};
  PadState previous{};
  PadState raw{};            // this frame's state before masking
  PadState lastPublished{};  // the previous frame's unmasked state
  uint32_t maskedButtons = 0;
  int32_t suspendCount = 0;
  int32_t resumeCount = 0;
  int32_t requestedAssignment = 0;
  int32_t currentAssignment = 0;
  Pad::Callback callback = nullptr;
  ButtonRow rows[15] = {
      {kPadUp, kTovCtrlUp},
      {kPadDown, kTovCtrlDown},
      {kPadLeft, kTovCtrlLeft},
      {kPadRight, kTovCtrlRight},
      {kPadSwappableFirst, kTovCtrlFace1},
      {kPadSwappableSecond, kTovCtrlFace2},
      {kPadFaceThird, kTovCtrlFace3},
      {kPadFaceFourth, kTovCtrlFace4},
      {kPadSelect, kTovCtrlSelect},
      {kPadStart, kTovCtrlStart},
      {kPadLeftShoulder, kTovCtrlL},
      {kPadRightShoulder, kTovCtrlR},
      {kPadHome, kTovCtrlHome},
      {kPadVolumeUp, kTovCtrlVolumeUp},
      {kPadVolumeDown, kTovCtrlVolumeDown},
  };
};

PadModule g_pad;

void ApplyAssignment(int32_t assignment) {
  const bool swapped = assignment != 0;
  g_pad.rows[kFirstSwappableRow].platform = swapped ? kTovCtrlFace2 : kTovCtrlFace1;
  g_pad.rows[kSecondSwappableRow].platform = swapped ? kTovCtrlFace1 : kTovCtrlFace2;
}

void ClearButtons() {
  g_pad.current.buttons = 0;
  g_pad.previous.buttons = 0;
  g_pad.raw.buttons = 0;
  g_pad.lastPublished.buttons = 0;
  g_pad.maskedButtons = 0;
  g_pad.suspendCount = 0;
  g_pad.resumeCount = 0;
  g_pad.requestedAssignment = 0;
  g_pad.currentAssignment = 0;
  ApplyAssignment(0);
}

}  // namespace

int32_t Pad::Init(int32_t mode) {
  g_pad.mode = mode;
  const int32_t rc = mode == 2 ? tovCtrlSetSamplingModeB(kTovCtrlModeAnalog)
                               : tovCtrlSetSamplingModeA(kTovCtrlModeAnalog);
  if (rc >= 0) ClearButtons();
  return rc;
}

int32_t Pad::Term() {
  return g_pad.mode == 2 ? tovCtrlSetSamplingModeB(kTovCtrlModeDigital)
                         : tovCtrlSetSamplingModeA(kTovCtrlModeDigital);
}

int32_t Pad::Update(const PadState** current, const PadState** previous) {
  g_pad.previous = g_pad.current;
  if (current != nullptr) *current = &g_pad.current;
  if (previous != nullptr) *previous = &g_pad.previous;

  TovCtrlSample sample{};
  const int32_t rc = g_pad.mode == 2 ? tovCtrlReadSamplesExtA(0, &sample, 1)
                                     : tovCtrlReadSamplesExtB(0, &sample, 1);
  if (rc < 0) return rc;

  uint32_t mapped = 0;
  for (const ButtonRow& row : g_pad.rows) {
    if ((sample.buttons & row.platform) != 0) mapped |= row.framework;
  }
  g_pad.current.timeStamp = sample.time_stamp;
  g_pad.current.buttons = mapped;
  g_pad.current.leftX = sample.lx;
  g_pad.current.leftY = sample.ly;
  g_pad.current.rightX = sample.rx;
  g_pad.current.rightY = sample.ry;
  g_pad.raw = g_pad.current;

  if (g_pad.suspendCount > 0) g_pad.maskedButtons |= mapped;
  if (g_pad.resumeCount > 0) {
    g_pad.suspendCount -= g_pad.resumeCount;
    g_pad.resumeCount = 0;
  }
  if (g_pad.maskedButtons != 0) {
    const uint32_t maskedBefore = g_pad.maskedButtons;
    const uint32_t released = g_pad.lastPublished.buttons & ~mapped;
    g_pad.maskedButtons &= ~released;
    g_pad.current.buttons = mapped & ~maskedBefore;
  }

  if (g_pad.requestedAssignment != g_pad.currentAssignment &&
      (g_pad.maskedButtons & (kPadSwappableFirst | kPadSwappableSecond)) == 0) {
    g_pad.currentAssignment = g_pad.requestedAssignment;
    ApplyAssignment(g_pad.currentAssignment);
  }

  if (g_pad.callback != nullptr &&
      (g_pad.current.buttons != g_pad.previous.buttons || g_pad.current.buttons != 0)) {
    g_pad.callback(&g_pad.current);
  }
  g_pad.lastPublished = g_pad.raw;
  return 0;
}

void Pad::Suspend() { ++g_pad.suspendCount; }

void Pad::Resume() {
  if (g_pad.resumeCount < g_pad.suspendCount) ++g_pad.resumeCount;
}

void Pad::MaskButtons(uint32_t bits) { g_pad.maskedButtons |= bits; }

uint32_t Pad::GetMaskedButtons() { return g_pad.maskedButtons; }

Pad::Callback Pad::SetCallback(Callback callback) {
  const Callback previous = g_pad.callback;
  g_pad.callback = callback;
  return previous;
}

int32_t Pad::SetButtonAssignment(int32_t value) {
  Suspend();
  g_pad.requestedAssignment = value;
  Resume();
  return g_pad.currentAssignment;
}

int32_t Pad::SetMode(int32_t mode) {
  const int32_t previous = g_pad.mode;
  g_pad.mode = mode;
  return previous;
}

}  // namespace qel
