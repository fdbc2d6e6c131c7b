/*
 * Checks how a texture turns a size, a format and flag bits into memory and GPU set-up calls. Each
 * test makes a texture on a shared allocator, gives it storage with InitFromPixels, and then reads
 * either the store or the calls recorded by the fake device. Storage has to exist before an
 * upload, and the allocator has to outlive the textures that take buffers from it. The fake also
 * keeps the notices sent after uploads, which show how many bytes the GPU was told about.
 */
#include "framework/graphics/arl/rvx/qgl_texture.h"

#include <gtest/gtest.h>

#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/graphics/fake_gpu_device.h"

namespace qel {
namespace {

class QglTextureTest : public testing::Test {
 protected:
  void SetUp() override {
    GraphMem::Init(1 << 20, 0, false);
    allocator_ = SharedForTest<QglBufferAllocator>("default", GraphMem::GetSystemHeap());
  }
  void TearDown() override {
    // The allocator works on the system heap of GraphMem, so it is dropped before that memory is
    // taken down.
    allocator_ = nullptr;
    GraphMem::Term();
  }
  SharedRef<QglTexture> Make() {
    return SharedRef<QglTexture>::Adopt(NewForTest<QglTextureRef>(allocator_));
  }
  test::FakeGpuDevice gpu_;
  SharedRef<QglBufferAllocator> allocator_;
};

TEST_F(QglTextureTest, RowsAreAlignedTo16TexelsAndTheLevelTakesItsBytes) {
  SharedRef<QglTexture> texture = Make();
  gpu_.ClearCalls();
  EXPECT_EQ(-1, texture->GetFormat());
  EXPECT_EQ(1, texture->InitFromPixels(100, 60, 4, 0, 0));
  const QglTextureStore& store = *texture->GetStore();
  // A width of 100 is rounded up to the next multiple of 16, which is 112, and the level's size
  // counts the padding: 112 * 60 * 4 = 26880 bytes.
  EXPECT_EQ(112u, store.GetRowLength());
  EXPECT_EQ(26880u, store.GetLevel(0).size);
  const auto init = gpu_.CallsNamed("tovRvxTextureInitA");
  ASSERT_EQ(1u, init.size());
  EXPECT_EQ(0x0C000000u, init[0].args[2]);
  EXPECT_EQ(112u, init[0].args[6]);
  EXPECT_EQ((std::vector<std::string>{"tovRvxTextureInitA", "tovRvxTextureSetMipMode",
                                       "tovRvxTextureSetFilterA", "tovRvxTextureSetFilterB"}),
            gpu_.CallNames());
}

TEST_F(QglTextureTest, LevelCounts) {
  struct Case {
    int32_t width, height;
    uint32_t requested, flags, levels;
  };
  // Without 0x100 there is one level. With it, a request of 0 means the full chain and a larger
  // request is cut to that chain: 64 x 64 halves down to 1 in 7 levels. The shorter side sets the
  // length, so 256 x 128 has 8 levels and not 9.
  for (const Case& c : {Case{64, 64, 0, 0x100, 7}, Case{64, 64, 3, 0x100, 3},
                        Case{64, 64, 0, 0, 1}, Case{256, 128, 0, 0x100, 8},
                        Case{64, 64, 20, 0x100, 7}}) {
    SharedRef<QglTexture> texture = Make();
    texture->InitFromPixels(c.width, c.height, 4, c.requested, c.flags);
    EXPECT_EQ(c.levels, texture->GetLevelCount()) << c.width << "x" << c.height;
  }
}

TEST_F(QglTextureTest, LayoutBitsPickTheSetUpCall) {
  struct Case {
    uint32_t flags;
    const char* call;
  };
  // 0x80 changes the call for 0x10 from A to B, while 0x10 alone and no bits at all both end at A.
  for (const Case& c : {Case{0x80 | 0x10, "tovRvxTextureInitB"}, Case{0x10, "tovRvxTextureInitA"},
                        Case{0x20, "tovRvxTextureInitG"}, Case{0x40, "tovRvxTextureInitD"},
                        Case{0, "tovRvxTextureInitA"}}) {
    gpu_.ClearCalls();
    SharedRef<QglTexture> texture = Make();
    texture->InitFromPixels(16, 16, 15, 0, c.flags);
    EXPECT_EQ(c.call, gpu_.CallNames().front()) << c.flags;
  }
  // The calls are cleared in each round, so this sees the last case, the one without layout bits.
  const auto g = gpu_.CallsNamed("tovRvxTextureInitA");
  EXPECT_EQ(0x00005000u, g[0].args[2]);
}

TEST_F(QglTextureTest, SamplerCodes) {
  SharedRef<QglTexture> linear = Make();
  linear->InitFromPixels(16, 16, 4, 0, 0);
  SharedRef<QglTexture> swizzled = Make();
  swizzled->InitFromPixels(16, 16, 4, 0, 0x80);
  gpu_.ClearCalls();
  linear->SetWrapU(5);
  swizzled->SetWrapU(5);
  linear->SetWrapV(7);
  linear->SetWrapV(1);
  // The linear texture cannot take wrap modes 5 and 7 and falls back to 2, while mode 1 passes.
  // The texture made with 0x80 keeps 5 as it is.
  const auto u = gpu_.CallsNamed("tovRvxTextureSetAddrModeA");
  EXPECT_EQ(2u, u[0].args[1]);
  EXPECT_EQ(5u, u[1].args[1]);
  const auto v = gpu_.CallsNamed("tovRvxTextureSetAddrModeB");
  EXPECT_EQ(2u, v[0].args[1]);
  EXPECT_EQ(1u, v[1].args[1]);
  EXPECT_EQ(0u, QglTexture::LodBiasCode(-4.0f));
  EXPECT_EQ(35u, QglTexture::LodBiasCode(0.5f));
  EXPECT_EQ(63u, QglTexture::LodBiasCode(5.0f));
  gpu_.ClearCalls();
  linear->SetMinFilter(0, 1);
  EXPECT_EQ((std::vector<std::string>{"tovRvxTextureSetMipMode", "tovRvxTextureSetFilterA"}),
            gpu_.CallNames());
  EXPECT_EQ(512u, gpu_.Calls()[0].args[1]);
}

TEST_F(QglTextureTest, UploadLevelCopiesTheLevelAndTellsTheGpu) {
  SharedRef<QglTexture> texture = Make();
  const std::vector<uint8_t> texels(16 * 4 * 4, 0x5A);
  EXPECT_EQ(0, texture->UploadLevel(0, 0, 0, 0, 0, texels.data()));  // before Init
  texture->InitFromPixels(16, 4, 4, 0, 0);
  EXPECT_EQ(1, texture->UploadLevel(0, 0, 0, 0, 0, texels.data()));
  // The level is 16 * 4 * 4 = 256 bytes, so byte 255 is the last one copied, and the notice to the
  // GPU covers the same 256.
  EXPECT_EQ(0x5A, texture->GetStore()->Data()[255]);
  ASSERT_EQ(1u, gpu_.Notices().size());
  EXPECT_EQ(256u, gpu_.Notices()[0].second);
  EXPECT_EQ(0, texture->UploadLevel(1, 0, 0, 0, 0, texels.data()));  // no such level
}

TEST_F(QglTextureTest, ASecondLargerInitTakesANewBufferInsteadOfOverrunningTheFirst) {
  SharedRef<QglTexture> texture = Make();
  texture->InitFromPixels(16, 16, 4, 0, 0);
  const uint8_t* first = texture->GetStore()->Data();
  EXPECT_EQ(1024u, texture->GetStore()->BufferSize());
  // 8 * 8 * 4 = 256 bytes fit into the 1024 already held, so the buffer is kept. 64 * 64 * 4 =
  // 16384 do not, and the upload below would run past the end if the old buffer stayed.
  texture->InitFromPixels(8, 8, 4, 0, 0);
  EXPECT_EQ(first, texture->GetStore()->Data());  // smaller levels fit the first buffer
  texture->InitFromPixels(64, 64, 4, 0, 0);
  EXPECT_EQ(16384u, texture->GetStore()->BufferSize());
  const std::vector<uint8_t> texels(16384, 1);
  EXPECT_EQ(1, texture->UploadLevel(0, 0, 0, 0, 0, texels.data()));
}

TEST_F(QglTextureTest, BuffersReturnToTheirAllocator) {
  {
    SharedRef<QglTexture> texture = Make();
    texture->InitFromPixels(16, 16, 4, 0, 0);
    EXPECT_EQ(1024u, allocator_->GetBytesInUse());
  }
  // The texture went out of scope above, and its release gave the 16 * 16 * 4 = 1024 bytes back.
  EXPECT_EQ(0u, allocator_->GetBytesInUse());
}

}  // namespace
}  // namespace qel
