#include "tools/make_package/zep_builder.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <zlib.h>

#include "tools/make_package/image_tree.h"
#include "updater/package_format/zep_format.h"

namespace tools {

// The package layout's names.
using namespace updater;

namespace {

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put64(std::vector<uint8_t>& out, size_t at, uint64_t v) {
  for (int i = 0; i < 8; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::vector<uint8_t> Compress(const std::vector<uint8_t>& data) {
  uLongf size = compressBound(data.size());
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, data.data(), data.size(), 9) != Z_OK) return {};
  out.resize(size);
  return out;
}

uint64_t AlignUp(uint64_t v, uint64_t a) { return a <= 1 ? v : (v + a - 1) / a * a; }

}  // namespace

ZepSegment& ZepBuilder::AddSegment(ZepSegment segment) {
  segments_.push_back(std::move(segment));
  return segments_.back();
}

std::vector<uint8_t> ZepBuilder::SegmentBytes(const ZepSegment& s) {
  const std::vector<uint8_t> stored = s.packed ? Compress(s.data) : s.data;
  const uint64_t records =
      s.records_offset < kSegmentHeaderSize ? kSegmentHeaderSize : s.records_offset;
  const uint64_t data_at = records + 2 * kSegmentRecordSize;
  std::vector<uint8_t> out(data_at + stored.size(), 0);
  // Segment header: the distance to the records.
  Put64(out, kSegmentHeaderRecordsOffset, records);
  // Descriptor.
  const size_t d = records;
  Put32(out, d + kDescriptorTypeOffset, s.record_type);
  Put64(out, d + kDescriptorTargetOffset, s.target);
  Put32(out, d + kDescriptorVersion1Offset, s.version1);
  Put32(out, d + kDescriptorVersion2Offset, s.version2);
  Put64(out, d + kDescriptorUnpackedSizeOffset, s.data.size());
  Put64(out, d + kDescriptorSecondSizeOffset, stored.size());
  Put32(out, d + kDescriptorDeviceOffset, s.device);
  // Part info: the number of data bytes that follow the records, and the
  // part number.
  const size_t p = records + kSegmentRecordSize;
  Put64(out, p + kPartInfoCountOffset, stored.size());
  Put64(out, p + kPartInfoPartOffset, s.part);
  // An empty part has no data (and may have no storage to copy from).
  if (!stored.empty()) std::memcpy(out.data() + data_at, stored.data(), stored.size());
  return out;
}

std::vector<uint8_t> ZepBuilder::Build() const {
  std::vector<std::vector<uint8_t>> bodies;
  for (const ZepSegment& s : segments_) bodies.push_back(SegmentBytes(s));

  const uint64_t table_end = kZepHeaderSize + uint64_t{kZepEntrySize} * segments_.size();
  std::vector<uint64_t> offsets;
  uint64_t at = table_end;
  for (size_t i = 0; i < segments_.size(); ++i) {
    at = AlignUp(at, segments_[i].align) + segments_[i].misalign;
    offsets.push_back(at);
    at += bodies[i].size();
  }

  std::vector<uint8_t> out(at, 0);
  out[kZepKindOffset] = header_.kind;
  Put32(out, kZepWordAOffset, header_.word_a);
  Put32(out, kZepWordBOffset, header_.word_b);
  Put64(out, kZepSegmentCountOffset, header_.override_count ? header_.count : segments_.size());
  Put64(out, kZepSizeAOffset, header_.size_a);
  Put64(out, kZepSizeBOffset, header_.size_b);
  out[kZepFlagsOffset] = header_.flags;
  Put32(out, kZepRequiredFirmwareOffset, header_.required_firmware);
  Put32(out, kZepRequiredBuildOffset, header_.required_build);
  for (size_t i = 0; i < segments_.size(); ++i) {
    const ZepSegment& s = segments_[i];
    const size_t e = kZepHeaderSize + kZepEntrySize * i;
    Put64(out, e + kZepEntryIdOffset, s.id);
    Put64(out, e + kZepEntryOffsetOffset,
          s.entry_offset_override ? s.entry_offset_override : offsets[i]);
    Put64(out, e + kZepEntrySizeOffset,
          s.entry_size_override ? s.entry_size_override : bodies[i].size());
    std::memcpy(out.data() + offsets[i], bodies[i].data(), bodies[i].size());
  }
  return out;
}

bool ZepBuilder::WriteTo(const std::string& path) const {
  const std::vector<uint8_t> bytes = Build();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

namespace {

bool ParseNumber(const std::string& text, uint64_t* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtoull(text.c_str(), &end, 0);
  return end != nullptr && *end == '\0';
}

bool ParseData(const std::string& spec, const std::string& base_dir, std::vector<uint8_t>* data,
               std::string* error) {
  if (spec.rfind("@", 0) == 0) {
    std::string path = spec.substr(1);
    if (!path.empty() && path[0] != '/') path = base_dir + "/" + path;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      *error = "cannot read " + path;
      return false;
    }
    data->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
  }
  if (spec.rfind("fill:", 0) == 0) {  // fill:SIZE:BYTE
    size_t colon = spec.find(':', 5);
    uint64_t size = 0, byte = 0;
    if (colon == std::string::npos || !ParseNumber(spec.substr(5, colon - 5), &size) ||
        !ParseNumber(spec.substr(colon + 1), &byte) || byte > 0xFF) {
      *error = "bad fill: " + spec;
      return false;
    }
    data->assign(size, static_cast<uint8_t>(byte));
    return true;
  }
  if (spec.rfind("pattern:", 0) == 0) {  // pattern:SIZE:SEED, a repeatable byte pattern
    size_t colon = spec.find(':', 8);
    uint64_t size = 0, seed = 0;
    if (colon == std::string::npos || !ParseNumber(spec.substr(8, colon - 8), &size) ||
        !ParseNumber(spec.substr(colon + 1), &seed)) {
      *error = "bad pattern: " + spec;
      return false;
    }
    data->resize(size);
    uint32_t x = static_cast<uint32_t>(seed) * 2654435761u + 1;
    for (auto& b : *data) {
      x ^= x << 13; x ^= x >> 17; x ^= x << 5;
      b = static_cast<uint8_t>(x);
    }
    return true;
  }
  if (spec.rfind("text:", 0) == 0) {
    const std::string text = spec.substr(5);
    data->assign(text.begin(), text.end());
    return true;
  }
  *error = "unknown data form: " + spec;
  return false;
}

// image type=N target=N tree=DIR [serial=N] [id=N] [part_id=N] [device=N]
//       [version1=N] [version2=N] [part_size=N] [packed]
bool ParseImageLine(std::istringstream& words, const std::string& base_dir, ZepBuilder* builder,
                    std::string* error) {
  ImageSegmentOptions options;
  std::string tree;
  std::string word;
  while (words >> word) {
    if (word == "packed") {
      options.packed = true;
      continue;
    }
    const size_t eq = word.find('=');
    if (eq == std::string::npos) {
      *error = "expected key=value: " + word;
      return false;
    }
    const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    if (key == "tree") {
      tree = !value.empty() && value[0] != '/' ? base_dir + "/" + value : value;
      continue;
    }
    uint64_t n = 0;
    if (!ParseNumber(value, &n)) {
      *error = "bad number: " + word;
      return false;
    }
    if (key == "type") options.type = static_cast<uint32_t>(n);
    else if (key == "target") options.target = n;
    else if (key == "serial") options.serial = static_cast<uint32_t>(n);
    else if (key == "id") options.main_id = n;
    else if (key == "part_id") options.first_part_id = n;
    else if (key == "device") options.device = static_cast<uint32_t>(n);
    else if (key == "version1") options.version1 = static_cast<uint32_t>(n);
    else if (key == "version2") options.version2 = static_cast<uint32_t>(n);
    else if (key == "part_size" && n > 0) options.part_size = n;
    else {
      *error = "unknown key: " + key;
      return false;
    }
  }
  if (tree.empty()) {
    *error = "an image needs tree=DIR";
    return false;
  }
  ImageTree image;
  if (!ImageTree::FromFolder(tree, &image, error)) return false;
  for (ZepSegment& segment : image.Segments(options)) builder->AddSegment(std::move(segment));
  return true;
}

}  // namespace

bool ParseZepDescription(const std::string& text, const std::string& base_dir, ZepBuilder* builder,
                         std::string* error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string kind;
    if (!(words >> kind)) continue;
    const std::string where = "line " + std::to_string(number) + ": ";
    if (kind == "image") {
      if (!ParseImageLine(words, base_dir, builder, error)) {
        *error = where + *error;
        return false;
      }
      continue;
    }
    if (kind != "header" && kind != "segment") {
      *error = where + "expected 'header', 'segment' or 'image'";
      return false;
    }
    ZepSegment segment;
    ZepHeaderFields& h = builder->header();
    std::string word;
    while (words >> word) {
      if (kind == "segment" && word == "packed") {
        segment.packed = true;
        continue;
      }
      size_t eq = word.find('=');
      if (eq == std::string::npos) {
        *error = where + "expected key=value: " + word;
        return false;
      }
      const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
      if (kind == "segment" && key == "data") {
        if (!ParseData(value, base_dir, &segment.data, error)) {
          *error = where + *error;
          return false;
        }
        continue;
      }
      uint64_t n = 0;
      if (!ParseNumber(value, &n)) {
        *error = where + "bad number: " + word;
        return false;
      }
      bool known = true;
      if (kind == "header") {
        if (key == "kind") h.kind = static_cast<uint8_t>(n);
        else if (key == "word_a") h.word_a = static_cast<uint32_t>(n);
        else if (key == "word_b") h.word_b = static_cast<uint32_t>(n);
        else if (key == "size_a") h.size_a = n;
        else if (key == "size_b") h.size_b = n;
        else if (key == "flags") h.flags = static_cast<uint8_t>(n);
        else if (key == "required_firmware") h.required_firmware = static_cast<uint32_t>(n);
        else if (key == "required_build") h.required_build = static_cast<uint32_t>(n);
        else if (key == "count") { h.override_count = true; h.count = n; }
        else known = false;
      } else {
        if (key == "id") segment.id = n;
        else if (key == "type") segment.record_type = static_cast<uint32_t>(n);
        else if (key == "target") segment.target = n;
        else if (key == "part") segment.part = n;
        else if (key == "version1") segment.version1 = static_cast<uint32_t>(n);
        else if (key == "version2") segment.version2 = static_cast<uint32_t>(n);
        else if (key == "device") segment.device = static_cast<uint32_t>(n);
        else if (key == "align") segment.align = static_cast<uint32_t>(n);
        else if (key == "misalign") segment.misalign = static_cast<uint32_t>(n);
        else if (key == "records_offset") segment.records_offset = n;
        else known = false;
      }
      if (!known) {
        *error = where + "unknown key: " + key;
        return false;
      }
    }
    if (kind == "segment") builder->AddSegment(std::move(segment));
  }
  return true;
}

}  // namespace tools
