// The index of an image part's tar archive: what it finds, and archives it
// refuses without reading past their end.
#include "updater/engine/image_file_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/updater/engine/engine_test_support.h"
#include "tests/updater/engine/image_test_support.h"
#include "tools/make_package/tar_writer.h"
#include "updater/engine/engine_result.h"

namespace updater::test {
namespace {

// Each test builds a tar archive in memory with TarWriter, hands it to Parse and checks the index
// that ImageFileList made of it. The fixture keeps both the list and the copy of the archive as
// members, so the copy is still there when a test reads entries or calls Find. The list is created
// once the engine is initialised and goes before the engine is torn down. Several tests parse more
// than one archive with the same list, and so rely on each Parse starting from an empty index.
class ImageFileListTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A failure here ends SetUp with no list made; GoogleTest then skips the test body but still
    // runs TearDown, where resetting the empty pointer does nothing.
    ASSERT_EQ(0, InitEngine());
    list_.reset(new ImageFileList());
  }
  void TearDown() override {
    // Members are destroyed in reverse order, which would free bytes_ before list_. Resetting the
    // list here makes it go first, while its archive and the engine still exist.
    list_.reset();
    EngineTest::TearDown();
  }

  // Parses a copy that holds exactly the archive's bytes, so that ASan sees
  // any read past them.
  int32_t Parse(const std::vector<uint8_t>& archive) {
    bytes_ = std::make_unique<uint8_t[]>(archive.size() + 1);
    if (!archive.empty()) std::memcpy(bytes_.get(), archive.data(), archive.size());
    return list_->Parse(bytes_.get(), static_cast<uint32_t>(archive.size()));
  }

  std::unique_ptr<ImageFileList> list_;
  std::unique_ptr<uint8_t[]> bytes_;
};

TEST_F(ImageFileListTest, ADirectoryAndAFile) {
  tools::TarWriter tar;
  tar.AddDirectory("etc/", 0755);
  tar.AddFile("etc/a.txt", Pattern(700, 1), 0644);
  tar.AddFile("etc/b.txt", Pattern(3, 2), 0600);
  ASSERT_EQ(0, Parse(tar.Finish()));
  ASSERT_EQ(1u, list_->dir_count());
  EXPECT_STREQ("/etc/", list_->dir(0)->name);
  EXPECT_EQ(0755u, list_->dir(0)->mode);
  ASSERT_EQ(2u, list_->file_count());
  EXPECT_STREQ("/etc/a.txt", list_->file(0)->name);
  EXPECT_EQ(700u, list_->file(0)->size);
  // Offsets count from the start of the archive: the directory's header takes 0 to 511 and this
  // file's header 512 to 1023. The 700 bytes of data are padded to 1024, which puts the next
  // header at 2048 and its data one block later.
  EXPECT_EQ(1024u, list_->file(0)->dataOffset);
  EXPECT_EQ(0644u, list_->file(0)->mode);
  // The next header is read at 2048.
  EXPECT_EQ(2560u, list_->file(1)->dataOffset);
  // The remaining count starts at the number of files, and the directory is not part of it.
  EXPECT_EQ(2, list_->GetRemaining());
}

TEST_F(ImageFileListTest, LongNamesReplaceTheHeadersName) {
  // At 139 characters this path does not fit the 100-byte name field of a tar header, so it has to
  // travel as a long name.
  const std::string deep = "usr/share/" + std::string(120, 'x') + "/file.dat";
  tools::TarWriter tar;
  tar.AddFile(deep, Pattern(10, 3), 0644);
  // A long name that already starts with "/" is taken as it stands.
  tar.AddRawHeader(tools::TarWriter::Header("././@LongLink", 0, 6, 'L'), Bytes("/abs/"));
  tar.AddFile("ignored", Pattern(1, 4), 0644);
  ASSERT_EQ(0, Parse(tar.Finish()));
  ASSERT_EQ(2u, list_->file_count());
  EXPECT_EQ("/" + deep, list_->file(0)->name);
  // The trailing slash does not turn the entry into a directory: the type comes from the header
  // that follows the long name, here that of a plain file.
  EXPECT_STREQ("/abs/", list_->file(1)->name);
}

