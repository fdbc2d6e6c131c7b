#include "tools/container_compiler/cxml_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "framework/resource/cxml/cxml_format.h"

namespace tools {
namespace {

using qel::CxmlStoreU32;

constexpr uint32_t kSectionAlignment = 16;
constexpr uint32_t kFileAlignment = 16;

void Pad(std::vector<uint8_t>* bytes, uint32_t alignment) {
  while (bytes->size() % alignment != 0) bytes->push_back(0);
}

void AppendU32(std::vector<uint8_t>* bytes, uint32_t value) {
  const size_t at = bytes->size();
  bytes->resize(at + 4);
  CxmlStoreU32(bytes->data() + at, value);
}

class Layout {
 public:
  bool Run(const CxmlNode& root, const CxmlDocumentOptions& options, std::vector<uint8_t>* out,
           std::string* error) {
    error_ = error;
    // Pass 1: every element's offset, and the id entries with their
    // defining elements, in order of first appearance.
    uint64_t cursor = 0;
    if (!Place(root, &cursor)) return false;
    if (cursor > INT32_MAX) return Fail("element tree larger than 2 GiB");
    if (!CollectIds(root)) return false;
    WriteIdSections();
    // Pass 2: the records, with every value laid out in its section.
    tree_.reserve(cursor);
    if (!Emit(root, qel::kCxmlNone, qel::kCxmlNone, qel::kCxmlNone)) return false;
    return Assemble(options, out);
  }

 private:
  bool Fail(const std::string& why) {
    if (error_ != nullptr) *error_ = why;
    return false;
  }

  bool Place(const CxmlNode& node, uint64_t* cursor) {
    offsets_[&node] = static_cast<int32_t>(*cursor > INT32_MAX ? INT32_MAX : *cursor);
    *cursor += qel::kCxmlElementSize + qel::kCxmlAttributeSize * node.attributes().size();
    for (const auto& child : node.children()) {
      if (!Place(*child, cursor)) return false;
    }
    return true;
  }

  bool CollectIds(const CxmlNode& node) {
    const int32_t self = offsets_[&node];
    for (const CxmlAttributeSpec& a : node.attributes()) {
      const CxmlValue& v = a.value;
      if (v.raw) continue;
      if (v.type == qel::kCxmlTypeIdString || v.type == qel::kCxmlTypeIdRef) {
        auto [it, fresh] = id_strings_.try_emplace(v.text, IdEntry{qel::kCxmlNone, 0});
        if (fresh) id_string_order_.push_back(v.text);
        if (v.type == qel::kCxmlTypeIdString) {
          if (it->second.element != qel::kCxmlNone)
            return Fail("id \"" + v.text + "\" defined twice");
          it->second.element = self;
        }
      } else if (v.type == qel::kCxmlTypeIdInt || v.type == qel::kCxmlTypeIdIntRef) {
        auto [it, fresh] = id_ints_.try_emplace(v.id, IdEntry{qel::kCxmlNone, 0});
        if (fresh) id_int_order_.push_back(v.id);
        if (v.type == qel::kCxmlTypeIdInt) {
          if (it->second.element != qel::kCxmlNone) {
            char text[16];
            std::snprintf(text, sizeof(text), "0x%08x", v.id);
            return Fail(std::string("id integer ") + text + " defined twice");
          }
          it->second.element = self;
        }
      }
    }
    for (const auto& child : node.children()) {
      if (!CollectIds(*child)) return false;
    }
    return true;
  }

  void WriteIdSections() {
    for (const std::string& text : id_string_order_) {
      IdEntry& entry = id_strings_[text];
      entry.offset = static_cast<uint32_t>(sections_[qel::kCxmlSectionIdStrings].size());
      std::vector<uint8_t>& s = sections_[qel::kCxmlSectionIdStrings];
      AppendU32(&s, static_cast<uint32_t>(entry.element));
      s.insert(s.end(), text.begin(), text.end());
      s.push_back(0);
      Pad(&s, 4);
    }
    for (uint32_t id : id_int_order_) {
      IdEntry& entry = id_ints_[id];
      entry.offset = static_cast<uint32_t>(sections_[qel::kCxmlSectionIdInts].size());
      AppendU32(&sections_[qel::kCxmlSectionIdInts], static_cast<uint32_t>(entry.element));
      AppendU32(&sections_[qel::kCxmlSectionIdInts], id);
    }
  }

