// WidgetBase: the align, origin and anchor modes and their offsets, the
// adjusted sizes, and the shared layout record.
#include <cstring>

#include "framework/widget/animation/animation_entry.h"
#include "framework/widget/animation/vector_animation.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

float Axis(const Vector4& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

void SetAxis(Vector4& v, int axis, float value) {
  if (axis == 0)
    v.x = value;
  else if (axis == 1)
    v.y = value;
  else
    v.z = value;
}

// One axis of an offset: 0 none, 1 half the size, 2 minus half the size,
// anything else keeps the current component (mode 4 of the anchor is read
// by the caller).
float OffsetComponent(uint32_t mode, float size, float current) {
  switch (mode) {
    case 0:
      return 0.0f;
    case 1:
      return size * 0.5f;
    case 2:
      return -size * 0.5f;
    default:
      return current;
  }
}

Vector4 ComputeOffset(const Vector4& size, const Vector4& current, const uint32_t modes[3]) {
  if (modes[0] == 0 && modes[1] == 0 && modes[2] == 0) return Vector4();
  Vector4 r(0.0f, 0.0f, 0.0f, current.w);
  for (int axis = 0; axis < 3; ++axis) {
    SetAxis(r, axis, OffsetComponent(modes[axis], Axis(size, axis), Axis(current, axis)));
  }
  return r;
}

uint32_t SetModes(uint32_t word, int shift, uint32_t x, uint32_t y, uint32_t z) {
  const uint32_t mask = 0xFFFu << shift;
  return (word & ~mask) | (((x & 0xF) | ((y & 0xF) << 4) | ((z & 0xF) << 8)) << shift);
}

// The three modes, and the z mode as the answer.
uint32_t GetModes(uint32_t word, int shift, uint32_t* x, uint32_t* y, uint32_t* z) {
  if (x != nullptr) *x = (word >> shift) & 0xF;
  if (y != nullptr) *y = (word >> (shift + 4)) & 0xF;
  const uint32_t z_mode = (word >> (shift + 8)) & 0xF;
  if (z != nullptr) *z = z_mode;
  return z_mode;
}

}  // namespace

Vector4 WidgetBase::ComputeAlignOffset(const Vector4& size, const Vector4& current, uint32_t x,
                                       uint32_t y, uint32_t z) {
  const uint32_t modes[3] = {x, y, z};
  return ComputeOffset(size, current, modes);
}

Vector4 WidgetBase::ComputeOriginOffset(const Vector4& size, const Vector4& current, uint32_t x,
                                        uint32_t y, uint32_t z) {
  const uint32_t modes[3] = {x, y, z};
  return ComputeOffset(size, current, modes);
}

Vector4 WidgetBase::ComputeAnchorOffset(const Vector4& parent_size, const Vector4& current,
                                        uint32_t x, uint32_t y, uint32_t z) {
  if ((x == 0 && y == 0 && z == 0) || (x == 4 && y == 4 && z == 4)) return Vector4();
  const uint32_t modes[3] = {x, y, z};
  Vector4 r(0.0f, 0.0f, 0.0f, current.w);
  for (int axis = 0; axis < 3; ++axis) {
    SetAxis(r, axis,
            modes[axis] == 4
                ? Axis(origin_offset_, axis)
                : OffsetComponent(modes[axis], Axis(parent_size, axis), Axis(current, axis)));
  }
  return r;
}

// ---- Align.

int32_t WidgetBase::SetAlign(uint32_t x, uint32_t y, uint32_t z, std::unique_ptr<Timer> timer) {
  mode_word_ = SetModes(mode_word_, 8, x, y, z);
  const Vector4 o = ComputeAlignOffset(size_, align_offset_, x, y, z);
  if (timer == nullptr) {
    (void)StopAnimation(kKeyAlignOffset);
    return ApplyAlignOffset(o, kChangeFromSetter | kChangeAlignOffset);
  }
  GlobalPtr<VectorAnimation> animation = MakeGlobal<VectorAnimation>(
      std::move(timer), this, nullptr, nullptr, 0, PropertyDescriptor::ForKey(kKeyAlignOffset),
      GetAlignOffset(0), o);
  if (animation == nullptr) return kWidgetNoMemory;
  (void)AddAnimation(kKeyAlignOffset, animation.Detach(), 2);
  return kWidgetOk;
}

