// What the record tests share: resource documents laid out by the
// container compiler from nodes built in code, a fake plugin that resolves
// what a test gives it and counts the lookups, and a text file the records
// write into.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/graphics/surface/surface.h"
#include "framework/resource/cxml/cxml_document.h"
#include "framework/resource/cxml/cxml_result.h"
#include "framework/widget/records/record_plugin.h"
#include "tests/framework/resource/file/counting_file.h"
#include "tests/framework/widget/records/text_sink_file.h"
#include "tools/container_compiler/cxml_writer.h"

namespace qel::widget::testing {

using tools::CxmlNode;

// A loaded document whose image lives as long as it.
class Document {
 public:
  explicit Document(const CxmlNode& root) : image_(tools::CxmlWriter::Write(root)) {
    EXPECT_EQ(kCxmlOk, document_.LoadFromMemory(image_.data(), image_.size(), false));
  }
  CxmlElement Root() const { return document_.GetRootElement(); }

 private:
  std::vector<uint8_t> image_;
  CxmlDocument document_;
};

// A file that keeps what is written to it.
struct TextFile {
  SharedRef<qel::testing::CountingFile> file = qel::testing::CountingFile::Make({});
  SharedRef<File> ref() const { return SharedRef<File>(file); }
  std::string Text() const {
    const std::vector<uint8_t>& bytes = file->Bytes();
    return std::string(bytes.begin(), bytes.end());
  }
};

class FakePlugin : public RecordPlugin {
 public:
  RefPtr<Surface> GetTexture(const ResourceId& id) override {
    texture_lookups.push_back(id.id);
    const auto it = textures.find(id.id);
    return it != textures.end() ? RefPtr<Surface>(it->second) : RefPtr<Surface>();
  }
  WString GetString(const ResourceId& id) override {
    const auto it = strings.find(id.id);
    return it != strings.end() ? WString(it->second.c_str()) : WString();
  }
  int32_t GetSound(const ResourceId& id, uint32_t values[kSoundValueCount]) override {
    const auto it = sounds.find(id.id);
    for (int i = 0; i < kSoundValueCount; ++i) values[i] = 0;
    if (it == sounds.end()) return static_cast<int32_t>(0x80AF0602);
    for (int i = 0; i < kSoundValueCount; ++i) values[i] = it->second[i];
    return 0;
  }
  SimpleFunctionCallback::Function FindHandlerFunction(const char* name) override {
    handler_lookups.push_back(name);
    const auto it = handlers.find(name);
    return it != handlers.end() ? it->second : nullptr;
  }
  EventFunction ResolveCallback(const char* name) override {
    callback_lookups.push_back(name);
    const auto it = callbacks.find(name);
    return it != callbacks.end() ? it->second : nullptr;
  }

  std::map<uint32_t, Surface*> textures;
  std::map<uint32_t, std::u16string> strings;
  std::map<uint32_t, std::vector<uint32_t>> sounds;
  std::map<std::string, SimpleFunctionCallback::Function> handlers;
  std::map<std::string, EventFunction> callbacks;
  std::vector<uint32_t> texture_lookups;
  std::vector<std::string> handler_lookups;
  std::vector<std::string> callback_lookups;
};

}  // namespace qel::widget::testing
