#include "tools/container_compiler/container_source.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "framework/resource/cxml/cxml_format.h"
#include "tools/container_compiler/source_value.h"

namespace tools {
namespace {

constexpr const char* kSourceRoot = "container-source";
constexpr const char* kDocumentElement = "document";

bool ParseVersion(const std::string& text, uint32_t* version) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 0);
  if (text.empty() || end == nullptr || *end != '\0' || value > UINT32_MAX) return false;
  *version = static_cast<uint32_t>(value);
  return true;
}

}  // namespace

bool ContainerSource::ParseFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error != nullptr) *error = "cannot read " + path;
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t slash = path.find_last_of('/');
  const bool ok = Parse(text, slash == std::string::npos ? "." : path.substr(0, slash), error);
  if (!ok && error != nullptr) *error = path + ": " + *error;
  if (ok) path_ = path;
  return ok;
}

bool ContainerSource::Parse(const std::string& text, const std::string& base_dir,
                            std::string* error) {
  base_dir_ = base_dir;
  path_.clear();
  documents_.clear();
  main_name_.clear();
  if (!tree_.Parse(text, error)) return false;
  const XmlElement* root = tree_.root();
  auto fail = [&](int line, const std::string& why) {
    if (error != nullptr) *error = "line " + std::to_string(line) + ": " + why;
    return false;
  };
  if (root == nullptr || root->name != kSourceRoot) {
    return fail(root != nullptr ? root->line : 1,
                std::string("the source's root element must be <") + kSourceRoot + ">");
  }
  for (const auto& child : root->children) {
    if (child->name != kDocumentElement) {
      return fail(child->line,
                  std::string("expected <") + kDocumentElement + ">, found <" + child->name + ">");
    }
    SourceDocument doc;
    doc.line = child->line;
    const std::string* name = child->Find("name");
    if (name == nullptr || name->empty()) return fail(child->line, "a document needs a name");
    if (documents_.count(*name) != 0) return fail(child->line, "document \"" + *name + "\" twice");
    for (const auto& [key, value] : child->attributes) {
      if (key == "name") continue;
      if (key == "magic") {
        if (value.size() != 4) return fail(child->line, "magic must be four characters");
        std::memcpy(doc.options.magic, value.data(), 4);
      } else if (key == "version") {
        if (!ParseVersion(value, &doc.options.version)) {
          return fail(child->line, "bad version \"" + value + "\"");
        }
      } else {
        return fail(child->line, "unknown document attribute \"" + key + "\"");
      }
    }
    if (child->children.size() != 1) {
      return fail(child->line, "a document holds exactly one root element");
    }
    doc.root = child->children.front().get();
    if (main_name_.empty()) main_name_ = *name;
    documents_[*name] = doc;
  }
  if (main_name_.empty()) return fail(root->line, "the source holds no document");
  return true;
}

bool ContainerSource::Compile(std::vector<uint8_t>* out, NameFileWriter* names,
                              std::string* error) {
  const bool ok = Build(main_name_, out, names, error);
  // Value errors name the file as the reading of the structure does.
  if (!ok && error != nullptr && !path_.empty()) *error = path_ + ": " + *error;
  return ok;
}

bool ContainerSource::CompileDocument(const std::string& name, std::vector<uint8_t>* out,
                                      std::string* error) {
  return Build(name, out, nullptr, error);
}

bool ContainerSource::Build(const std::string& name, std::vector<uint8_t>* out,
                            NameFileWriter* names, std::string* error) {
  auto it = documents_.find(name);
  if (it == documents_.end()) {
    if (error != nullptr) *error = "no document named \"" + name + "\"";
    return false;
  }
  if (!building_.insert(name).second) {
    if (error != nullptr) *error = "document \"" + name + "\" embeds itself";
    return false;
  }
  const SourceDocument& doc = it->second;
  CxmlNode root(doc.root->name);
  defined_ids_.emplace_back();
  bool ok = Convert(*doc.root, &root, names, error);
  defined_ids_.pop_back();
  if (ok) {
    std::string why;
    ok = CxmlWriter::Write(root, doc.options, out, &why);
    if (!ok && error != nullptr) {
      *error = "line " + std::to_string(doc.line) + ": document \"" + name + "\": " + why;
    }
  }
  building_.erase(name);
  return ok;
}

