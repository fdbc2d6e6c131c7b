/*
 * Checks the base draw object without a GPU picture: colour packing and modulation, geometry,
 * redraw countdown, destroy listeners, render-state words and queueing. In the queue tests, Update
 * modulates the colour, drops hidden or transparent objects and queues a render call; replaying
 * the render state then brings the call to Draw. The redraw count, the redraw suppression and the
 * current render passes are shared by all draw objects, so a test that changes them puts them back
 * before it ends.
 */
#include "framework/drawobj/base/draw_obj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/drawobj/base/draw_obj_memory_testing.h"
#include "framework/drawobj/base/draw_obj_queue.h"
#include "framework/drawobj/base/shared_draw_obj_ref.h"
#include "framework/drawobj/pass/current_render_pass.h"
#include "framework/drawobj/pass/function_render_call.h"
#include "framework/drawobj/pass/render_state.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/drawobj/drawobj_test_env.h"
#include "tests/framework/drawobj/pass/replay_render_state.h"

namespace qel {
namespace {

// A draw object that queues from Update like the drawing subclasses and
// records what reaches Draw.
class ProbeObj : public DrawObj {
 public:
  explicit ProbeObj(uint32_t render_state = 0) : DrawObj(render_state) {}
  void Update(const Matrix4* world, uint32_t colour, DrawPass* pass, float alpha) override {
    // The order matters: the object's own alpha has to be multiplied in before the transparency
    // test, or an object with alpha 0 under an opaque widget would be queued.
    if (!IsVisible()) return;
    ApplyColor(&colour, &alpha);
    // Written as a negation so that an alpha that is not a number is dropped too.
    if (!(alpha > 0.0f)) return;
    QueueRenderCall(world, colour, pass, alpha);
  }
  // Reached when the queue is replayed, not from Update.
  void Draw(const Matrix4* world, uint32_t colour, float alpha) override {
    draws.push_back({world, colour, alpha});
  }
  struct Seen {
    // The pointer as received, not a copy of the matrix, so tests can compare addresses.
    const Matrix4* world;
    uint32_t colour;
    float alpha;
  };
  std::vector<Seen> draws;
};

TEST(DrawObjIdentityTest, KindIsTheStringsAddressNotItsText) {
  ProbeObj object;
  // A named array has an address of its own, whereas a string literal might be merged with an
  // equal one and make the check meaningless.
  static const char kSameText[] = "DrawObj";
  EXPECT_TRUE(object.IsKindOf(DrawObj::kTypeName));
  EXPECT_FALSE(object.IsKindOf(kSameText));
  EXPECT_EQ(DrawObj::kTypeName, object.TypeName());
}

TEST(DrawObjColorTest, PackingLimitsAndTruncates) {
  struct Case {
    const char* name;
    Vector4 colour;
    uint32_t expected;
  };
  // Components are limited to 0..1, scaled by 255 and truncated, with red in the lowest byte. In
  // the second case 2 gives FF, -1 gives 00, and 0.5 gives 127.5, cut to 7F, hence 0xFF7F00FF.
  const Case cases[] = {
      {"white is no colour", {1, 1, 1, 1}, 0xFFFFFFFF},
      {"over and under range", {2, -1, 0.5f, 1}, 0xFF7F00FF},
      {"zero", {0, 0, 0, 0}, 0},
      {"not a number gives 0", {NAN, 1, 1, 1}, 0xFFFFFF00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, PackDrawObjColor(c.colour));
  }
}

TEST(DrawObjColorTest, ColorVectorScalesEachByteByOneOver255) {
  struct Case {
    const char* name;
    uint32_t word;
    Vector4 expected;
  };
  // The first word read from its lowest byte: red FF, green 00, blue 80, alpha FF.
  const Case kCases[] = {
      {"bytes 255, 0, 128, 255", 0xFF8000FF, Vector4(1.0f, 0.0f, 128 * 0.003921569f, 1.0f)},
      {"no colour", kDrawObjNoColor, Vector4(1.0f, 1.0f, 1.0f, 1.0f)},
      {"black, transparent", 0, Vector4(0.0f, 0.0f, 0.0f, 0.0f)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Vector4 v = UnpackDrawObjColor(c.word);
    EXPECT_FLOAT_EQ(c.expected.x, v.x);
    EXPECT_FLOAT_EQ(c.expected.y, v.y);
    EXPECT_FLOAT_EQ(c.expected.z, v.z);
    EXPECT_FLOAT_EQ(c.expected.w, v.w);
  }
  ProbeObj object;  // a new object has no colour of its own: white
  EXPECT_EQ(1.0f, object.GetColorVector().x);
  EXPECT_EQ(1.0f, object.GetColorVector().w);
  // 128 / 255 is 0.50196; dividing by 256 would give 0.5 and fail here.
  EXPECT_NEAR(0.50196f, UnpackDrawObjColor(0xFF8000FF).z, 1e-5f);
}

TEST(SharedDrawObjRefTest, ReleaseDropsTheUseAndDisposesAtTheLast) {
  // Static because a local struct cannot use the automatic variables of the function around it.
  static int destroyed = 0;
  struct Counted : ProbeObj {
    ~Counted() override { ++destroyed; }
  };
  destroyed = 0;
  // Adopt takes over the use the new object starts with, so the holder has the sole one.
  SharedDrawObjRef holder{SharedRef<DrawObj>(SharedRef<Counted>::Adopt(NewForTest<Counted>())),
                          nullptr};
  SharedRef<DrawObj> other = holder.object;
  // Release answers the holder itself and leaves it empty; the object lives on through the second
  // reference.
  EXPECT_EQ(&holder, &holder.Release());
  EXPECT_EQ(nullptr, holder.object.Get());
  EXPECT_EQ(0, destroyed);
  EXPECT_EQ(1u, other.UseCount());
  // Copying makes two uses again; after the reset below the holder has the last one, and its
  // release destroys the object.
  SharedDrawObjRef last{other, nullptr};
  other.Reset();
  (void)last.Release();
  EXPECT_EQ(1, destroyed);
  (void)last.Release();  // an empty holder releases nothing
  EXPECT_EQ(1, destroyed);
}

TEST(DrawObjColorTest, Modulation) {
  struct Case {
    const char* name;
    Vector4 own;
    uint32_t widget;
    float alpha;
    uint32_t expected;
    float expected_alpha;
  };
  // Own colour bytes multiply the widget's: red 0x99 is 153, 153 * 128 / 255 is 76.8, expected as
  // 77, 0x4D. Own alpha goes into the separate float and not into the word, whose top byte becomes
  // FF, as the black case shows. An object without a colour leaves even that byte alone, so 0x80
  // survives in the first case.
  const Case cases[] = {
      {"no colour leaves both", {1, 1, 1, 1}, 0x80336699, 0.5f, 0x80336699, 0.5f},
      {"opaque white keeps bytes, half alpha", {1, 1, 1, 128 / 255.0f}, 0xFF336699, 1.0f,
       0xFF336699, 128 / 255.0f},
      {"red 128 halves red", {128 / 255.0f, 1, 1, 1}, 0xFF336699, 1.0f, 0xFF33664D, 1.0f},
      {"black gives black", {0, 0, 0, 1}, 0x00FFFFFF, 1.0f, 0xFF000000, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeObj object;
    object.SetColor(c.own);
    uint32_t colour = c.widget;
    float alpha = c.alpha;
    object.ApplyColor(&colour, &alpha);
    EXPECT_EQ(c.expected, colour);
    EXPECT_FLOAT_EQ(c.expected_alpha, alpha);
  }
}

TEST(DrawObjGeometryTest, RotationSizeAndBounds) {
  ProbeObj object;
  EXPECT_EQ(nullptr, object.GetRotation());
  // Angles are brought within one turn and keep their sign: 7 - 2 pi is 0.7168, and -7 gives
  // -0.7168. The fourth component is not kept.
  object.SetRotation(Vector4(7.0f, -7.0f, 0.0f, 5.0f));
  ASSERT_NE(nullptr, object.GetRotation());
  EXPECT_NEAR(0.7168145f, object.GetRotation()->x, 1e-5);
  EXPECT_NEAR(-0.7168145f, object.GetRotation()->y, 1e-5);
  EXPECT_EQ(0.0f, object.GetRotation()->w);
  // A negative size is limited to 0.
  object.SetSize(Vector4(-3, 4, 0, 1));
  EXPECT_EQ(0.0f, object.GetSize().x);
  EXPECT_EQ(4.0f, object.GetSize().y);
  object.SetPos(Vector4(10, 20, 0, 0));
  object.SetSize(Vector4(4, 6, 0, 0));
  Vector4 lo, hi;
  // The position is the centre: x runs from 10 - 2 to 10 + 2, y from 20 - 3 to 20 + 3.
  object.GetBounds(&lo, &hi);
  EXPECT_EQ(8.0f, lo.x);
  EXPECT_EQ(17.0f, lo.y);
  EXPECT_EQ(12.0f, hi.x);
  EXPECT_EQ(23.0f, hi.y);
}

TEST(DrawObjGeometryTest, TransformIsTranslationRotationScale) {
  ProbeObj object;
  object.SetPos(Vector4(5, 6, 7, 0));
  object.SetSize(Vector4(2, 3, 4, 0));
  const Matrix4 parent = Matrix4::Identity();
  Matrix4 out;
  object.UpdateTransform(&out, &parent, false);
  EXPECT_EQ(2.0f, out.At(0, 0));
  EXPECT_EQ(3.0f, out.At(1, 1));
  // The translation is in the fourth column; At takes the row first.
  EXPECT_EQ(5.0f, out.At(0, 3));
  // The last argument leaves the size out of the matrix, so the diagonal is back to 1.
  object.UpdateTransform(&out, &parent, true);
  EXPECT_EQ(1.0f, out.At(0, 0));
  // A quarter turn about z maps x onto y, before the scale leaves x alone.
  object.SetRotation(Vector4(0, 0, 1.5707964f, 0));
  object.UpdateTransform(&out, &parent, false);
  // With w = 0 the translation has no part. The x axis is first scaled by 2 and then turned onto
  // y, giving (0, 2, 0); scaling after the turn would give 3.
  const Vector4 x = out.Transform(Vector4(1, 0, 0, 0));
  EXPECT_NEAR(0.0f, x.x, 1e-5);
  EXPECT_NEAR(2.0f, x.y, 1e-5);
  EXPECT_EQ(6.0f, out.At(1, 3));
}

TEST(DrawObjGeometryTest, RotationWithoutItsRecordLeavesTheObjectAsItWas) {
  ProbeObj object;
  DrawObj::SetRedrawCount(2);
  // Brings the countdown to 0, so that a mark left by the failing call would show as 2.
  object.StepRedraw(nullptr);
  // Makes the allocation of the rotation record fail. SetRotation must then neither keep a
  // rotation nor ask for a redraw.
  FailDrawObjAllocForTesting(1);
  object.SetRotation(Vector4(1, 2, 3, 0));
  FailDrawObjAllocForTesting(0);
  EXPECT_EQ(nullptr, object.GetRotation());
  EXPECT_EQ(0u, object.GetRedrawCountdown());
  // The count belongs to the class, not to the object; other tests expect new objects to start at
  // 1.
  DrawObj::SetRedrawCount(1);
}

TEST(DrawObjRedrawTest, CountdownFollowsCountAndSuppression) {
  ProbeObj object;
  EXPECT_EQ(1u, object.GetRedrawCountdown());
  object.StepRedraw(nullptr);
  EXPECT_EQ(0u, object.GetRedrawCountdown());
  // A change made while suppressed does not mark the object, and ending the suppression does not
  // make up for it.
  DrawObj::BeginSuppressRedraw();
  object.SetPos(Vector4(1, 0, 0, 0));
  EXPECT_EQ(0u, object.GetRedrawCountdown());
  DrawObj::EndSuppressRedraw();
  DrawObj::SetRedrawCount(2);
  object.SetPos(Vector4(2, 0, 0, 0));
  EXPECT_EQ(2u, object.GetRedrawCountdown());
  object.StepRedraw(nullptr);
  object.StepRedraw(nullptr);
  EXPECT_EQ(0u, object.GetRedrawCountdown());
  // A further step at 0 stays there; the unsigned counter must not wrap.
  object.StepRedraw(nullptr);
  EXPECT_EQ(0u, object.GetRedrawCountdown());
  // Visibility marks on change only; busy on its first setting only.
  object.SetVisible(true);
  EXPECT_EQ(0u, object.GetRedrawCountdown());
  object.SetVisible(false);
  EXPECT_EQ(2u, object.GetRedrawCountdown());
  object.StepRedraw(nullptr);
  object.StepRedraw(nullptr);
  object.SetBusy(true);
  EXPECT_EQ(2u, object.GetRedrawCountdown());
  object.StepRedraw(nullptr);
  // Already busy, so the countdown keeps its remaining 1 and is not set back to 2.
  object.SetBusy(true);
  EXPECT_EQ(1u, object.GetRedrawCountdown());
  object.SetBusy(false);
  EXPECT_FALSE(object.IsBusy());
  DrawObj::SetRedrawCount(1);
}

TEST(DrawObjListenerTest, TwoSlotsCalledOnDestruction) {
  // Static because the listeners are plain functions without captures; each reports through its
  // argument.
  static std::vector<uintptr_t> calls;
  calls.clear();
  auto listener = [](DrawObj*, uintptr_t argument) { calls.push_back(argument); };
  auto other = [](DrawObj*, uintptr_t argument) { calls.push_back(argument + 100); };
  {
    ProbeObj object;
    EXPECT_TRUE(object.AddDestroyListener(listener, 1));
    EXPECT_TRUE(object.AddDestroyListener(other, 2));
    // Both slots are taken, so a third listener is refused and its argument never appears.
    EXPECT_FALSE(object.AddDestroyListener(listener, 3));
    // Frees the first slot, which the next addition takes over.
    object.RemoveDestroyListener(listener);
    EXPECT_TRUE(object.AddDestroyListener(listener, 4));
  }
  // Calls go by slot, not by time of adding: the later 4 comes before 2 + 100.
  EXPECT_EQ((std::vector<uintptr_t>{4, 102}), calls);
}

class DrawObjStateTest : public test::DrawObjTest {};

TEST_F(DrawObjStateTest, RenderStateTables) {
  QglContext* context = QglContext::Get();
  struct Case {
    const char* name;
    uint32_t word;
    bool blending;
    uint8_t operations, colour_factors, alpha_factors;
    uint32_t depth;
  };
  // The lowest hex digit of the word selects the blend mode and the next one the depth test: 0x42
  // is blend 2 with depth 4. Depth digits 0 and 9 both come out as "always".
  const Case cases[] = {
      {"off, never", 0x20, false, 0, 0x00, 0x00, 0x000000},
      {"alpha, less", 0x31, true, 0x11, 0x54, 0x51, 0x400000},
      {"additive, less or equal", 0x42, true, 0x11, 0x14, 0x10, 0xC00000},
      {"subtractive, equal", 0x53, true, 0x13, 0x14, 0x10, 0x800000},
      {"premultiplied, not equal", 0x6F, true, 0x11, 0x51, 0x51, 0x1400000},
      {"greater or equal", 0x71, true, 0x11, 0x54, 0x51, 0x1800000},
      {"greater", 0x81, true, 0x11, 0x54, 0x51, 0x1000000},
      {"depth 0 always", 0x01, true, 0x11, 0x54, 0x51, 0x1C00000},
      {"depth 9 always", 0x91, true, 0x11, 0x54, 0x51, 0x1C00000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeObj object(c.word);
    object.ApplyRenderState();
    EXPECT_EQ(c.blending, context->IsEnabled(0));
    const TovRvxBlendInfo info = context->GetBlendInfo();
    // With blending off the factors have no effect, so they are not compared.
    if (c.blending) {
      EXPECT_EQ(c.operations, info.operations);
      EXPECT_EQ(c.colour_factors, info.color_factors);
      EXPECT_EQ(c.alpha_factors, info.alpha_factors);
    }
    EXPECT_EQ(c.depth, context->GetDepthFunc(0));
    EXPECT_EQ(c.depth, context->GetDepthFunc(1));
  }
}

TEST_F(DrawObjStateTest, BlendSevenLeavesBlendingAndFaceThreeLeavesCulling) {
  QglContext* context = QglContext::Get();
  // Puts known blending and face settings in place, which the next object is expected to leave
  // standing.
  ProbeObj additive(0x2042);  // additive, face mode 2
  additive.ApplyRenderState();
  // Forgets the calls of the first object, so that those counted below come from the later ones.
  gpu_.ClearCalls();
  ProbeObj untouched(0x3007);  // blend 7, depth 0, face 3
  untouched.ApplyRenderState();
  const TovRvxBlendInfo info = context->GetBlendInfo();
  EXPECT_TRUE(context->IsEnabled(0));
  // Still the factors of the additive mode.
  EXPECT_EQ(0x14, info.color_factors);
  // The depth test is set even when blending and culling are left alone: depth 0 replaces the
  // "less or equal" of the first object.
  EXPECT_EQ(0x1C00000u, context->GetDepthFunc(0));
  EXPECT_TRUE(gpu_.CallsNamed("tovRvxSetStateF").empty());
  // Face mode 1 does reach the GPU, as exactly one call, so the empty list above is not due to a
  // call that is never recorded.
  ProbeObj culled(0x1000);
  culled.ApplyRenderState();
  ASSERT_EQ(1u, gpu_.CallsNamed("tovRvxSetStateF").size());
  EXPECT_EQ(1u, gpu_.CallsNamed("tovRvxSetStateF")[0].args[0]);
}

// Two real render states that a test can make current; queued calls stay in them until replayed or
// destroyed.
class DrawObjQueueTest : public testing::Test {
 protected:
  void SetUp() override {
    primary_ = RenderState::Create(nullptr, String("primary"), 0, 0, 4096);
    secondary_ = RenderState::Create(nullptr, String("secondary"), 0, 0, 4096);
  }
  void TearDown() override {
    // The current passes are shared beyond this test, so they are cleared before the states they
    // point to are deleted.
    SetCurrentRenderPasses(nullptr, nullptr);
    delete primary_;
    delete secondary_;
  }
  RenderState* primary_ = nullptr;
  RenderState* secondary_ = nullptr;
  // A member, so that the pointer queued by Update still holds at replay.
  Matrix4 world_ = Matrix4::Identity();
};

TEST_F(DrawObjQueueTest, KeyIsLayerSubLayerSequenceInThirtyOneBits) {
  SetCurrentRenderPasses(primary_, nullptr);
  ProbeObj object;
  DrawPass pass{0x8001, 0, 7, 2};
  object.Update(&world_, 0xFF102030, &pass, 0.5f);
  // The call takes the sequence number 7 and moves the pass on to 8.
  EXPECT_EQ(8u, pass.sequence);
  ASSERT_EQ(1, primary_->entries.Count());
  EXPECT_EQ(0u, primary_->entries[0].key1);
  // 0x80010000 + 0x200 + 7 is 0x80010207; dropping the top bit leaves 0x00010207, so the highest
  // bit of the layer does not take part in the order.
  EXPECT_EQ(((0x8001u << 16) + (2u << 8) + 7u) & 0x7FFFFFFF, primary_->entries[0].key2);
  test::ReplayRenderState(primary_);
  ASSERT_EQ(1u, object.draws.size());
  EXPECT_EQ(&world_, object.draws[0].world);
  EXPECT_EQ(0xFF102030u, object.draws[0].colour);
  EXPECT_EQ(0.5f, object.draws[0].alpha);
}

TEST_F(DrawObjQueueTest, SelectorsAndSequence) {
  struct Case {
    const char* name;
    bool primary, secondary;
    uint32_t selector;
    int queued_primary, queued_secondary;
    uint32_t sequence_after;
  };
  // The sequence advances as soon as some pass is current, even if the selected one is not and
  // nothing is queued; with no pass current it stays at 0.
  const Case cases[] = {
      {"primary", true, false, 0, 1, 0, 1},
      {"secondary", true, true, 1, 0, 1, 1},
      {"secondary not current", true, false, 1, 0, 0, 1},
      {"no pass selected", true, true, 2, 0, 0, 1},
      {"no pass current", false, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCurrentRenderPasses(c.primary ? primary_ : nullptr, c.secondary ? secondary_ : nullptr);
    ProbeObj object;
    object.SetPassSelector(c.selector);
    DrawPass pass;
    object.Update(&world_, 0xFFFFFFFF, &pass, 1.0f);
    EXPECT_EQ(c.queued_primary, primary_->entries.Count());
    EXPECT_EQ(c.queued_secondary, secondary_->entries.Count());
    EXPECT_EQ(c.sequence_after, pass.sequence);
    // Empties both queues, since the states are shared by the cases and the counts start from 0
    // each time.
    primary_->DestroyCalls();
    secondary_->DestroyCalls();
  }
}

TEST_F(DrawObjQueueTest, TransparentOrHiddenQueuesNothingAndKeepsTheSequence) {
  SetCurrentRenderPasses(primary_, nullptr);
  ProbeObj object;
  DrawPass pass;
  object.Update(&world_, 0xFFFFFFFF, &pass, 0.0f);
  // Here the widget is opaque and the object's own alpha of 0 makes the product 0.
  object.SetColor(Vector4(1, 1, 1, 0));
  object.Update(&world_, 0xFFFFFFFF, &pass, 1.0f);
  // Opaque again, so that in the last update being hidden is the sole reason to queue nothing.
  object.SetColor(Vector4(1, 1, 1, 1));
  object.SetVisible(false);
  object.Update(&world_, 0xFFFFFFFF, &pass, 1.0f);
  EXPECT_EQ(0u, pass.sequence);
  EXPECT_EQ(0, primary_->entries.Count());
}

}  // namespace
}  // namespace qel
