// SoundTableResource (typed "handler", like HandlerResource): hands widgets
// their table of playable sounds. The sounds are resolved through the
// plugin when the element is read; every target widget's sound table then
// points into this record's entries, so the record clears the table of each
// widget it stops serving.
#pragma once

#include <cstdint>

#include "framework/runtime/containers/array.h"
#include "framework/widget/records/record_targets.h"
#include "framework/widget/records/resource_base.h"
#include "framework/widget/records/sound_entry.h"

namespace qel::widget {

inline constexpr char kSoundTableResourceTypeName[] = "handler";
// A widget's sound count is a byte.
inline constexpr int32_t kSoundTableMax = 255;

class SoundTableResource : public ResourceBase {
 public:
  SoundTableResource();
  ~SoundTableResource() override;

  const char* GetTypeName() const override;
  // 0; -1 without targets, or for more than 255 entries (logged; no widget
  // gets the table then).
  [[nodiscard]] int32_t Apply() override;
  [[nodiscard]] int32_t IsBound() override;
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  // 0 when the list converted the element, else -1; -1 without a plugin.
  [[nodiscard]] int32_t ApplyElement(const CxmlElement& element) override;

  // 0 (also when present); -1 for none.
  [[nodiscard]] int32_t AddTarget(WidgetBase* widget);
  // 0; -1 for none or when it is no target. The widget loses the record's
  // destroy callback and, when it is this record's, its sound table.
  [[nodiscard]] int32_t RemoveTarget(WidgetBase* widget);
  static void OnWidgetDestroyed(WidgetBase* widget, uintptr_t record);
  // Appends an entry (volume -1: full volume).
  void AddEntry(const char* name, uint32_t sound_index, float volume = -1.0f);

  const RecordTargets& targets() const { return targets_; }

  Array<SoundEntry> entries_;

 private:
  void ClearTableOf(WidgetBase* widget) const;

  RecordTargets targets_;
};

}  // namespace qel::widget
