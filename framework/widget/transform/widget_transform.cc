// WidgetBase: the lazy local and world matrices, point conversion, the
// getters in their modes, and the position, size and scale setters.
#include <cmath>

#include "framework/widget/animation/animation_entry.h"
#include "framework/widget/animation/vector_animation.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/transform/matrix_lanes.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// R(rotation)·S(scale), written out: the columns of R scaled. The
// translation column is the caller's.
void ComposeRotationScale(Matrix4& m, const Quaternion& rotation, const Vector4& scale) {
  m = Quaternion::ToMatrix(rotation, 0.0001f);
  for (int i = 0; i < 3; ++i) {
    m.m[i] *= scale.x;
    m.m[4 + i] *= scale.y;
    m.m[8 + i] *= scale.z;
  }
}

}  // namespace

void WidgetBase::MarkLocalStale(bool moved) {
  transform_dirty_ |= kLocalDirty;
  moved_only_ = static_cast<uint8_t>(moved ? moved_only_ | kLocalMovedOnly
                                           : moved_only_ & ~kLocalMovedOnly);
  MarkWorldStale(moved);
}

void WidgetBase::MarkWorldStale(bool moved) {
  if ((transform_dirty_ & kWorldDirty) != 0) {
    // Stale already: a move adds nothing, and a whole change only matters
    // where the rotation part was still held (the walks' marks went with
    // the first staling).
    if (moved || (moved_only_ & kWorldMovedOnly) == 0) return;
    moved_only_ = static_cast<uint8_t>(moved_only_ & ~kWorldMovedOnly);
  } else {
    transform_dirty_ |= kWorldDirty;
    moved_only_ = static_cast<uint8_t>(moved ? moved_only_ | kWorldMovedOnly
                                             : moved_only_ & ~kWorldMovedOnly);
    ClearWalkClean(kWalkHandOverClean);
  }
  // The marking goes depth first through children that may lie anywhere
  // in memory: each sibling's links and marks are asked for before the
  // subtree before it is marked, so that they are at hand when it is done.
  for (WidgetBase* child = first_child_; child != nullptr;) {
    WidgetBase* next = child->next_sibling_;
    if (next != nullptr) __builtin_prefetch(&next->transform_dirty_, 1);
    child->MarkWorldStale(moved);
    child = next;
  }
}

void WidgetBase::ComposeLocalRotationScale() {
  const float squared = Dot(rotation_, rotation_);
  // A unit quaternion divides by 1: only other lengths need the square root.
  const float length = squared == 1.0f ? 1.0f : std::sqrt(squared);
  if (length > 0.0f && length != 1.0f) {
    rotation_ = Quaternion(rotation_.x / length, rotation_.y / length, rotation_.z / length,
                           rotation_.w / length);
  }
  ComposeRotationScale(local_matrix_, rotation_, scale_);
}

