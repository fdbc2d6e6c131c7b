/*
 * Exercises ResourceContainer over images that ContainerFixture builds, often once from memory and
 * once from a file, because the two storages must answer alike for tables, ids and strings. They
 * part ways for textures: LoadTextures reads a file container's items into memory, while
 * MapTextures points a memory container's entries into the caller's image. Two tests close the
 * file first, so later reads have to reopen it by path. Failed loads must leave neither a string
 * set nor a texture table behind.
 */
#include "framework/resource/container/resource_container.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/resource/container/container_item_kinds.h"
#include "framework/resource/container/container_result.h"
#include "framework/resource/cxml/cxml_result.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/resource/container/container_fixture.h"
#include "tests/support/temp_unit.h"

namespace qel {
namespace {

using qel::testing::Bytes;
using qel::testing::ContainerFixture;
using qel::testing::Id;

// Both kinds of container over the same image: one opened from memory, one
// from a file of a fresh unit.
class ResourceContainerTest : public ::testing::Test {
 protected:
  std::unique_ptr<ResourceContainer> FromMemory(const ContainerFixture& fixture) {
    // Kept in a member because the container points into these bytes instead of owning a copy. A
    // further call replaces them, so an earlier memory container must not be read after it.
    image_ = fixture.Build();
    return UniqueForTest<ResourceContainer>(image_.data(), static_cast<uint32_t>(image_.size()),
                                            ResourceContainerOptions{});
  }
  std::unique_ptr<ResourceContainer> FromFile(const ContainerFixture& fixture,
                                              const char* relative = "ud0/res/c.rco",
                                              uint32_t flags = 0) {
    const std::vector<uint8_t> bytes = fixture.Build();
    unit_.WriteFile(relative, std::string(bytes.begin(), bytes.end()));
    std::string path = relative;
    // The first slash separates the unit: "ud0/res/c.rco" under the temporary root is opened as
    // "ud0:res/c.rco".
    path.replace(path.find('/'), 1, ":");
    ResourceContainerOptions options;
    options.flags = flags;
    return UniqueForTest<ResourceContainer>(path.c_str(), options);
  }
  // Every pair of (memory, file) containers, for checks that hold for both.
  std::vector<std::unique_ptr<ResourceContainer>> Both(const ContainerFixture& fixture) {
    std::vector<std::unique_ptr<ResourceContainer>> both;
    both.push_back(FromMemory(fixture));
    both.push_back(FromFile(fixture));
    return both;
  }

