#include "tests/updater/engine/engine_test_support.h"

#include <cstdlib>
#include <mutex>
#include <unordered_set>

#include "updater/engine/update_service_interface.h"
#include "updater/engine/updater_log.h"

namespace updater::test {
namespace {

std::mutex g_lock;
std::unordered_set<void*> g_live;
int g_fail_countdown = 0;

bool ShouldFail() {
  if (g_fail_countdown == 0) return false;
  return --g_fail_countdown == 0;
}

void* Aligned(size_t alignment, size_t size) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (ShouldFail()) return nullptr;
  void* block = nullptr;
  if (alignment < sizeof(void*)) alignment = sizeof(void*);
  if (posix_memalign(&block, alignment, size == 0 ? 1 : size) != 0) return nullptr;
  g_live.insert(block);
  return block;
}

void* TestAlloc(size_t size, uint32_t) { return Aligned(16, size); }
void* TestMemalign(size_t alignment, size_t size) { return Aligned(alignment, size); }
void TestFree(void* block, uint32_t) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_live.erase(block) == 0) ADD_FAILURE() << "free of a block the engine never got";
  std::free(block);
}

}  // namespace

const AllocatorTable& TestAllocator::Table() {
  static const AllocatorTable table = {&TestAlloc, &TestFree, &TestMemalign};
  return table;
}

size_t TestAllocator::LiveBlocks() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_live.size();
}

void TestAllocator::FailAllocation(int nth) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_fail_countdown = nth;
}

void TestAllocator::Reset() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_fail_countdown = 0;
}

void EngineTest::SetUp() {
  unit_ = std::make_unique<qrt_test::TempUnit>();
  unit_->WriteFile("ud0/QRT2UPDATE/.keep", "");
  TestAllocator::Reset();
  SetEngineService(&service_);
  ASSERT_EQ(0, UpdaterLog::Open());
}

void EngineTest::TearDown() {
  const int32_t state = UpdaterCore::GetState();
  if (state != kEngineNotInitialised && state != kEngineTerminated) {
    (void)UpdaterCore::Term(0);
  }
  if (UpdaterLog::GetState() == UpdaterLog::kOpen) (void)UpdaterLog::Close();
  SetEngineService(nullptr);
  TestAllocator::Reset();
  EXPECT_EQ(0u, TestAllocator::LiveBlocks()) << "engine memory left behind";
  EXPECT_EQ(0u, service_.OpenBufferCount()) << "service buffers left open";
  unit_.reset();
}

int32_t EngineTest::InitEngine() { return UpdaterCore::Init(&TestAllocator::Table()); }

void EngineTest::WritePackage(const tools::ZepBuilder& builder) {
  WritePackageBytes(builder.Build());
}

void EngineTest::WritePackageBytes(const std::vector<uint8_t>& bytes) {
  unit_->WriteFile("ud0/QRT2UPDATE/QRT2UPDAT.ZEP",
                   std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string EngineTest::LogText() const { return unit_->ReadFile("ud0/QRT2UPDATE/updater.log"); }

tools::ZepSegment PlainPart(uint32_t type, uint64_t target, uint64_t part, size_t size,
                            uint64_t id) {
  tools::ZepSegment segment;
  segment.id = id;
  segment.record_type = type;
  segment.target = target;
  segment.part = part;
  segment.data.resize(size);
  for (size_t i = 0; i < size; ++i) {
    segment.data[i] = static_cast<uint8_t>(i * 7 + type * 13 + part);
  }
  return segment;
}

std::vector<uint8_t> EveryWriterKindPackage() {
  tools::ZepBuilder builder;
  builder.AddSegment(PlainPart(1, 1, 1, 3000, 0x300));
  builder.AddSegment(PlainPart(1, 1, 2, 2000, 0x301));
  tools::ZepSegment packed = PlainPart(9, 3, 1, 4096, 0x302);
  packed.packed = true;
  builder.AddSegment(packed);
  builder.AddSegment(PlainPart(8, 6, 1, 500, 0x305));
  builder.AddSegment(PlainPart(22, 1, 1, 64, 0x210));
  builder.AddSegment(PlainPart(22, 1, 1, 100, 0x310));
  builder.AddSegment(PlainPart(28, 1, 1, 64, 0x211));
  builder.AddSegment(PlainPart(28, 1, 1, 100, 0x320));
  builder.AddSegment(PlainPart(26, 1, 1, 100, 0x306));
  builder.AddSegment(PlainPart(9, 1, 1, 100, 0x212));
  return builder.Build();
}

}  // namespace updater::test