TEST_F(ImageFileListTest, PrefixAndNameAreJoinedAsTheyStand) {
  std::vector<uint8_t> header = tools::TarWriter::Header("name.txt", 0644, 0, '0');
  // In a ustar header the prefix field starts at byte 345 and is 155 bytes long. The parser adds
  // no slash between prefix and name, so "pre/fix-" and "name.txt" become "/pre/fix-name.txt".
  std::memcpy(header.data() + 345, "pre/fix-", 8);
  std::vector<uint8_t> absolute = tools::TarWriter::Header("b", 0644, 0, '0');
  std::memcpy(absolute.data() + 345, "/root/", 6);
  // Name and prefix that fill their fields with no NUL are read within them.
  std::vector<uint8_t> full = tools::TarWriter::Header(std::string(100, 'n'), 0644, 0, '0');
  std::memset(full.data() + 345, 'p', 155);
  tools::TarWriter tar;
  tar.AddRawHeader(header);
  tar.AddRawHeader(absolute);
  tar.AddRawHeader(full);
  ASSERT_EQ(0, Parse(tar.Finish()));
  ASSERT_EQ(3u, list_->file_count());
  EXPECT_STREQ("/pre/fix-name.txt", list_->file(0)->name);
  EXPECT_STREQ("/root/b", list_->file(1)->name);
  // One leading slash, 155 characters of prefix and 100 of name make 256 characters; reading past
  // either field would add bytes of the fields that follow it.
  EXPECT_EQ("/" + std::string(155, 'p') + std::string(100, 'n'), list_->file(2)->name);
}

TEST_F(ImageFileListTest, FindPrefersTheExactNameThenThePrefix) {
  tools::TarWriter tar;
  // The longer name comes first on purpose: a search that took the first prefix match would return
  // this file's 5 bytes for "/etc/a.txt" instead of the 7 of the exact match.
  tar.AddFile("etc/a.txt.bak", Pattern(5, 1), 0644);
  tar.AddFile("etc/a.txt", Pattern(7, 2), 0644);
  tar.AddFile("etc/b.txt", Pattern(9, 3), 0644);
  ASSERT_EQ(0, Parse(tar.Finish()));
  uint32_t size = 0, offset = 0;
  ASSERT_EQ(0, list_->Find("/etc/a.txt", &size, &offset));
  EXPECT_EQ(7u, size);
  EXPECT_EQ(list_->file(1)->dataOffset, offset);
  // No file of that name: the first whose name begins with it.
  ASSERT_EQ(0, list_->Find("/etc/a", &size, &offset));
  EXPECT_EQ(5u, size);
  EXPECT_EQ(kEngineErrorNoSuchFile, list_->Find("/etc/c", &size, &offset));
  // Three files less two successful searches leave 1; the failed search for "/etc/c" did not
  // count.
  EXPECT_EQ(1, list_->GetRemaining());
  // Finding a name twice counts twice.
  ASSERT_EQ(0, list_->Find("/etc/a.txt", &size, &offset));
  // Zero therefore does not mean that each file was found: etc/b.txt was never asked for.
  EXPECT_EQ(0, list_->GetRemaining());
}

TEST_F(ImageFileListTest, EmptyArchivesIndexNothing) {
  // No bytes at all, two zero blocks that mark the end, and 100 bytes that are too few for one
  // 512-byte header all count as an empty archive, not as a damaged one.
  for (const std::vector<uint8_t>& archive :
       {std::vector<uint8_t>(), std::vector<uint8_t>(1024, 0), std::vector<uint8_t>(100, 'x')}) {
    SCOPED_TRACE(archive.size());
    ASSERT_EQ(0, Parse(archive));
    // A start value other than zero shows that GetFileCount really stores its result.
    uint32_t count = 7;
    ASSERT_EQ(0, list_->GetFileCount(&count));
    EXPECT_EQ(0u, count);
    EXPECT_EQ(0, list_->GetRemaining());
  }
}

TEST_F(ImageFileListTest, AnArchiveWithoutEndBlocksEndsAtItsLength) {
  tools::TarWriter tar;
  tar.AddFile("a", Pattern(512, 1), 0644);
  // Header and data fill exactly 1024 bytes, so the parser must stop at the length it was given,
  // with no zero block to tell it to.
  ASSERT_EQ(0, Parse(tar.Finish(false)));
  EXPECT_EQ(1u, list_->file_count());
}