int32_t WidgetBase::SetAlignOffset(const Vector4& offset, std::unique_ptr<Timer> timer,
                                   uint32_t key, float delay_ms, uint32_t mode,
                                   AnimationCallback end, uintptr_t user_word) {
  if (first_manipulation_ != nullptr && one_pointer_mode_ != 0 && one_pointer_mode_ != 0x1000) {
    return kWidgetRefused;
  }
  mode_word_ = SetModes(mode_word_, 8, 3, 3, 3);
  if (timer == nullptr) {
    (void)StopAnimation(kKeyAlignOffset);
    return ApplyAlignOffset(offset, kChangeFromSetter | kChangeAlignOffset);
  }
  (void)SetVectorProperty(kKeyAlignOffset, offset, std::move(timer), key, delay_ms, mode, end,
                          user_word, PropertyDescriptor::ForKey(kKeyAlignOffset),
                          GetAlignOffset(0));
  return kWidgetOk;
}

int32_t WidgetBase::ApplyAlignOffset(const Vector4& offset, uint32_t mask) {
  const Vector4 visible = GetPosition(0);
  align_offset_ = offset;
  (void)ApplyPosition(visible, 0, 0);
  RequestLayoutForChange(mask);
  MarkTransformDirty(kLocalDirty);
  return kWidgetOk;
}

Vector4 WidgetBase::GetAlignOffset(int32_t mode) {
  Vector4 v = align_offset_;
  if (mode != 1) return v;
  if (const Vector4* end = LastQueuedVectorTarget(kKeyAlignOffset); end != nullptr) v = *end;
  if (const Vector4* size = LastQueuedVectorTarget(kKeySize); size != nullptr) {
    v = ComputeAlignOffset(*size, v, AlignMode(0), AlignMode(1), AlignMode(2));
  }
  return v;
}

// ---- Origin.

int32_t WidgetBase::SetOrigin(uint32_t x, uint32_t y, uint32_t z, std::unique_ptr<Timer> timer) {
  mode_word_ = SetModes(mode_word_, 20, x, y, z);
  const Vector4 o = ComputeOriginOffset(size_, origin_offset_, x, y, z);
  if (timer == nullptr) {
    (void)StopAnimation(kKeyOriginOffset);
    origin_offset_ = o;
    MarkTransformDirty(kLocalDirty);
    return kWidgetOk;
  }
  GlobalPtr<VectorAnimation> animation = MakeGlobal<VectorAnimation>(
      std::move(timer), this, nullptr, nullptr, 0, PropertyDescriptor::ForKey(kKeyOriginOffset),
      GetOriginOffset(0), o);
  if (animation == nullptr) return kWidgetNoMemory;
  (void)AddAnimation(kKeyOriginOffset, animation.Detach(), 2);
  return kWidgetOk;
}

uint32_t WidgetBase::GetOrigin(uint32_t* x, uint32_t* y, uint32_t* z) {
  return GetModes(mode_word_, 20, x, y, z);
}

Vector4 WidgetBase::GetOriginOffset(int32_t mode) {
  Vector4 v = origin_offset_;
  if (mode != 1) return v;
  if (const Vector4* end = LastQueuedVectorTarget(kKeyOriginOffset); end != nullptr) {
    v = *end;
    if (const Vector4* size = LastQueuedVectorTarget(kKeySize); size != nullptr) {
      v = ComputeOriginOffset(*size, v, OriginMode(0), OriginMode(1), OriginMode(2));
    }
  }
  return v;
}

int32_t WidgetBase::ApplyOriginOffset(const Vector4& offset, uint32_t mask) {
  origin_offset_ = offset;
  MarkTransformDirty(kLocalDirty);
  return kWidgetOk;
}

// ---- Anchor.

int32_t WidgetBase::SetAnchor(uint32_t x, uint32_t y, uint32_t z, std::unique_ptr<Timer> timer) {
  if (parent_ == nullptr) return kWidgetRefused;
  mode_word2_ = SetModes(mode_word2_, 0, x, y, z);
  const Vector4 o = parent_->ComputeAnchorOffset(parent_->GetSize(0), anchor_offset_, x, y, z);
  if (timer == nullptr) {
    (void)StopAnimation(kKeyAnchorOffset);
    anchor_offset_ = o;
    MarkTransformDirty(kLocalDirty);
    return kWidgetOk;
  }
  GlobalPtr<VectorAnimation> animation = MakeGlobal<VectorAnimation>(
      std::move(timer), this, nullptr, nullptr, 0, PropertyDescriptor::ForKey(kKeyAnchorOffset),
      GetAnchorOffset(0), o);
  if (animation == nullptr) return kWidgetNoMemory;
  (void)AddAnimation(kKeyAnchorOffset, animation.Detach(), 2);
  return kWidgetOk;
}

