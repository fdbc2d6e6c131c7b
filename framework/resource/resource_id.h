// ResourceId: how items, pages, widgets and orientations are named. Lookups
// compare the id only; the name is informative (it may be empty). An id made
// from a name is HashIdFromString of the name.
#pragma once

#include <cstdint>

#include "framework/runtime/hash/sha1.h"
#include "framework/runtime/string/string.h"

namespace qel {

struct ResourceId {
  ResourceId() = default;
  // The id of `name`, keeping the name.
  explicit ResourceId(const char* name) : name(name), id(HashIdFromString(name)) {}
  ResourceId(const char* name, uint32_t id) : name(name), id(id) {}

  // Gives this id the name and the name's id (the word stays as it is).
  void FromName(const char* text) {
    name = String(text);
    id = HashIdFromString(text);
  }

  String name;
  uint32_t word = 0;
  uint32_t id = 0;

  friend bool operator==(const ResourceId& a, const ResourceId& b) { return a.id == b.id; }
};

}  // namespace qel
