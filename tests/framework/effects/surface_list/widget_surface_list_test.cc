/*
 * Runs the widget surface list against a fake GPU that records its calls, and checks which entries
 * draw, what they sample and how their states move. A test adds entries to the global list, calls
 * DrawAll, then reads the recorded calls, the notes of a test program and the entries' states.
 * List, program and quad are static state, so the fixture installs them before each test and
 * clears them afterwards. Render targets lie over memory that the fixture allocates, and it frees
 * that memory only after letting go of the surfaces.
 */
#include "framework/effects/surface_list/widget_surface_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/surface/surface_layout.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/graphics/surface/surface_render_target.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"

namespace qel {
namespace {

// Notes what the list asks of its program.
class NotingProgram : public WidgetSurfaceProgram {
 public:
  // Only the first matrix element is looked at, and below only the colour's x, so "identity" and
  // "white" are short checks and not full comparisons.
  void SetMatrix(const Matrix4& m) override { notes.push_back(m.m[0] == 1 ? "identity" : "?"); }
  void SetColour(const Vector4& c) override { notes.push_back(c.x == 1 ? "white" : "?"); }
  void Bind() override { notes.push_back("bind"); }
  void Unbind() override { notes.push_back("unbind"); }
  std::vector<std::string> notes;
};

class WidgetSurfaceListTest : public test::BindingFakeFixture {
 protected:
  void SetUp() override {
    test::BindingFakeFixture::SetUp();
    region_.assign(1 << 20, 0);
    pool_ = UniqueForTest<SurfacePool>(region_.data(), 1 << 20, "TovQelTestPool", nullptr, 0);
    WidgetSurfaceList::Global() = NewForTest<WidgetSurfaceList>();
    WidgetSurfaceList::SetProgram(&program_);
    QuadMesh quad;
    // Only the layout is filled in; draws are recorded here and not rasterised.
    QglVertexLayout::Lookup(&quad.layout, context_->LayoutCache(), 2, 0);
    WidgetSurfaceList::SetQuad(quad);
  }
  void TearDown() override {
    // The list goes first, because its entries hold references to the targets released further
    // down.
    delete WidgetSurfaceList::Global();
    WidgetSurfaceList::Global() = nullptr;
    WidgetSurfaceList::SetProgram(nullptr);
    WidgetSurfaceList::SetQuad(QuadMesh());
    WidgetSurfaceList::SetDisplaySurface(nullptr);
    (void)context_->SetCurrentTarget(nullptr);
    for (auto& [target, memory] : targets_) {
      // Gives back the reference taken in Target. The memory is freed after it, since the surface
      // lies over that memory.
      target->Release();
      GraphMem::Free(0, memory);
    }
    // The pool works inside region_, so it must end first. The member order ensures the same, as
    // pool_ is declared after region_.
    pool_ = nullptr;
    test::BindingFakeFixture::TearDown();
  }
  RefPtr<Surface> Target(int16_t w, int16_t h, int32_t buffers = 1) {
    // The size function covers one buffer, so a target with two needs twice as much.
    const int32_t bytes = GetRenderTargetBufferSize(w, h, 4, 1) * buffers;
    void* memory =
        GraphMem::Alloc(0, static_cast<uint32_t>(bytes + 512), "TovQelTestTarget", nullptr);
    SurfaceRenderTarget* target = SurfaceRenderTarget::Create(w, h, 4, 1, buffers, 0, 1, memory, 1);
    // The fixture's own reference keeps the surface alive when a test drops its RefPtr, so
    // TearDown can still release it before freeing the memory.
    target->AddRef();
    targets_.emplace_back(target, memory);
    return RefPtr<Surface>(target);
  }
  RefPtr<Surface> Image(int16_t w, int16_t h) {
    return RefPtr<Surface>(NewForTest<Surface>(pool_.get(), w, h, 4, 1, 1, 1));
  }
  // The returned pointer is for reading the state and for Remove; no test deletes the entry
  // itself.
  WidgetSurfaceEntry* Add(const RefPtr<Surface>& target, uint32_t kind, uint32_t state,
                          const RefPtr<Surface>& source = RefPtr<Surface>()) {
    auto* entry = NewForTest<WidgetSurfaceEntry>();
    entry->target = target;
    entry->source = source;
    entry->source_kind = kind;
    entry->state = state;
    WidgetSurfaceList::Global()->Add(entry);
    return entry;
  }
  size_t Draws() const { return Count("tovRvxDraw"); }

