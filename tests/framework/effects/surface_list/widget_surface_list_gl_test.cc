// The widget surface list drawing for real on the GPU stand-in, with a
// program pair of the test's own (the texture operations' quad and plain
// copy programs) and the full-screen quad.
#include <gtest/gtest.h>

#include <vector>

#include "framework/effects/surface_list/widget_surface_list.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/graphics/texops/texture_ops_bindings.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/graphics/gl_frame_fixture.h"

namespace qel {
namespace {

using test::Near;
using test::Rgba;

// Gives every pixel of a 16 by 16 image its own colour: red runs from 10 to 235 along x, green
// from 200 down to 35 along y. Neighbours differ by 11 or more, so a copy that is flipped or one
// pixel off fails a tolerance of 1.
uint32_t Marker(int x, int y) {
  return Rgba(static_cast<uint8_t>(10 + x * 15), static_cast<uint8_t>(200 - y * 11), 77, 255);
}

class CopyProgram : public WidgetSurfaceProgram {
 public:
  CopyProgram(QglContext* context, const SharedRef<QglVertexLayout>& layout) {
    CreateProgramPair(&vertex_, context, context->GetPatcherRef(), layout, nullptr, nullptr,
                      nullptr);
    fragment_.Create(context, context->GetPatcherRef());
    // Set once here, because the program interface hands over a matrix and a colour but no texture
    // transform.
    const float whole[4] = {0, 0, 1, 1};
    vertex_binding_.uv_transform.Set(whole);
  }
  void SetMatrix(const Matrix4& matrix) override { vertex_binding_.mvp.Set(matrix.m); }
  void SetColour(const Vector4&) override {}  // the plain copy takes none
  void Bind() override {
    vertex_.Bind();
    fragment_.Bind();
  }
  void Unbind() override {
    fragment_.Unbind();
    vertex_.Unbind();
  }

 private:
  // Each binding is declared before the instance that takes its address, so it is built first and
  // destroyed last.
  QuadVpBinding vertex_binding_;
  VertexProgramInstance vertex_{&vertex_binding_};
  PureCopyFpBinding fragment_binding_;
  FragmentProgramInstance fragment_{&fragment_binding_};
};

class WidgetSurfaceListGlTest : public test::GlFrameTest {
 protected:
  static void SetUpTestSuite() { test::StartGlContext(); }
  static void TearDownTestSuite() { test::StopGlContext(); }
};

TEST_F(WidgetSurfaceListGlTest, ASourceEntryCopiesItsSurfaceOverTheTarget) {
  QuadPair quads;
  DrawQuad(&quads, QuadPositions::kClip, QuadTexCoords::kUnit);
  CopyProgram program(context_, quads.a.layout);
  WidgetSurfaceList list;
  // The global points at a local list, so it must be cleared before the test returns.
  WidgetSurfaceList::Global() = &list;
  WidgetSurfaceList::SetProgram(&program);
  WidgetSurfaceList::SetQuad(quads.b);  // v runs down the image

  Surface* source = Image(16, 16, Marker);
  Surface* widget = Target(16, 16);
  ClearTo(0, 0, 0, 1);
  // DrawAll begins the entry's target itself, so the clear is flushed first.
  context_->FlushScene();
  auto* entry = NewForTest<WidgetSurfaceEntry>();
  entry->target = RefPtr<Surface>(widget);
  entry->source = RefPtr<Surface>(source);
  entry->source_kind = WidgetSurfaceEntry::kSource;
  entry->state = WidgetSurfaceEntry::kOnce;
  list.Add(entry);
  WidgetSurfaceList::DrawAll();
  const std::vector<uint32_t> p = Pixels(widget, "widget_surface_copy");
  for (int y = 0; y < 16; ++y) {
    // A fatal check inside the loops stops at the first wrong pixel and does not report up to 256
    // of them.
    for (int x = 0; x < 16; ++x) {
      ASSERT_TRUE(Near(Marker(x, y), At(p, 16, x, y), 1)) << x << "," << y;
    }
  }
  // Drawing has moved the state from once to idle, so another DrawAll would not draw this entry.
  EXPECT_EQ(WidgetSurfaceEntry::kIdle, entry->state);

  // Remove finds the list through the global, so it has to come before the global is cleared;
  // without a list it does nothing.
  WidgetSurfaceList::Remove(entry);
  WidgetSurfaceList::Global() = nullptr;
  WidgetSurfaceList::SetProgram(nullptr);
  WidgetSurfaceList::SetQuad(QuadMesh());
}

}  // namespace
}  // namespace qel