bool ContainerSource::Convert(const XmlElement& element, CxmlNode* node, NameFileWriter* names,
                              std::string* error) {
  // Embedded documents (string sets) add their named ids to the same file.
  const DocumentResolver resolver = [this, names](const std::string& doc,
                                                  std::vector<uint8_t>* bytes, std::string* why) {
    return Build(doc, bytes, names, why);
  };
  auto fail = [&](const std::string& why) {
    // An error from an embedded document already names its line.
    if (error != nullptr) {
      *error =
          why.rfind("line ", 0) == 0 ? why : "line " + std::to_string(element.line) + ": " + why;
    }
    return false;
  };
  bool compressed_seen = false;
  std::string src_text;
  std::string type_text;
  if (const std::string* type = element.Find("type");
      type != nullptr && type->rfind("string:", 0) == 0) {
    type_text = type->substr(7);
  }
  struct NamedId {
    uint32_t id;
    std::string name;
    bool is_item_id;
  };
  std::vector<NamedId> named;
  for (const auto& [key, text] : element.attributes) {
    SourceValue parsed;
    std::string why;
    if (!parsed.Parse(text, base_dir_, resolver, &why)) {
      // An embedded document's own error already names its line and attribute.
      return fail(why.rfind("line ", 0) == 0 ? why : "attribute \"" + key + "\": " + why);
    }
    if (!DefineId(parsed, element.line, &why)) return fail("attribute \"" + key + "\": " + why);
    if (parsed.value.type == qel::kCxmlTypeFile && key == "src") src_text = parsed.file_source;
    if (!parsed.id_name.empty()) named.push_back({parsed.value.id, parsed.id_name, key == "id"});
    node->Add(key, std::move(parsed.value));
    if (parsed.compressed) {
      if (compressed_seen) return fail("only one compressed file per element");
      compressed_seen = true;
      // Readers find a compressed item by these two attributes.
      if (element.Find("compress") == nullptr) node->String("compress", "on");
      if (element.Find("origsize") == nullptr) {
        node->Int("origsize", static_cast<int32_t>(parsed.original_size));
      }
    }
  }
  if (names != nullptr) {
    for (const NamedId& n : named) {
      if (n.is_item_id) {
        names->Set(n.id, NameFileWriter::Describe(n.name, src_text, type_text));
      } else if (!names->Has(n.id)) {
        names->Set(n.id, NameFileWriter::Describe(n.name, "", ""));
      }
    }
  }
  for (const auto& child : element.children) {
    if (!Convert(*child, &node->AddChild(child->name), names, error)) return false;
  }
  return true;
}

bool ContainerSource::DefineId(const SourceValue& parsed, int line, std::string* why) {
  DefinedIds& ids = defined_ids_.back();
  int first = 0;
  std::string written;
  if (parsed.value.type == qel::kCxmlTypeIdString) {
    const auto [it, fresh] = ids.texts.try_emplace(parsed.value.text, line);
    if (fresh) return true;
    first = it->second;
    written = "id:" + parsed.value.text;
  } else if (parsed.value.type == qel::kCxmlTypeIdInt) {
    std::string name = parsed.id_name;
    if (name.empty()) name.append("#").append(std::to_string(parsed.value.id));
    const auto [it, fresh] = ids.numbers.try_emplace(parsed.value.id, name, line);
    if (fresh) return true;
    first = it->second.second;
    written = "idint:" + name;
    if (it->second.first != name) written += " (the id of idint:" + it->second.first + ")";
  } else {
    return true;
  }
  *why = written + " is defined twice; the first is on line " + std::to_string(first);
  return false;
}

}  // namespace tools
