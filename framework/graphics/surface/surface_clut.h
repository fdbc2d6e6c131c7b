// A surface's colour table: entries of one pixel format in pool memory
// (64-byte aligned), shared by reference count and listed under
// "TovQelSurfaceCLUT".
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "framework/graphics/surface/pixel_format.h"
#include "framework/runtime/heap/global_heap.h"

namespace qel {

class SurfacePool;

class SurfaceClut final : public PixelFormatInfo, public GlobalHeapObject {
 public:
  // Starts with reference count 0, like a surface. Without pool memory the
  // table has none (and the abort hook ran when the pool aborts on failure).
  SurfaceClut(SurfacePool* pool, int32_t entry_format, uint16_t entry_count);
  ~SurfaceClut() override;
  SurfaceClut(const SurfaceClut&) = delete;
  SurfaceClut& operator=(const SurfaceClut&) = delete;

  int32_t AddRef();
  int32_t Release();

  // Copies the table's bytes from `data`; 0x80AF2200 without table memory.
  [[nodiscard]] int32_t Write(const void* data);

  uint16_t GetEntryCount() const { return entry_count_; }
  uint32_t GetTableSize() const { return table_size_; }
  void* GetMemory() const { return memory_; }
  SurfacePool* GetPool() const { return pool_; }

  static void ForgetPool(SurfacePool* pool);
  static size_t ListedCountForTesting();

 private:
  SurfaceClut* next_ = nullptr;
  SurfaceClut* previous_ = nullptr;
  std::atomic<uint32_t> ref_count_{0};
  uint16_t entry_count_;
  uint32_t table_size_;
  SurfacePool* pool_;
  void* memory_ = nullptr;
};

}  // namespace qel
