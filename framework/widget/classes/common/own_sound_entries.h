// The sound entries a control keeps of its own, beside the widget's sound
// table: looked up first, for sound indexes below a class's limit. Classes
// differ in what a second entry of the same index does: a button keeps
// both (the first one found wins), the slide bar replaces the entry in
// place, the touch progress bar moves the new one to the end.
#pragma once

#include <cstdint>

#include "framework/runtime/containers/array.h"
#include "framework/widget/records/sound_entry.h"

namespace qel::widget {

enum class SameSoundIndex : uint8_t { kKeepBoth, kReplaceInPlace, kReplaceAtEnd };

class OwnSoundEntries {
 public:
  OwnSoundEntries(int32_t limit, SameSoundIndex same) : limit_(limit), same_(same) {}

  // The first own entry of that index, or null.
  SoundEntry* Find(int32_t sound_index) {
    for (SoundEntry& entry : entries_) {
      if (entry.soundIndex == static_cast<uint32_t>(sound_index)) return &entry;
    }
    return nullptr;
  }
  // Keeps a copy with the index written in; indexes outside 0..limit-1
  // are ignored.
  void Set(int32_t sound_index, const SoundEntry& entry) {
    if (sound_index < 0 || sound_index >= limit_) return;
    SoundEntry copy = entry;
    copy.soundIndex = static_cast<uint32_t>(sound_index);
    if (same_ != SameSoundIndex::kKeepBoth) {
      for (int32_t i = 0; i < entries_.Count(); ++i) {
        if (entries_[i].soundIndex != copy.soundIndex) continue;
        if (same_ == SameSoundIndex::kReplaceInPlace) {
          entries_[i] = copy;
          return;
        }
        (void)entries_.EraseRange(i, i + 1);
        break;
      }
    }
    (void)entries_.PushBack(copy);
  }
  const Array<SoundEntry>& entries() const { return entries_; }

 private:
  int32_t limit_;
  SameSoundIndex same_;
  Array<SoundEntry> entries_;
};

}  // namespace qel::widget