// A world part stale only through moves (kWorldMovedOnly) whose parent
// matrix comes from where it came from at the last rebuild gets only its
// fourth column: the first three are the same products of the same
// columns (a move changes only fourth columns, and the parent's rotation
// part changes only with marks that ask for the whole matrix here too),
// and worldRotation the same product of the same rotations.
const Matrix4& WidgetBase::UpdateWorldMatrix() {
  EnsureLocalMatrix();
  if ((transform_dirty_ & kWorldDirty) == 0) return world_matrix_;
  // The matrix P the local matrix hangs from (none: the identity), the
  // offset of the translation T(-offset) between them where there is one,
  // and the parent rotation Q (none: the identity).
  const Matrix4* p = nullptr;
  const Vector4* offset = nullptr;
  const Quaternion* q = nullptr;
  uint8_t from = kWorldFromNothing;
  if (screen_ != nullptr && screen_ != this && parent_ != nullptr) {
    WidgetBase& parent = *parent_;
    // The parent rotation is read in every case, so the parent is brought
    // up to date first.
    parent.EnsureMatrices();
    q = &parent.world_rotation_;
    p = &parent.world_matrix_;
    from = kWorldFromParent;
    const uint32_t ax = AnchorMode(0);
    const uint32_t ay = AnchorMode(1);
    const uint32_t az = AnchorMode(2);
    const auto all_in = [&](uint32_t lo, uint32_t hi) {
      return ax >= lo && ax <= hi && ay >= lo && ay <= hi && az >= lo && az <= hi;
    };
    if (ax == 0 && ay == 0 && az == 0) {
    } else if (ax == 4 && ay == 4 && az == 4) {
      if (parent.IsOriginShifted()) offset = &parent.origin_offset_;
    } else if (all_in(4, 5)) {
      if (parent_ == screen_ || parent.parent_ == nullptr) {
        p = nullptr;
        from = kWorldFromIdentity;
      } else {
        // The grandparent's origin-world matrix, as the two steps it is made
        // of.
        WidgetBase& grandparent = *parent.parent_;
        grandparent.EnsureMatrices();
        p = &grandparent.world_matrix_;
        from = kWorldFromGrandparent;
        if (grandparent.IsOriginShifted()) offset = &grandparent.origin_offset_;
      }
    } else {
      anchor_offset_ = parent.ComputeAnchorOffset(parent.size_, anchor_offset_, ax, ay, az);
      offset = &anchor_offset_;
    }
  }
  const bool moved = (moved_only_ & kWorldMovedOnly) != 0 && (moved_only_ & kWorldFromMask) == from;
  if (p == nullptr) {
    if (moved) {
      StoreLanes(&world_matrix_.m[12], LoadLanes(&local_matrix_.m[12]));
    } else {
      world_matrix_ = local_matrix_;
    }
  } else if (offset != nullptr) {
    if (moved) {
      MultiplyShiftedTranslationInto(*p, -*offset, local_matrix_, &world_matrix_);
    } else {
      MultiplyShiftedInto(*p, -*offset, local_matrix_, &world_matrix_);
    }
  } else if (moved) {
    MultiplyTranslationInto(*p, local_matrix_, &world_matrix_);
  } else {
    MultiplyInto(*p, local_matrix_, &world_matrix_);
  }
  if (!moved) {
    world_rotation_ = MultiplyRotations(q != nullptr ? *q : Quaternion(), rotation_);
  }
  moved_only_ = static_cast<uint8_t>((moved_only_ & ~(kWorldMovedOnly | kWorldFromMask)) | from);
  if (inverse_matrix_ != nullptr) *inverse_matrix_ = Matrix4::Inverse(GetOriginWorldMatrixOf());
  transform_dirty_ = static_cast<uint8_t>((transform_dirty_ & ~kWorldDirty) | kMatricesChanged);
  return world_matrix_;
}

Matrix4 WidgetBase::GetOriginWorldMatrixOf() const {
  if (!IsOriginShifted()) return world_matrix_;
  Matrix4 m = world_matrix_;
  StoreLanes(&m.m[12], TransformLanes(world_matrix_, -origin_offset_.x, -origin_offset_.y,
                                      -origin_offset_.z, 1.0f));
  return m;
}

void WidgetBase::UpdateWorldMatrixRecursive() {
  (void)UpdateWorldMatrix();
  for (WidgetBase* child = first_child_; child != nullptr; child = child->next_sibling_) {
    child->UpdateWorldMatrixRecursive();
  }
}

Matrix4 WidgetBase::GetOriginWorldMatrix() {
  EnsureMatrices();
  return GetOriginWorldMatrixOf();
}

Vector4 WidgetBase::GetLayoutOffset(int32_t mode) {
  if (mode != 1) return LayoutOffset();
  EnsureLocalMatrix();
  const Vector4 a = GetAlignOffset(1);
  return TransformPoint(local_matrix_, Vector4(a.x, a.y, a.z, 0.0f));
}

const Vector4& WidgetBase::GetSize(int32_t mode) {
  const Vector4* end = FindVectorEndValue(kKeySize, mode == 2 ? 2 : mode);
  return end != nullptr ? *end : size_;
}

const Vector4& WidgetBase::GetScale(int32_t mode) {
  const Vector4* end = FindVectorEndValue(kKeyScale, mode == 2 ? 2 : mode);
  return end != nullptr ? *end : scale_;
}

Vector4 WidgetBase::GetPosition(int32_t mode, WidgetBase* other, const Vector4& point) {
  if (mode != 0) {
    const Vector4* end = FindVectorEndValue(kKeyPosition, 1);
    return (end != nullptr ? *end : position_) - GetLayoutOffset(mode);
  }
  if (other == nullptr) return position_ - GetLayoutOffset(0);
  (void)UpdateWorldMatrix();
  (void)other->UpdateWorldMatrix();
  if (other->inverse_matrix_ == nullptr) {
    other->inverse_matrix_.reset(new Matrix4(Matrix4::Identity()));
    other->MarkTransformDirty(kWorldDirty);
  }
  other->EnsureMatrices();
  Vector4 p = point - align_offset_;
  p.w = 1.0f;
  const Matrix4& inverse =
      other->inverse_matrix_ != nullptr ? *other->inverse_matrix_ : Matrix4::Identity();
  return inverse * (world_matrix_ * p);
}

