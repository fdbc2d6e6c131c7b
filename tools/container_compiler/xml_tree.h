// XmlTree: the element tree of an XML text, read with expat: element names,
// attributes in document order and children, with the line each element
// starts on. Text between elements must be white space (the source format
// keeps every value in attributes); comments and processing instructions are
// skipped.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tools {

struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<std::unique_ptr<XmlElement>> children;
  int line = 0;

  // The value of an attribute, or null.
  const std::string* Find(const std::string& attribute) const;
};

class XmlTree {
 public:
  // Parses `text`; answers false with `error` ("line N: why") when the text is
  // not well-formed or holds text content.
  bool Parse(const std::string& text, std::string* error);
  const XmlElement* root() const { return root_.get(); }

 private:
  std::unique_ptr<XmlElement> root_;
};

}  // namespace tools
