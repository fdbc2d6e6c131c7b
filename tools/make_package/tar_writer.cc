/*
 * Appends entries to one byte vector in the order of the calls. Directories and files both go
 * through AddEntry, which writes a header block and then the data filled up to a whole block, so
 * that the next header starts on a block boundary. Finish adds the end blocks to a copy, so more
 * entries can follow after it.
 */
#include "tools/make_package/tar_writer.h"

#include <cstdio>
#include <cstring>

namespace tools {
namespace {

constexpr size_t kBlock = 512;
constexpr size_t kNameWidth = 100;
const char kLongNameEntry[] = "././@LongLink";

// An octal field of `width` bytes: digits, then a NUL.
void PutOctal(uint8_t* field, size_t width, uint64_t value) {
  char text[32];
  // Zero-padded to one digit less than the field: mode 0644 in 8 bytes becomes "0000644" and a
  // NUL.
  std::snprintf(text, sizeof(text), "%0*llo", static_cast<int>(width - 1),
                static_cast<unsigned long long>(value));
  std::memcpy(field, text, width - 1);
  field[width - 1] = '\0';
}

}  // namespace

std::vector<uint8_t> TarWriter::Header(const std::string& name, uint32_t mode, uint64_t size,
                                       char type) {
  std::vector<uint8_t> h(kBlock, 0);
  // A name of exactly 100 bytes fills the field and has no NUL behind it.
  std::memcpy(h.data(), name.data(), name.size() < kNameWidth ? name.size() : kNameWidth);
  PutOctal(h.data() + 100, 8, mode);
  PutOctal(h.data() + 108, 8, 0);  // uid
  PutOctal(h.data() + 116, 8, 0);  // gid
  PutOctal(h.data() + 124, 12, size);
  PutOctal(h.data() + 136, 12, 0);  // mtime
  h[156] = static_cast<uint8_t>(type);
  std::memcpy(h.data() + 257, "ustar", 6);
  std::memcpy(h.data() + 263, "00", 2);
  // The checksum counts its own field as spaces.
  std::memset(h.data() + 148, ' ', 8);
  // At most 512 * 255 = 130560, which is 377000 in octal, so six digits are always enough.
  unsigned sum = 0;
  for (uint8_t b : h) sum += b;
  char text[8];
  std::snprintf(text, sizeof(text), "%06o", sum);
  std::memcpy(h.data() + 148, text, 7);  // six digits, a NUL, and the space stays
  return h;
}

void TarWriter::AddPadded(const std::vector<uint8_t>& data) {
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  // Rounds the total up, which pads the data itself only because bytes_ is at a block boundary
  // beforehand. 513 bytes take 1024, and empty data adds nothing.
  bytes_.resize((bytes_.size() + kBlock - 1) / kBlock * kBlock, 0);
}

void TarWriter::AddEntry(const std::string& name, uint32_t mode, const std::vector<uint8_t>& data,
                         char type) {
  // A 120-byte name gives a header, one block with its 121 bytes, and then the entry's own header
  // with the name cut to 100.
  if (name.size() > kNameWidth) {
    // The long name with its NUL, as GNU tar writes it.
    std::vector<uint8_t> text(name.begin(), name.end());
    text.push_back(0);
    const std::vector<uint8_t> header = Header(kLongNameEntry, 0, text.size(), 'L');
    bytes_.insert(bytes_.end(), header.begin(), header.end());
    AddPadded(text);
  }
  const std::vector<uint8_t> header = Header(name, mode, data.size(), type);
  bytes_.insert(bytes_.end(), header.begin(), header.end());
  AddPadded(data);
}

void TarWriter::AddDirectory(const std::string& name, uint32_t mode) {
  AddEntry(name, mode, {}, '5');
}

void TarWriter::AddFile(const std::string& name, const std::vector<uint8_t>& data, uint32_t mode) {
  AddEntry(name, mode, data, '0');
}

void TarWriter::AddRawHeader(const std::vector<uint8_t>& header, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> block = header;
  block.resize(kBlock, 0);
  bytes_.insert(bytes_.end(), block.begin(), block.end());
  AddPadded(data);
}

std::vector<uint8_t> TarWriter::Finish(bool end_blocks) const {
  std::vector<uint8_t> out = bytes_;
  if (end_blocks) out.resize(out.size() + 2 * kBlock, 0);
  return out;
}

}  // namespace tools
