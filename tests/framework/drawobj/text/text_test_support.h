// What the text tests share: a recording GPU device and a text surface cache
// over a memory block of the test's own; every surface made must be gone at
// the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/drawobj/text/text_style.h"
#include "framework/drawobj/text/text_surface_cache.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_clut.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/memory/shared_ref.h"
#include "tests/framework/graphics/fake_gpu_device.h"

namespace qel_test {

// A counted style with the given size and flags.
inline qel::SharedRef<qel::TextStyle> MakeStyle(float size, uint8_t flags = 0) {
  auto style = qel::SharedRef<qel::TextStyle>::Adopt(qel::NewForTest<qel::TextStyle>());
  EXPECT_EQ(0, style->SetFloat(qel::TextStyle::kFontSize, size));
  for (int32_t index = qel::TextStyle::kBold; index <= qel::TextStyle::kEmboss; ++index) {
    if ((flags >> (index - qel::TextStyle::kBold)) & 1) {
      EXPECT_EQ(0, style->SetFlag(index, 1));
    }
  }
  return style;
}

// Holds one reference to a surface, like a text graphics entry would.
class SurfaceHold {
 public:
  SurfaceHold() = default;
  ~SurfaceHold() { Reset(); }
  SurfaceHold(const SurfaceHold&) = delete;
  SurfaceHold& operator=(const SurfaceHold&) = delete;
  SurfaceHold(SurfaceHold&& other) noexcept : surface_(other.surface_) { other.surface_ = nullptr; }
  qel::Surface** slot() { return &surface_; }
  qel::Surface* get() const { return surface_; }
  void Reset() {
    if (surface_ != nullptr) surface_->Release();
    surface_ = nullptr;
  }

 private:
  qel::Surface* surface_ = nullptr;
};

class TextCacheTest : public testing::Test {
 protected:
  explicit TextCacheTest(uint32_t pool_bytes = 1 << 20) : memory_(pool_bytes, 0) {
    cache_ = qel::UniqueForTest<qel::TextSurfaceCache>(memory_.data(), pool_bytes,
                                                       "TovQelTextSurfaceCache");
    listed_before_ = qel::Surface::ListedCountForTesting();
  }
  void TearDown() override {
    cache_.reset();
    EXPECT_EQ(listed_before_, qel::Surface::ListedCountForTesting()) << "surfaces left behind";
  }

  qel::test::FakeGpuDevice gpu_;
  std::vector<uint8_t> memory_;
  std::unique_ptr<qel::TextSurfaceCache> cache_;
  size_t listed_before_ = 0;
};

}  // namespace qel_test
