// The manifest of an image segment: its serial-number line and its entry
// lines, and the lines it refuses.
#include "updater/engine/image_manifest.h"

#include <gtest/gtest.h>

#include <string>

#include "updater/engine/engine_result.h"

namespace updater::test {
namespace {

// The tests feed manifest text straight to ImageManifest: Reset sets the text and its length,
// ParseSerialNumber takes the first line, and each NextEntry takes one more. NextEntry gives 1 for
// an entry, 0 at the end of the text and an error for a line it refuses. The serial number is also
// checked as a packed date and time.
TEST(ImageManifestTest, SerialNumberLines) {
  struct Case {
    const char* name;
    std::string text;
    int32_t expected;
    uint32_t timestamp;
  };
  const Case kCases[] = {
      {"eight digits", "### serialNumber: 0x4A5C8B20\n", kEngineOk, 0x4A5C8B20},
      {"lower case, one digit", "### serialNumber: 0xa\n/x:644 F\n", kEngineOk, 0xA},
      {"nine digits", "### serialNumber: 0x123456789\n", kEngineErrorBadManifest, 0},
      {"no digit", "### serialNumber: 0x\n", kEngineErrorBadManifest, 0},
      {"not hexadecimal", "### serialNumber: 0x12G4\n", kEngineErrorBadManifest, 0},
      {"no line end", "### serialNumber: 0x1234", kEngineErrorBadManifest, 0},
      {"another prefix", "### serialnumber: 0x1234\n", kEngineErrorBadManifest, 0},
      {"short", "###", kEngineErrorBadManifest, 0},
      {"empty", "", kEngineErrorBadManifest, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ImageManifest manifest;
    manifest.Reset(c.text.data(), static_cast<uint32_t>(c.text.size()));
    uint32_t timestamp = 0;
    EXPECT_EQ(c.expected, manifest.ParseSerialNumber(&timestamp));
    // On a refused line the output keeps the 0 it was given.
    EXPECT_EQ(c.timestamp, timestamp);
  }
}

TEST(ImageManifestTest, TheTimestampIsAFatDateAndTime) {
  // The upper half, 0x4A5C, is the date: 37 years after 1980, month 2, day 28. The lower half,
  // 0x8B20, is the time: hour 17, minute 25, second 0.
  const ManifestTime t = ManifestTimeOf(0x4A5C8B20);
  EXPECT_EQ(2017, t.year);
  EXPECT_EQ(2, t.month);
  EXPECT_EQ(28, t.day);
  EXPECT_EQ(17, t.hour);
  EXPECT_EQ(25, t.minute);
  EXPECT_EQ(0, t.second);
  // Seconds are stored in steps of two in the low five bits, so 0x1D, which is 29, means 58.
  EXPECT_EQ(58, ManifestTimeOf(0x0000001D).second);
}

TEST(ImageManifestTest, EntryLines) {
  const std::string text =
      "### serialNumber: 0x1\n"
      "/etc/:755 K\n"
      "/etc/a.txt:644 F\n"
      "/etc/keep:645 K\r\n"
      "/x y/z:000 F";
  ImageManifest manifest;
  manifest.Reset(text.data(), static_cast<uint32_t>(text.size()));
  uint32_t timestamp = 0;
  ASSERT_EQ(0, manifest.ParseSerialNumber(&timestamp));
  struct Expected {
    const char* path;
    const char* name;
    uint32_t permission;
    char type;
    bool directory;
  };
  // In these lines a mode ending in 5 gives 262, octal 0406, and one ending in 4 or 0 gives 6. The
  // name is the last path component, without a directory's trailing slash. A CR before the line
  // end is accepted, and the last line needs no line end, unlike the serial-number line.
  constexpr Expected kLines[] = {
      {"/etc/", "etc", 262, 'K', true},
      {"/etc/a.txt", "a.txt", 6, 'F', false},
      {"/etc/keep", "keep", 262, 'K', false},
      {"/x y/z", "z", 6, 'F', false},
  };
  for (const Expected& e : kLines) {
    SCOPED_TRACE(e.path);
    ImageManifestEntry entry;
    ASSERT_EQ(1, manifest.NextEntry(&entry));
    EXPECT_STREQ(e.path, entry.path);
    EXPECT_STREQ(e.name, entry.name);
    EXPECT_EQ(e.permission, entry.permission);
    EXPECT_EQ(e.type, entry.type);
    EXPECT_EQ(e.directory, entry.directory);
  }
  ImageManifestEntry entry;
  EXPECT_EQ(0, manifest.NextEntry(&entry));
}

TEST(ImageManifestTest, MalformedLinesAreRefused) {
  const std::string kLines[] = {
      "etc/a:644 F\n",         // not absolute
      "/etc/a 644 F\n",        // no colon
      "/etc/a:64\n",           // too short
      "/etc/a:644 X\n",        // unknown type
      "/etc/a:644 Fxy\n",      // two characters after the type
      "/etc//a:644 F\n",       // empty component
      "/etc/./a:644 F\n",      // "."
      "/etc/../../a:644 F\n",  // ".."
      "/..:644 K\n",           // ".." alone
      "/:755 K\n",             // the root itself
      "/etc/:755 F\n",         // a directory from the archives
      ":644 F\n",              // no path
      "/" + std::string(600, 'a') + ":644 F\n",  // longer than the path buffer
  };
  // Each line is parsed right after Reset, so NextEntry does not depend on a serial number having
  // been read first.
  for (const std::string& line : kLines) {
    SCOPED_TRACE(line.substr(0, 40));
    ImageManifest manifest;
    manifest.Reset(line.data(), static_cast<uint32_t>(line.size()));
    ImageManifestEntry entry;
    EXPECT_EQ(kEngineErrorBadManifest, manifest.NextEntry(&entry));
    // A refused line is not consumed: the position stays at its start, and calling again would
    // meet the same line.
    EXPECT_EQ(0u, manifest.position());
  }
}

TEST(ImageManifestTest, TheTextEndsAtItsLengthOrItsFirstNul) {
  const char text[] = "/a:644 F\n/b:644 F\n";
  ImageManifest manifest;
  // "/a:644 F" and its line end are 9 characters; the second line lies in memory behind them but
  // must not be read.
  manifest.Reset(text, 9);  // only the first line
  ImageManifestEntry entry;
  ASSERT_EQ(1, manifest.NextEntry(&entry));
  EXPECT_EQ(0, manifest.NextEntry(&entry));
  const char with_nul[] = "/a:644 F\n\0/b:644 F\n";
  // Subtracting 1 drops only the literal's own terminator. The NUL at offset 9 lies inside the
  // given length, so it is what ends the text before "/b". Reset also makes the used-up manifest
  // readable again.
  manifest.Reset(with_nul, sizeof(with_nul) - 1);
  ASSERT_EQ(1, manifest.NextEntry(&entry));
  EXPECT_EQ(0, manifest.NextEntry(&entry));
}

}  // namespace
}  // namespace updater::test
