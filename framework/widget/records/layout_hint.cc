#include "framework/widget/records/layout_hint.h"

#include <algorithm>
#include <cstring>

#include "framework/widget/environment/environment.h"
#include "framework/widget/records/destroy_callbacks.h"
#include "framework/widget/widget_result.h"
#include "platform/kernel/tov_kernel.h"

namespace qel::widget {
namespace {

constexpr int32_t kOrientationRecordsMax = 255;
constexpr const char* kArrayNames[3] = {"pos", "size", "rot"};

Vector4 Xyz(const Vector4& v) { return Vector4(v.x, v.y, v.z, 0.0f); }

void WriteModes(int32_t out[3], uint32_t x, uint32_t y, uint32_t z) {
  out[0] = static_cast<int32_t>(x);
  out[1] = static_cast<int32_t>(y);
  out[2] = static_cast<int32_t>(z);
}

}  // namespace

const char* LayoutHint::GetTypeName() const { return kLayoutHintTypeName; }

LayoutHint::~LayoutHint() {
  EraseDestroyCallback(widget_, &LayoutHint::OnWidgetDestroyed, reinterpret_cast<uintptr_t>(this));
}

void LayoutHint::Reset() {
  pos_ = Vector4();
  size_ = Vector4();
  rot_ = Vector4();
  alpha_ = 1.0f;
  WriteModes(align_, 0, 0, 0);
  WriteModes(adjust_, 0, 0, 0);
  WriteModes(origin_, 0, 0, 0);
  WriteModes(anchor_, 4, 4, 4);
  timer_.reset();
  orientation_positions_.reset();
  orientation_sizes_.reset();
  orientation_rotations_.reset();
  orientation_count_ = 0;
  current_orientation_ = -1;
  current_family_ = -1;
  RepointOrientationEntries();
}

void LayoutHint::RepointOrientationEntries() {
  if (params_ == nullptr) return;
  OrientationRecord* arrays[3] = {orientation_positions_.get(), orientation_sizes_.get(),
                                  orientation_rotations_.get()};
  for (ParamEntry& entry : params_->entries) {
    if (entry.type != kParamOrientations) continue;
    for (int i = 0; i < 3; ++i) {
      if (entry.name != nullptr && std::strcmp(entry.name, kArrayNames[i]) == 0) {
        entry.field = arrays[i];
        entry.count = arrays[i] != nullptr ? orientation_count_ : 0;
      }
    }
  }
}

int32_t LayoutHint::ClearNested(int32_t n) {
  orientation_positions_.reset();
  orientation_sizes_.reset();
  orientation_rotations_.reset();
  orientation_count_ = 0;
  if (n > kOrientationRecordsMax) {
    tovKernelPrintf("[ERROR]LayoutHint::ClearNested: %d orientations (at most %d)\n", n,
                    kOrientationRecordsMax);
    RepointOrientationEntries();
    return kWidgetRefused;
  }
  if (n >= 1) {
    orientation_positions_.reset(new OrientationRecord[n]());
    orientation_sizes_.reset(new OrientationRecord[n]());
    orientation_rotations_.reset(new OrientationRecord[n]());
    orientation_count_ = n;
    current_orientation_ = -1;
    current_family_ = -1;
  }
  RepointOrientationEntries();
  return kWidgetOk;
}

int32_t LayoutHint::BuildParamList(uint32_t flags) {
  if (!BuildBaseParamList(flags)) return kWidgetOk;
  if ((flags & kParamListRebuild) != 0 || orientation_count_ == 0) {
    params_->Add("pos", &pos_, kParamFloat3);
    params_->Add("size", &size_, kParamFloat3);
    params_->Add("rot", &rot_, kParamFloat3);
  }
  if (orientation_count_ > 0) {
    OrientationRecord* arrays[3] = {orientation_positions_.get(), orientation_sizes_.get(),
                                    orientation_rotations_.get()};
    for (int i = 0; i < 3; ++i) params_->AddOrientations(kArrayNames[i], arrays[i], orientation_count_);
  }
  params_->Add("alpha", &alpha_, kParamFloat);
  params_->Add("align", align_, kParamInt3);
  params_->Add("adjust", adjust_, kParamInt3);
  params_->Add("origin", origin_, kParamInt3);
  params_->Add("anchor", anchor_, kParamInt3);
  return kWidgetOk;
}

int32_t LayoutHint::ApplyElement(const CxmlElement& element) {
  if (params_ != nullptr) (void)params_->ApplyElement(element);
  if (orientation_count_ < 1 || widget_ == nullptr || widget_->environment_ == nullptr) {
    return kWidgetOk;
  }
  const Environment& environment = *widget_->environment_;
  std::unique_ptr<OrientationRecord[]>* arrays[3] = {&orientation_positions_, &orientation_sizes_,
                                                     &orientation_rotations_};
  bool empty[3] = {true, true, true};
  for (int32_t i = 0; i < orientation_count_; ++i) {
    for (int a = 0; a < 3; ++a) {
      if (*arrays[a] == nullptr) continue;
      OrientationRecord& record = (*arrays[a])[i];
      if (record.id == 0) {
        record = OrientationRecord{kOrientationRecordEmpty, 0.0f, 0.0f, 0.0f};
      } else {
        empty[a] = false;
      }
    }
    if (orientation_positions_ == nullptr) continue;
    const int32_t mode = Environment::FindModeIdByName(
        environment.mode_table_, environment.mode_count_,
        ResourceId("", orientation_positions_[i].id));
    if (mode < 0) continue;
    for (int a = 0; a < 3; ++a) {
      if (*arrays[a] == nullptr) continue;
      OrientationRecord& record = (*arrays[a])[i];
      if (record.id != kOrientationRecordEmpty) record.id = static_cast<uint32_t>(mode);
    }
  }
  for (int a = 0; a < 3; ++a) {
    if (empty[a]) arrays[a]->reset();
  }
  RepointOrientationEntries();
  return kWidgetOk;
}

std::unique_ptr<Timer> LayoutHint::CopyTimer() const {
  if (timer_ == nullptr) return nullptr;
  GlobalPtr<Timer> made = MakeGlobal<Timer>(*timer_);
  return made ? made.Take() : nullptr;
}

int32_t LayoutHint::ApplyToWidget() {
  if (widget_ == nullptr) return kWidgetRefused;
  WidgetBase& w = *widget_;
  if (orientation_count_ == 0 || orientation_positions_ == nullptr) {
    (void)w.SetPosition(Xyz(pos_), CopyTimer(), kKeyPosition);
  } else {
    (void)w.SetOrientationPositions(orientation_positions_.get(), orientation_count_, CopyTimer(),
                                    0.0f, kKeyPosition);
  }
  if (orientation_count_ == 0 || orientation_sizes_ == nullptr) {
    (void)w.SetSize(Xyz(size_), CopyTimer(), kKeySize);
  } else {
    (void)w.SetOrientationSizes(orientation_sizes_.get(), orientation_count_, CopyTimer(), 0.0f,
                                kKeySize);
  }
  if (orientation_count_ == 0 || orientation_rotations_ == nullptr) {
    (void)w.SetRotation(Xyz(rot_), 0, CopyTimer(), kKeyEuler);
  } else {
    (void)w.SetOrientationRotations(orientation_rotations_.get(), orientation_count_, 0, 0.0f,
                                    CopyTimer(), kKeyEuler);
  }
  (void)w.SetAlpha(CopyTimer(), kKeyAlpha, 0, alpha_, 0.0f);
  (void)w.SetAlign(static_cast<uint32_t>(align_[0]), static_cast<uint32_t>(align_[1]),
                   static_cast<uint32_t>(align_[2]));
  (void)w.SetAdjust(static_cast<uint32_t>(adjust_[0]), static_cast<uint32_t>(adjust_[1]),
                    static_cast<uint32_t>(adjust_[2]));
  (void)w.SetOrigin(static_cast<uint32_t>(origin_[0]), static_cast<uint32_t>(origin_[1]),
                    static_cast<uint32_t>(origin_[2]));
  (void)w.SetAnchor(static_cast<uint32_t>(anchor_[0]), static_cast<uint32_t>(anchor_[1]),
                    static_cast<uint32_t>(anchor_[2]));
  return kWidgetOk;
}

int32_t LayoutHint::ReadFromWidget() {
  if (widget_ == nullptr) return kWidgetRefused;
  WidgetBase& w = *widget_;
  pos_ = w.GetPosition(0);
  size_ = w.GetSize(0);
  rot_ = w.GetRotation(0, nullptr, Vector4(), 0);
  alpha_ = w.alpha_;
  WriteModes(align_, w.AlignMode(0), w.AlignMode(1), w.AlignMode(2));
  WriteModes(adjust_, w.AdjustMode(0), w.AdjustMode(1), w.AdjustMode(2));
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t z = 0;
  (void)w.GetOrigin(&x, &y, &z);
  WriteModes(origin_, x, y, z);
  (void)w.GetAnchor(&x, &y, &z);
  WriteModes(anchor_, x, y, z);
  (void)CopyPoints(&w);
  return kWidgetOk;
}

int32_t LayoutHint::CopyPoints(WidgetBase* widget) {
  if (widget == nullptr || orientation_count_ < 1) return kWidgetOk;
  const OrientationList* lists[3] = {&widget->orientation_positions_, &widget->orientation_sizes_,
                                     &widget->orientation_rotations_};
  OrientationRecord* arrays[3] = {orientation_positions_.get(), orientation_sizes_.get(),
                                  orientation_rotations_.get()};
  for (int a = 0; a < 3; ++a) {
    const OrientationList& list = *lists[a];
    if (arrays[a] == nullptr || list.records == nullptr || orientation_count_ < list.count) {
      continue;
    }
    std::copy(list.records.get(), list.records.get() + list.count, arrays[a]);
  }
  current_orientation_ = widget->orientation_;
  if (widget_ != nullptr && widget_->environment_ != nullptr) {
    const DisplayModeEntry* entry = widget_->environment_->FindEntryById(current_orientation_);
    current_family_ = entry != nullptr ? ModeFamily(*entry) : -1;
  }
  return kWidgetOk;
}

int32_t LayoutHint::BindWidget(WidgetBase* widget) {
  if (widget == widget_) return kWidgetOk;
  EraseDestroyCallback(widget_, &LayoutHint::OnWidgetDestroyed, reinterpret_cast<uintptr_t>(this));
  Reset();
  widget_ = widget;
  AppendDestroyCallback(widget, &LayoutHint::OnWidgetDestroyed, reinterpret_cast<uintptr_t>(this));
  return ReadFromWidget();
}

void LayoutHint::OnWidgetDestroyed(WidgetBase* widget, uintptr_t hint) {
  // The widget is walking its destroy callbacks: its array is left alone.
  auto* self = reinterpret_cast<LayoutHint*>(hint);
  self->Reset();
  self->widget_ = nullptr;
}

int32_t LayoutHint::DumpParams(const SharedRef<File>& file, int32_t mode, int32_t depth) {
  if (CurrentParams() == nullptr) return kWidgetRefused;
  const uint8_t no_file = file.Get() == nullptr ? 1 : 0;
  if (orientation_count_ == 0) return params_->Serialize(file, kSerializeClosed, depth, no_file);

  ParamList outer;
  outer.SetTypeName(GetTypeName());
  outer.SetId(id_.name.CStr());
  outer.Add("alpha", &alpha_, kParamFloat);
  outer.Add("align", align_, kParamInt3);
  outer.Add("adjust", adjust_, kParamInt3);
  outer.Add("origin", origin_, kParamInt3);
  outer.Add("anchor", anchor_, kParamInt3);
  (void)outer.Serialize(file, kSerializeOpen, depth, no_file);
  const Environment* environment = widget_ != nullptr ? widget_->environment_ : nullptr;
  OrientationRecord* arrays[3] = {orientation_positions_.get(), orientation_sizes_.get(),
                                  orientation_rotations_.get()};
  for (int32_t i = 0; i < orientation_count_ && environment != nullptr && arrays[0] != nullptr;
       ++i) {
    if (arrays[0][i].id == kOrientationRecordEmpty) continue;
    const ResourceId name = Environment::GetModeName(
        environment->mode_table_, environment->mode_count_, static_cast<int32_t>(arrays[0][i].id));
    ParamList resolution;
    resolution.SetTypeName(kResolutionTypeName);
    resolution.SetId(name.name.CStr());
    for (int a = 0; a < 3; ++a) {
      if (arrays[a] != nullptr) resolution.AddOrientations(kArrayNames[a], &arrays[a][i], 1);
    }
    (void)resolution.Serialize(file, kSerializeClosed, depth + 1, no_file);
  }
  (void)params_->Serialize(file, kSerializeClose, depth, no_file);
  return kWidgetOk;
}

}  // namespace qel::widget
