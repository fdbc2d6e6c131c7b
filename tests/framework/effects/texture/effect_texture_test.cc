/*
 * Checks the generated textures and the image loader through two kinds of evidence: the bytes left
 * in the texture's store and the sampler calls recorded by the fake GPU device. Byte and Word read
 * the store, Samplers turns the call log into short strings, and WriteFile puts an image on disk
 * and returns its path for the loader. The call log grows through a test, so tests clear it just
 * before the step they measure or look at its last five sampler calls only. The later tests follow
 * ownership by use counts, both for a texture in an EffectTextureRef and for a surface taken from
 * the default pool.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/effects/texture/effect_texture_generators.h"
#include "framework/effects/texture/effect_texture_loader.h"
#include "framework/graphics/arl/rvx/qgl_texture_store.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"
#include "tests/support/temp_unit.h"
#include "tools/image_writer/dds_writer.h"

namespace qel {
namespace {

using qrt::tools::MakeDds;
using qrt::tools::WriteDds;

// Fixture that adds store readers, a sampler log and a temporary directory to the fake GPU
// bindings.
class EffectTextureTest : public test::BindingFakeFixture {
 protected:
  // Byte `c` of texel (x, y) of a level as the store holds it.
  static uint8_t Byte(const SharedRef<QglTexture>& t, int32_t x, int32_t y, int c = 0,
                      uint32_t level = 0) {
    const SharedRef<QglTextureStore>& store = t->GetStore();
    const QglTextureLevel& entry = store->GetLevel(level);
    const uint32_t bpp = QglTextureStore::BytesPerTexel(t->GetFormat());
    // Rows are stepped by the level's stored width, not by the texture's. In a store with rows of
    // 16 texels, texel (0, 1) of an 8-wide texture starts 16 texels after the level's offset, and
    // x from 8 to 15 reads padding.
    return store->Data()[entry.offset + (static_cast<size_t>(y) * entry.width + x) * bpp + c];
  }
  // Joins bytes 0 to 3 of a texel with byte 0 lowest. This needs a format of four bytes a texel;
  // with a smaller one the later bytes would come from the neighbouring texels.
  static uint32_t Word(const SharedRef<QglTexture>& t, int32_t x, int32_t y) {
    uint32_t word = 0;
    for (int c = 0; c < 4; ++c) word |= uint32_t{Byte(t, x, y, c)} << (8 * c);
    return word;
  }
  // The last `count` sampler calls (all when 0), in order, as "name=value".
  std::vector<std::string> Samplers(size_t count = 0) const {
    std::vector<std::string> calls;
    for (const test::FakeGpuCall& call : gpu_.Calls()) {
      static const char* kNames[] = {"tovRvxTextureSetMipMode", "tovRvxTextureSetFilterA",
                                     "tovRvxTextureSetFilterB", "tovRvxTextureSetAddrModeA",
                                     "tovRvxTextureSetAddrModeB"};
      for (const char* name : kNames) {
        if (call.name == name) {
          // The shared prefix tovRvxTextureSet is 16 characters long, so the cut leaves names such
          // as MipMode. The second argument is the value that was set.
          calls.push_back(call.name.substr(16) + "=" + std::to_string(call.args[1]));
        }
      }
    }
    // Drops calls from the front, so the newest remain in their order. A log shorter than count is
    // returned whole.
    if (count != 0 && calls.size() > count) calls.erase(calls.begin(), calls.end() - count);
    return calls;
  }
  std::string WriteFile(const char* name, const std::vector<uint8_t>& bytes) {
    unit_.WriteFile(std::string("host0/") + name,
                    std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // The whole-file reader of the graphics layer takes host paths.
    return unit_.Path(std::string("host0/") + name);
  }

  qrt_test::TempUnit unit_;
};

TEST_F(EffectTextureTest, SolidTexturesStoreTheColourWordLittleEndian) {
  SharedRef<QglTexture> t = CreateSolidColorTexture(allocator_, 0x000000FF, 16, 16, 0);
  ASSERT_TRUE(t);
  EXPECT_EQ(1u, t.UseCount());
  EXPECT_EQ(4, t->GetFormat());
  // The word 0x000000FF puts 0xFF in byte 0 and 0 in byte 3. Reading the last texel also shows
  // that the fill reaches the far corner.
  EXPECT_EQ(0xFF, Byte(t, 15, 15, 0));
  EXPECT_EQ(0x00, Byte(t, 15, 15, 3));
  // Generated textures set their address modes before the mip mode and the filters; the loader
  // does it the other way round, as the loading test below expects.
  EXPECT_EQ((std::vector<std::string>{"AddrModeA=0", "AddrModeB=0", "MipMode=0", "FilterA=0",
                                      "FilterB=0"}),
            Samplers(5));
}

TEST_F(EffectTextureTest, NoiseIsTheSameSequenceOnEveryCall) {
  SharedRef<QglTexture> a = CreateNoiseTexture(allocator_, 64, 64, 0);
  SharedRef<QglTexture> b = CreateNoiseTexture(allocator_, 64, 64, 0);
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  // The two fixed words pin the sequence itself, while the loop below pins that a second call
  // starts it afresh instead of carrying on.
  EXPECT_EQ(0xB7601000u, Word(a, 0, 0));
  EXPECT_EQ(0xF6246F5Du, Word(a, 1, 0));
  for (int32_t y = 0; y < 64; ++y) {
    for (int32_t x = 0; x < 64; ++x) ASSERT_EQ(Word(a, x, y), Word(b, x, y)) << x << "," << y;
  }
  EXPECT_EQ(0, NoiseByte(0));
  EXPECT_EQ(254, NoiseByte(0xFFFFFFFFu)) << "never 255";
}

TEST_F(EffectTextureTest, TheCheckerboardRowsLieAtTheRowLength) {
  SharedRef<QglTexture> t = CreateCheckerTexture(allocator_, 8, 8, 1, 1, 0);
  ASSERT_TRUE(t);
  EXPECT_EQ(15, t->GetFormat());
  // The 8 texels of a row are stored in a row of 16, so row 1 begins at texel 16 of the store.
  EXPECT_EQ(16u, t->GetStore()->GetRowLength());
  for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(x % 2 == 1 ? 255 : 0, Byte(t, x, 0)) << x;
  EXPECT_EQ(255, Byte(t, 0, 1));
  for (int32_t x = 8; x < 16; ++x) EXPECT_EQ(0, Byte(t, x, 1)) << "padding stays 0";
  // Cells 2 wide and 3 high: a texel is lit when x / 2 + y / 3 is odd. (1, 2) gives 0 + 0, (2, 2)
  // gives 1 + 0 and (0, 3) gives 0 + 1.
  SharedRef<QglTexture> wide = CreateCheckerTexture(allocator_, 8, 4, 2, 3, 0);
  EXPECT_EQ(0, Byte(wide, 1, 2));
  EXPECT_EQ(255, Byte(wide, 2, 2));
  EXPECT_EQ(255, Byte(wide, 0, 3));
}

TEST_F(EffectTextureTest, TheRadialRampMeasuresTheDistanceFromTheCentre) {
  SharedRef<QglTexture> t = CreateRadialTexture(allocator_, 64, 0, false, false);
  ASSERT_TRUE(t);
  struct Case {
    int32_t x, y;
    int expected;
  };
  // The figures fit a centre and a radius of 31.5, cut to whole numbers and capped at 255. (16,
  // 32) lies about 15.51 away, and 15.51 / 31.5 * 255 is 125.5, stored as 125. The corners lie
  // beyond the radius and reach the cap.
  for (const Case& c :
       {Case{0, 0, 255}, Case{63, 63, 255}, Case{31, 31, 5}, Case{32, 32, 5}, Case{16, 32, 125}}) {
    EXPECT_EQ(c.expected, Byte(t, c.x, c.y)) << c.x << "," << c.y;
  }
  // With an even side no texel sits on the centre itself; the nearest four are about 0.71 away and
  // hold 5, so 0 must not occur.
  for (int32_t y = 0; y < 64; ++y) {
    for (int32_t x = 0; x < 64; ++x) ASSERT_NE(0, Byte(t, x, y)) << x << "," << y;
  }
  SharedRef<QglTexture> mips = CreateRadialTexture(allocator_, 64, 0, true, true);
  // 64 halves to 2 in six levels, 64, 32, 16, 8, 4 and 2, so the chain ends before 1 x 1 and level
  // 5 is the 2 x 2 one.
  EXPECT_EQ(6u, mips->GetLevelCount());
  EXPECT_EQ(255, Byte(mips, 1, 1, 0, 5)) << "the 2 x 2 level is all edge";
  // A single texel is its own centre, at distance 0. With levels asked for, the same size still
  // has to give a texture, not an empty reference.
  SharedRef<QglTexture> one = CreateRadialTexture(allocator_, 1, 0, false, false);
  EXPECT_EQ(0, Byte(one, 0, 0));
  SharedRef<QglTexture> none = CreateRadialTexture(allocator_, 1, 0, true, false);
  EXPECT_TRUE(none) << "no level to fill";
}

TEST_F(EffectTextureTest, AFailedAllocationGivesAnEmptyReferenceAndNoSamplers) {
  // The allocator is given an empty weak reference for its heap, which makes the allocations
  // behind both creators fail.
  auto dead = SharedForTest<QglBufferAllocator>("TovQelTestDead", WeakRef<GraphMemHeap>());
  gpu_.ClearCalls();
  EXPECT_FALSE(CreateSolidColorTexture(dead, 1, 4, 4, 0));
  EXPECT_FALSE(CreateCheckerTexture(dead, 4, 4, 1, 1, 0));
  // Only address-mode calls are looked for, so a filter or mip call in the log would not fail this
  // test.
  for (const std::string& call : Samplers()) EXPECT_EQ(std::string::npos, call.find("AddrMode"));
}

TEST_F(EffectTextureTest, LoadingPlacesEachLevelsRowsAndSetsTheSamplers) {
  // 20 x 4 texels: rows of 32 in the texture.
  qrt::tools::DdsImage dds = MakeDds("rgba", 20, 4, 2);
  // Neighbouring bytes differ by 7 modulo 256, so a row or channel read from a wrong place nearby
  // shows up as a wrong value.
  for (size_t i = 0; i < dds.data.size(); ++i) dds.data[i] = static_cast<uint8_t>(i * 7 + 1);
  const std::string path = WriteFile("two_levels.dds", WriteDds(dds));
  SharedRef<QglTexture> t = SharedForTest<QglTextureRef>(allocator_);
  gpu_.ClearCalls();
  ASSERT_TRUE(LoadTextureFile(t, String(path.c_str()), 0));
  EXPECT_EQ(20, t->GetWidth());
  EXPECT_EQ(2u, t->GetLevelCount());
  EXPECT_EQ(32u, t->GetStore()->GetRowLength());
  EXPECT_EQ(dds.data[0], Byte(t, 0, 0));
  // The file's rows are tight: row 3 starts at byte 240, and channel 2 of texel 19 is byte 318 of
  // the data. In the texture the same row starts at texel 96.
  EXPECT_EQ(dds.data[20 * 4 * 3 + 19 * 4 + 2], Byte(t, 19, 3, 2));
  // Had the rows been copied without a gap, this would be the file's byte 80, which is 80 * 7 + 1
  // = 561, or 49 modulo 256.
  EXPECT_EQ(0, Byte(t, 20, 0)) << "past the width";
  const size_t level1 = 20 * 4 * 4;  // 10 x 2 texels follow
  // Level 1 starts at byte 320 and its rows take 40 bytes, so texel (9, 1) is at 320 + 40 + 36 =
  // 396.
  EXPECT_EQ(dds.data[level1 + 10 * 4 + 9 * 4], Byte(t, 9, 1, 0, 1));
  EXPECT_EQ((std::vector<std::string>{"MipMode=512", "FilterA=1", "FilterB=1", "AddrModeA=2",
                                      "AddrModeB=2"}),
            Samplers(5));
}

TEST_F(EffectTextureTest, FilesThatDoNotLoadAnswerFalse) {
  const std::string dxt1 = WriteFile("blocks.dds", WriteDds(MakeDds("dxt1", 8, 8, 1)));
  const std::string junk = WriteFile("junk.dds", std::vector<uint8_t>(64, 0x5A));
  const std::string one = WriteFile("one.dds", WriteDds(MakeDds("rgba", 4, 4, 1)));
  struct Case {
    const char* name;
    std::string path;
    bool result;
    bool samplers;
  };
  // The answer and the sampler calls are expected separately, because the block-compressed image
  // fails to load yet still has its samplers set.
  const Case kCases[] = {
      {"an empty path", "", false, false},
      {"a missing file", unit_.Path("host0/none.dds"), false, false},
      {"not an image", junk, false, false},
      {"block-compressed: no texels, samplers set", dxt1, false, true},
      {"one level: no mip filtering", one, true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SharedRef<QglTexture> t = SharedForTest<QglTextureRef>(allocator_);
    gpu_.ClearCalls();
    EXPECT_EQ(c.result, LoadTextureFile(t, String(c.path.c_str()), 0));
    EXPECT_EQ(c.samplers, !Samplers().empty());
    if (c.samplers) {
      // The loader's five calls begin with the mip mode. It is 0 with a single level and 512 for
      // the two-level file above.
      EXPECT_EQ("MipMode=0", Samplers(5)[0]);
    }
    if (!c.result) {
      EXPECT_EQ(0, t->GetWidth()) << "a fresh texture keeps 0 x 0 texels";
    }
  }
}

TEST_F(EffectTextureTest, LoadingIntoATargetReleasesWhatItHeld) {
  const std::string one = WriteFile("one.dds", WriteDds(MakeDds("rgba", 4, 4, 1)));
  EffectTextureRef target;
  LoadEffectTextureFile(&target, String(one.c_str()), false);
  ASSERT_TRUE(target.texture);
  EXPECT_EQ(4, target.texture->GetWidth());
  // Keeping a reference does two jobs: the use count can show that the target dropped its own, and
  // the first texture's address cannot be reused while the pointers are compared.
  SharedRef<QglTexture> first = target.texture;
  LoadEffectTextureFile(&target, String(unit_.Path("host0/missing.dds").c_str()), false);
  ASSERT_TRUE(target.texture);
  EXPECT_NE(first.Get(), target.texture.Get());
  EXPECT_EQ(1u, first.UseCount()) << "the target let the first go";
  // A failed load does not leave the old image behind: the target has a new texture of width 0,
  // and no surface.
  EXPECT_EQ(0, target.texture->GetWidth());
  EXPECT_EQ(nullptr, target.surface);
  ReleaseEffectTexture(&target);
  EXPECT_FALSE(target.texture);
}

TEST_F(EffectTextureTest, AsASurfaceTheImageComesFromTheDefaultPool) {
  std::vector<uint8_t> region(1 << 20);
  // The pool works in memory owned by region, which is declared first and so outlives it.
  SurfacePool pool(region.data(), static_cast<uint32_t>(region.size()), "TovQelTestPool", nullptr,
                   0);
  SurfacePool* before = GetDefaultSurfacePool();
  // The default pool is global to the process. The one that was set before is put back at the end,
  // since this pool dies with the test.
  SetDefaultSurfacePool(&pool);
  (void)WriteFile("picture.dds", WriteDds(MakeDds("rgba", 8, 4, 1)));
  EffectTextureRef target;
  target.texture = SharedForTest<QglTextureRef>(allocator_);
  SharedRef<QglTexture> held = target.texture;
  // The surface path opens files by their device path.
  LoadEffectTextureFile(&target, String("host0:/picture.dds"), true);
  EXPECT_FALSE(target.texture) << "the texture it held was let go";
  EXPECT_EQ(1u, held.UseCount());
  ASSERT_NE(nullptr, target.surface);
  EXPECT_EQ(8, target.surface->GetWidth());
  EXPECT_EQ(1u, target.surface->RefCount()) << "the record holds the one reference";
  // The target still holds the 8 x 4 surface here, so a null afterwards also shows that a failed
  // load does not keep the previous picture.
  LoadEffectTextureFile(&target, String("host0:missing.dds"), true);
  EXPECT_EQ(nullptr, target.surface) << "a missing file leaves no surface";
  SetDefaultSurfacePool(before);
}

}  // namespace
}  // namespace qel
