/*
 * Drives ModuleManager against a built-in module registered under kPath, whose start and stop
 * answers the tests choose through globals. Load leads to StartModule, which publishes g_exports
 * through the handle passed as its argument, and Find then looks the table up. The platform's
 * counters show how often the module was really loaded, started, stopped and unloaded. The globals
 * are shared by the tests, so SetUp resets them before each one.
 */
#include "framework/runtime/module_loader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/framework/runtime/heap/heap_allocator_abort_recorder.h"
#include "platform/kernel/debug_capture.h"
#include "platform/module/module_registry.h"
#include "platform/module/module_testing.h"
#include "platform/module/tov_module.h"

namespace qel {
namespace {

constexpr int32_t kExportId = 0x6C2224BA;
// Find is expected to return this very address; the contents are not read.
const int g_exports[5] = {1, 2, 3, 4, 5};
int32_t g_start_answer = 0;
int32_t g_stop_answer = 0;
uint32_t g_start_arg_size = 0;

// A built-in module that publishes its export table through the handle it
// is given at start.
int32_t StartModule(uint32_t arg_size, const void* args) {
  g_start_arg_size = arg_size;
  // A negative answer means the start failed, and nothing is published then.
  if (g_start_answer < 0) return g_start_answer;
  if (arg_size == sizeof(ModuleHandle*)) {
    ModuleHandle* handle = nullptr;
    // The argument block holds the handle's address as its bytes, so the pointer is copied out and
    // not cast from args.
    std::memcpy(&handle, args, sizeof handle);
    ModuleManager::Publish(handle, kExportId, g_exports);
  }
  return g_start_answer;
}
int32_t StopModule(uint32_t, const void*) { return g_stop_answer; }

class ModuleLoaderTest : public testing::Test {
 protected:
  void SetUp() override {
    g_start_answer = 0;
    g_stop_answer = 0;
    // A value that no start in these tests passes, so a later 0 proves that StartModule ran
    // without arguments.
    g_start_arg_size = 0xFFFF;
    ASSERT_EQ(0, platform::RegisterBuiltinModule(kPath, &StartModule, &StopModule));
  }
  // Unregistering is expected to succeed, so every test has to leave the module unloaded.
  void TearDown() override { EXPECT_EQ(0, platform::UnregisterBuiltinModule(kPath)); }

  // The tests count on these numbers beginning at zero with each registration.
  static platform::BuiltinModuleStats Stats() { return platform::GetBuiltinModuleStats(kPath); }

