#include "updater/engine/segment_list.h"

#include <cstring>

#include "updater/engine/engine_result.h"
#include "updater/engine/updater_core.h"

namespace updater {
namespace {

constexpr uint32_t kDoublingLimit = 256;
constexpr uint32_t kStep = 128;
constexpr uint32_t kCapacityCap = 2048;

void** AllocateEntries(uint32_t n) {
  if (n == 0) return nullptr;
  void** entries = static_cast<void**>(UpdaterCore::Alloc(sizeof(void*) * n));
  if (entries != nullptr) std::memset(entries, 0, sizeof(void*) * n);
  return entries;
}

}  // namespace

SegmentList::SegmentList(uint32_t initial_capacity) {
  entries_ = AllocateEntries(initial_capacity);
  capacity_ = entries_ != nullptr ? initial_capacity : 0;
}

SegmentList::~SegmentList() { UpdaterCore::Free(entries_); }

int32_t SegmentList::Reserve(uint32_t index) {
  if (index < capacity_ && entries_ != nullptr) return kEngineOk;
  uint64_t c = capacity_;
  while (c < kDoublingLimit && index >= c) c = 2 * c + 1;
  if (c >= kDoublingLimit) {
    c = c / kDoublingLimit * kDoublingLimit;
    while (c <= index) c += kStep;
  }
  if (index < kCapacityCap && c > kCapacityCap) c = kCapacityCap;
  if (c > 0xFFFFFFFFull / sizeof(void*)) return kEngineErrorNoMemory;
  void** grown = AllocateEntries(static_cast<uint32_t>(c));
  if (grown == nullptr) return kEngineErrorNoMemory;
  if (entries_ != nullptr) std::memcpy(grown, entries_, sizeof(void*) * count_);
  UpdaterCore::Free(entries_);
  entries_ = grown;
  capacity_ = static_cast<uint32_t>(c);
  return kEngineOk;
}

int32_t SegmentList::Append(void* value) {
  ENGINE_RETURN_IF_FAILED(Reserve(count_));
  entries_[count_++] = value;
  return kEngineOk;
}

int32_t SegmentList::AppendMany(void* const* values, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) ENGINE_RETURN_IF_FAILED(Append(values[i]));
  return kEngineOk;
}

void* SegmentList::Get(uint32_t index) const {
  return index < count_ ? entries_[index] : nullptr;
}

int32_t SegmentList::Set(uint32_t index, void* value) {
  ENGINE_RETURN_IF_FAILED(Reserve(index));
  if (count_ <= index) count_ = index + 1;
  entries_[index] = value;
  return kEngineOk;
}

void SegmentList::Shift(uint32_t from, bool up) {
  if (from >= count_) return;
  if (up) {
    // The last entry falls off the end: the count stays.
    std::memmove(entries_ + from + 1, entries_ + from, sizeof(void*) * (count_ - from - 1));
  } else if (from > 0) {
    std::memmove(entries_ + from - 1, entries_ + from, sizeof(void*) * (count_ - from));
  }
}

}  // namespace updater
