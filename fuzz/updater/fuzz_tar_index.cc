// Fuzzes the index of an image part's tar archive: any bytes as an archive,
// then finds of the names it indexed and of prefixes of them. Nothing an
// archive says may make the index read outside it, or hand out a file whose
// data does not lie inside it.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "updater/engine/engine_result.h"
#include "updater/engine/image_file_list.h"
#include "updater/engine/updater_core.h"

namespace {

void* Alloc(size_t size, uint32_t) { return std::malloc(size == 0 ? 1 : size); }
void Free(void* block, uint32_t) { std::free(block); }
void* Memalign(size_t alignment, size_t size) {
  void* block = nullptr;
  return posix_memalign(&block, alignment, size == 0 ? 1 : size) == 0 ? block : nullptr;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Setup {
  Setup() {
    static const updater::AllocatorTable table = {&Alloc, &Free, &Memalign};
    if (updater::UpdaterCore::Init(&table) != 0) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  if (size > UINT32_MAX) return 0;
  // A copy of exactly the input's size, so that any read past it shows.
  std::vector<uint8_t> archive(data, data + size);
  updater::ImageFileList* list = new updater::ImageFileList();
  Check(list != nullptr);
  const int32_t rc = list->Parse(archive.data(), static_cast<uint32_t>(size));
  Check(rc == 0 || rc == updater::kEngineErrorBadArchive);
  uint32_t count = 0;
  (void)list->GetFileCount(&count);
  Check(rc == 0 || count == 0);
  Check(list->GetRemaining() == static_cast<int32_t>(count));
  std::vector<std::string> names;
  for (uint32_t i = 0; i < count; ++i) {
    const updater::ImageFileEntry* entry = list->file(i);
    Check(entry->name[0] == '/');
    Check(strnlen(entry->name, sizeof(entry->name)) < sizeof(entry->name));
    Check(entry->dataOffset <= size && entry->size <= size - entry->dataOffset);
    Check(entry->mode <= 0777);
    names.emplace_back(entry->name);
  }
  for (uint32_t i = 0; i < list->dir_count(); ++i) Check(list->dir(i)->name[0] == '/');
  for (const std::string& name : names) {
    for (const std::string& sought : {name, name.substr(0, name.size() / 2 + 1)}) {
      uint32_t found_size = 0;
      uint32_t offset = 0;
      if (list->Find(sought.c_str(), &found_size, &offset) == 0) {
        Check(offset <= size && found_size <= size - offset);
      }
    }
  }
  delete list;
  return 0;
}
