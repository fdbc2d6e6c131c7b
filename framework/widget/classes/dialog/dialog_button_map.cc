/*
 * Stores a dialog's id table in a tree, either hashing each record's name or taking its widget id
 * as it stands.
 */
#include "framework/widget/classes/dialog/dialog_button_map.h"

namespace qel::widget {

ResourceId* DialogButtonMap::Get(int32_t key) {
  Node* node = tree_.Insert(key, ResourceId());
  return node != nullptr ? &node->value : nullptr;
}

const ResourceId* DialogButtonMap::Find(int32_t key) const {
  Node* node = tree_.Find(key);
  // The tree can answer a miss with its nil node, which is not null but holds no entry.
  return node != nullptr && node->nil == 0 ? &node->value : nullptr;
}

int32_t DialogButtonMap::Register(const DialogButtonRecord* records) {
  int32_t stored = 0;
  for (const DialogButtonRecord* r = records; r != nullptr && r->id != 0; ++r) {
    ResourceId* value = Get(r->id);
    // Skipping instead of stopping lets a later record still update an id that already has a node.
    if (value == nullptr) continue;
    value->FromName(r->name);
    ++stored;
  }
  return stored;
}

int32_t DialogButtonMap::Register(const DialogPartRecord* records) {
  int32_t stored = 0;
  for (const DialogPartRecord* r = records; r != nullptr && r->id != 0; ++r) {
    ResourceId* value = Get(r->id);
    if (value == nullptr) continue;
    *value = ResourceId("", r->widgetId);
    ++stored;
  }
  return stored;
}

}  // namespace qel::widget
