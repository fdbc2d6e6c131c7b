// Writes the tar archives that an image segment's parts hold: POSIX ustar
// headers (512-byte blocks, octal number fields, "ustar\0" "00"), names
// longer than the 100-byte name field as a GNU 'L' entry before the header,
// and two zero blocks at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

class TarWriter {
 public:
  // `name` as the archive holds it, e.g. "etc/" for a directory and
  // "etc/a.txt" for a file (no leading "/").
  void AddDirectory(const std::string& name, uint32_t mode);
  void AddFile(const std::string& name, const std::vector<uint8_t>& data, uint32_t mode);
  // One header block as given (for damaged archives in tests), then `data`
  // padded to whole blocks.
  void AddRawHeader(const std::vector<uint8_t>& header, const std::vector<uint8_t>& data = {});

  // The archive so far, with or without its two end blocks.
  std::vector<uint8_t> Finish(bool end_blocks = true) const;
  // Bytes so far, end blocks not counted.
  size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }

  // A header block: name (cut to the field), mode, size and type flag, with
  // its checksum.
  static std::vector<uint8_t> Header(const std::string& name, uint32_t mode, uint64_t size,
                                     char type);

 private:
  void AddEntry(const std::string& name, uint32_t mode, const std::vector<uint8_t>& data,
                char type);
  void AddPadded(const std::vector<uint8_t>& data);

  std::vector<uint8_t> bytes_;
};

}  // namespace tools
