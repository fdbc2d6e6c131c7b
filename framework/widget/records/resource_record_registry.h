// ResourceRecordRegistry: a plugin's loaded records by type name and id.
// Records of different classes that share a type name share one inner map
// ("handler" holds handler and sound-table records alike). The registry
// owns its records: registering another record under a held (type name,
// id) destroys the earlier one, and the registry's end destroys them all,
// in type-name order and within a type in id order.
#pragma once

#include <cstdint>
#include <map>

#include "framework/resource/resource_id.h"
#include "framework/runtime/string/string.h"

namespace qel::widget {

class ResourceBase;

// Byte order of the texts.
struct StringByteOrder {
  bool operator()(const String& a, const String& b) const;
};

class ResourceRecordRegistry {
 public:
  ResourceRecordRegistry() = default;
  ResourceRecordRegistry(const ResourceRecordRegistry&) = delete;
  ResourceRecordRegistry& operator=(const ResourceRecordRegistry&) = delete;
  ~ResourceRecordRegistry();

  // Takes the record; the record already held there is destroyed (unless it
  // is the same one).
  void Register(const char* type_name, const ResourceId& id, ResourceBase* record);
  ResourceBase* Find(const char* type_name, const ResourceId& id) const;
  // The record under the id in the first type (by name) that holds one.
  ResourceBase* FindAnyType(const ResourceId& id) const;

  // The plugin's own map by name; the registry only empties it.
  std::map<String, uintptr_t, StringByteOrder>& named() { return named_; }

 private:
  using IdMap = std::map<uint32_t, ResourceBase*>;
  std::map<String, IdMap, StringByteOrder> records_by_type_;
  std::map<String, uintptr_t, StringByteOrder> named_;
};

}  // namespace qel::widget
