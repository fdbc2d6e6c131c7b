// NameFileWriter: the development name file that sits beside a container
// file (same path, ending in "rcd"): one line per id,
//   "k 0x" + eight hexadecimal digits + " => " + text + line feed,
// where the text is a comma-separated list of "id:" + item name, "src:" +
// source file and "type:" + kind. The reader takes the id from bytes 4 to 11
// and the text from byte 16 on.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace tools {

class NameFileWriter {
 public:
  // Sets the text of `id`, replacing an earlier one.
  void Set(uint32_t id, std::string text) { lines_[id] = std::move(text); }
  bool Has(uint32_t id) const { return lines_.count(id) != 0; }
  // The text of "id:" + name, then ",src:" + src and ",type:" + type when
  // they are not empty.
  static std::string Describe(const std::string& name, const std::string& src,
                              const std::string& type);
  // All lines, in order of id.
  std::string Text() const;

 private:
  std::map<uint32_t, std::string> lines_;
};

}  // namespace tools