uint32_t WidgetBase::GetAnchor(uint32_t* x, uint32_t* y, uint32_t* z) {
  return GetModes(mode_word2_, 0, x, y, z);
}

Vector4 WidgetBase::GetAnchorOffset(int32_t mode) {
  if (mode == 1) {
    if (const Vector4* end = LastQueuedVectorTarget(kKeyAnchorOffset); end != nullptr) return *end;
  }
  return anchor_offset_;
}

int32_t WidgetBase::ApplyAnchorOffset(const Vector4& offset, uint32_t mask) {
  anchor_offset_ = offset;
  MarkTransformDirty(kLocalDirty);
  return kWidgetOk;
}

// ---- Adjust.

int32_t WidgetBase::SetAdjust(uint32_t x, uint32_t y, uint32_t z) {
  mode_word2_ = SetModes(mode_word2_, 12, x, y, z);
  // The parent imposes the adjusted size during the update.
  ClearWalkClean(kWalkUpdateClean);
  OnAdjustChanged();
  OnAdjustFrame();
  return kWidgetOk;
}

void WidgetBase::OnAdjustChanged() {}
void WidgetBase::OnAdjustFrame() {}

void WidgetBase::ApplyAdjust(WidgetBase* child) {
  if (child == nullptr || !child->HasAdjustModes()) return;
  // GetSize in mode 0: the stored size.
  Vector4 s = child->size_;
  for (int axis = 0; axis < 3; ++axis) {
    if (child->AdjustMode(axis) == 1) SetAxis(s, axis, Axis(size_, axis));
  }
  if (!child->IsPlainWidget()) {
    (void)child->ApplySize(s, kChangeFromSetter | kChangeSize, 0);
  } else if (!(Vector4(s.x, s.y, s.z, 0.0f) == child->size_)) {
    // The base form, which an unchanged size leaves at once: most frames
    // impose the size the child already has.
    (void)child->WidgetBase::ApplySize(s, kChangeFromSetter | kChangeSize, 0);
  }
}

int32_t WidgetBase::ApplySizeAdjusted(const Vector4& size, uint32_t mask, uint8_t record) {
  Vector4 s = size;
  for (int axis = 0; axis < 3; ++axis) {
    if (AdjustMode(axis) == 1) SetAxis(s, axis, Axis(size_, axis));
  }
  return ApplySize(s, mask, record);
}

// ---- Layout record.

void WidgetBase::SetLayoutRecord(LayoutRecord* record) {
  if (record == nullptr || record == layout_record_) return;
  if (layout_record_ != nullptr) (void)layout_record_->Release();
  ++record->refCount;
  layout_record_ = record;
  ResizeDrawObjs();
}

LayoutRecord* WidgetBase::EnsureLayoutRecord() {
  if (layout_record_ == nullptr) {
    if (GlobalPtr<LayoutRecord> record = MakeGlobal<LayoutRecord>())
      SetLayoutRecord(record.Detach());
  }
  return layout_record_;
}

int32_t WidgetBase::SetLayoutRecordData(const LayoutRecordData& data) {
  (void)EnsureLayoutRecord();
  return UpdateLayoutRecordData(data);
}

int32_t WidgetBase::UpdateLayoutRecordData(const LayoutRecordData& data) {
  if (layout_record_ == nullptr) return kWidgetRefused;
  LayoutRecordData& current = *layout_record_;
  // All ten words are compared as words, the count and the second word
  // included.
  if (std::memcmp(&current, &data, sizeof(LayoutRecordData)) == 0) return kWidgetOk;
  std::memcpy(current.data, data.data, sizeof(current.data));
  std::memcpy(current.values, data.values, sizeof(current.values));
  ResizeDrawObjs();
  return kWidgetOk;
}

}  // namespace qel::widget
