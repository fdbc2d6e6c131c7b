// The package builder's image segments: archives that GNU tar reads, the
// manifest of a folder tree, and the description's image lines.
#include "tools/make_package/image_tree.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tools/make_package/tar_writer.h"
#include "tools/make_package/zep_description.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

class ImageTreeTest : public testing::Test {
 protected:
  void Write(const std::string& relative, const std::string& bytes, mode_t mode = 0644) {
    const fs::path path = dir_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), mode);
  }

  std::string Run(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, got);
    status_ = pclose(pipe);
    return output;
  }

  qrt_test::TempFolder temp_{"qrt_tree"};
  const fs::path dir_ = temp_.path();
  int status_ = -1;
};

TEST_F(ImageTreeTest, GnuTarReadsTheArchives) {
  const std::string deep = "a/" + std::string(150, 'd') + "/file.txt";
  TarWriter tar;
  tar.AddDirectory("a/", 0755);
  tar.AddFile("a/short.txt", std::vector<uint8_t>{'h', 'i'}, 0644);
  tar.AddFile(deep, std::vector<uint8_t>(1000, 'x'), 0600);
  const std::vector<uint8_t> archive = tar.Finish();
  ASSERT_EQ(0u, archive.size() % 512);
  const fs::path path = dir_ / "a.tar";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(archive.data()),
                                              static_cast<std::streamsize>(archive.size()));
  const std::string listing = Run("tar -tvf '" + path.string() + "'");
  ASSERT_EQ(0, status_) << listing;
  EXPECT_NE(std::string::npos, listing.find("a/short.txt")) << listing;
  EXPECT_NE(std::string::npos, listing.find(deep)) << listing;
  EXPECT_NE(std::string::npos, listing.find("-rw------- ")) << listing;
  const std::string out = (dir_ / "out").string();
  fs::create_directories(out);
  Run("tar -xf '" + path.string() + "' -C '" + out + "'");
  ASSERT_EQ(0, status_);
  EXPECT_EQ(1000u, fs::file_size(fs::path(out) / deep));
}

TEST_F(ImageTreeTest, AFolderBecomesAManifestAndArchivesInManifestOrder) {
  Write("b.txt", "bee");
  Write("a/z.bin", std::string(3000, 'z'));
  Write("a/y.bin", std::string(3000, 'y'), 0640);
  Write("c/keep", "", 0600);
  fs::create_directories(dir_ / "empty");
  ::chmod((dir_ / "a").c_str(), 0755);
  ::chmod((dir_ / "c").c_str(), 0750);
  ::chmod((dir_ / "empty").c_str(), 0755);
  ImageTree tree;
  std::string error;
  ASSERT_TRUE(ImageTree::FromFolder(dir_.string(), &tree, &error)) << error;
  EXPECT_EQ(
      "### serialNumber: 0x0000BEEF\n"
      "/a/:755 K\n"
      "/a/y.bin:640 F\n"
      "/a/z.bin:644 F\n"
      "/b.txt:644 F\n"
      "/c/:750 K\n"
      "/c/keep:600 F\n"
      "/empty/:755 K\n",
      tree.Manifest(0xBEEF));
  // Parts of at most 4 KiB: each 3000-byte file needs one of its own.
  const std::vector<std::vector<uint8_t>> archives = tree.Archives(4096);
  ASSERT_EQ(3u, archives.size());

  ImageSegmentOptions options;
  options.type = 21;
  options.part_size = 4096;
  options.first_part_id = 0x310;
  const std::vector<ZepSegment> segments = tree.Segments(options);
  ASSERT_EQ(4u, segments.size());
  EXPECT_EQ(0x210u, segments[0].id);
  EXPECT_EQ(21u, segments[0].record_type);
  for (size_t i = 1; i < segments.size(); ++i) {
    EXPECT_EQ(0x310u + i - 1, segments[i].id);
    EXPECT_EQ(i, segments[i].part);
    EXPECT_EQ(archives[i - 1], segments[i].data);
  }
}

TEST_F(ImageTreeTest, NamesAManifestLineCannotCarryAreRefused) {
  struct Case {
    const char* name;
    std::string relative;
    bool ok;
  };
  const std::string longest = std::string(254, 'd') + "/" + std::string(255, 'f');
  const Case kCases[] = {
      {"a colon", "a:b", false},
      {"a colon in a folder's name", "x:y/file", false},
      {"a line break", "two\nlines", false},
      {"a path of 511 bytes", longest, true},
      {"a path of 512 bytes", "d" + longest, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Write(c.relative, "x");
    ImageTree tree;
    std::string error;
    EXPECT_EQ(c.ok, ImageTree::FromFolder(dir_.string(), &tree, &error));
    if (!c.ok) {
      EXPECT_NE(std::string::npos, error.find("a name the manifest cannot hold")) << error;
    }
  }
}

// A file whose reads fail is refused by name instead of ending the tool.
// The kernel's own folders hold such files (write-only knobs); none of ours
// can, as the tests run as root.
TEST_F(ImageTreeTest, AFileThatFailsItsReadsIsRefusedByName) {
  const std::string folder = "/sys/kernel/mm/hugepages";
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) GTEST_SKIP() << "no " << folder << " here";
  ImageTree tree;
  std::string error;
  if (ImageTree::FromFolder(folder, &tree, &error)) GTEST_SKIP() << "every file there reads";
  EXPECT_EQ(0u, error.find("cannot read /sys/kernel/mm/hugepages/")) << error;
}

// Paths that are no folder are refused with the path named; those the
// system cannot even look up too, where they once ended the tool with an
// uncaught exception (found by fuzz_package_description).
TEST_F(ImageTreeTest, APathThatIsNoFolderIsRefusedByName) {
  std::ofstream((dir_ / "plain").string()) << "x";
  const std::string cases[] = {
      (dir_ / "missing").string(),
      (dir_ / "plain").string(),
      (dir_ / "plain" / "below").string(),
      (dir_ / std::string(300, 'n')).string(),
  };
  for (const std::string& folder : cases) {
    SCOPED_TRACE(folder.substr(0, 80));
    ImageTree tree;
    std::string error;
    EXPECT_FALSE(ImageTree::FromFolder(folder, &tree, &error));
    EXPECT_EQ(0u, error.find("not a folder: " + folder)) << error;
  }
}

TEST_F(ImageTreeTest, DescriptionImageLines) {
  Write("tree/x.txt", "x");
  struct Case {
    const char* name;
    std::string line;
    bool ok;
    size_t segments;
  };
  const Case kCases[] = {
      {"an image", "image type=22 tree=tree serial=0x1234 id=0x212 part_id=0x330 packed", true, 2},
      {"no tree", "image type=22", false, 0},
      {"a missing tree", "image type=22 tree=nowhere", false, 0},
      {"an unknown key", "image type=22 tree=tree colour=3", false, 0},
      {"a bad number", "image type=twenty tree=tree", false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ZepBuilder builder;
    std::string error;
    EXPECT_EQ(c.ok, ParseZepDescription(c.line + "\n", dir_.string(), &builder, &error)) << error;
    if (c.ok) {
      EXPECT_EQ(c.segments, builder.Build()[0x18]);  // the header's segment count
    }
  }
}

}  // namespace
}  // namespace tools
