/*
 * Turns an id-to-text map into the lines of a name file; `Describe` builds one such text, and
 * `Text` prints the map in ascending id order.
 */
#include "tools/container_compiler/name_file_writer.h"

#include <cstdio>

namespace tools {

std::string NameFileWriter::Describe(const std::string& name, const std::string& src,
                                     const std::string& type) {
  std::string text = "id:" + name;
  if (!src.empty()) text += ",src:" + src;
  if (!type.empty()) text += ",type:" + type;
  return text;
}

std::string NameFileWriter::Text() const {
  std::string out;
  for (const auto& [id, text] : lines_) {
    // The head has 4 + 8 + 4 = 16 characters, plus the terminating zero.
    char head[17];
    std::snprintf(head, sizeof(head), "k 0x%08X => ", id);
    out += head;
    out += text;
    out += '\n';
  }
  return out;
}

}  // namespace tools
