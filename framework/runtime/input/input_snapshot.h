// Frame-counted key states and two touch pointers in plain tables, for the
// effects and the graphics frame, which read them without being input
// listeners.
//
// The graphics frame update advances the snapshot once per new frame-counter
// value: UpdatePointers, then FrameHook, then UpdateKeys on the key table;
// afterwards it stores the viewport size in the pointer record. From frame 4
// on the snapshot copies the front panel's table after every touch update
// (as the panel's frame callback); pointer 0 follows slot 0 and pointer 2
// slot 1 from frame 5 on.
#pragma once

#include <cstdint>

#include "framework/runtime/input/touch_event.h"

namespace qel {

struct KeyRecord {
  uint8_t down;          // written by the table's owner
  uint8_t cleared;
  uint8_t downBefore;    // down in the previous frame
  uint32_t framesHeld;      // 0 while up
  uint32_t framesReleased;  // 0 while down
  uint8_t stillDown;     // down now and before
  uint8_t pressed;       // down now, up before
  uint8_t released;      // up now, down before
};

struct KeyTable {
  KeyRecord keys[256];
  uint32_t count;
  uint8_t entries[32][8];
};

struct PointerPosition {
  int32_t previousX, previousY;
  int32_t currentX, currentY;
  int32_t deltaX, deltaY;
};

struct PointerRecord {
  KeyRecord buttons[3];      // 0 front slot 0 touching, 1 never set, 2 front slot 1
  PointerPosition pointer0;  // screen pixels
  PointerPosition pointer2;
  int32_t viewportWidth, viewportHeight;  // 1 x 1 until the first frame
};

class InputSnapshot {
 public:
  InputSnapshot() = delete;

  // Clears the key table (run once by a static initialiser).
  static void Init();
  // Clears the three pointer keys and the positions; viewport 1 x 1 (run by
  // a static initialiser on the global record).
  static void ResetPointerRecord(PointerRecord* record);
  static KeyTable* GetKeyTable();
  static PointerRecord* GetPointerRecord();
  // The key step on all 256 records: held and released frame counts and the
  // still-down, pressed and released flags from `down` now and before.
  static void UpdateKeys(KeyTable* table);
  // The pointer step for the frame counter's value (see above), then the
  // key step on the three pointer keys and the deltas.
  static void UpdatePointers(PointerRecord* record);
  // The per-frame hook between the two steps; it has nothing to do.
  static void FrameHook() {}
  // The front panel's frame callback: copies its eight events; answers 0.
  [[nodiscard]] static int32_t CopyFrontTouches(const TouchEvent* table);

  // The names the graphics and effects layers use.
  static PointerRecord* GetPointerSample() { return GetPointerRecord(); }
  static PointerRecord* GetMotionSample() { return GetPointerRecord(); }
  static PointerRecord* GetTouchPointer() { return GetPointerRecord(); }
  static void UpdateMotion(PointerRecord* record) { UpdatePointers(record); }
  static KeyTable* GetKeyRecord() { return GetKeyTable(); }
};

}  // namespace qel
