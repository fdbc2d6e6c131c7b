// The layout block a button style hands its buttons: the smallest size the
// button takes on axes that fit their content, and the four margins around
// the label. It lives in the widget's counted layout record: the minimum
// size in the four data words (as floats), the margins in the four values
// in the order top, bottom, left, right. A widget without a record reads
// all zeros.
#pragma once

#include <bit>

#include "framework/runtime/maths/vector4.h"
#include "framework/widget/layout/layout_record.h"
#include "framework/widget/records/param_list.h"

namespace qel::widget {

struct ButtonMargins {
  float top = 0.0f;
  float bottom = 0.0f;
  float left = 0.0f;
  float right = 0.0f;
};

inline Vector4 LayoutBlockMinimumSize(const LayoutRecordData* record) {
  if (record == nullptr) return Vector4();
  return Vector4(std::bit_cast<float>(record->data[0]), std::bit_cast<float>(record->data[1]),
                 std::bit_cast<float>(record->data[2]), std::bit_cast<float>(record->data[3]));
}

inline void SetLayoutBlockMinimumSize(LayoutRecordData* record, const Vector4& size) {
  record->data[0] = std::bit_cast<uint32_t>(size.x);
  record->data[1] = std::bit_cast<uint32_t>(size.y);
  record->data[2] = std::bit_cast<uint32_t>(size.z);
  record->data[3] = std::bit_cast<uint32_t>(size.w);
}

inline ButtonMargins LayoutBlockMargins(const LayoutRecordData* record) {
  if (record == nullptr) return ButtonMargins();
  return ButtonMargins{record->values[0], record->values[1], record->values[2], record->values[3]};
}

// The style's side of the block, shared by the button styles: a new block
// with one reference (null when it cannot be made), the keys that read
// its fields ("adjust_min_size" and the four margins), and the copy of
// what they read into the block when the style is applied.
inline LayoutRecord* NewLayoutBlock() {
  GlobalPtr<LayoutRecord> block = MakeGlobal<LayoutRecord>();
  if (block == nullptr) return nullptr;
  block->refCount = 1;
  return block.Detach();
}

inline void AddLayoutBlockKeys(ParamList* params, Vector4* min_size, float margins[4]) {
  params->Add("adjust_min_size", min_size, kParamFloat4);
  params->Add("top_margin", &margins[0], kParamFloat);
  params->Add("bottom_margin", &margins[1], kParamFloat);
  params->Add("left_margin", &margins[2], kParamFloat);
  params->Add("right_margin", &margins[3], kParamFloat);
}

inline void StoreLayoutBlock(LayoutRecord* block, const Vector4& min_size,
                             const float margins[4]) {
  if (block == nullptr) return;
  SetLayoutBlockMinimumSize(block, min_size);
  for (int i = 0; i < 4; ++i) block->values[i] = margins[i];
}

}  // namespace qel::widget
