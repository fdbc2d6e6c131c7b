#include "tools/container_compiler/cxml_node.h"

#include <utility>

#include "framework/resource/cxml/cxml_format.h"
#include "framework/runtime/hash/sha1.h"

namespace tools {

bool CxmlNode::HasAttribute(const std::string& name) const {
  for (const CxmlAttributeSpec& a : attributes_) {
    if (a.name == name) return true;
  }
  return false;
}

CxmlNode& CxmlNode::AddChild(std::string name) {
  children_.push_back(std::make_unique<CxmlNode>(std::move(name)));
  return *children_.back();
}

CxmlNode& CxmlNode::Add(std::string name, CxmlValue value) {
  attributes_.push_back(CxmlAttributeSpec{std::move(name), std::move(value)});
  return *this;
}

CxmlNode& CxmlNode::Int(std::string name, int32_t value) {
  CxmlValue v;
  v.type = qel::kCxmlTypeInt;
  v.number = value;
  return Add(std::move(name), std::move(v));
}

CxmlNode& CxmlNode::Float(std::string name, float value) {
  CxmlValue v;
  v.type = qel::kCxmlTypeFloat;
  v.real = value;
  return Add(std::move(name), std::move(v));
}

CxmlNode& CxmlNode::String(std::string name, std::string value) {
  CxmlValue v;
  v.type = qel::kCxmlTypeString;
  v.text = std::move(value);
  return Add(std::move(name), std::move(v));
}

CxmlNode& CxmlNode::WString(std::string name, std::u16string value) {
  CxmlValue v;
  v.type = qel::kCxmlTypeWString;
  v.wide = std::move(value);
  return Add(std::move(name), std::move(v));
}

CxmlNode& CxmlNode::Hash(std::string name, uint32_t value) {
  CxmlValue v;
  v.type = qel::kCxmlTypeHash;
  v.id = value;
  return Add(std::move(name), std::move(v));
}

CxmlNode& CxmlNode::HashOf(std::string name, const std::string& item) {
  return Hash(std::move(name), qel::HashIdFromString(item.data(), item.size()));
}

CxmlNode& CxmlNode::IntArray(std::string name, std::vector<int32_t> values) {
  CxmlValue v;
  v.type = qel::kCxmlTypeIntArray;
  v.ints = std::move(values);
  return Add(std::move(name), std::move(v));
}

CxmlNode& CxmlNode::FloatArray(std::string name, std::vector<float> values) {
  CxmlValue v;
  v.type = qel::kCxmlTypeFloatArray;
  v.floats = std::move(values);
  return Add(std::move(name), std::move(v));
}

CxmlNode& CxmlNode::File(std::string name, std::vector<uint8_t> bytes) {
  CxmlValue v;
  v.type = qel::kCxmlTypeFile;
  v.bytes = std::move(bytes);
  return Add(std::move(name), std::move(v));
}

CxmlNode& CxmlNode::IdString(std::string name, std::string id) {
  CxmlValue v;
  v.type = qel::kCxmlTypeIdString;
  v.text = std::move(id);
  return Add(std::move(name), std::move(v));
}

CxmlNode& CxmlNode::IdRef(std::string name, std::string id) {
  CxmlValue v;
  v.type = qel::kCxmlTypeIdRef;
  v.text = std::move(id);
  return Add(std::move(name), std::move(v));
}

CxmlNode& CxmlNode::IdInt(std::string name, uint32_t id) {
  CxmlValue v;
  v.type = qel::kCxmlTypeIdInt;
  v.id = id;
  return Add(std::move(name), std::move(v));
}

CxmlNode& CxmlNode::IdIntOf(std::string name, const std::string& item) {
  return IdInt(std::move(name), qel::HashIdFromString(item.data(), item.size()));
}

CxmlNode& CxmlNode::IdIntRef(std::string name, uint32_t id) {
  CxmlValue v;
  v.type = qel::kCxmlTypeIdIntRef;
  v.id = id;
  return Add(std::move(name), std::move(v));
}

CxmlNode& CxmlNode::Raw(std::string name, int32_t type, int32_t first, int32_t second) {
  CxmlValue v;
  v.type = type;
  v.raw = true;
  v.first = first;
  v.second = second;
  return Add(std::move(name), std::move(v));
}

}  // namespace tools
