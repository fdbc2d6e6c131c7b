// The program bindings of the drawers against the recording fake: what they
// send, and what they let go of, in which order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/arl/rvx/qgl_vertex_buffer.h"
#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"
#include "framework/graphics/drawer/basic_program_bindings.h"
#include "framework/graphics/drawer/drawer_result.h"
#include "framework/graphics/drawer/progress_signal_programs.h"
#include "framework/graphics/drawer/qgl_draw_record.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/graphics/drawer/fake_draw_fixture.h"

namespace qel {
namespace {

// Checks what draws and program bindings send to the fake device and which references they drop.
// ProgramBindingsTest sets up the context on the fake, then clears the recorded calls; each test
// runs a binding or drawer and reads back calls, reference counts or the names gathered here.
// NamedSurface adds its name to this list from its destructor, so the list shows the order of
// destruction. SetUp empties it, because it outlives a single test.
std::vector<std::string> g_gone;

// A surface that says when it goes.
class NamedSurface final : public Surface {
 public:
  explicit NamedSurface(const char* name) : Surface(4, 4, 4, 1, 0, 1, 1), name_(name) {}
  ~NamedSurface() override { g_gone.push_back(name_); }

 private:
  const char* name_;
};

class ProgramBindingsTest : public test::FakeDrawTest {
 protected:
  // A name not declared here is looked up as null, so a uniform under it would have no handle to
  // be sent through.
  ProgramBindingsTest() : FakeDrawTest({"MVP", "UVOffset", "UVScale", "Color", "Texture0"}) {}
  void SetUp() override {
    g_gone.clear();
    FakeDrawTest::SetUp();
    // Drops the calls made while the context was created, so the counts in a test cover its own
    // work only.
    gpu_.ClearCalls();
  }
};

TEST_F(ProgramBindingsTest, ADualImageBindingLetsGoOfItsSecondImageFirst) {
  {
    BasicDualImageFpBinding binding;
    for (auto [param, name] :
         {std::pair{&binding.texture0, "first"}, std::pair{&binding.texture1, "second"}}) {
      auto* surface = NewForTest<NamedSurface>(name);
      surface->AddRef();
      param->source.surface = surface;  // the binding holds the only reference
    }
  }
  // The names come out in the reverse of the order in which the loop assigned them.
  EXPECT_EQ((std::vector<std::string>{"second", "first"}), g_gone);
}

TEST_F(ProgramBindingsTest, TheSignalDrawsWithTwoFloatOffsetsAndHoldsOneImage) {
  ProgressSignalDrawer drawer;
  EXPECT_EQ(nullptr, drawer.GetPrograms()) << "no programs before the first draw";
  const float quad[16] = {};
  QglVertexBuffer stream(allocator_, layout_, quad, 4);
  Surface* image = NewImage(8, 8);
  Surface* textures[1] = {image};
  QglDrawRecord request = Strip(QglDrawRecord::kPlain, &stream, textures, 1);
  const float uv[4] = {0.25f, 0.5f, 2.0f, 3.0f};
  request.region = uv;
  ASSERT_EQ(kDrawerOk, drawer.Draw(request));
  // The four region floats split in two: the first pair goes out as the offset, the last pair as
  // the scale.
  EXPECT_EQ((std::vector<float>{0.25f, 0.5f}), gpu_.LastUniformSent("UVOffset"));
  EXPECT_EQ((std::vector<float>{2.0f, 3.0f}), gpu_.LastUniformSent("UVScale"));
  EXPECT_EQ(16u, gpu_.LastUniformSent("MVP").size());
  EXPECT_EQ(1u, gpu_.CallsNamed("tovRvxDraw").size());
  ASSERT_EQ(kDrawerOk, drawer.Draw(request));
  // One reference is the test's own from NewImage, the other the binding's; a second draw of the
  // same image must not add a third.
  EXPECT_EQ(2u, image->RefCount()) << "one reference for the binding, however many draws";
  ASSERT_NE(nullptr, drawer.GetPrograms());

  // With a texture and a surface both held, the texture's record is bound
  // and the surface is not prepared.
  SharedRef<QglTexture> texture =
      SharedRef<QglTexture>::Adopt(NewForTest<QglTextureRef>(allocator_));
  texture->Init(8, 8, 4, 1, 0, 0, 0);
  ProgressSignalFpBinding& fragment = drawer.GetPrograms()->fragment_binding;
  fragment.texture0.source.texture = texture;
  gpu_.ClearCalls();
  fragment.BindAll();
  const std::vector<test::FakeGpuCall> bound = gpu_.CallsNamed("tovRvxSetTextureB");
  ASSERT_EQ(1u, bound.size());
  // args[0] is the texture unit and args[1] the address of the record.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(texture->GetRecord()), bound[0].args[1]);
  EXPECT_TRUE(gpu_.CallsNamed("tovRvxTextureInitA").empty());
  image->Release();
}

TEST_F(ProgramBindingsTest, TheSignalsProgramsGoWithItsDrawer) {
  const float quad[16] = {};
  // The stream and the image are declared outside the block so that they outlive the drawer, and
  // the image's count can be read after it is gone.
  QglVertexBuffer stream(allocator_, layout_, quad, 4);
  Surface* image = NewImage(8, 8);
  {
    ProgressSignalDrawer drawer;
    Surface* textures[1] = {image};
    QglDrawRecord request = Strip(QglDrawRecord::kPlain, &stream, textures, 1);
    const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    request.region = uv;
    ASSERT_EQ(kDrawerOk, drawer.Draw(request));
    EXPECT_EQ(2u, image->RefCount());
    QglDrawRecord no_image = request;
    no_image.textures = nullptr;
    EXPECT_EQ(kDrawerErrorBadRequest, drawer.Draw(no_image));
  }
  EXPECT_EQ(1u, image->RefCount());
  // Zero means that each patched program the drawer created was also released.
  EXPECT_EQ(0, gpu_.PatchedReferences());
  EXPECT_EQ(2u, gpu_.CallsNamed("tovRvxPatcherUnregisterProgram").size());
  image->Release();
}

}  // namespace
}  // namespace qel
