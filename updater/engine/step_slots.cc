#include "updater/engine/step_slots.h"

namespace updater {

int32_t StepSlotOfRecordType(uint32_t type) {
  // Indexed by record type 0..28.
  static constexpr int8_t kSlotOfType[29] = {
      kNoStepSlot, 1,  kNoStepSlot, kNoStepSlot, 22, kNoStepSlot, kNoStepSlot, kNoStepSlot,
      21,          0,  4,           18,          11, 15,          10,          12,
      13,          14, 16,          17,          19, 2,           5,           7,
      8,           20, kNoStepSlot, kNoStepSlot, 9,
  };
  return type < 29 ? kSlotOfType[type] : kNoStepSlot;
}

int32_t RefineStepSlot(int32_t slot, const SegmentRecord& record, uint64_t id) {
  const bool device_specific = (record.device & 0xFFFF) != 0;
  switch (slot) {
    case 22:
      if (id == 0x220 || id == 0x230) return 3;
      if (id == 0x221 || id == 0x231) return 6;
      if (id == 0x240) return 9;
      return record.target == 1 ? 2 : 5;
    case 2:
      return device_specific ? 3 : 2;
    case 5:
      return device_specific ? 6 : 5;
    default:
      return slot;
  }
}

bool IsImageRecordType(uint32_t type) {
  return type == 4 || type == 21 || type == 22 || type == 28;
}

}  // namespace updater
