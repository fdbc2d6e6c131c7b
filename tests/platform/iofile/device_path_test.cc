/*
 * Checks how a device path such as ud0:/dir/file.bin becomes a host path inside the current unit's
 * folder, and how paths that would leave their device are refused. A path that resolves answers 0
 * and fills the host string; the failure cases that look at the string expect it unchanged.
 * Folders and links are made for real below a TempUnit, because the answer depends on what exists
 * on the host. Some tests send such paths through the file calls as well, to show that those keep
 * the same rules.
 */
#include "platform/iofile/device_path.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/iofile/tov_iofile.h"
#include "platform/kernel/debug_capture.h"
#include "tests/support/temp_unit.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(DevicePathTest, BothFormsOfEveryFolderDeviceMapIntoItsFolder) {
  qrt_test::TempUnit unit;
  for (std::string_view device : UnitFolderDevices()) {
    // The folder must exist, because a missing component before the last one makes the path not
    // found; file.bin itself may be missing.
    fs::create_directories(unit.root() / device / "dir");
    const std::string expected = unit.Path(std::string(device) + "/dir/file.bin");
    std::vector<std::string> paths = {std::string(device) + ":/dir/file.bin"};
    // The development host takes relative paths from its working folder.
    if (device != kHostDevice) paths.push_back(std::string(device) + ":dir/file.bin");
    for (const std::string& path : paths) {
      SCOPED_TRACE(path);
      std::string host;
      ASSERT_EQ(0, ResolveDevicePath(path.c_str(), &host));
      EXPECT_EQ(expected, host);
    }
    SCOPED_TRACE(device);
    std::string host;
    // A device name with nothing after the colon stands for the device folder itself.
    ASSERT_EQ(0, ResolveDevicePath((std::string(device) + ":").c_str(), &host));
    EXPECT_EQ(unit.Path(device), host);
  }
}

