// CxmlNode: one element of a resource document under construction, with its
// typed attributes and its children, in document order. The container
// compiler builds these from its readable source; tests build them in code to
// make their fixtures, including damaged ones (CxmlNode::Raw).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tools {

struct CxmlValue {
  int32_t type = 0;            // one of the kCxmlType* values of cxml_format.h
  int32_t number = 0;          // type 1
  float real = 0;              // type 2
  std::string text;            // types 3, 9, 10
  std::u16string wide;         // type 4
  uint32_t id = 0;             // types 5, 11, 12
  std::vector<int32_t> ints;   // type 6
  std::vector<float> floats;   // type 7
  std::vector<uint8_t> bytes;  // type 8
  // Written as they are instead of being laid out (damaged fixtures).
  bool raw = false;
  int32_t first = 0;
  int32_t second = 0;
};

struct CxmlAttributeSpec {
  std::string name;
  CxmlValue value;
};

class CxmlNode {
 public:
  explicit CxmlNode(std::string name) : name_(std::move(name)) {}
  CxmlNode(const CxmlNode&) = delete;
  CxmlNode& operator=(const CxmlNode&) = delete;
  // Children live in blocks of their own: references to them stay valid.
  CxmlNode(CxmlNode&&) = default;
  CxmlNode& operator=(CxmlNode&&) = default;

  const std::string& name() const { return name_; }
  const std::vector<CxmlAttributeSpec>& attributes() const { return attributes_; }
  const std::vector<std::unique_ptr<CxmlNode>>& children() const { return children_; }
  bool HasAttribute(const std::string& name) const;

  // A new last child; the reference stays valid while this node lives.
  CxmlNode& AddChild(std::string name);

  // Each adds one attribute after the existing ones and answers this node.
  CxmlNode& Int(std::string name, int32_t value);
  CxmlNode& Float(std::string name, float value);
  CxmlNode& String(std::string name, std::string value);
  CxmlNode& WString(std::string name, std::u16string value);
  CxmlNode& Hash(std::string name, uint32_t value);
  // A hash attribute holding HashIdFromString(item).
  CxmlNode& HashOf(std::string name, const std::string& item);
  CxmlNode& IntArray(std::string name, std::vector<int32_t> values);
  CxmlNode& FloatArray(std::string name, std::vector<float> values);
  CxmlNode& File(std::string name, std::vector<uint8_t> bytes);
  CxmlNode& IdString(std::string name, std::string id);
  CxmlNode& IdRef(std::string name, std::string id);
  CxmlNode& IdInt(std::string name, uint32_t id);
  // An id-integer attribute holding HashIdFromString(item).
  CxmlNode& IdIntOf(std::string name, const std::string& item);
  CxmlNode& IdIntRef(std::string name, uint32_t id);
  // An attribute record written exactly as given.
  CxmlNode& Raw(std::string name, int32_t type, int32_t first, int32_t second);
  CxmlNode& Add(std::string name, CxmlValue value);

 private:
  std::string name_;
  std::vector<CxmlAttributeSpec> attributes_;
  std::vector<std::unique_ptr<CxmlNode>> children_;
};

}  // namespace tools
