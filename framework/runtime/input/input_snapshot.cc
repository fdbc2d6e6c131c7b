#include "framework/runtime/input/input_snapshot.h"

#include <cstring>

#include "framework/runtime/time/frame_counter.h"
#include "framework/runtime/input/touch_panel.h"

namespace qel {
namespace {

// The frame at which the snapshot starts taking the front panel's tables,
// and the first frame whose pointers it reads.
constexpr uint32_t kRegisterFrame = 4;

KeyTable g_keys;
PointerRecord g_pointers;
TouchEvent g_frontCopy[kTouchSlots];
uint32_t g_lastSeenFrame = 0;

struct SnapshotInitialiser {
  SnapshotInitialiser() {
    InputSnapshot::Init();
    InputSnapshot::ResetPointerRecord(&g_pointers);
  }
};
SnapshotInitialiser g_snapshotInitialiser;

void KeyStep(KeyRecord& key) {
  const bool d = key.down != 0;
  const bool p = key.downBefore != 0;
  if (d) {
    ++key.framesHeld;
    key.framesReleased = 0;
  } else {
    key.framesHeld = 0;
    ++key.framesReleased;
  }
  key.stillDown = d && p;
  key.pressed = d && !p;
  key.released = !d && p;
  key.downBefore = key.down;
}

void FollowSlot(const TouchEvent& entry, uint32_t frame, KeyRecord& key, PointerPosition& pos) {
  if (entry.state == kTouchStateNone) {
    key.down = 0;
    return;
  }
  key.down = 1;
  // After a gap the pointer starts where it is, without a jump.
  if (g_lastSeenFrame != frame - 1) {
    pos.previousX = entry.x;
    pos.previousY = entry.y;
  }
  pos.currentX = entry.x;
  pos.currentY = entry.y;
}

void Delta(PointerPosition& pos) {
  pos.deltaX = pos.currentX - pos.previousX;
  pos.deltaY = pos.currentY - pos.previousY;
  pos.previousX = pos.currentX;
  pos.previousY = pos.currentY;
}

}  // namespace

void InputSnapshot::Init() { std::memset(&g_keys, 0, sizeof(g_keys)); }

void InputSnapshot::ResetPointerRecord(PointerRecord* record) {
  std::memset(record->buttons, 0, sizeof(record->buttons));
  std::memset(&record->pointer0, 0, sizeof(record->pointer0));
  std::memset(&record->pointer2, 0, sizeof(record->pointer2));
  record->viewportWidth = 1;
  record->viewportHeight = 1;
}

KeyTable* InputSnapshot::GetKeyTable() { return &g_keys; }

PointerRecord* InputSnapshot::GetPointerRecord() { return &g_pointers; }

void InputSnapshot::UpdateKeys(KeyTable* table) {
  for (KeyRecord& key : table->keys) KeyStep(key);
}

void InputSnapshot::UpdatePointers(PointerRecord* record) {
  const uint32_t frame = FrameCounter::Get();
  if (frame == kRegisterFrame) {
    (void)TouchPanel::SetCallback(kTouchPanelFront, &InputSnapshot::CopyFrontTouches);
  } else if (frame > kRegisterFrame) {
    FollowSlot(g_frontCopy[0], frame, record->buttons[0], record->pointer0);
    FollowSlot(g_frontCopy[1], frame, record->buttons[2], record->pointer2);
    if (record->buttons[0].down != 0 || record->buttons[2].down != 0) g_lastSeenFrame = frame;
  }
  for (KeyRecord& key : record->buttons) KeyStep(key);
  Delta(record->pointer0);
  Delta(record->pointer2);
}

int32_t InputSnapshot::CopyFrontTouches(const TouchEvent* table) {
  std::memcpy(g_frontCopy, table, sizeof(g_frontCopy));
  return 0;
}

}  // namespace qel
