// Builds resource containers for the container tests: the tables, locales
// with their string sets (plain or compressed), textures and sounds, laid
// out by the container compiler's writer.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/runtime/hash/sha1.h"
#include "tools/container_compiler/cxml_node.h"
#include "tools/container_compiler/cxml_writer.h"
#include "tools/container_compiler/zlib_deflate.h"

namespace qel::testing {

// Collects nodes in one tree in memory and turns them into container bytes only when Build is
// called. The Add methods hang each entry under the table node for its kind, which Table makes on
// first use, and return the entry so that a test can put more attributes on it. Build leaves the
// tree as it was. Tests look entries up by passing Id the name the entry was added under.
inline uint32_t Id(const std::string& name) { return HashIdFromString(name.data(), name.size()); }

// Byte i is seed + 7 * i cut to eight bits, so Bytes(30, 3) starts 3, 10, 17. Another seed gives
// other data at every index, which shows up mixed-up items.
inline std::vector<uint8_t> Bytes(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return bytes;
}

class ContainerFixture {
 public:
  ContainerFixture() {
    root_.Float("version", 1.0f).String("type", "normal").IdIntOf("id", "fixture");
  }

  // Reuses the first child of that name, so repeated adds share one table; tests also come through
  // here to add malformed entries.
  tools::CxmlNode& Table(const std::string& name) {
    for (const auto& child : root_.children()) {
      if (child->name() == name) return *child;
    }
    return root_.AddChild(name);
  }

  // A string set of `strings` (item name -> text) as the locale of `code`.
  tools::CxmlNode& AddLocale(const std::string& code,
                             const std::map<std::string, std::u16string>& strings, bool compress) {
    tools::CxmlNode set("stringset");
    for (const auto& [name, text] : strings) {
      set.AddChild("string").IdIntOf("id", name).WString("src", text);
    }
    std::vector<uint8_t> bytes = tools::CxmlWriter::Write(set, "RCSF");
    tools::CxmlNode& locale = Table("stringtable").AddChild("locale");
    locale.IdString("id", code);
    if (compress) {
      // Taken before deflating, because origsize holds the length of the plain bytes.
      const auto size = static_cast<int32_t>(bytes.size());
      locale.File("src", tools::ZlibDeflate(bytes)).String("compress", "on").Int("origsize", size);
    } else {
      locale.File("src", std::move(bytes));
    }
    return locale;
  }

  tools::CxmlNode& AddTexture(const std::string& name, std::vector<uint8_t> bytes,
                              const char* type = "texture/png") {
    return Table("texturetable")
        .AddChild("texture")
        .IdIntOf("id", name)
        .File("src", std::move(bytes))
        .String("type", type);
  }

  tools::CxmlNode& AddSound(const std::string& name, std::vector<uint8_t> bytes,
                            int32_t rate = 48000, const char* type = "sound/wav") {
    return Table("sounddatatable")
        .AddChild("sound")
        .IdIntOf("id", name)
        .File("src", std::move(bytes))
        .Int("rate", rate)
        .String("type", type);
  }

  // The two channels are separate files, left and right, in place of the single src that AddSound
  // writes.
  tools::CxmlNode& AddStereoSound(const std::string& name, std::vector<uint8_t> left,
                                  std::vector<uint8_t> right) {
    return Table("sounddatatable")
        .AddChild("sound")
        .IdIntOf("id", name)
        .File("left", std::move(left))
        .File("right", std::move(right))
        .Int("rate", 44100)
        .String("type", "sound/zub");
  }

  std::vector<uint8_t> Build() const { return tools::CxmlWriter::Write(root_, "RCOF"); }

 private:
  tools::CxmlNode root_{"resource"};
};

}  // namespace qel::testing