  NotingProgram program_;
  std::vector<uint8_t> region_;
  std::unique_ptr<SurfacePool> pool_;
  std::vector<std::pair<SurfaceRenderTarget*, void*>> targets_;
};

TEST_F(WidgetSurfaceListTest, StatesMoveOnlyThroughTheDrawing) {
  RefPtr<Surface> widget = Target(32, 16);
  RefPtr<Surface> picture = Image(8, 8);
  struct Case {
    const char* name;
    uint32_t state;
    std::vector<size_t> draws;     // after each of three drawings
    std::vector<uint32_t> states;  // the state after each
  };
  // Draw counts add up over the three drawings. State 3 skips the first drawing and becomes 2,
  // draws in the second and becomes 0, then rests: counts 0, 1, 1 and states 2, 0, 0. An unlisted
  // value such as 9 behaves like 1 and is kept.
  const Case kCases[] = {
      {"idle", 0, {0, 0, 0}, {0, 0, 0}},
      {"every frame", 1, {1, 2, 3}, {1, 1, 1}},
      {"once", 2, {1, 1, 1}, {0, 0, 0}},
      {"one frame later", 3, {0, 1, 1}, {2, 0, 0}},
      {"any other value", 9, {1, 2, 3}, {9, 9, 9}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WidgetSurfaceEntry* entry = Add(widget, WidgetSurfaceEntry::kSource, c.state, picture);
    gpu_.ClearCalls();
    for (int i = 0; i < 3; ++i) {
      WidgetSurfaceList::DrawAll();
      EXPECT_EQ(c.draws[i], Draws()) << i;
      EXPECT_EQ(c.states[i], entry->state) << i;
    }
    // An entry left in the list would add its draws to the counts of the next case.
    WidgetSurfaceList::Remove(entry);
  }
  EXPECT_EQ(0, WidgetSurfaceList::Global()->Count());
}

TEST_F(WidgetSurfaceListTest, AnEntryWithoutItsImageIsBracketedButNotDrawn) {
  RefPtr<Surface> widget = Target(32, 16);
  WidgetSurfaceEntry* entry = Add(widget, WidgetSurfaceEntry::kDisplay, 2);
  Add(widget, WidgetSurfaceEntry::kSource, 1);  // no source surface
  Add(widget, 7, 1);                            // no such kind
  (void)context_->SetCurrentTarget(nullptr);
  // When this entry's turn comes, the entries before it have already made widget the current
  // target. It still draws nothing, because DrawAll looks up the target's buffers before it begins
  // the first entry.
  Add(widget, WidgetSurfaceEntry::kBufferZero, 1);  // no current target
  gpu_.ClearCalls();
  WidgetSurfaceList::DrawAll();
  EXPECT_EQ(0u, Draws());
  // An entry without an image does not reach the program at all, not even to set the matrix or
  // colour.
  EXPECT_TRUE(program_.notes.empty());
  EXPECT_EQ(0u, entry->state) << "a state of 2 still becomes 0";
  EXPECT_EQ(widget.Get(), context_->GetCurrentTargetSurface()) << "each entry was begun";
}

TEST_F(WidgetSurfaceListTest, TheTargetsBuffersShowAtTheTargetsOwnSizeAndFormat) {
  // Two buffers give the previous-buffer entry something other than the current buffer to show.
  RefPtr<Surface> current = Target(200, 100, 2);
  ASSERT_EQ(0, current->BeginDraw());
  RefPtr<Surface> widget = Target(32, 16);
  Add(widget, WidgetSurfaceEntry::kBufferZero, 1);
  Add(widget, WidgetSurfaceEntry::kPreviousBuffer, 1);
  gpu_.ClearCalls();
  WidgetSurfaceList::DrawAll();
  EXPECT_EQ(2u, Draws());
  const std::vector<test::FakeGpuCall> inits = gpu_.CallsNamed("tovRvxTextureInitA");
  ASSERT_EQ(2u, inits.size());
  for (const test::FakeGpuCall& init : inits) {
    // Arguments 1 to 4 of the texture setup are pixels, format, width and height. The expected 200
    // by 100 is the size of the target being shown, not the 32 by 16 of the widget drawn into.
    EXPECT_EQ(static_cast<uint64_t>(current->GetGpuTextureFormat()), init.args[2]);
    EXPECT_EQ(200u, init.args[3]);
    EXPECT_EQ(100u, init.args[4]);
  }
  int32_t previous = -1;
  // Which buffer was the previous one depends on the target's state, so its index is asked for;
  // the call returns one index and writes the previous one through the pointer.
  ASSERT_GE(current->GetBufferIndex(0, &previous), 0);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(current->GetBufferPixels(0)), inits[0].args[1]);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(current->GetBufferPixels(previous)), inits[1].args[1]);
  // The shared sources first, each with its filters; then per entry its
  // texture and its draw.
  std::vector<std::string> order;
  for (const test::FakeGpuCall& call : gpu_.Calls()) {
    for (const char* name : {"tovRvxTextureInitA", "tovRvxTextureSetFilterB",
                             "tovRvxTextureSetFilterA", "tovRvxSetTextureB", "tovRvxDraw"}) {
      // Drops the six characters of the common prefix "tovRvx"; calls not named in the inner list
      // are left out of the order.
      if (call.name == name) order.push_back(call.name.substr(6));
    }
  }
  EXPECT_EQ((std::vector<std::string>{"TextureInitA", "TextureSetFilterB", "TextureSetFilterA",
                                      "TextureInitA", "TextureSetFilterB", "TextureSetFilterA",
                                      "SetTextureB", "Draw", "SetTextureB", "Draw"}),
            order);
  // Matrix and colour are set before Bind for each entry, and Unbind closes one entry before the
  // next starts.
  EXPECT_EQ((std::vector<std::string>{"identity", "white", "bind", "unbind", "identity", "white",
                                      "bind", "unbind"}),
            program_.notes);
}

TEST_F(WidgetSurfaceListTest, RemovingAnUnknownEntryTouchesNothing) {
  RefPtr<Surface> widget = Target(8, 8);
  WidgetSurfaceEntry* kept = Add(widget, WidgetSurfaceEntry::kSource, 0);
  // Lives on the stack and was never added, so Remove must neither free it nor clear its target.
  WidgetSurfaceEntry stranger;
  stranger.target = widget;
  // Counted while both kept and stranger hold the widget, so removing kept must lower it by
  // exactly one.
  const int32_t refs = static_cast<int32_t>(widget->RefCount());
  WidgetSurfaceList::Remove(&stranger);
  WidgetSurfaceList::Remove(nullptr);
  EXPECT_EQ(1, WidgetSurfaceList::Global()->Count());
  EXPECT_EQ(widget.Get(), stranger.target.Get());
  WidgetSurfaceList::Remove(kept);
  EXPECT_EQ(refs - 1, static_cast<int32_t>(widget->RefCount())) << "the entry's reference went";
  EXPECT_EQ(0, WidgetSurfaceList::Global()->Count());
  // Without a list nothing happens at all.
  delete WidgetSurfaceList::Global();
  // With the global cleared, the calls below find no list, and the delete in TearDown gets null,
  // which does nothing, instead of a freed list.
  WidgetSurfaceList::Global() = nullptr;
  WidgetSurfaceList::DrawAll();
  WidgetSurfaceList::Remove(&stranger);
}

}  // namespace
}  // namespace qel
