// The part accessors of widget classes that own parts (their slots 60, 62,
// 67 and 69): a part is the draw object under a slot id. A widget without
// that part answers 0x80AF4101 and nothing changes.
// - Textures: the draw object's own texture setter or getter takes the
//   texture and its index. Plane classes ask for kPrepare: the widget goes
//   to state 3 (preparing) first, so that the new texture is loaded before
//   it is ready again.
// - Strings: the part must be a TextObj (a part of another kind answers
//   0x80AF4101 too); the text goes to TextObj::SetString or comes from
//   TextObj::GetString, whose answer is passed on.
#pragma once

#include <cstdint>

#include "framework/graphics/surface/surface.h"
#include "framework/runtime/memory/ref_counted.h"
#include "framework/runtime/string/wstring.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

enum class PartPreparation : uint8_t { kNone, kPrepare };

[[nodiscard]] int32_t SetPartTexture(WidgetBase* widget, const RefPtr<Surface>& texture,
                                     uint8_t slot_id, uint8_t index, PartPreparation preparation);
[[nodiscard]] int32_t GetPartTexture(WidgetBase* widget, RefPtr<Surface>* texture, uint8_t slot_id,
                                     uint8_t index);

[[nodiscard]] int32_t SetPartString(WidgetBase* widget, const char16_t* text, uint8_t slot_id);
[[nodiscard]] int32_t GetPartString(WidgetBase* widget, WString* text, uint8_t slot_id);

}  // namespace qel::widget