  qrt_test::TempUnit unit_;
  std::vector<uint8_t> image_;
};

TEST_F(ResourceContainerTest, TablesPagesAndIds) {
  ContainerFixture fixture;
  fixture.Table("pagetable").AddChild("page").IdIntOf("id", "page_main");
  fixture.Table("templatetable");
  for (auto& c : Both(fixture)) {
    SCOPED_TRACE(c->IsMemory() ? "memory" : "file");
    ASSERT_EQ(0, c->GetLoadError());
    EXPECT_STREQ("pagetable", c->GetTable(kTablePage).GetName());
    EXPECT_STREQ("templatetable", c->GetTable(kTableTemplate).GetName());
    EXPECT_TRUE(c->GetTable(kTableStyle).IsEmpty());
    // Index 9 yields the root element itself, while -1 and a table the image lacks yield an empty
    // element.
    EXPECT_STREQ("resource", c->GetTable(9).GetName());
    EXPECT_TRUE(c->GetTable(-1).IsEmpty());
    CxmlElement page;
    EXPECT_EQ(kContainerOk, c->FindPage(Id("page_main"), &page));
    EXPECT_TRUE(page.NameIs("page"));
    EXPECT_EQ(kContainerErrorNotFound, c->FindPage(Id("other"), &page));
    EXPECT_TRUE(c->HasId(Id("page_main")));
    EXPECT_TRUE(c->HasId(Id("fixture")));
    EXPECT_FALSE(c->HasId(Id("other")));
  }
  EXPECT_STREQ("ud0:res/c.rco", FromFile(fixture)->GetPath().CStr());
}

TEST_F(ResourceContainerTest, LoadErrors) {
  ResourceContainer missing("ud0:res/none.rco", ResourceContainerOptions{});
  EXPECT_EQ(kContainerErrorFile, missing.GetLoadError());

  std::vector<uint8_t> bytes = ContainerFixture().Build();
  // The version is stored low byte first from byte 4, so 0x110 becomes 0x111.
  bytes[4] = 0x11;  // version 0x111
  unit_.WriteFile("ud0/bad.rco", std::string(bytes.begin(), bytes.end()));
  ResourceContainer bad_file("ud0:bad.rco", ResourceContainerOptions{});
  EXPECT_EQ(kCxmlErrorVersion, bad_file.GetLoadError());
  // Forty bytes do not hold the 80-byte header, and the length is judged before the version, which
  // is still wrong in these bytes.
  ResourceContainer bad_image(bytes.data(), 40, ResourceContainerOptions{});
  EXPECT_EQ(kCxmlErrorShort, bad_image.GetLoadError());
}

TEST_F(ResourceContainerTest, TwentyLocalesInBothStorages) {
  ContainerFixture fixture;
  for (int32_t i = 0; i < kLocaleCount; ++i) {
    const std::string code = LocaleCode(i);
    // The text is the locale's own code, so a load that picked the wrong locale shows up; even
    // indices are stored compressed, odd ones plain.
    fixture.AddLocale(code, {{"msg", std::u16string(code.begin(), code.end())}}, i % 2 == 0);
  }
  for (auto& c : Both(fixture)) {
    SCOPED_TRACE(c->IsMemory() ? "memory" : "file");
    for (int32_t i = 0; i < kLocaleCount; ++i) {
      SCOPED_TRACE(LocaleCode(i));
      ASSERT_EQ(kContainerOk, c->LoadStrings(i, nullptr));
      const char16_t* text = nullptr;
      uint32_t length = 0;
      ASSERT_EQ(kContainerOk, c->GetString(Id("msg"), &text, &length));
      const std::string code = LocaleCode(i);
      EXPECT_EQ(std::u16string(code.begin(), code.end()), std::u16string(text, length));
      EXPECT_EQ(kContainerErrorNotFound, c->GetString(Id("other"), &text, &length));
    }
  }
}

TEST_F(ResourceContainerTest, LocaleCodes) {
  // The position in this list is the index LoadStrings takes, so 1 is "en" and 4 is "de"; indices
  // on either side of the list give an empty text, not null.
  const char* expected[] = {"ja",   "en",   "fr", "es", "de", "it", "nl", "pt",    "ru",    "ko",
                            "zh-t", "zh-s", "fi", "sv", "da", "no", "pl", "pt-br", "en-gb", "tr"};
  for (int32_t i = 0; i < kLocaleCount; ++i) EXPECT_STREQ(expected[i], LocaleCode(i));
  EXPECT_STREQ("", LocaleCode(-1));
  EXPECT_STREQ("", LocaleCode(20));
}

TEST_F(ResourceContainerTest, MissingLocaleKeepsNoStringSet) {
  ContainerFixture fixture;
  fixture.AddLocale("en", {{"msg", u"hello"}}, false);
  for (auto& c : Both(fixture)) {
    // -1 and 20 lie outside the list of codes; 0 is a valid index ("ja") whose locale is not in
    // this image. All three give the same code.
    for (int32_t index : {-1, 20, 0}) {
      SCOPED_TRACE(index);
      EXPECT_EQ(kContainerErrorNotFound, c->LoadStrings(index, nullptr));
      EXPECT_FALSE(c->HasStrings());
    }
    const char16_t* text = nullptr;
    uint32_t length = 0;
    // With no set loaded a lookup reports not found, so the code alone does not tell this case
    // from an unknown id.
    EXPECT_EQ(kContainerErrorNotFound, c->GetString(Id("msg"), &text, &length));
    ASSERT_EQ(kContainerOk, c->LoadStrings(1, nullptr));
    EXPECT_EQ(kContainerOk, c->GetString(Id("msg"), &text, &length));
    EXPECT_EQ(u"hello", std::u16string(text, length));
  }
}

TEST_F(ResourceContainerTest, CompressOnlyWhenExactlyOn) {
  // Stored plain but marked with texts that are not "on": read as plain.
  ContainerFixture fixture;
  // "onx" and "o" catch a comparison that accepts a prefix in either direction; the origsize of 1
  // must be ignored for plain data.
  fixture.AddLocale("en", {{"msg", u"a"}}, false).String("compress", "onx").Int("origsize", 1);
  fixture.AddLocale("fr", {{"msg", u"b"}}, false).String("compress", "o");
  // Stored plain but claimed compressed: does not inflate.
  fixture.AddLocale("de", {{"msg", u"c"}}, false).String("compress", "on").Int("origsize", 4096);
  // Compressed with a wrong original size: too small to inflate into.
  fixture.AddLocale("ja", {{"msg", u"d"}}, true);
  for (auto& c : Both(fixture)) {
    SCOPED_TRACE(c->IsMemory() ? "memory" : "file");
    EXPECT_EQ(kContainerOk, c->LoadStrings(1, nullptr));
    EXPECT_EQ(kContainerOk, c->LoadStrings(2, nullptr));
    // The French set was loaded just before, so HasStrings being false shows that a failed load
    // drops the old set too.
    EXPECT_EQ(kContainerErrorInflate, c->LoadStrings(4, nullptr));
    EXPECT_FALSE(c->HasStrings());
  }
}

// A closed container file is reopened by path for the read; when that fails
// the set is not loaded and the failure is the file's, compressed or not.
TEST_F(ResourceContainerTest, StringsOfAClosedFileReopenIt) {
  ContainerFixture fixture;
  fixture.AddLocale("en", {{"msg", u"plain"}}, false);
  fixture.AddLocale("fr", {{"msg", u"packed"}}, true);
  auto c = FromFile(fixture);
  ASSERT_EQ(0, c->GetLoadError());
  EXPECT_EQ(kContainerOk, c->CloseFile());
  ASSERT_EQ(kContainerOk, c->LoadStrings(2, nullptr));
  const char16_t* text = nullptr;
  uint32_t length = 0;
  ASSERT_EQ(kContainerOk, c->GetString(Id("msg"), &text, &length));
  EXPECT_EQ(u"packed", std::u16string(text, length));

  // The load above must not have kept the file open: where an open file survives its removal, the
  // reads below would still succeed.
  std::filesystem::remove(unit_.root() / "ud0/res/c.rco");
  for (int32_t locale : {1, 2}) {
    SCOPED_TRACE(LocaleCode(locale));
    EXPECT_EQ(kContainerErrorFile, c->LoadStrings(locale, nullptr));
    EXPECT_FALSE(c->HasStrings());
  }
}

TEST_F(ResourceContainerTest, MissingSourceIsTheReadersCode) {
  ContainerFixture fixture;
  // The locale is found but has no src, so the attribute lookup's own code comes through instead
  // of kContainerErrorNotFound.
  fixture.Table("stringtable").AddChild("locale").IdString("id", "en");
  for (auto& c : Both(fixture)) EXPECT_EQ(kCxmlErrorNotFound, c->LoadStrings(1, nullptr));
}

TEST_F(ResourceContainerTest, TableDataSizeRaisesEachItem) {
  ContainerFixture fixture;
  fixture.AddTexture("a", Bytes(10, 1));
  fixture.AddTexture("b", Bytes(70, 2));
  fixture.AddTexture("skipped", Bytes(500, 3)).String("ignore_make_surface_first", "on");
  fixture.AddSound("mono", Bytes(5000, 4));
  fixture.AddStereoSound("stereo", Bytes(10, 5), Bytes(20, 6));
  auto c = FromMemory(fixture);
  int32_t count = 0;
  // With alignment 64 the sizes 10 and 70 become 64 and 128, 192 in all; the item marked
  // ignore_make_surface_first is left out of size and count. Alignment 0, used next, means no
  // rounding: 10 + 70.
  EXPECT_EQ(192u, c->GetTableDataSize(kTableTexture, 64, &count));
  EXPECT_EQ(2, count);
  EXPECT_EQ(80u, c->GetTableDataSize(kTableTexture, 0, &count));
  // 5000 rises to 5056 (79 * 64). The stereo item's two channels are rounded separately, 64 each,
  // yet it counts as one item.
  EXPECT_EQ(5056u + 64 + 64, c->GetTableDataSize(kTableSoundData, 64, &count));
  EXPECT_EQ(2, count);
  // A value no count can have, to show that the two calls returning 0 leave the argument
  // untouched.
  count = -5;
  EXPECT_EQ(0u, c->GetTableDataSize(kTableString, 64, &count));
  EXPECT_EQ(0u, c->GetTableDataSize(kTableModel, 64, &count));  // absent
  EXPECT_EQ(-5, count);
}

TEST_F(ResourceContainerTest, LoadTexturesOfAFileContainer) {
  ContainerFixture fixture;
  fixture.AddTexture("a", Bytes(10, 1));
  fixture.AddTexture("skipped", Bytes(500, 3)).String("ignore_make_surface_first", "on");
  fixture.AddTexture("b", Bytes(70, 2), "texture/pik");
  auto c = FromFile(fixture);
  ASSERT_EQ(0, c->GetLoadError());
  EXPECT_EQ(0, c->CloseFile());  // reads reopen the file by path
  ASSERT_EQ(kContainerOk, c->LoadTextures(64, nullptr));
  ASSERT_EQ(2, c->GetTextureCount());
  const TextureEntry* t = c->GetTextureTable();
  EXPECT_EQ(Id("a"), t[0].id);
  EXPECT_EQ(Id("b"), t[1].id);
  // The items lie back to back, the 10 bytes of the first raised to 64.
  EXPECT_EQ(t[0].data + 64, t[1].data);
  EXPECT_EQ(0, std::memcmp(t[1].data, Bytes(70, 2).data(), 70));
  EXPECT_EQ(5, t[1].kind);
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  int32_t kind = 0;
  const CxmlElement table = c->GetTable(kTableTexture);
  EXPECT_EQ(kContainerOk, c->GetTextureEntry(table.GetFirstChild(), &data, &size, &kind));
  EXPECT_EQ(10u, size);
  EXPECT_EQ(0, kind);
  // The second child was skipped by LoadTextures, so it has no entry; GetTextureSource still finds
  // its place and size in the file, and ReadFileData fetches it on demand.
  EXPECT_EQ(kContainerErrorNoEntry,
            c->GetTextureEntry(table.GetFirstChild().GetNextSibling(), &data, &size, &kind));
  CxmlFileRef src;
  EXPECT_EQ(kContainerOk,
            c->GetTextureSource(table.GetFirstChild().GetNextSibling(), &src, &size, &kind));
  EXPECT_EQ(500u, size);
  std::vector<uint8_t> buffer(500);
  EXPECT_EQ(kContainerOk, c->ReadFileData(src, buffer.data(), 500));
  EXPECT_EQ(Bytes(500, 3), buffer);
  c->FreeTextures(nullptr);
  EXPECT_EQ(0, c->GetTextureCount());
  EXPECT_EQ(kContainerErrorNoEntry, c->GetTextureEntry(table.GetFirstChild(), &data, &size, &kind));
  // A memory container prepares nothing this way.
  auto m = FromMemory(fixture);
  // Returns kContainerOk all the same, so success alone does not mean that entries exist;
  // MapTextures is the call for this storage.
  EXPECT_EQ(kContainerOk, m->LoadTextures(64, nullptr));
  EXPECT_EQ(0, m->GetTextureCount());
}

TEST_F(ResourceContainerTest, TextureFailuresLeaveNoTable) {
  ContainerFixture fixture;
  fixture.AddTexture("a", Bytes(10, 1));
  // The second item has an id and a src but no type. The good item before it must not survive as a
  // half-filled table.
  fixture.Table("texturetable")
      .AddChild("texture")
      .IdIntOf("id", "no_type")
      .File("src", Bytes(4, 0));
  for (auto& c : Both(fixture)) {
    SCOPED_TRACE(c->IsMemory() ? "memory" : "file");
    // Each storage has its own call for building the table; both pass on the reader's code for the
    // missing attribute.
    const int32_t rc = c->IsMemory() ? c->MapTextures(64) : c->LoadTextures(64, nullptr);
    EXPECT_EQ(kCxmlErrorNotFound, rc);
    EXPECT_EQ(0, c->GetTextureCount());
    EXPECT_EQ(nullptr, c->GetTextureTable());
  }
}

// Items that are not made when the plugin starts still get entries of a
// memory container, so that making them later finds their data; the table
// holds exactly one entry per item.
TEST_F(ResourceContainerTest, MapTexturesCoversSkippedItems) {
  ContainerFixture fixture;
  fixture.AddTexture("skip1", Bytes(3, 1)).String("ignore_make_surface_first", "on");
  fixture.AddTexture("a", Bytes(10, 2), "texture/dds");
  fixture.AddTexture("skip2", Bytes(5, 3)).String("ignore_make_surface_first", "on");
  auto c = FromMemory(fixture);
  ASSERT_EQ(kContainerOk, c->MapTextures(64));
  ASSERT_EQ(3, c->GetTextureCount());
  const CxmlElement table = c->GetTable(kTableTexture);
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  int32_t kind = -2;
  const CxmlElement skip2 = table.GetFirstChild().GetNextSibling().GetNextSibling();
  ASSERT_EQ(kContainerOk, c->GetTextureEntry(skip2, &data, &size, &kind));
  EXPECT_EQ(5u, size);
  EXPECT_EQ(0, std::memcmp(data, Bytes(5, 3).data(), 5));
  // The entry points into the caller's image; a copy would fail here.
  EXPECT_GE(data, image_.data());
  EXPECT_LT(data, image_.data() + image_.size());
  EXPECT_EQ(kContainerOk,
            c->GetTextureEntry(table.GetFirstChild().GetNextSibling(), &data, &size, &kind));
  EXPECT_EQ(6, kind);

  ContainerFixture without;
  // This replaces image_, so c is not touched from here on. An image without a texture table is an
  // error for MapTextures, although GetTableDataSize answers 0 for an absent table.
  auto none = FromMemory(without);
  EXPECT_EQ(kContainerErrorNotFound, none->MapTextures(64));
}

TEST_F(ResourceContainerTest, ItemKinds) {
  struct Case {
    const char* name;
    int32_t texture;
    int32_t sound;
  };
  // Names are compared whole and with case: "Texture/png", "sound/WAV" and "sound/wav2" all give
  // -1. A texture name is unknown to the sound lookup and the other way round, so each row expects
  // -1 on at least one side.
  const Case cases[] = {
      {"texture/png", 0, -1}, {"texture/jpg", 1, -1}, {"texture/tif", 2, -1},
      {"texture/gif", 3, -1}, {"texture/bmp", 4, -1}, {"texture/pik", 5, -1},
      {"texture/dds", 6, -1}, {"texture/rvt", 7, -1}, {"Texture/png", -1, -1},
      {"sound/zub", -1, 1},   {"sound/wav", -1, 0},   {"sound/mp3", -1, 2},
      {"sound/kx3", -1, 3},   {"sound/aac", -1, 4},   {"sound/WAV", -1, -1},
      {"", -1, -1},           {"sound/wav2", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.texture, TextureTypeFromName(c.name));
    EXPECT_EQ(c.sound, SoundTypeFromName(c.name));
  }
  EXPECT_EQ(-1, TextureTypeFromName(nullptr));
  EXPECT_EQ(-1, SoundTypeFromName(nullptr));
}

}  // namespace
}  // namespace qel
