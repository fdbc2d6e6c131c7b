// What the font tests share: the test fonts, a library over counted memory,
// and a unit holding fonts where the library looks for them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/drawobj/font/sys_font.h"
#include "framework/drawobj/font/sys_font_internal.h"
#include "framework/drawobj/font/sys_font_result.h"
#include "tests/support/temp_unit.h"

namespace qel_test {

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The box fonts of tools/make-test-font: 1000 units per em, ascender 880,
// descender -120; at 20 pixels per em every box edge is a whole pixel.
inline std::string BoxOtf() {
  return ReadBytes(std::filesystem::path(QRT_TEST_FONT_DIR) / "box.otf");
}
inline std::string BoxTtf() {
  return ReadBytes(std::filesystem::path(QRT_TEST_FONT_DIR) / "box.ttf");
}
inline std::filesystem::path SystemFontDir() { return QRT_SYSTEM_FONT_DIR; }

// Memory callbacks that count live blocks and can fail the nth allocation.
class CountedMemory {
 public:
  qel::SysFontLibraryParams Params(int32_t handle_count,
                                   const qel::SysGlyphCacheOps* cache = nullptr) {
    return qel::SysFontLibraryParams{
        reinterpret_cast<uintptr_t>(this), handle_count, cache, 0, &Alloc, &Realloc, &Free};
  }
  int live() const { return live_; }
  int allocations() const { return allocations_; }
  // The nth allocation from now (1 = the next) fails; 0 cancels.
  void FailAllocation(int nth) { fail_countdown_ = nth; }

 private:
  static CountedMemory* Self(uintptr_t user) { return reinterpret_cast<CountedMemory*>(user); }
  static void* Alloc(uintptr_t user, size_t size) {
    CountedMemory* self = Self(user);
    if (self->fail_countdown_ > 0 && --self->fail_countdown_ == 0) return nullptr;
    void* p = std::malloc(size > 0 ? size : 1);
    if (p != nullptr) {
      ++self->live_;
      ++self->allocations_;
    }
    return p;
  }
  static void* Realloc(uintptr_t user, void* pointer, size_t size) {
    CountedMemory* self = Self(user);
    if (pointer == nullptr) return Alloc(user, size);
    if (self->fail_countdown_ > 0 && --self->fail_countdown_ == 0) return nullptr;
    return std::realloc(pointer, size > 0 ? size : 1);
  }
  static void Free(uintptr_t user, void* pointer) {
    if (pointer == nullptr) return;
    --Self(user)->live_;
    std::free(pointer);
  }

  int live_ = 0;
  int allocations_ = 0;
  int fail_countdown_ = 0;
};

// A library over counted memory, closed at the end (every block must be
// back by then).
class FontTest : public testing::Test {
 protected:
  void OpenLibrary(int32_t handle_count = 18, const qel::SysGlyphCacheOps* cache = nullptr) {
    const qel::SysFontLibraryParams params = memory_.Params(handle_count, cache);
    int32_t code = -1;
    library_ = qel::SysFontOpenLibrary(&params, &code);
    ASSERT_EQ(qel::kSysFontOk, code);
    ASSERT_NE(nullptr, library_);
  }
  void TearDown() override {
    if (library_ != nullptr) {
      EXPECT_EQ(qel::kSysFontOk, qel::SysFontCloseLibrary(library_));
      library_ = nullptr;
    }
    EXPECT_EQ(0, memory_.live()) << "library memory left behind";
  }

  // A memory font handle of a box font at 20 pixels per em (72 dpi, 20 pt).
  qel::SysFontHandle* OpenBox(const std::string& bytes) {
    int32_t code = -1;
    qel::SysFontHandle* handle = qel::SysFontOpenFromMemory(
        library_, bytes.data(), static_cast<uint32_t>(bytes.size()), &code);
    EXPECT_EQ(qel::kSysFontOk, code);
    if (handle != nullptr) {
      EXPECT_EQ(qel::kSysFontOk, qel::SysFontSetResolution(library_, 72.0f, 72.0f));
      EXPECT_EQ(qel::kSysFontOk, qel::SysFontSetCharSize(20.0f, 20.0f, handle));
    }
    return handle;
  }

  CountedMemory memory_;
  qel::SysFontLibrary* library_ = nullptr;
};

// Puts `bytes` at the unit path "sa0:data/font/vyr/<name>".
inline void PutSystemFont(const qrt_test::TempUnit& unit, const std::string& name,
                          const std::string& bytes) {
  unit.WriteFile("sa0/data/font/vyr/" + name, bytes);
}

}  // namespace qel_test
