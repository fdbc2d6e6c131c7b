// What the engine's tests share: an allocator table over the host's heap that
// counts live blocks and can fail the Nth allocation, and a fixture that
// gives each test its own unit folder, the fake service and an open engine
// log, and leaves the engine terminated at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_unit.h"
#include "tests/updater/engine/fake_update_service.h"
#include "tools/make_package/zep_builder.h"
#include "updater/engine/updater_core.h"

namespace updater::test {

class TestAllocator {
 public:
  static const AllocatorTable& Table();
  // Blocks handed out and not freed.
  static size_t LiveBlocks();
  // The Nth allocation from now (1 = the next) answers null; 0 disarms.
  static void FailAllocation(int nth);
  static void Reset();
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // UpdaterCore::Init with the test allocator.
  int32_t InitEngine();
  // Writes the package to the update folder (where GetPackagePath points).
  void WritePackage(const tools::ZepBuilder& builder);
  void WritePackageBytes(const std::vector<uint8_t>& bytes);
  const char* PackagePath() const { return UpdaterCore::GetPackagePath(); }
  // What the engine log holds so far.
  std::string LogText() const;
  // A unit path of a device path such as "ud0:/QRT2UPDATE/x".
  std::string HostPath(const std::string& relative) const { return unit_->Path(relative); }

  FakeUpdateService service_;
  std::unique_ptr<qrt_test::TempUnit> unit_;
};

// A plain segment of the given record type: `size` data bytes of a pattern.
tools::ZepSegment PlainPart(uint32_t type, uint64_t target, uint64_t part, size_t size,
                            uint64_t id = 0x300);

// A package of every writer kind, for tests that damage one segment of it:
// parts 0x300 (3000 bytes) and 0x301 (2000) of step 1, the packed part 0x302
// of step 9, the part 0x305 (500) of step 8, a vs0: image (manifest 0x210 of
// 64 bytes, archive 0x310) and a pd0: tree (0x211, 0x320), and two segments
// that no writer hands to the service (0x306 of a type without a slot, and
// 0x212, no part, in a plain writer's slot).
std::vector<uint8_t> EveryWriterKindPackage();

}  // namespace updater::test