Vector4 WidgetBase::GetPlacedPosition(int32_t mode, WidgetBase* other, const Vector4& point) {
  if (other != nullptr) return GetPosition(mode, other, point + GetLayoutOffset(mode));
  if (mode == 0) return position_;
  const Vector4* end = FindVectorEndValue(kKeyPosition, mode == 2 ? 2 : 1);
  return end != nullptr ? *end + GetLayoutOffset(1) : position_;
}

namespace {

// The refusal every transform setter shares: a one-pointer manipulation
// moves the widget.
bool ManipulationRefuses(const WidgetBase& w) {
  return w.first_manipulation_ != nullptr && w.one_pointer_mode_ != 0 &&
         w.one_pointer_mode_ != 0x1000;
}

}  // namespace

int32_t WidgetBase::SetVectorProperty(uint32_t property_key, const Vector4& value,
                                      std::unique_ptr<Timer> timer, uint32_t key, float delay_ms,
                                      uint32_t mode, AnimationCallback end, uintptr_t user_word,
                                      const PropertyDescriptor* descriptor, const Vector4& start) {
  GlobalPtr<VectorAnimation> animation = MakeGlobal<VectorAnimation>(
      std::move(timer), this, nullptr, end, user_word, descriptor, start, value);
  if (animation == nullptr) return kWidgetNoMemory;
  return AddAnimationDelayed(NormaliseAnimationKey(key, property_key), animation.Detach(), mode,
                             delay_ms);
}

int32_t WidgetBase::SetPosition(const Vector4& value, std::unique_ptr<Timer> timer, uint32_t key,
                                float delay_ms, uint32_t mode, AnimationCallback end,
                                uintptr_t user_word) {
  if (ManipulationRefuses(*this)) return kWidgetRefused;
  if (!orientation_positions_.IsEmpty()) orientation_positions_.Reset();
  if (timer == nullptr) {
    if (has_animations_ != 0) (void)StopAnimation(kKeyPosition);
    return ApplyPosition(value, kChangeFromSetter | kChangePosition, 0);
  }
  return SetVectorProperty(kKeyPosition, value, std::move(timer), key, delay_ms, mode, end,
                           user_word, PropertyDescriptor::ForKey(kKeyPosition), GetPosition(0));
}

int32_t WidgetBase::SetPositionNow(const Vector4& placed) {
  return SetPosition(placed - GetLayoutOffset(0), nullptr, kKeyPosition, 0.0f, 0, nullptr, 0);
}

int32_t WidgetBase::SetSize(const Vector4& value, std::unique_ptr<Timer> timer, uint32_t key,
                            float delay_ms, uint32_t mode, AnimationCallback end,
                            uintptr_t user_word) {
  if (ManipulationRefuses(*this)) return kWidgetRefused;
  if (!orientation_sizes_.IsEmpty()) orientation_sizes_.Reset();
  if (timer == nullptr) {
    if (has_animations_ != 0) (void)StopAnimation(kKeySize);
    return ApplySizeAdjusted(value, kChangeFromSetter | kChangeSize, 0);
  }
  return SetVectorProperty(kKeySize, value, std::move(timer), key, delay_ms, mode, end, user_word,
                           PropertyDescriptor::ForKey(kKeySize), size_);
}

int32_t WidgetBase::SetScale(const Vector4& value, std::unique_ptr<Timer> timer, uint32_t key,
                             float delay_ms, uint32_t mode, AnimationCallback end,
                             uintptr_t user_word) {
  if (ManipulationRefuses(*this)) return kWidgetRefused;
  if (timer == nullptr) {
    (void)StopAnimation(kKeyScale);
    return ApplyScale(value, kChangeFromSetter | kChangeScale);
  }
  return SetVectorProperty(kKeyScale, value, std::move(timer), key, delay_ms, mode, end, user_word,
                           PropertyDescriptor::ForKey(kKeyScale), scale_);
}

