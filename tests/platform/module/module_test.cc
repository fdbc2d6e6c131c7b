#include <gtest/gtest.h>

#include <cstring>

#include "platform/module/module_registry.h"
#include "platform/module/module_testing.h"
#include "platform/module/tov_module.h"

namespace {

int32_t g_start_answer = 0;
int32_t g_stop_answer = 0;
uint32_t g_seen_size = 0;
uint32_t g_seen_word = 0;

int32_t Start(uint32_t arg_size, const void* args) {
  g_seen_size = arg_size;
  g_seen_word = 0;
  if (args != nullptr && arg_size >= 4) std::memcpy(&g_seen_word, args, 4);
  return g_start_answer;
}
int32_t Stop(uint32_t, const void*) { return g_stop_answer; }

class ModuleTest : public testing::Test {
 protected:
  void SetUp() override {
    g_start_answer = 0;
    g_stop_answer = 0;
    ASSERT_EQ(kTovModuleOk, platform::RegisterBuiltinModule(kPath, &Start, &Stop));
  }
  void TearDown() override { EXPECT_EQ(kTovModuleOk, platform::UnregisterBuiltinModule(kPath)); }

  static constexpr const char* kPath = "app0:module/test.suprx";
  static constexpr TovModuleLoadOptions kLoadOptions{sizeof(TovModuleLoadOptions)};
  static constexpr TovModuleStartOptions kStartOptions{sizeof(TovModuleStartOptions), {}};
};

TEST_F(ModuleTest, LoadStartStopUnload) {
  const int32_t id = tovModuleLoad(kPath, kTovModuleLoadOption16, &kLoadOptions);
  ASSERT_GT(id, 0);
  const uint32_t word = 0x12345678;
  int32_t result = -1;
  EXPECT_EQ(kTovModuleOk, tovModuleLoadStart(id, 4, &word, &kStartOptions, &result));
  EXPECT_EQ(0, result);
  EXPECT_EQ(4u, g_seen_size);
  EXPECT_EQ(word, g_seen_word);
  EXPECT_EQ(kTovModuleErrorAlreadyStarted, tovModuleLoadStart(id, 0, nullptr, nullptr, nullptr));
  EXPECT_EQ(kTovModuleErrorBusy, tovModuleQueryA(id, 0, &result));

  const TovModuleStartOptions zeroed{};
  EXPECT_EQ(kTovModuleOk, tovModuleStart(id, 0, nullptr, &zeroed, &result));
  EXPECT_EQ(kTovModuleErrorNotStarted, tovModuleStart(id, 0, nullptr, nullptr, nullptr));
  EXPECT_EQ(kTovModuleOk, tovModuleQueryA(id, 0, &result));
  EXPECT_EQ(kTovModuleErrorIllegalId, tovModuleQueryA(id, 0, &result));

  const platform::BuiltinModuleStats stats = platform::GetBuiltinModuleStats(kPath);
  EXPECT_EQ(1u, stats.loads);
  EXPECT_EQ(1u, stats.starts);
  EXPECT_EQ(1u, stats.stops);
  EXPECT_EQ(1u, stats.unloads);
  EXPECT_EQ(0u, stats.loaded);
}

TEST_F(ModuleTest, EachLoadIsItsOwnInstance) {
  const int32_t a = tovModuleLoad(kPath, 0, nullptr);
  const int32_t b = tovModuleLoad(kPath, 0, nullptr);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(2u, platform::GetBuiltinModuleStats(kPath).loaded);
  EXPECT_EQ(kTovModuleErrorExists, platform::UnregisterBuiltinModule(kPath));
  EXPECT_EQ(kTovModuleOk, tovModuleQueryA(a, 0, nullptr));
  EXPECT_EQ(kTovModuleOk, tovModuleQueryA(b, 0, nullptr));
}

TEST_F(ModuleTest, FailingModuleFunctions) {
  const int32_t id = tovModuleLoad(kPath, 0, nullptr);
  ASSERT_GT(id, 0);
  g_start_answer = -5;
  int32_t result = 0;
  EXPECT_EQ(kTovModuleErrorStartFailed, tovModuleLoadStart(id, 0, nullptr, nullptr, &result));
  EXPECT_EQ(-5, result);
  g_start_answer = 1;
  EXPECT_EQ(kTovModuleOk, tovModuleLoadStart(id, 0, nullptr, nullptr, &result));
  EXPECT_EQ(1, result);
  g_stop_answer = -7;
  EXPECT_EQ(kTovModuleErrorStopFailed, tovModuleStart(id, 0, nullptr, nullptr, &result));
  EXPECT_EQ(-7, result);
  g_stop_answer = 0;
  EXPECT_EQ(kTovModuleOk, tovModuleStart(id, 0, nullptr, nullptr, &result));
  EXPECT_EQ(kTovModuleOk, tovModuleQueryA(id, 0, nullptr));
}

TEST_F(ModuleTest, BadArgumentsAreRefused) {
  struct Case {
    const char* name;
    const char* path;
    uint32_t flags;
    TovModuleLoadOptions options;
    int32_t expected;
  };
  const Case cases[] = {
      {"null path", nullptr, 0, {4}, kTovModuleErrorIllegalArg},
      {"unknown path", "app0:module/none.suprx", 0, {4}, kTovModuleErrorNotFound},
      {"unknown flag", kPath, 1, {4}, kTovModuleErrorIllegalArg},
      {"option record of the wrong size", kPath, 0, {8}, kTovModuleErrorIllegalArg},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, tovModuleLoad(c.path, c.flags, &c.options));
  }
  EXPECT_EQ(kTovModuleErrorIllegalId, tovModuleLoadStart(0x7FFF0000, 0, nullptr, nullptr, nullptr));
  EXPECT_EQ(kTovModuleErrorIllegalId, tovModuleStart(-1, 0, nullptr, nullptr, nullptr));

  const int32_t id = tovModuleLoad(kPath, 0, nullptr);
  ASSERT_GT(id, 0);
  const TovModuleStartOptions dirty{16, {0, 1, 0}};
  EXPECT_EQ(kTovModuleErrorIllegalArg, tovModuleLoadStart(id, 0, nullptr, &dirty, nullptr));
  EXPECT_EQ(kTovModuleErrorIllegalArg, tovModuleLoadStart(id, 4, nullptr, nullptr, nullptr));
  EXPECT_EQ(kTovModuleErrorIllegalArg, tovModuleQueryA(id, 1, nullptr));
  EXPECT_EQ(0u, platform::GetBuiltinModuleStats(kPath).starts);
  EXPECT_EQ(kTovModuleOk, tovModuleQueryA(id, 0, nullptr));

  EXPECT_EQ(kTovModuleErrorExists, platform::RegisterBuiltinModule(kPath, nullptr, nullptr));
  EXPECT_EQ(kTovModuleErrorIllegalArg, platform::RegisterBuiltinModule("", nullptr, nullptr));
  EXPECT_EQ(kTovModuleErrorNotFound, platform::UnregisterBuiltinModule("app0:none"));
  EXPECT_STREQ("kTovModuleErrorBusy", TovModuleResultName(kTovModuleErrorBusy));
}

}  // namespace
