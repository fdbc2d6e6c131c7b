// The seed corpora of the tar-index and manifest fuzzers are made by the
// package builder: this test checks that the committed seeds are what the
// builder makes, and writes them anew when QRT_WRITE_FUZZ_SEEDS=1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/make_package/image_tree.h"
#include "tools/make_package/tar_writer.h"

namespace updater::test {
namespace {

using Seeds = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// Seeds are built in memory as pairs of file name and bytes, one set of tar archives and one of
// manifest texts, and CheckSeeds compares each with the file of that name in its fuzzer's corpus
// folder. In write mode the file is replaced first and then read back through the same comparison.
// Only the names built here are looked at, so a renamed seed leaves its old file behind unnoticed.
std::vector<uint8_t> Text(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

Seeds TarSeeds() {
  Seeds seeds;
  tools::TarWriter plain;
  plain.AddDirectory("etc/", 0755);
  plain.AddFile("etc/a.txt", Text("alpha\n"), 0644);
  plain.AddFile("etc/a.txt.bak", Text("old alpha\n"), 0600);
  seeds.emplace_back("dir_and_files", plain.Finish());

  tools::TarWriter long_name;
  // The path has 129 characters, more than the 100-byte name field holds, so this seed carries a
  // long name.
  long_name.AddFile("usr/" + std::string(120, 'n') + "/file", Text("deep"), 0644);
  seeds.emplace_back("long_name", long_name.Finish());

  tools::TarWriter others;
  others.AddRawHeader(tools::TarWriter::Header("pax", 0644, 12, 'x'), Text("12 path=/p\n"));
  others.AddRawHeader(tools::TarWriter::Header("link", 0777, 0, '2'));
  others.AddFile("after", Text("x"), 0644);
  seeds.emplace_back("pax_and_link", others.Finish(false));

  tools::TarWriter damaged;
  // The header announces 4096 bytes and only five follow; leaving out the end blocks keeps the
  // archive from growing towards that size.
  damaged.AddRawHeader(tools::TarWriter::Header("big", 0644, 4096, '0'), Text("short"));
  seeds.emplace_back("data_past_the_end", damaged.Finish(false));
  return seeds;
}

Seeds ManifestSeeds() {
  tools::ImageTree tree;
  tree.AddDirectory("/etc/");
  // File contents stay empty because only the text of the manifest goes into the seed.
  tree.AddFile("/etc/hosts", {});
  tree.KeepFile("/etc/keep", "645");
  tree.AddDirectory("/etc/empty/");
  tree.AddFile("/top", {});
  Seeds seeds;
  seeds.emplace_back("tree", Text(tree.Manifest(0x4A5C8B20)));
  // Written by hand to hold lines outside the plain form: a CRLF line end, a path with "..", and
  // an empty path component.
  seeds.emplace_back("crlf_and_bad_lines",
                     Text("### serialNumber: 0xa\n/a:644 K\r\n/b/../c:644 F\n//:755 K\n"));
  return seeds;
}

void CheckSeeds(const std::string& target, const Seeds& seeds) {
  const char* source = std::getenv("QRT_SOURCE_DIR");
  // The environment variable takes precedence over the source folder compiled in as a macro.
  const std::string folder = std::string(source != nullptr ? source : QRT_SOURCE_DIR) + "/fuzz/corpus/" + target;
  const char* write = std::getenv("QRT_WRITE_FUZZ_SEEDS");
  for (const auto& [name, bytes] : seeds) {
    SCOPED_TRACE(target + "/" + name);
    const std::string path = folder + "/" + name;
    if (write != nullptr && std::string(write) == "1") {
      std::filesystem::create_directories(folder);
      // The stream is a temporary, closed at the end of this statement, so the bytes are on file
      // before the read below opens it.
      std::ofstream(path, std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A missing file yields an empty string, which fails the comparison since no seed is empty.
    text << in.rdbuf();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text.str());
  }
}

TEST(ImageFuzzSeedsTest, TheCommittedSeedsAreTheBuildersOutput) {
  CheckSeeds("fuzz_tar_index", TarSeeds());
  CheckSeeds("fuzz_image_manifest", ManifestSeeds());
}

}  // namespace
}  // namespace updater::test