TEST(DevicePathTest, HostRelativePathsStartAtItsWorkingFolder) {
  qrt_test::TempUnit unit;
  // Both resource2 cases need this folder on the host, since only the last component of a path may
  // be missing.
  fs::create_directories(unit.root() / "host0" / "resource2" / "shl");
  struct Case {
    const char* path;
    const char* lands;  // below the unit root
  };
  // Without a slash after the colon a path starts in host0/cwd, so "../resource2" climbs to host0
  // and goes down again; with the slash it starts at host0 directly.
  const Case cases[] = {
      {"host0:../resource2/shl/debug.ang.dds", "host0/resource2/shl/debug.ang.dds"},
      {"host0:file.bin", "host0/cwd/file.bin"},
      {"host0:./file.bin", "host0/cwd/file.bin"},
      {"host0:/resource2/shl/x.dds", "host0/resource2/shl/x.dds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string host;
    ASSERT_EQ(0, ResolveDevicePath(c.path, &host));
    EXPECT_EQ(unit.Path(c.lands), host);
  }
  // Leaving the device from the working folder is refused as before.
  std::string host;
  // From host0/cwd the first ".." reaches host0 and the second would reach the unit root. That is
  // above the device, so the path is refused although ud0 belongs to the same unit.
  EXPECT_EQ(kTovIoErrorNoEntry, ResolveDevicePath("host0:../../ud0/x", &host));
}

TEST(DevicePathTest, RawStorageNamesArePlainFilesOfItsFolder) {
  qrt_test::TempUnit unit;
  std::string host;
  ASSERT_EQ(0, ResolveDevicePath("sdstor0:int-lp-ign-kis", &host));
  EXPECT_EQ(unit.Path("sdstor0/int-lp-ign-kis"), host);
  // What follows the colon must be one plain name: an empty name, one with a slash, and the two
  // dot names are refused.
  for (const char* path : {"sdstor0:", "sdstor0:a/b", "sdstor0:..", "sdstor0:."}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(kTovIoErrorNoEntry, ResolveDevicePath(path, &host));
  }
}

TEST(DevicePathTest, LinksThatStayInsideTheDeviceAreFollowed) {
  qrt_test::TempUnit unit;
  fs::create_directories(unit.root() / "ud0/real");
  // The link's target is relative, so it is taken from the folder that holds the link, and the
  // resolved path names ud0/real and not ud0/alias.
  fs::create_directory_symlink("real", unit.root() / "ud0/alias");
  std::string host;
  ASSERT_EQ(0, ResolveDevicePath("ud0:/alias/x", &host));
  EXPECT_EQ(unit.Path("ud0/real/x"), host);
  // ".." that stays below the device is fine.
  ASSERT_EQ(0, ResolveDevicePath("ud0:/real/../y", &host));
  EXPECT_EQ(unit.Path("ud0/y"), host);
}

TEST(DevicePathTest, PathsThatLeaveTheirDeviceAreRefusedWithOneLine) {
  qrt_test::TempUnit unit;
  fs::create_directory_symlink(unit.outside(), unit.root() / "ud0/absolute");
  fs::create_directory_symlink("../vs0", unit.root() / "ud0/relative");
  // This target does not exist, so the refusal has to come from where the link points and not from
  // what is found there.
  fs::create_symlink(unit.outside() / "not-there", unit.root() / "ud0/dangling");
  // The link names itself, so following it never reaches an end; it has to be refused like the
  // others and not hang.
  fs::create_symlink("loop", unit.root() / "ud0/loop");
  struct Case {
    const char* name;
    const char* path;
  };
  const Case cases[] = {
      {"dot-dot above the device", "ud0:/../vs0/x"},
      {"absolute link out", "ud0:/absolute/file"},
      {"relative link into another device", "ud0:relative/file"},
      {"dangling link aimed out", "ud0:/dangling"},
      {"link loop", "ud0:/loop"},
      {"unknown device", "xx0:/a"},
      {"no device", "/QRT2UPDATE/a"},
      {"empty device", ":/a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DebugCapture capture;
    // The marker shows that a refusal does not write to the output, not even a partly resolved
    // path.
    std::string host = "untouched";
    EXPECT_EQ(kTovIoErrorNoEntry, ResolveDevicePath(c.path, &host));
    EXPECT_EQ("untouched", host);
    const std::string text = capture.Text();
    EXPECT_NE(std::string::npos, text.find(c.path)) << text;
    // Counting line ends makes sure that a refusal is reported once, however many components the
    // path has.
    EXPECT_EQ(1, std::count(text.begin(), text.end(), '\n')) << text;
  }
  std::string host;
  EXPECT_EQ(kTovIoErrorNoEntry, ResolveDevicePath(nullptr, &host));
}

TEST(DevicePathTest, RefusedPathsAreRefusedByTheFileCalls) {
  qrt_test::TempUnit unit;
  // The path climbs from the unit root to the folder beside it. The file really exists, so "no
  // entry" below can only come from the refusal.
  unit.WriteFile("../outside/secret", "x");
  fs::create_directory_symlink(unit.outside(), unit.root() / "ud0/out");
  TovIoStat stat{};
  EXPECT_EQ(kTovIoErrorNoEntry, tovIoOpen("ud0:/out/secret", kTovIoRdOnly, 0));
  EXPECT_EQ(kTovIoErrorNoEntry, tovIoOpen("ud0:/out/new", kTovIoWrOnly | kTovIoCreat, 0666));
  EXPECT_EQ(kTovIoErrorNoEntry, tovIoGetstat("ud0:/../outside/secret", &stat));
  EXPECT_EQ(kTovIoErrorNoEntry, tovIoRemove("ud0:/out/secret"));
  EXPECT_EQ(kTovIoErrorNoEntry, tovIoMkdir("ud0:/../escape", 0777));
  // The return codes alone would not show a call that acted first and failed later, so the host
  // folders are checked too.
  EXPECT_TRUE(fs::exists(unit.outside() / "secret"));
  EXPECT_FALSE(fs::exists(unit.outside() / "new"));
  EXPECT_FALSE(fs::exists(unit.root() / "escape"));
}

TEST(DevicePathTest, NothingIsFollowedPastAFolderThatDoesNotExist) {
  // The host resolves a path component by component: past a component that
  // is not there, no later one (a ".." back, a link) is looked at, and the
  // path is not found, as the host itself would answer.
  qrt_test::TempUnit unit;
  unit.WriteFile("../outside/secret", "x");
  unit.WriteFile("ud0/file", "y");
  fs::create_directory_symlink(unit.outside(), unit.root() / "ud0/out");
  fs::create_directories(unit.root() / "ud0/real");
  struct Case {
    const char* name;
    const char* path;
    int32_t expected;
  };
  // Shortening the text first would turn ud0:/missing/../real/x into ud0:/real/x, which resolves.
  // Walking component by component stops at "missing", and the answer is "no entry".
  const Case cases[] = {
      {"back out of a missing folder into a link out", "ud0:/missing/../out/secret",
       kTovIoErrorNoEntry},
      {"back out of a missing folder into a real one", "ud0:/missing/../real/x",
       kTovIoErrorNoEntry},
      {"below a missing folder", "ud0:/missing/deeper/x", kTovIoErrorNoEntry},
      {"back out of a missing folder above the device", "ud0:/missing/../../x",
       kTovIoErrorNoEntry},
      {"below a plain file", "ud0:/file/x/y", kTovIoErrorBase | ENOTDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DebugCapture capture;
    std::string host = "untouched";
    // Going below a plain file is a different failure from a missing folder: the host's ENOTDIR is
    // carried in the low bits of the code.
    EXPECT_EQ(c.expected, ResolveDevicePath(c.path, &host));
    EXPECT_EQ("untouched", host);
    EXPECT_EQ("", capture.Text()) << "the host's own answer, not a refusal";
  }
  TovIoStat stat{};
  // The secret file exists behind the link, so an open that shortened the path and followed the
  // link would succeed here.
  EXPECT_EQ(kTovIoErrorNoEntry, tovIoOpen("ud0:/missing/../out/secret", kTovIoRdOnly, 0));
  EXPECT_EQ(kTovIoErrorNoEntry, tovIoGetstat("ud0:/missing/../out/secret", &stat));
  EXPECT_EQ(kTovIoErrorNoEntry,
            tovIoOpen("ud0:/missing/../out/new", kTovIoWrOnly | kTovIoCreat, 0666));
  EXPECT_FALSE(fs::exists(unit.outside() / "new"));
  // A missing last component is still a name to create.
  std::string host;
  ASSERT_EQ(0, ResolveDevicePath("ud0:/real/new", &host));
  // The folder real exists and only the name new is missing, which is what an open that creates a
  // file needs.
  EXPECT_EQ(unit.Path("ud0/real/new"), host);
}

// The device is the text before the colon. A path that starts with a slash or has no colon has no
// device, and a name that is no device has no folder; both answers are empty strings.
TEST(DevicePathTest, DeviceOfPathAndFolder) {
  qrt_test::TempUnit unit;
  EXPECT_EQ("ud0", DeviceOfPath("ud0:/QRT2UPDATE"));
  EXPECT_EQ("", DeviceOfPath("/a:b"));
  EXPECT_EQ("", DeviceOfPath("plain"));
  EXPECT_EQ(unit.Path("vs0"), DeviceFolder("vs0"));
  EXPECT_EQ("", DeviceFolder("zz0"));
}

}  // namespace
}  // namespace platform
