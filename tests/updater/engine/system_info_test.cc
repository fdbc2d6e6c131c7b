#include "updater/engine/system_info.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>

#include "platform/kernel/debug_capture.h"
#include "tests/updater/engine/engine_test_support.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/service_codes.h"

namespace updater::test {
namespace {

using SystemInfoTest = EngineTest;

TEST_F(SystemInfoTest, DeviceKindFromTheHardwareWord) {
  struct Case {
    uint32_t device;
    uint32_t kind;
  };
  constexpr Case kCases[] = {{0x0, 1}, {0x200, 2}, {0x1203, 2}, {0x408, 2}, {0x409, 1}, {0x1FF, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.device);
    service_.SetHardwareInfo(0, c.device);
    uint32_t kind = 0;
    ASSERT_EQ(0, SystemInfo::GetDeviceKind(&kind));
    EXPECT_EQ(c.kind, kind);
  }
}

TEST_F(SystemInfoTest, DeviceKindFailureIsReturnedAndLogged) {
  service_.FailCall(FakeCall::kGetHardwareInfo, 1, static_cast<int32_t>(0x80010016));
  uint32_t kind = 77;
  EXPECT_EQ(static_cast<int32_t>(0x80010016), SystemInfo::GetDeviceKind(&kind));
  EXPECT_EQ(77u, kind);
  EXPECT_EQ("ERROR : 0xa64ec2ee (597) : 80010016\n", LogText());
}

TEST_F(SystemInfoTest, DeviceChecks) {
  struct Case {
    const char* name;
    uint16_t model;
    uint32_t device;
    uint32_t installed;
    bool release_check;
    uint32_t mfg_version;
    int32_t expected;
    const char* printed;
  };
  const Case kCases[] = {
      {"an ordinary unit passes", 0, 0, 0x03600011, false, 0, 0, ""},
      {"release check mode", 0, 0, 0x03600011, true, 0, kEngineErrorReleaseCheckMode, ""},
      {"DVT1 is refused", 257, 3, 0x03600011, false, 0, kEngineErrorDvt1,
       "[ERROR]DVT1 is not supported.\n"},
      {"revision 3 of another model passes", 256, 3, 0x03600011, false, 0, 0, ""},
      {"one below the floor", 0, 0, 0x00995FFF, false, 0, kEngineErrorVersionTooLow,
       "[ERROR]current version is lower than 0996: 00995fff.\n"},
      {"the floor itself passes", 0, 0, 0x00996000, false, 0, 0, ""},
      {"version 0 skips the floor", 0, 0, 0, false, 0, 0, ""},
      {"manufacturing image version 0", 257, 9, 0x03600011, false, 0, kEngineErrorVersionTooLow,
       "[ERROR]device stores manufacturing image: ver: 00000000.\n"},
      {"manufacturing image with a version passes", 257, 9, 0x03600011, false, 5, 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    service_.SetHardwareInfo(c.model, c.device);
    service_.SetValue(1, c.installed);
    service_.SetValue(23, c.mfg_version);
    service_.SetReleaseCheck(c.release_check);
    platform::DebugCapture capture;
    EXPECT_EQ(c.expected, SystemInfo::CheckDevice());
    EXPECT_EQ(c.printed, capture.Text());
  }
}

TEST_F(SystemInfoTest, DeviceCheckPassesServiceFailuresOn) {
  service_.FailCall(FakeCall::kGetValue, 1, kServiceErrorIo);
  EXPECT_EQ(kServiceErrorIo, SystemInfo::CheckDevice());

  service_.SetHardwareInfo(257, 9);
  service_.FailCall(FakeCall::kGetValue, 3, kServiceErrorNoMemory);  // value 23
  platform::DebugCapture capture;
  EXPECT_EQ(kEngineErrorVersionTooLow, SystemInfo::CheckDevice());
  EXPECT_EQ("[ERROR]device stores manufacturing image: 800f020c.\n", capture.Text());
}

TEST_F(SystemInfoTest, FirmwareInfoRecord) {
  service_.SetValue(1, 0x03650000);
  service_.SetFlag(0);
  service_.SetBridgeMode(1);
  FirmwareInfo info;
  ASSERT_EQ(0, SystemInfo::GetFirmwareInfo(&info));
  EXPECT_EQ(0x03650000u, info.version);
  EXPECT_EQ(0u, info.reserved);
  EXPECT_EQ(1u, info.developerFlagClear);
  EXPECT_EQ(2u, info.pathKind);

  service_.SetFlag(1);
  service_.SetBridgeMode(0);
  ASSERT_EQ(0, SystemInfo::GetFirmwareInfo(&info));
  EXPECT_EQ(0u, info.developerFlagClear);
  EXPECT_EQ(1u, info.pathKind);
}

TEST_F(SystemInfoTest, FirmwareInfoTranslatesServiceCodes) {
  struct Case {
    int32_t service;
    int32_t expected;
  };
  constexpr Case kCases[] = {
      {kServiceError0201, kEngineErrorFirmwareInfo0201},
      {kServiceErrorInvalid, kEngineErrorFirmwareInfoInvalid},
      {kServiceErrorIo, kEngineErrorFirmwareInfoIo},
      {kServiceError0223, kEngineErrorFirmwareInfo0223},
      {kServiceErrorNoMemory, kEngineErrorFirmwareInfoNoMemory},
      {kServiceError0237, kServiceError0237},
  };
  int nth = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.service);
    service_.FailCall(FakeCall::kGetValue, ++nth, c.service);
    FirmwareInfo info;
    EXPECT_EQ(c.expected, SystemInfo::GetFirmwareInfo(&info));
  }
}

TEST_F(SystemInfoTest, UpdateModeReadAndTranslated) {
  service_.SetUpdateModeByte(0x21);
  uint8_t mode = 0;
  ASSERT_EQ(0, SystemInfo::GetUpdateMode(&mode));
  EXPECT_EQ(0x21, mode);
  service_.FailCall(FakeCall::kGetUpdateMode, 2, kServiceErrorNoMemory);
  service_.FailCall(FakeCall::kGetUpdateMode, 3, kServiceErrorInvalid);
  EXPECT_EQ(kEngineErrorGetModeNoMemory, SystemInfo::GetUpdateMode(&mode));
  EXPECT_EQ(kEngineErrorGetModeInvalid, SystemInfo::GetUpdateMode(&mode));
}

TEST_F(SystemInfoTest, OnlyTheKnownModesAreWritten) {
  struct Case {
    uint32_t mode;
    bool accepted;
  };
  constexpr Case kCases[] = {{0x10, true},  {0x13, true},  {0x14, false}, {0x23, true},
                             {0x30, true},  {0x33, true},  {0x34, false}, {0x43, true},
                             {0x50, false}, {0x00, false}, {0x0F, false}, {0xFF, true},
                             {0x1FF, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    const size_t before = service_.CallsOf(FakeCall::kSetUpdateMode).size();
    EXPECT_EQ(c.accepted ? 0 : kEngineErrorInvalidArgument, SystemInfo::SetUpdateMode(c.mode));
    EXPECT_EQ(before + (c.accepted ? 1 : 0), service_.CallsOf(FakeCall::kSetUpdateMode).size());
    if (c.accepted) {
      EXPECT_EQ(c.mode, service_.update_mode());
    }
  }
}

TEST_F(SystemInfoTest, ModeWriteFailures) {
  service_.FailCall(FakeCall::kSetUpdateMode, 1, kServiceErrorNoMemory);
  service_.FailCall(FakeCall::kSetUpdateMode, 2, kServiceErrorIo);
  EXPECT_EQ(kEngineErrorSetModeNoMemory, SystemInfo::SetUpdateMode(0x11));
  EXPECT_EQ(kServiceErrorIo, SystemInfo::SetUpdateMode(0xFF));
  EXPECT_EQ(
      "ERROR : 0xa64ec2ee (186) : 11 : 800f020c\n"
      "ERROR : 0xa64ec2ee (186) : ff : 800f0205\n",
      LogText());
}

TEST_F(SystemInfoTest, Notifications) {
  struct Case {
    int32_t kind;
    uint32_t value;
    int64_t sent_code;  // -1: nothing sent
  };
  constexpr Case kCases[] = {{0, 0xF, 0}, {1, 3, 1}, {2, 9, -1}, {3, 2, 2}, {4, 2, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    const size_t before = service_.CallsOf(FakeCall::kNotify).size();
    EXPECT_EQ(0, SystemInfo::Notify(c.kind, c.value));
    const auto calls = service_.CallsOf(FakeCall::kNotify);
    if (c.sent_code < 0) {
      EXPECT_EQ(before, calls.size());
    } else {
      ASSERT_EQ(before + 1, calls.size());
      EXPECT_EQ(static_cast<uint64_t>(c.sent_code), calls.back().a);
      EXPECT_EQ(c.value, calls.back().b);
    }
  }
  EXPECT_EQ(kEngineErrorInvalidArgument, SystemInfo::Notify(5, 0));
  EXPECT_EQ(kEngineErrorInvalidArgument, SystemInfo::Notify(-1, 0));
}

TEST_F(SystemInfoTest, NotificationRefusalsByKind) {
  struct Case {
    int32_t kind;
    int32_t service;
    int32_t expected;
  };
  constexpr Case kCases[] = {
      {0, kServiceErrorInvalid, kEngineErrorNotifyFinish0},
      {1, kServiceErrorInvalid, kEngineErrorNotifyFinish1},
      {3, kServiceErrorInvalid, kEngineErrorNotifyPowerLock},
      {4, kServiceErrorInvalid, kEngineErrorNotifyPowerUnlock},
      {3, kServiceErrorIo, kServiceErrorIo},
  };
  int nth = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    service_.FailCall(FakeCall::kNotify, ++nth, c.service);
    EXPECT_EQ(c.expected, SystemInfo::Notify(c.kind, 2));
  }
}

TEST_F(SystemInfoTest, ResultFileHoldsTheFourBytesOfTheCode) {
  ASSERT_EQ(0, SystemInfo::WriteResultFile(static_cast<int32_t>(0x80180008)));
  EXPECT_EQ(std::string("\x08\x00\x18\x80", 4), unit_->ReadFile("ud0/QRT2UPDATE/updatemode_result.dat"));
  ASSERT_EQ(0, SystemInfo::WriteResultFile(0));
  EXPECT_EQ(std::string(4, '\0'), unit_->ReadFile("ud0/QRT2UPDATE/updatemode_result.dat"));
}

TEST_F(SystemInfoTest, ResultFileThatCannotBeCreated) {
  unit_->WriteFile("ud0/QRT2UPDATE/updatemode_result.dat/inside", "");  // a folder in the way
  EXPECT_EQ(kEngineErrorResultFileOpen, SystemInfo::WriteResultFile(0));
  EXPECT_NE(std::string::npos,
            LogText().find("ERROR : 0xa64ec2ee (222) : ud0:/QRT2UPDATE/updatemode_result.dat 606 : "));
}

TEST_F(SystemInfoTest, AShortResultWriteFails) {
  // A file size limit of 2 bytes makes the 4-byte write come back short.
  struct sigaction ignore = {};
  struct sigaction old_action = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old_action);
  rlimit old_limit = {};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit limit = old_limit;
  limit.rlim_cur = 2;
  setrlimit(RLIMIT_FSIZE, &limit);
  const int32_t rc = SystemInfo::WriteResultFile(static_cast<int32_t>(0x80180008));
  setrlimit(RLIMIT_FSIZE, &old_limit);
  sigaction(SIGXFSZ, &old_action, nullptr);
  EXPECT_EQ(kEngineErrorResultFileWrite, rc);
}

}  // namespace
}  // namespace updater::test
