#include "framework/widget/records/sound_table_resource.h"

#include "framework/widget/base/widget_base.h"
#include "framework/widget/records/record_plugin.h"
#include "framework/widget/widget_result.h"
#include "platform/kernel/tov_kernel.h"

namespace qel::widget {

SoundTableResource::SoundTableResource()
    : targets_(&SoundTableResource::OnWidgetDestroyed, reinterpret_cast<uintptr_t>(this)) {}

SoundTableResource::~SoundTableResource() {
  for (WidgetBase* widget : targets_.widgets()) ClearTableOf(widget);
}

const char* SoundTableResource::GetTypeName() const { return kSoundTableResourceTypeName; }

int32_t SoundTableResource::IsBound() { return kWidgetOk; }

void SoundTableResource::AddEntry(const char* name, uint32_t sound_index, float volume) {
  SoundEntry entry;
  entry.name = name;
  entry.soundIndex = sound_index;
  entry.volume = volume;
  if (entries_.Count() == entries_.Capacity()) (void)entries_.Reserve(entries_.Capacity() + 10);
  (void)entries_.PushBack(entry);
}

void SoundTableResource::ClearTableOf(WidgetBase* widget) const {
  const SoundEntry* table = widget->sound_table_;
  if (table != nullptr && table >= entries_.begin() && table < entries_.end()) {
    widget->sound_table_ = nullptr;
    widget->sound_count_ = 0;
  }
}

int32_t SoundTableResource::BuildParamList(uint32_t flags) {
  if (!BuildBaseParamList(flags)) return kWidgetOk;
  for (SoundEntry& entry : entries_) params_->Add(entry.name, &entry.sound, kParamSoundEntryId);
  return kWidgetOk;
}

int32_t SoundTableResource::ApplyElement(const CxmlElement& element) {
  int32_t result = kWidgetRefused;
  if (params_ != nullptr) {
    (void)params_->ApplyElement(element);
    result = kWidgetOk;
  }
  if (plugin_ == nullptr) return kWidgetRefused;
  for (SoundEntry& entry : entries_) {
    if (entry.sound.id == 0) continue;
    uint32_t values[kSoundValueCount] = {};
    if (plugin_->GetSound(entry.sound, values) != kWidgetOk) continue;
    entry.state = -1;
    for (int32_t i = 0; i < kSoundValueCount; ++i) entry.values[i] = values[i];
  }
  return result;
}

int32_t SoundTableResource::Apply() {
  if (targets_.IsEmpty()) return kWidgetRefused;
  if (entries_.Count() > kSoundTableMax) {
    tovKernelPrintf("[ERROR]SoundTableResource::Apply: %d sounds (at most %d)\n", entries_.Count(),
                    kSoundTableMax);
    return kWidgetRefused;
  }
  for (WidgetBase* widget : targets_.widgets()) {
    widget->sound_table_ = entries_.IsEmpty() ? nullptr : entries_.Data();
    widget->sound_count_ = static_cast<uint8_t>(entries_.Count());
  }
  return kWidgetOk;
}

int32_t SoundTableResource::AddTarget(WidgetBase* widget) {
  if (widget == nullptr) return kWidgetRefused;
  (void)targets_.Add(widget);
  return kWidgetOk;
}

int32_t SoundTableResource::RemoveTarget(WidgetBase* widget) {
  if (widget == nullptr || !targets_.Remove(widget, false)) return kWidgetRefused;
  ClearTableOf(widget);
  return kWidgetOk;
}

void SoundTableResource::OnWidgetDestroyed(WidgetBase* widget, uintptr_t record) {
  (void)reinterpret_cast<SoundTableResource*>(record)->targets_.Remove(widget, true);
}

}  // namespace qel::widget