  uint32_t Text(const std::string& text) {
    auto it = texts_.find(text);
    if (it != texts_.end()) return it->second;
    std::vector<uint8_t>& s = sections_[qel::kCxmlSectionStrings];
    const auto offset = static_cast<uint32_t>(s.size());
    s.insert(s.end(), text.begin(), text.end());
    s.push_back(0);
    texts_[text] = offset;
    return offset;
  }

  uint32_t Wide(const std::u16string& text) {
    auto it = wides_.find(text);
    if (it != wides_.end()) return it->second;
    std::vector<uint8_t>& s = sections_[qel::kCxmlSectionWStrings];
    const auto index = static_cast<uint32_t>(s.size() / 2);
    for (char16_t unit : text) {
      s.push_back(static_cast<uint8_t>(unit & 0xFF));
      s.push_back(static_cast<uint8_t>(unit >> 8));
    }
    s.push_back(0);
    s.push_back(0);
    wides_[text] = index;
    return index;
  }

  uint32_t HashIndex(uint32_t value) {
    auto it = hashes_.find(value);
    if (it != hashes_.end()) return it->second;
    std::vector<uint8_t>& s = sections_[qel::kCxmlSectionHashes];
    const auto index = static_cast<uint32_t>(s.size() / 4);
    AppendU32(&s, value);
    hashes_[value] = index;
    return index;
  }

  bool Value(const CxmlValue& v, int32_t* first, int32_t* second) {
    *first = 0;
    *second = 0;
    if (v.raw) {
      *first = v.first;
      *second = v.second;
      return true;
    }
    switch (v.type) {
      case qel::kCxmlTypeInt:
        *first = v.number;
        return true;
      case qel::kCxmlTypeFloat:
        std::memcpy(first, &v.real, sizeof(*first));
        return true;
      case qel::kCxmlTypeString:
        *first = static_cast<int32_t>(Text(v.text));
        *second = static_cast<int32_t>(v.text.size());
        return true;
      case qel::kCxmlTypeWString:
        *first = static_cast<int32_t>(Wide(v.wide));
        *second = static_cast<int32_t>(v.wide.size() * 2);
        return true;
      case qel::kCxmlTypeHash:
        *first = static_cast<int32_t>(HashIndex(v.id));
        return true;
      case qel::kCxmlTypeIntArray: {
        std::vector<uint8_t>& s = sections_[qel::kCxmlSectionIntArrays];
        *first = static_cast<int32_t>(s.size() / 4);
        *second = static_cast<int32_t>(v.ints.size());
        for (int32_t x : v.ints) AppendU32(&s, static_cast<uint32_t>(x));
        return true;
      }
      case qel::kCxmlTypeFloatArray: {
        std::vector<uint8_t>& s = sections_[qel::kCxmlSectionFloatArrays];
        *first = static_cast<int32_t>(s.size() / 4);
        *second = static_cast<int32_t>(v.floats.size());
        for (float x : v.floats) {
          uint32_t bits;
          std::memcpy(&bits, &x, sizeof(bits));
          AppendU32(&s, bits);
        }
        return true;
      }
      case qel::kCxmlTypeFile: {
        std::vector<uint8_t>& s = sections_[qel::kCxmlSectionFiles];
        Pad(&s, kFileAlignment);
        *first = static_cast<int32_t>(s.size());
        *second = static_cast<int32_t>(v.bytes.size());
        s.insert(s.end(), v.bytes.begin(), v.bytes.end());
        return true;
      }
      case qel::kCxmlTypeIdString:
      case qel::kCxmlTypeIdRef:
        *first = static_cast<int32_t>(id_strings_[v.text].offset);
        return true;
      case qel::kCxmlTypeIdInt:
      case qel::kCxmlTypeIdIntRef:
        *first = static_cast<int32_t>(id_ints_[v.id].offset);
        return true;
      default:
        return Fail("attribute of unknown type " + std::to_string(v.type));
    }
  }