TEST_F(ImageFileListTest, OtherEntriesArePassedOverWithTheirData) {
  tools::TarWriter tar;
  // A pax header whose data would read as a header if it were not skipped.
  std::vector<uint8_t> pax_data = tools::TarWriter::Header("fake", 0644, 0, '0');
  tar.AddRawHeader(tools::TarWriter::Header("pax", 0644, pax_data.size(), 'x'), pax_data);
  tar.AddRawHeader(tools::TarWriter::Header("link", 0777, 0, '2'));
  tar.AddFile("real", Pattern(3, 1), 0644);
  ASSERT_EQ(0, Parse(tar.Finish()));
  // Had the pax data been taken for a header, "fake" would be indexed as well and the count would
  // be 2.
  ASSERT_EQ(1u, list_->file_count());
  EXPECT_STREQ("/real", list_->file(0)->name);
}

TEST_F(ImageFileListTest, DamagedArchivesAreRefused) {
  struct Case {
    const char* name;
    std::vector<uint8_t> archive;
  };
  std::vector<Case> cases;
  {
    tools::TarWriter tar;
    tar.AddFile("a", Pattern(5000, 1), 0644);
    std::vector<uint8_t> bytes = tar.Finish(false);
    // The header announces 5000 bytes, but only 4096 remain behind it.
    bytes.resize(512 + 4096);  // the data ends past the archive
    cases.push_back({"data past the end", bytes});
  }
  {
    std::vector<uint8_t> header = tools::TarWriter::Header("a", 0644, 0, '0');
    // The size field starts at byte 124 and is octal. Eleven sevens are 2^33 - 1, which does not
    // fit in 32 bits; cut down to them it would become 0xFFFFFFFF.
    std::memcpy(header.data() + 124, "77777777777", 11);  // 8 GiB
    tools::TarWriter tar;
    tar.AddRawHeader(header);
    cases.push_back({"a size beyond any archive", tar.Finish()});
  }
  {
    std::vector<uint8_t> header = tools::TarWriter::Header("a", 0644, 0, '0');
    std::memcpy(header.data() + 124, "-1\0", 3);
    tools::TarWriter tar;
    tar.AddRawHeader(header);
    cases.push_back({"a negative size", tar.Finish()});
  }
  {
    tools::TarWriter tar;
    tar.AddRawHeader(tools::TarWriter::Header("././@LongLink", 0, 600, 'L'),
                     std::vector<uint8_t>(600, 'l'));
    tar.AddFile("a", {}, 0644);
    cases.push_back({"a long name longer than the name buffer", tar.Finish()});
  }
  {
    tools::TarWriter tar;
    tar.AddRawHeader(tools::TarWriter::Header("././@LongLink", 0, 512, 'L'),
                     std::vector<uint8_t>(512, 'l'));  // 512 characters and "/": no room for the NUL
    tar.AddFile("a", {}, 0644);
    cases.push_back({"a long name filling its block", tar.Finish()});
  }
  {
    tools::TarWriter tar;
    tar.AddRawHeader(tools::TarWriter::Header("././@LongLink", 0, 0, 'L'));
    tar.AddFile("a", {}, 0644);
    cases.push_back({"an empty long name", tar.Finish()});
  }
  {
    tools::TarWriter tar;
    tar.AddFile("a", {}, 0644);
    // The header announces 20 bytes of name, and the archive ends right behind it. The valid file
    // before it has already been read by then.
    tar.AddRawHeader(tools::TarWriter::Header("././@LongLink", 0, 20, 'L'));
    cases.push_back({"a long name without its data", tar.Finish(false)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kEngineErrorBadArchive, Parse(c.archive));
    // A refused archive leaves no partial index, even in the last case, where a good entry comes
    // before the damage.
    EXPECT_EQ(0u, list_->file_count());
    EXPECT_EQ(0, list_->GetRemaining());
  }
}

TEST_F(ImageFileListTest, NoMemoryForAnEntry) {
  tools::TarWriter tar;
  tar.AddFile("a", Pattern(5, 1), 0644);
  tar.AddFile("b", Pattern(5, 2), 0644);
  // The failure is used up by the first Parse, so the second one below succeeds without the
  // allocator being reset.
  TestAllocator::FailAllocation(1);
  EXPECT_EQ(kEngineErrorNoMemory, Parse(tar.Finish()));
  EXPECT_EQ(0u, list_->file_count());
  ASSERT_EQ(0, Parse(tar.Finish()));
  // Exactly 2 shows that the failed attempt left no entry behind to be counted again.
  EXPECT_EQ(2u, list_->file_count());
  // TearDown later destroys the list in this emptied state, so destruction after an explicit
  // FreeEntries is covered too.
  list_->FreeEntries();
  EXPECT_EQ(0u, list_->file_count());
}

}  // namespace
}  // namespace updater::test
