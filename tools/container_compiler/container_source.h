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

struct SourceValue;

class ContainerSource {
 public:
  // Reads the source text; `base_dir` resolves relative "file:" paths (the
  // source file's folder). Answers false with `error` set.
  bool Parse(const std::string& text, const std::string& base_dir, std::string* error);
  bool ParseFile(const std::string& path, std::string* error);

  // The main document's binary form; `names` (when not null) receives the
  // development name file of its named ids. Errors name the source line, and
  // the source file when it was read by ParseFile.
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
  // Refuses a second definition of an id in the document being built,
  // naming the id as the source writes it and the line of the first.
  bool DefineId(const SourceValue& parsed, int line, std::string* why);

  // The ids each document being built defines, by text or number, with the
  // source line that defines them (innermost document last).
  struct DefinedIds {
    std::map<std::string, int> texts;
    std::map<uint32_t, std::pair<std::string, int>> numbers;
  };
  std::vector<DefinedIds> defined_ids_;

  XmlTree tree_;
  std::string base_dir_;
  std::string path_;  // the file ParseFile read; empty for a text
  std::string main_name_;
  std::map<std::string, SourceDocument> documents_;
  std::set<std::string> building_;  // documents being compiled, to refuse cycles
};

}  // namespace tools
