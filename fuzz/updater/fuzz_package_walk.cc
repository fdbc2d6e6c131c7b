// Fuzzes the walk of an update package: the header summary, the segment
// table, every segment's own records, the part order and the copy of each
// part's segment, over a package file of the input's bytes and the fake
// update service. Nothing the package says may make the engine read or write
// outside what it holds, hang or crash.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/iofile/tov_iofile.h"
#include "platform/unit/unit_testing.h"
#include "tests/updater/engine/fake_update_service.h"
#include "updater/engine/segment_writer.h"
#include "updater/engine/update_controller.h"
#include "updater/engine/updater_core.h"
#include "updater/engine/zep_controller.h"

namespace {

void* Alloc(size_t size, uint32_t) { return std::malloc(size == 0 ? 1 : size); }
void Free(void* block, uint32_t) { std::free(block); }
void* Memalign(size_t alignment, size_t size) {
  void* block = nullptr;
  return posix_memalign(&block, alignment, size == 0 ? 1 : size) == 0 ? block : nullptr;
}

struct Setup {
  Setup() {
    char pattern[] = "/tmp/qrt_fuzz_walk_XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    root = pattern;
    if (std::system(("mkdir -p " + root + "/ud0/QRT2UPDATE").c_str()) != 0) std::abort();
    platform::SetUnitRootForTesting(root);
    updater::SetEngineService(&service);
    static const updater::AllocatorTable table = {&Alloc, &Free, &Memalign};
    if (updater::UpdaterCore::Init(&table) != 0) std::abort();
  }
  std::string root;
  updater::test::FakeUpdateService service;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  // The first input byte picks the unit: its device kind and whether it can
  // take packed parts; the rest is the package.
  if (size == 0) return 0;
  setup.service.SetHardwareInfo(0, (data[0] & 1) != 0 ? 0x200 : 0);
  setup.service.SetValue(1, (data[0] & 2) != 0 ? 0x00990000 : 0x03600011);
  const std::string path = setup.root + "/ud0/QRT2UPDATE/QRT2UPDAT.ZEP";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 1 && std::fwrite(data + 1, 1, size - 1, file) != size - 1) std::abort();
  std::fclose(file);

  const char* package = updater::UpdaterCore::GetPackagePath();
  updater::PackageSummary summary;
  (void)updater::ZepController::ReadHeaderOf(package, &summary);

  updater::UpdateController& controller = *updater::UpdaterCore::GetController();
  controller.ReleaseSegments();
  const int32_t fd = tovIoOpen(package, kTovIoRdOnly, 0);
  if (fd < 0) std::abort();
  if (controller.ReadSegmentTable(fd) == 0) {
    for (uint32_t slot = 0; slot < updater::UpdateController::kSlotCount; ++slot) {
      updater::SegmentWriter* writer = controller.slot(slot);
      if (writer == nullptr) continue;
      for (uint32_t i = 0; i < writer->part_count(); ++i) {
        const updater::SegmentRecord& part = *writer->part(i);
        std::vector<uint8_t> buffer(static_cast<size_t>(part.size));
        (void)writer->CopyToServiceBuffer(fd, part, buffer.data());
        writer->part(i)->status = (part.part + i) % 3;  // a mix of verify outcomes
      }
      bool needed = false;
      (void)writer->OrderParts(&needed);
    }
  }
  (void)tovIoClose(fd);
  return 0;
}