  void Put(int32_t value) { AppendU32(&tree_, static_cast<uint32_t>(value)); }

  bool Emit(const CxmlNode& node, int32_t parent, int32_t previous, int32_t next) {
    const auto& children = node.children();
    Put(static_cast<int32_t>(Text(node.name())));
    Put(static_cast<int32_t>(node.attributes().size()));
    Put(parent);
    Put(previous);
    Put(next);
    Put(children.empty() ? qel::kCxmlNone : offsets_[children.front().get()]);
    Put(children.empty() ? qel::kCxmlNone : offsets_[children.back().get()]);
    for (const CxmlAttributeSpec& a : node.attributes()) {
      int32_t first = 0;
      int32_t second = 0;
      const int32_t name = static_cast<int32_t>(Text(a.name));
      if (!Value(a.value, &first, &second)) return false;
      Put(name);
      Put(a.value.type);
      Put(first);
      Put(second);
    }
    const int32_t self = offsets_[&node];
    for (size_t i = 0; i < children.size(); ++i) {
      const int32_t before = i > 0 ? offsets_[children[i - 1].get()] : qel::kCxmlNone;
      const int32_t after =
          i + 1 < children.size() ? offsets_[children[i + 1].get()] : qel::kCxmlNone;
      if (!Emit(*children[i], self, before, after)) return false;
    }
    return true;
  }

  bool Assemble(const CxmlDocumentOptions& options, std::vector<uint8_t>* out) {
    sections_[qel::kCxmlSectionTree] = std::move(tree_);
    qel::CxmlHeader header{};
    std::memcpy(header.magic, options.magic, 4);
    header.version = options.version;
    std::vector<uint8_t> bytes(qel::kCxmlHeaderSize, 0);
    for (int k = 0; k < qel::kCxmlSectionCount; ++k) {
      const std::vector<uint8_t>& s = sections_[k];
      if (s.empty()) continue;
      Pad(&bytes, kSectionAlignment);
      if (bytes.size() + s.size() > UINT32_MAX) return Fail("document larger than 4 GiB");
      header.sections[k].offset = static_cast<uint32_t>(bytes.size());
      header.sections[k].size = static_cast<uint32_t>(s.size());
      bytes.insert(bytes.end(), s.begin(), s.end());
    }
    std::memcpy(bytes.data(), &header, sizeof(header));
    *out = std::move(bytes);
    return true;
  }

  struct IdEntry {
    int32_t element;
    uint32_t offset;
  };

  std::string* error_ = nullptr;
  std::map<const CxmlNode*, int32_t> offsets_;
  std::map<std::string, IdEntry> id_strings_;
  std::vector<std::string> id_string_order_;
  std::map<uint32_t, IdEntry> id_ints_;
  std::vector<uint32_t> id_int_order_;
  std::map<std::string, uint32_t> texts_;
  std::map<std::u16string, uint32_t> wides_;
  std::map<uint32_t, uint32_t> hashes_;
  std::vector<uint8_t> tree_;
  std::vector<uint8_t> sections_[qel::kCxmlSectionCount];
};

}  // namespace

bool CxmlWriter::Write(const CxmlNode& root, const CxmlDocumentOptions& options,
                       std::vector<uint8_t>* out, std::string* error) {
  Layout layout;
  return layout.Run(root, options, out, error);
}

std::vector<uint8_t> CxmlWriter::Write(const CxmlNode& root, const char* magic, uint32_t version) {
  CxmlDocumentOptions options;
  std::memcpy(options.magic, magic, 4);
  options.version = version;
  std::vector<uint8_t> out;
  std::string error;
  if (!Write(root, options, &out, &error)) {
    std::fprintf(stderr, "CxmlWriter: %s\n", error.c_str());
    std::abort();
  }
  return out;
}

}  // namespace tools
