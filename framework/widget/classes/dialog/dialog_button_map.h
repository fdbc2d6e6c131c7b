// DialogButtonMap: how a dialog finds its buttons. A numeric button id maps
// to the resource id (name and hash) of the child widget that plays that
// button; the dialog fills the map from a zero-terminated table of
// {id, name} records and looks the child up by the stored id.
#pragma once

#include <cstdint>

#include "framework/resource/resource_id.h"
#include "framework/runtime/containers/rb_tree.h"

namespace qel::widget {

// One record of a dialog's button table; a record with id 0 ends it.
struct DialogButtonRecord {
  int32_t id;
  const char* name;
};

// A record naming its widget by id alone (templates whose widgets carry
// bare ids); a record with id 0 ends a table.
struct DialogPartRecord {
  int32_t id;
  uint32_t widgetId;
};

class DialogButtonMap {
 public:
  using Tree = RbTree<int32_t, ResourceId>;
  using Node = Tree::Node;

  // The value of the key, inserted as {empty name, word 0, id 0} when the
  // key is missing; null only when the map cannot hold a new node.
  ResourceId* Get(int32_t key);
  // The value of the key, or null; adds nothing.
  const ResourceId* Find(int32_t key) const;
  // Ordered unique insert of a copy of the value (its name copied).
  Node* InsertUnique(int32_t key, const ResourceId& value, bool* inserted) {
    return tree_.Insert(key, value, inserted);
  }
  // Assigns each record's name and its hash id into the value Get answers
  // for the record's id, up to the record with id 0. Answers the records
  // stored; a record the map could not hold is skipped.
  int32_t Register(const DialogButtonRecord* records);
  // The same for records that carry the widget id (the name stays empty).
  int32_t Register(const DialogPartRecord* records);
  void Clear() { tree_.Clear(); }

  uint32_t Size() const { return tree_.Size(); }
  const Tree& tree() const { return tree_; }

 private:
  Tree tree_;
};

}  // namespace qel::widget
