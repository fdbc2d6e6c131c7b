// ContainerSource: the readable source of resource documents (FORMAT.md) and
// its compilation into the binary form that the framework's reader loads.
//
// A source holds one or more named documents. The first is the main one (a
// container, magic "RCOF"); the others are embedded into it as files, for
// example the string set of each locale ("RCSF"), by "doc:" and "zdoc:"
// values. Compiling the main document also collects the development name file
// of its named ids.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tools/container_compiler/cxml_node.h"
#include "tools/container_compiler/cxml_writer.h"
#include "tools/container_compiler/name_file_writer.h"
#include "tools/container_compiler/xml_tree.h"

namespace tools {

class ContainerSource {
 public:
  // Reads the source text; `base_dir` resolves relative "file:" paths (the
  // source file's folder). Answers false with `error` set.
  bool Parse(const std::string& text, const std::string& base_dir, std::string* error);
  bool ParseFile(const std::string& path, std::string* error);

  // The main document's binary form; `names` (when not null) receives the
  // development name file of its named ids. Errors name the source line.
  bool Compile(std::vector<uint8_t>* out, NameFileWriter* names, std::string* error);
  // The binary form of the document of that name.
  bool CompileDocument(const std::string& name, std::vector<uint8_t>* out, std::string* error);

  const std::string& main_name() const { return main_name_; }

 private:
  struct SourceDocument {
    CxmlDocumentOptions options;
    const XmlElement* root = nullptr;
    int line = 0;
  };

  bool Build(const std::string& name, std::vector<uint8_t>* out, NameFileWriter* names,
             std::string* error);
  bool Convert(const XmlElement& element, CxmlNode* node, NameFileWriter* names,
               std::string* error);

  XmlTree tree_;
  std::string base_dir_;
  std::string path_ = "source";
  std::string main_name_;
  std::map<std::string, SourceDocument> documents_;
  std::set<std::string> building_;  // documents being compiled, to refuse cycles
};

}  // namespace tools