  static constexpr const char* kPath = "app0:sce_module/updater_plugin.suprx";
  platform::DebugCapture capture_;
};

TEST_F(ModuleLoaderTest, UsersShareOneLoadedModule) {
  ModuleHandle first;
  ModuleHandle second;
  EXPECT_EQ(&first, ModuleManager::Load(&first, kPath, kModuleStartWithHandle));
  EXPECT_EQ(&second, ModuleManager::Load(&second, kPath, kModuleStartWithHandle));
  EXPECT_EQ(first.record, second.record);
  EXPECT_EQ(2u, ModuleManager::GetReferenceCount(&first));
  EXPECT_EQ(1u, Stats().loads);
  EXPECT_EQ(1u, Stats().starts);
  EXPECT_EQ(sizeof(ModuleHandle*), g_start_arg_size);
  // Only one start ran, yet the table is found through the second handle as well: exports belong
  // to the shared record, not to the handle that was given to the start.
  EXPECT_EQ(g_exports, ModuleManager::Find(&second, kExportId));
  EXPECT_EQ(nullptr, ModuleManager::Find(&second, kExportId + 1));
  EXPECT_EQ(kModuleOk, ModuleManager::GetError(&first));

  // The count falls from 2 to 1, so the module keeps running; the second Release takes it to 0 and
  // causes the stop and the unload.
  ModuleManager::Release(&first);
  EXPECT_EQ(nullptr, first.record);
  EXPECT_EQ(0u, Stats().stops);
  EXPECT_EQ(1u, ModuleManager::GetReferenceCount(&second));
  ModuleManager::Release(&second);
  EXPECT_EQ(1u, Stats().stops);
  EXPECT_EQ(1u, Stats().unloads);
  EXPECT_EQ(0u, Stats().loaded);

  // A later load starts afresh.
  ModuleHandle again;
  ModuleManager::Load(&again, kPath, 0);
  EXPECT_EQ(2u, Stats().loads);
  EXPECT_EQ(0u, g_start_arg_size);  // without flag bit 1 the start gets no arguments
  EXPECT_EQ(nullptr, ModuleManager::Find(&again, kExportId));
  ModuleManager::Release(&again);
}

TEST_F(ModuleLoaderTest, AModuleThatDoesNotLoadIsSharedAndNeverStarted) {
  // Failures in Load and Release reach the abort hook; the recorder counts them and lets the test
  // run on.
  ScopedAbortRecorder aborts;
  ModuleHandle first;
  ModuleHandle second;
  ModuleManager::Load(&first, "app0:missing.suprx", kModuleStartWithHandle | kModuleLoadOption16);
  // A failed load still leaves a record, with id 0, so that the error can be asked for and later
  // users can share it.
  ASSERT_NE(nullptr, first.record);
  EXPECT_EQ(0, first.record->id);
  EXPECT_EQ(kModuleErrorLoadFailed, ModuleManager::GetError(&first));
  EXPECT_EQ(1, aborts.calls());
  ModuleManager::Load(&second, "app0:missing.suprx", 0);  // shares the failed record
  EXPECT_EQ(first.record, second.record);
  EXPECT_EQ(1, aborts.calls());
  EXPECT_EQ(nullptr, ModuleManager::Find(&first, kExportId));
  ModuleManager::Release(&first);
  ModuleManager::Release(&second);
  EXPECT_EQ(1, aborts.calls());  // no stop or unload for it
  EXPECT_NE(std::string::npos, capture_.Text().find("load of \"app0:missing.suprx\""));
}

TEST_F(ModuleLoaderTest, AModuleWhoseStartFailsIsUnloadedWithoutAStop) {
  ScopedAbortRecorder aborts;
  // Any negative answer would do. The module was loaded before its start failed, so it still needs
  // an unload, but never having started it gets no stop.
  g_start_answer = -3;
  ModuleHandle handle;
  ModuleManager::Load(&handle, kPath, kModuleStartWithHandle);
  EXPECT_EQ(kModuleErrorStartFailed, ModuleManager::GetError(&handle));
  EXPECT_EQ(1, aborts.calls());
  EXPECT_EQ(nullptr, ModuleManager::Find(&handle, kExportId));
  ModuleManager::Release(&handle);
  EXPECT_EQ(0u, Stats().stops);
  EXPECT_EQ(1u, Stats().unloads);
  EXPECT_EQ(1, aborts.calls());
}

TEST_F(ModuleLoaderTest, AModuleThatDoesNotStopStaysLoaded) {
  ScopedAbortRecorder aborts;
  ModuleHandle handle;
  ModuleManager::Load(&handle, kPath, 0);
  // Saved now because Release clears the handle's record.
  const int32_t id = handle.record->id;
  // The refused stop is reported once and the unload is skipped, which leaves the module loaded on
  // the platform after the handle has let go.
  g_stop_answer = -1;
  ModuleManager::Release(&handle);
  EXPECT_EQ(1, aborts.calls());
  EXPECT_EQ(0u, Stats().unloads);
  EXPECT_EQ(1u, Stats().loaded);
  // The platform's side, tidied by hand so that the registration can go.
  g_stop_answer = 0;
  EXPECT_EQ(kTovModuleOk, tovModuleStart(id, 0, nullptr, nullptr, nullptr));
  EXPECT_EQ(kTovModuleOk, tovModuleQueryA(id, 0, nullptr));
}

TEST_F(ModuleLoaderTest, HandlesWithoutARecord) {
  ModuleHandle handle;
  ModuleManager::Release(&handle);  // logged, nothing else
  ModuleManager::Release(nullptr);
  EXPECT_EQ(nullptr, ModuleManager::Load(nullptr, kPath, 0));
  EXPECT_EQ(nullptr, ModuleManager::Find(&handle, kExportId));
  EXPECT_EQ(0u, ModuleManager::GetReferenceCount(&handle));
  EXPECT_NE(std::string::npos, capture_.Text().find("Release: handle holds no module"));

  // A handle loaded again first lets go of its module.
  ModuleManager::Load(&handle, kPath, 0);
  ModuleManager::Load(&handle, kPath, 0);
  // Loading twice into one handle must count as 1. With 2, the single Release below would leave
  // the module loaded.
  EXPECT_EQ(1u, ModuleManager::GetReferenceCount(&handle));
  ModuleManager::Release(&handle);
  EXPECT_EQ(0u, Stats().loaded);
  EXPECT_STREQ("kModuleErrorStartFailed", ModuleResultName(kModuleErrorStartFailed));
}

}  // namespace
}  // namespace qel
