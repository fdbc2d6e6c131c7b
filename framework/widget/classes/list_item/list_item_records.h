// The list item's records: its style ("style_list_item", one plane record
// "bg_obj" for slot id 0, reset to colour (1, 1, 1, 1) and blend mode 1) and
// its sound table ("sound_list_item": "press" as sound index 1).
#pragma once

#include "framework/widget/records/planeobj_resource.h"
#include "framework/widget/records/sound_table_resource.h"
#include "framework/widget/records/style_widget.h"

namespace qel::widget {

inline constexpr char kStyleListItemTypeName[] = "style_list_item";
inline constexpr char kSoundListItemTypeName[] = "sound_list_item";

class StyleListItem : public StyleWidget {
 public:
  StyleListItem();
  const char* GetTypeName() const override { return kStyleListItemTypeName; }

  PlaneobjResource bg_obj_;
};

class SoundListItem : public SoundTableResource {
 public:
  SoundListItem();
  const char* GetTypeName() const override { return kSoundListItemTypeName; }
};

}  // namespace qel::widget
