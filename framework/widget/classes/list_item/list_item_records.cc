/*
 * Each constructor registers its record's entries, so a style or sound table is filled once
 * constructed.
 */
#include "framework/widget/classes/list_item/list_item_records.h"

#include "framework/widget/classes/list_item/list_item.h"

namespace qel::widget {

StyleListItem::StyleListItem() {
  bg_obj_.ResetDefaults();
  AddDrawObjRecord("bg_obj", &bg_obj_, 0);
}

SoundListItem::SoundListItem() { AddEntry("press", kListItemSoundPress); }

}  // namespace qel::widget
