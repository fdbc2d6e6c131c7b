/*
 * Checks how names are read from the text file that sits beside a container: its path is derived
 * from the container's, its lines fill a map from id to text, and one part of a text is picked by
 * number. The first three tests call the static functions on literals. The fixture tests write a
 * container, and a name file where one is wanted, into a temporary unit and go through the loaded
 * ResourceContainer.
 */
#include "framework/resource/container/name_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/resource/container/container_result.h"
#include "framework/resource/container/resource_container.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/resource/container/container_fixture.h"
#include "tests/support/temp_unit.h"
#include "tools/container_compiler/name_file_writer.h"

namespace qel {
namespace {

using qel::testing::ContainerFixture;
using qel::testing::Id;

// The last three characters are replaced whatever they are, so "abc" becomes "rcd"; anything
// shorter, or null, gives an empty path.
TEST(NameFileTest, PathFor) {
  EXPECT_STREQ("ud0:res/c.rcd", NameFile::PathFor("ud0:res/c.rco").CStr());
  EXPECT_STREQ("rcd", NameFile::PathFor("abc").CStr());
  EXPECT_TRUE(NameFile::PathFor("ab").IsEmpty());
  EXPECT_TRUE(NameFile::PathFor("").IsEmpty());
  EXPECT_TRUE(NameFile::PathFor(nullptr).IsEmpty());
}

TEST(NameFileTest, ParsesIdLines) {
  const std::string text =
      "k 0x0000ABCD => id:first\n"
      "# comment line that is long enough\n"
      "k 0x0000ABCD => id:second\n"  // replaces the first
      "k 0x00001234 => \n"           // line feed at byte 16: empty text
      "k 0xZZZZ1234 => id:not hex\n"
      "k 0x1111\n"  // too short
      "x 0x00002222 => id:not k\n"
      "k 0x00003333 => id:last line without a feed";
  // Text starts at byte 16: "k 0x" is 4 bytes, the digits 8 and " => " 4. Lines that do not fit
  // this shape are skipped without ending the parse.
  std::map<uint32_t, String> map;
  NameFile::Parse(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &map);
  // Checked before the lookups below, since operator[] would add a missing id.
  ASSERT_EQ(3u, map.size());
  EXPECT_STREQ("id:second", map[0xABCD].CStr());
  EXPECT_TRUE(map[0x1234].IsEmpty());
  EXPECT_STREQ("id:last line without a feed", map[0x3333].CStr());

  const std::string long_line = "k 0x00000001 => " + std::string(600, 'a') + "\n";
  map.clear();
  NameFile::Parse(reinterpret_cast<const uint8_t*>(long_line.data()), long_line.size(), &map);
  // A text is cut at 511 characters, here from 600.
  EXPECT_EQ(511u, map[1].Length());
}

TEST(NameFileTest, ResolveParts) {
  const String text("type:texture/png,,src:bg.png,id:tex_bg");
  struct Case {
    int32_t kind;
    int32_t rc;
    const char* out;
  };
  // Kind 0 picks id, 1 src and 2 type, wherever the part stands in the text; the empty part
  // between the two commas is passed over.
  for (const Case& c : {Case{0, 0, "tex_bg"}, Case{1, 0, "bg.png"}, Case{2, 0, "texture/png"},
                        Case{3, -1, ""}, Case{-1, -1, ""}}) {
    SCOPED_TRACE(c.kind);
    String out;
    EXPECT_EQ(c.rc, NameFile::ResolvePart(text, c.kind, &out));
    EXPECT_STREQ(c.out, out.CStr());
  }
  String out;
  EXPECT_EQ(-1, NameFile::ResolvePart(String("id:x,type:y"), 1, &out));
}

class ContainerNameFileTest : public ::testing::Test {
 protected:
  // A container file at `relative` ("host0/c.rco"), opened with the name
  // file flag.
  std::unique_ptr<ResourceContainer> Open(const std::string& relative) {
    const std::vector<uint8_t> bytes = ContainerFixture().Build();
    unit_.WriteFile(relative, std::string(bytes.begin(), bytes.end()));
    std::string path = relative;
    // "ud0/c.rco" on disk becomes "ud0:/c.rco" for the container; only the first slash is the
    // unit's.
    path.replace(path.find('/'), 1, ":/");
    ResourceContainerOptions options;
    options.flags = kContainerLoadNameFile;
    return UniqueForTest<ResourceContainer>(path.c_str(), options);
  }

  qrt_test::TempUnit unit_;
};

TEST_F(ContainerNameFileTest, MissingNameFileIsAnErrorOnlyOnTheDevelopmentHost) {
  // Neither unit gets a name file, so the same absence fails the load on host0 and is ignored on
  // ud0.
  EXPECT_EQ(kContainerErrorFile, Open("host0/c.rco")->GetLoadError());
  EXPECT_EQ(0, Open("ud0/c.rco")->GetLoadError());
}

TEST_F(ContainerNameFileTest, NamesResolveThroughTheContainer) {
  tools::NameFileWriter names;
  names.Set(Id("tex_bg"), tools::NameFileWriter::Describe("tex_bg", "bg.png", "texture/png"));
  names.Set(Id("page_main"), tools::NameFileWriter::Describe("page_main", "", ""));
  // Must be on the unit before Open, because the container reads it while loading.
  unit_.WriteFile("host0/c.rcd", names.Text());
  auto c = Open("host0/c.rco");
  ASSERT_EQ(0, c->GetLoadError());
  String out;
  EXPECT_EQ(0, ResolveResourceReference(c.get(), Id("tex_bg"), 0, &out));
  EXPECT_STREQ("tex_bg", out.CStr());
  EXPECT_EQ(0, ResolveResourceReference(c.get(), Id("tex_bg"), 1, &out));
  EXPECT_STREQ("bg.png", out.CStr());
  EXPECT_EQ(0, ResolveResourceReference(c.get(), Id("tex_bg"), 2, &out));
  EXPECT_STREQ("texture/png", out.CStr());
  // page_main was described with an empty src, so asking for that part fails just like an unknown
  // id or a null container.
  EXPECT_EQ(-1, ResolveResourceReference(c.get(), Id("page_main"), 1, &out));
  EXPECT_EQ(-1, ResolveResourceReference(c.get(), Id("other"), 0, &out));
  EXPECT_EQ(-1, ResolveResourceReference(nullptr, Id("tex_bg"), 0, &out));
  // A path too short to carry a name file has none.
  EXPECT_EQ(kContainerOk, c->LoadNameFile("ab"));
}

}  // namespace
}  // namespace qel
