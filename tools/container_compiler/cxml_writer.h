// CxmlWriter: lays a CxmlNode tree out as a resource document, the binary
// form that CxmlDocument reads.
//
// Layout: the 80-byte header, then the nine sections in order, each starting
// at a multiple of 16 bytes (absent sections have offset and size 0). Element
// records are written in document order (an element, then its subtree), so the
// root is at offset 0. Texts, wide texts and hash values are stored once and
// shared by every attribute that holds the same value; arrays and embedded
// files are stored per attribute, files each at a multiple of 16 bytes. Id
// entries are made in order of first appearance: an id defined by a type 9 or
// 11 attribute names its element, one only referred to names -1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/container_compiler/cxml_node.h"

namespace tools {

struct CxmlDocumentOptions {
  char magic[4] = {'C', 'X', 'M', 'L'};
  uint32_t version = 0x110;
};

class CxmlWriter {
 public:
  // The document of `root`. Answers false with `error` set when the tree
  // cannot be written (an id defined twice, a value that does not fit the
  // format's 32-bit fields).
  static bool Write(const CxmlNode& root, const CxmlDocumentOptions& options,
                    std::vector<uint8_t>* out, std::string* error);
  // The same, for trees known to be sound (tests); aborts on failure.
  static std::vector<uint8_t> Write(const CxmlNode& root, const char* magic = "CXML",
                                    uint32_t version = 0x110);
};

}  // namespace tools
