#include "framework/widget/records/resource_record_registry.h"

#include <cstring>

#include "framework/widget/records/resource_base.h"

namespace qel::widget {

bool StringByteOrder::operator()(const String& a, const String& b) const {
  const uint32_t common = a.Length() < b.Length() ? a.Length() : b.Length();
  const int order = common != 0 ? std::memcmp(a.Data(), b.Data(), common) : 0;
  return order != 0 ? order < 0 : a.Length() < b.Length();
}

ResourceRecordRegistry::~ResourceRecordRegistry() {
  for (auto& [type, records] : records_by_type_) {
    for (auto& [id, record] : records) delete record;
  }
  records_by_type_.clear();
  named_.clear();
}

void ResourceRecordRegistry::Register(const char* type_name, const ResourceId& id,
                                      ResourceBase* record) {
  IdMap& records = records_by_type_[String(type_name != nullptr ? type_name : "")];
  ResourceBase*& place = records[id.id];
  if (place != nullptr && place != record) delete place;
  place = record;
}

ResourceBase* ResourceRecordRegistry::Find(const char* type_name, const ResourceId& id) const {
  const auto type = records_by_type_.find(String(type_name != nullptr ? type_name : ""));
  if (type == records_by_type_.end()) return nullptr;
  const auto found = type->second.find(id.id);
  return found != type->second.end() ? found->second : nullptr;
}

ResourceBase* ResourceRecordRegistry::FindAnyType(const ResourceId& id) const {
  for (const auto& [type, records] : records_by_type_) {
    const auto found = records.find(id.id);
    if (found != records.end()) return found->second;
  }
  return nullptr;
}

}  // namespace qel::widget
