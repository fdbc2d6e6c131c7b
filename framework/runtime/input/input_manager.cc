#include "framework/runtime/input/input_manager.h"

#include <cstring>

#include "framework/runtime/input/bt_remote.h"
#include "framework/runtime/input/input_listener.h"
#include "framework/runtime/input/input_listener_list.h"
#include "framework/runtime/input/input_result.h"
#include "framework/runtime/input/motion_sensor.h"
#include "framework/runtime/input/pad.h"
#include "framework/runtime/string/string_result.h"
#include "framework/runtime/input/touch_panel.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

enum UseCounter { kFrontUse, kBackUse, kMotionUse, kRemoteUse, kUseCounters };

InputRecord g_record;
uint32_t g_useCounts[kUseCounters];

InputListenerList& Listeners() {
  static InputListenerList list;
  return list;
}

struct ListenerListInitialiser {
  ListenerListInitialiser() { InputManager::InitListenerList(); }
};
ListenerListInitialiser g_listenerListInitialiser;

// The use counter of a device kind, or -1 for a kind without a device.
int CounterOf(int32_t kind) {
  switch (kind) {
    case kInputDeviceFrontTouch:
      return kFrontUse;
    case kInputDeviceBackTouch:
      return kBackUse;
    case kInputDeviceMotion:
      return kMotionUse;
    case kInputDeviceRemote:
      return kRemoteUse;
    default:
      return -1;
  }
}

[[nodiscard]] int32_t EnableFront() { return TouchPanel::Enable(kTouchPanelFront); }
[[nodiscard]] int32_t DisableFront() { return TouchPanel::Disable(kTouchPanelFront); }
[[nodiscard]] int32_t EnableBack() { return TouchPanel::Enable(kTouchPanelBack); }
[[nodiscard]] int32_t DisableBack() { return TouchPanel::Disable(kTouchPanelBack); }

// How each counted device starts for its first listener and stops after its
// last, by use counter.
struct DeviceSwitch {
  int32_t (*start)();
  int32_t (*stop)();
};
constexpr DeviceSwitch kDevices[kUseCounters] = {
    {&EnableFront, &DisableFront},
    {&EnableBack, &DisableBack},
    {&MotionSensor::Start, &MotionSensor::Stop},
    {&BtRemote::Start, &BtRemote::Stop},
};

[[nodiscard]] int32_t Refuse(const char* operation, const char* why) {
  tovKernelPrintf("[ERROR]InputManager::%s: %s\n", operation, why);
  return kInputListenerRefused;
}

}  // namespace

void InputManager::InitListenerList() { (void)Listeners(); }

int32_t InputManager::Init(const InputManagerParams& params) {
  const int32_t mode = params.inputMode == 1 ? 1 : (params.inputMode == 2 ? 2 : 0);
  std::memset(g_useCounts, 0, sizeof(g_useCounts));
  int32_t result = Pad::Init(mode);
  result |= TouchPanel::Init(mode);
  result |= MotionSensor::Init(mode);
  BtRemote::Init(mode);
  return result;
}

int32_t InputManager::Term() {
  int32_t result = BtRemote::Term();
  result |= MotionSensor::Term();
  result |= TouchPanel::Term();
  result |= Pad::Term();
  return result;
}

int32_t InputManager::Poll() {
  std::memset(&g_record, 0, sizeof(g_record));
  int32_t result = Pad::Update(&g_record.padCurrent, &g_record.padPrevious);
  result |= TouchPanel::Update(&g_record.frontCurrent, &g_record.backCurrent,
                               &g_record.frontPrevious, &g_record.backPrevious);
  result |= MotionSensor::Update(&g_record.motionCurrent, &g_record.motionPrevious);
  BtRemote::Update(&g_record.remoteCurrent, &g_record.remotePrevious);
  return result;
}

int32_t InputManager::DispatchToListenersA() {
  Listeners().ForEach([](InputListener& listener) { listener.OnInput(g_record); });
  return 0;
}

int32_t InputManager::DispatchToListenersB(uint8_t flag) {
  Listeners().ForEach([flag](InputListener& listener) { listener.OnInputPost(g_record, flag); });
  return 0;
}

const InputRecord& InputManager::GetRecord() { return g_record; }

int32_t InputManager::AddListener(const SharedRef<InputListener>& listener) {
  if (!listener) return Refuse("AddListener", "null listener");
  InputListenerList& list = Listeners();
  if (list.Contains(listener)) return Refuse("AddListener", "listener already registered");
  const int counter = CounterOf(listener->GetDeviceKind());
  bool started = false;
  if (counter >= 0) {
    if (g_useCounts[counter] == 0) {
      if (const int32_t rc = kDevices[counter].start(); rc < 0) return rc;
      started = true;
    }
    ++g_useCounts[counter];
  }
  if (!list.Append(listener)) {
    tovKernelPrintf("[ERROR]InputManager::AddListener: no memory for a node: %08x\n",
                    static_cast<uint32_t>(kStringNoMemory));
    if (counter >= 0) {
      --g_useCounts[counter];
      if (started) (void)kDevices[counter].stop();
    }
    return kStringNoMemory;
  }
  return 0;
}

int32_t InputManager::RemoveListener(const SharedRef<InputListener>& listener) {
  const int counter = listener ? CounterOf(listener->GetDeviceKind()) : -1;
  if (!listener || !Listeners().Remove(listener)) {
    return Refuse("RemoveListener", "listener not registered");
  }
  if (counter >= 0 && g_useCounts[counter] > 0) {
    if (g_useCounts[counter] == 1) {
      if (const int32_t rc = kDevices[counter].stop(); rc < 0) return rc;
    }
    --g_useCounts[counter];
  }
  return 0;
}

uint32_t InputManager::GetListenerCount() { return Listeners().Count(); }

void InputManager::SuspendAll() {
  Pad::Suspend();
  TouchPanel::BeginSuppress(kTouchPanelFront);
  TouchPanel::BeginSuppress(kTouchPanelBack);
  MotionSensor::Suspend();
  BtRemote::Suspend();
}

void InputManager::ResumeAll() {
  Pad::Resume();
  TouchPanel::EndSuppress(kTouchPanelFront);
  TouchPanel::EndSuppress(kTouchPanelBack);
  MotionSensor::Resume();
  BtRemote::Resume();
}

uint32_t InputManager::GetEventMask() { return Pad::GetMaskedButtons(); }

void InputManager::AddEventMask(uint32_t bits) { Pad::MaskButtons(bits); }

}  // namespace qel