const OrientationRecord* WidgetBase::FindOrientationRecord(const OrientationRecord* table,
                                                           int32_t count, int32_t orientation_id) {
  if (table == nullptr || environment_ == nullptr) return nullptr;
  const DisplayModeEntry* entry = environment_->FindEntryById(orientation_id);
  if (entry == nullptr) return nullptr;
  for (int32_t i = 0; i < count; ++i) {
    if (table[i].id == entry->code || table[i].id == entry->kind) return &table[i];
  }
  return nullptr;
}

namespace {

void RecordOrientationValue(WidgetBase& w, OrientationList& list, const Vector4& value) {
  if (list.records == nullptr || w.environment_ == nullptr) return;
  auto* record = const_cast<OrientationRecord*>(
      w.FindOrientationRecord(list.records.get(), list.count, w.orientation_));
  if (record == nullptr) return;
  record->x = value.x;
  record->y = value.y;
  record->z = value.z;
}

}  // namespace

int32_t WidgetBase::ApplyPosition(const Vector4& value, uint32_t mask, uint8_t record) {
  Vector4 p(value.x, value.y, value.z, 1.0f);
  if (IsAligned()) p = p + LayoutOffset();
  if (!StorePosition(p, mask)) return kWidgetOk;
  if (record != 0) RecordOrientationValue(*this, orientation_positions_, position_);
  return kWidgetOk;
}

int32_t WidgetBase::ApplyScale(const Vector4& value, uint32_t mask) {
  const Vector4 s(value.x, value.y, value.z, 0.0f);
  if (s == scale_) return kWidgetOk;
  const bool aligned = IsAligned();
  const Vector4 saved = aligned ? GetPosition(0) : Vector4();
  scale_ = s;
  RequestLayoutForChange(mask);
  MarkTransformDirty(kLocalDirty);
  if (aligned) (void)ApplyPosition(saved, kChangePosition, 0);
  return kWidgetOk;
}

int32_t WidgetBase::ApplySize(const Vector4& value, uint32_t mask, uint8_t record) {
  const Vector4 s(value.x, value.y, value.z, 0.0f);
  if (s == size_) return kWidgetOk;
  const bool aligned = IsAligned();
  const Vector4 saved = aligned ? GetPosition(0) : Vector4();
  size_ = s;
  // The parent imposes adjusted sizes during the update: both walks look
  // again.
  ClearWalkClean(kWalkClean);
  if (aligned) {
    AnimationEntry* entry = FindAnimation(kKeyAlignOffset);
    WidgetAnimation* last =
        entry != nullptr && entry->queue[0] != nullptr ? entry->queue[0]->Back() : nullptr;
    if (last != nullptr && last->kind == kAnimationVector) {
      auto* v = static_cast<VectorAnimation*>(last);
      v->target = ComputeAlignOffset(size_, v->target, AlignMode(0), AlignMode(1), AlignMode(2));
    } else {
      // No queued align-offset target to follow the size (or only other
      // channels run): the stored offset follows it.
      align_offset_ =
          ComputeAlignOffset(size_, align_offset_, AlignMode(0), AlignMode(1), AlignMode(2));
      (void)ApplyPosition(saved, kChangePosition, 0);
    }
  }
  if (IsOriginShifted()) {
    AnimationEntry* entry = FindAnimation(kKeyOriginOffset);
    WidgetAnimation* last =
        entry != nullptr && entry->queue[0] != nullptr ? entry->queue[0]->Back() : nullptr;
    if (last != nullptr && last->kind == kAnimationVector) {
      auto* v = static_cast<VectorAnimation*>(last);
      v->target =
          ComputeOriginOffset(size_, v->target, OriginMode(0), OriginMode(1), OriginMode(2));
    } else {
      origin_offset_ =
          ComputeOriginOffset(size_, origin_offset_, OriginMode(0), OriginMode(1), OriginMode(2));
    }
  }
  MarkTransformDirty(kWorldDirty);
  RequestLayoutForChange(mask);
  if ((resize_filter_ & kChangeSize) != 0 && (resize_filter_ & 0xFF00) != 0 &&
      layouter_object_ != nullptr) {
    layouter_object_->state |= 1;
  }
  ResizeDrawObjs();
  if (record != 0) RecordOrientationValue(*this, orientation_sizes_, size_);
  return kWidgetOk;
}

}  // namespace qel::widget
