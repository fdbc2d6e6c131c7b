/*
 * Checks how a widget keeps its draw objects, draws them, gives them textures and plays sounds.
 * Draw objects sit in a list sorted by slot. Assigning a texture queues its loader in the
 * environment and marks it pending in the entry's flags and in the widget's count.
 * UpdatePendingTextures then polls the loader and either passes the surface to SetDrawObjSurface
 * or reports a failure, through both callbacks and queued events. The fakes log these calls as
 * strings in static lists, which must be cleared before a test relies on them. Loaders live on the
 * test's stack, so entries still waiting have to be removed before the test returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/graphics/surface/surface.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/environment/texture_loader.h"
#include "framework/widget/event/event_callback.h"
#include "framework/widget/records/sound_entry.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

// A draw object that notes what the widget core asks of it.
class RecordingDrawObj : public DrawObj {
 public:
  RecordingDrawObj() : DrawObj(0) {}
  void Update(const Matrix4* world, uint32_t colour, DrawPass* pass, float alpha) override {
    // Only element 12 of the matrix is kept, enough to show that the widget's own world matrix was
    // handed over.
    draws.push_back(Draw{world->m[12], colour, pass, alpha});
  }
  void Validate() override { ++validated; }
  void SetSize(const Vector4& size) override {
    sizes.push_back(size);
    // Passed on to the base class, so the object still takes the size as well as noting it.
    DrawObj::SetSize(size);
  }
  struct Draw {
    float x;
    uint32_t colour;
    DrawPass* pass;
    float alpha;
  };
  std::vector<Draw> draws;
  std::vector<Vector4> sizes;
  int validated = 0;
};

// A widget class whose slot 60 takes surfaces.
class TexturedWidget : public WidgetBase {
 public:
  using WidgetBase::WidgetBase;
  // A plain widget answers "no such part" here. This override accepts the surface and logs slot
  // and index, so "1/3 set" means slot 1, index 3 and a surface that is not null.
  int32_t SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) override {
    surfaces.push_back(std::to_string(slot_id) + "/" + std::to_string(index) +
                       (surface != nullptr ? " set" : " none"));
    return kWidgetOk;
  }
  void OnAdjustFrame() override { ++adjusted; }
  std::vector<std::string> surfaces;
  int adjusted = 0;
};

// A loader whose state, result and surface the test sets by hand. The count starts at 1 for the
// test's own reference, and Release never deletes, so refs back at 1 means that other holders have
// let go.
class FakeLoader : public TextureLoader {
 public:
  int32_t GetState() override { return state; }
  void AddRef() override { ++refs; }
  void Release() override { --refs; }
  RefPtr<Surface> GetSurface() override { return surface; }
  int32_t GetResult() override { return result; }
  int32_t state = 0;
  int refs = 1;
  RefPtr<Surface> surface;
  int32_t result = 0;
};

struct Fired {
  static std::vector<std::string> calls;
  static void Note(int32_t id, EventHandler* handler, WidgetEvent* event, uintptr_t) {
    // Writes the id's offset, the event code in decimal and two parameters. "5 4101 0 0" is id
    // 0x20080005 with code 0x1005. The first parameter is cast to signed so that error codes
    // compare equal to their int32_t form.
    calls.push_back(std::to_string(id - 0x20080000) + " " + std::to_string(event->Code()) + " " +
                    std::to_string(static_cast<int32_t>(event->param[0])) + " " +
                    std::to_string(event->param[1]));
  }
};
std::vector<std::string> Fired::calls;

class DrawObjsTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    textured = NewForTest<TexturedWidget>(page);
    Fired::calls.clear();
    // Both ids share one function; the id in the logged text tells them apart.
    for (int32_t id : {0x20080005, 0x20080006}) {
      ASSERT_EQ(kWidgetOk,
                textured->AddCallback(
                    id, NewForTest<EventFunctionCallback>(&Fired::Note, 0, kCallbackOwned), 0));
    }
  }
  // Puts an entry straight into the list, at its lower bound so that slot order holds. The slot
  // number goes above the three low flag bits: slot 2 becomes 0x10. The returned pointer is kept
  // alive by the entry's reference and must not be used once the entry is gone.
  RecordingDrawObj* Add(WidgetBase* w, uint32_t flags, uint8_t slot) {
    SharedRef<RecordingDrawObj> object = SharedForTest<RecordingDrawObj>();
    const int32_t at = w->LowerBoundDrawObjEntry(slot);
    EXPECT_LE(0, w->draw_objects_.Insert(at, DrawObjEntry{object, flags | (uint32_t{slot} << 3)}));
    return object.Get();
  }
  // Bits 11 to 14 of the flags, just above the slot number, hold one pending bit per texture
  // index: index 1 reads as 0x2. The slot must exist, since a failed find gives the end position,
  // which is no entry.
  uint32_t PendingMask(WidgetBase* w, uint8_t slot) {
    return (w->draw_objects_[w->FindDrawObjEntry(slot)].flags >> 11) & 0xF;
  }
  // Empties the queue while counting, so events with other codes are lost and a second call starts
  // from nothing.
  int QueuedCodes(uint32_t code) {
    int found = 0;
    WidgetEvent event;
    while (environment->event_queue().Pop(&event) == 0) found += event.Code() == code ? 1 : 0;
    return found;
  }
  TexturedWidget* textured = nullptr;
};

TEST_F(DrawObjsTest, EntriesStayInSlotOrder) {
  // Added as 4, 1, 2 and stored as 1, 2, 4.
  Add(widget, 0, 4);
  Add(widget, 0, 1);
  Add(widget, 0, 2);
  ASSERT_EQ(3, widget->draw_objects_.Count());
  EXPECT_EQ(1, widget->draw_objects_[0].SlotId());
  EXPECT_EQ(4, widget->draw_objects_[2].SlotId());
  EXPECT_EQ(1, widget->FindDrawObjEntry(2));
  // Slot 3 is absent: the exact search answers the count, 3, while the lower bound answers 2, the
  // place of slot 4 and the point where slot 3 would go in.
  EXPECT_EQ(3, widget->FindDrawObjEntry(3)) << "the end";
  EXPECT_EQ(2, widget->LowerBoundDrawObjEntry(3));
  EXPECT_EQ(0, widget->LowerBoundDrawObjEntry(-1));
}

TEST_F(DrawObjsTest, DrawHandsEveryObjectTheCombinedAlpha) {
  RecordingDrawObj* a = Add(widget, 0, 0);
  RecordingDrawObj* b = Add(widget, 0, 1);
  // The alpha handed on is the product of the three factors: 0.5 * 0.5 * 1 = 0.25, and 0.125 once
  // the show ratio is halved.
  widget->colour_alpha_ = 0.5f;
  widget->cumulative_alpha_ = 0.5f;
  widget->cumulative_show_ratio_ = 1.0f;
  // Its top byte, 0x80, must arrive unchanged; the combined alpha travels as a separate argument
  // and is not folded into the colour.
  widget->packed_colour_ = 0x80112233;
  widget->world_matrix_.m[12] = 12.0f;
  // The recorder stores this pointer without reading through it, so a made-up address is enough to
  // compare.
  auto* pass = reinterpret_cast<DrawPass*>(0x40);
  EXPECT_EQ(kWidgetOk, widget->Draw(pass));
  for (RecordingDrawObj* object : {a, b}) {
    ASSERT_EQ(1u, object->draws.size());
    EXPECT_EQ(0.25f, object->draws[0].alpha);
    EXPECT_EQ(0x80112233u, object->draws[0].colour);
    EXPECT_EQ(pass, object->draws[0].pass);
    EXPECT_EQ(12.0f, object->draws[0].x);
  }
  widget->cumulative_show_ratio_ = 0.5f;
  (void)widget->Draw(pass);
  EXPECT_EQ(0.125f, a->draws[1].alpha);
  widget->state_flags2_ |= kFlag2OutsideView;
  EXPECT_EQ(kWidgetOk, widget->Draw(pass));
  EXPECT_EQ(2u, a->draws.size()) << "outside the view nothing is drawn";
  EXPECT_EQ(kWidgetOk, widget->DrawOverlay(pass));
}

TEST_F(DrawObjsTest, ResizeReachesOnlyTheSizedEntries) {
  // Flag 0x2 marks an entry that follows the widget's size; 0x1 does not.
  RecordingDrawObj* sized = Add(widget, 0x2, 0);
  RecordingDrawObj* fixed = Add(widget, 0x1, 1);
  ASSERT_EQ(kWidgetOk, widget->SetSize(Vector4(30.0f, 20.0f, 0.0f, 0.0f)));
  // Drops whatever SetSize itself caused, so that the single size counted next comes from
  // ResizeDrawObjs.
  sized->sizes.clear();
  widget->ResizeDrawObjs();
  ASSERT_EQ(1u, sized->sizes.size());
  EXPECT_EQ(Vector4(30.0f, 20.0f, 0.0f, 0.0f), sized->sizes[0]);
  EXPECT_TRUE(fixed->sizes.empty());
}

TEST_F(DrawObjsTest, UpdateValidatesUnlessTheWidgetIsBeingDeleted) {
  RecordingDrawObj* a = Add(widget, 0, 0);
  RecordingDrawObj* b = Add(widget, 0, 3);
  widget->UpdateDrawObjs();
  EXPECT_EQ(1, a->validated);
  EXPECT_EQ(1, b->validated);
  // A countdown other than 0 means deletion is under way, and validation is then skipped.
  widget->delete_countdown_ = 2;
  widget->UpdateDrawObjs();
  EXPECT_EQ(1, a->validated);
  // Put back so that the teardown meets a widget with no deletion pending.
  widget->delete_countdown_ = 0;
}

TEST_F(DrawObjsTest, ASecondAssignmentReplacesTheFirst) {
  Add(textured, 0, 2);
  FakeLoader first;
  FakeLoader second;
  EXPECT_EQ(kWidgetOk, textured->SetDrawObjTextureAt(&first, 2, 1));
  // Same slot and index as before: the queued entry is replaced, so queue length and count stay at
  // 1 and only the bit for index 1 is set.
  EXPECT_EQ(kWidgetOk, textured->SetDrawObjTextureAt(&second, 2, 1));
  EXPECT_EQ(1u, environment->pending_textures_.size());
  EXPECT_EQ(&second, environment->pending_textures_.front().texture);
  EXPECT_EQ(1, textured->pending_texture_count_);
  EXPECT_EQ(0x2u, PendingMask(textured, 2));
  EXPECT_EQ(1, first.refs) << "the environment let the first one go";
  TextureLoader* found = nullptr;
  EXPECT_EQ(kWidgetOk, textured->GetPendingTexture(&found, 2));
  EXPECT_EQ(&second, found);
  // GetPendingTexture hands out a reference of its own, which the caller gives back.
  found->Release();
  EXPECT_EQ(kWidgetOk, textured->GetPendingTexture(&found, 7));
  EXPECT_EQ(nullptr, found) << "no such slot";
  // The loaders are locals and die with this test body, so the environment must drop its pointer
  // to them first.
  environment->RemovePendingTexturesOf(textured);
}

TEST_F(DrawObjsTest, AssignmentsNeedAnEnvironmentAndAnIndexBelowFour) {
  Add(textured, 0, 0);
  FakeLoader loader;
  // Indices run from 0 to 3, one for each of the four pending bits.
  EXPECT_EQ(kWidgetRefused, textured->SetDrawObjTextureAt(&loader, 0, 4));
  // An unknown slot is not an error: the call answers ok, but nothing is queued or counted.
  EXPECT_EQ(kWidgetOk, textured->SetDrawObjTextureAt(&loader, 9, 0)) << "unknown slot";
  EXPECT_TRUE(environment->pending_textures_.empty());
  EXPECT_EQ(0, textured->pending_texture_count_);
  WidgetBase loose;
  SharedRef<RecordingDrawObj> object = SharedForTest<RecordingDrawObj>();
  // Flags of 0 make this slot 0, so the slot exists and the refusal comes from the missing
  // environment.
  ASSERT_TRUE(loose.draw_objects_.PushBack(DrawObjEntry{object, 0}));
  EXPECT_EQ(kWidgetRefused, loose.SetDrawObjTexture(&loader, 0));
  EXPECT_EQ(0, loose.pending_texture_count_);
}

TEST_F(DrawObjsTest, ThePendingCountStopsAtFifteen) {
  for (uint8_t slot = 0; slot < 5; ++slot) Add(textured, 0, slot);
  // Sized in advance, because the environment keeps pointers to the elements and growing the
  // vector would move them.
  std::vector<FakeLoader> loaders(20);
  int used = 0;
  for (uint8_t slot = 0; slot < 5; ++slot) {
    for (uint8_t index = 0; index < 4; ++index) {
      ASSERT_EQ(kWidgetOk, textured->SetDrawObjTextureAt(&loaders[used++], slot, index));
    }
  }
  // Five slots with four indices make 20 assignments. The count stops at 15 while the queue holds
  // all 20, so the count cannot stand for the number of entries waiting.
  EXPECT_EQ(15, textured->pending_texture_count_);
  EXPECT_EQ(20u, environment->pending_textures_.size());
  environment->RemovePendingTexturesOf(textured);
}

TEST_F(DrawObjsTest, ALoadedTextureIsAppliedAndAnnounced) {
  Add(textured, 0, 1);
  FakeLoader loader;
  loader.surface = RefPtr<Surface>(Surface::SurfaceOverMemory(4, 4, 6, 1, 1, nullptr, 0, 1));
  ASSERT_EQ(kWidgetOk, textured->SetDrawObjTextureAt(&loader, 1, 3));
  environment->UpdatePendingTextures();
  EXPECT_TRUE(textured->surfaces.empty()) << "not loaded yet";
  // Applying by hand is refused as well while the loader is not ready, and the assignment stays
  // queued.
  EXPECT_EQ(kWidgetRefused, textured->ApplyPendingTexture(&loader, 1, 3));
  loader.state = kTextureLoaderReady;
  environment->UpdatePendingTextures();
  EXPECT_EQ(std::vector<std::string>{"1/3 set"}, textured->surfaces);
  EXPECT_EQ(1, textured->adjusted);
  // The callback and the queued event are two separate reports of the same success, and both are
  // expected once.
  EXPECT_EQ(std::vector<std::string>{"5 4101 0 0"}, Fired::calls);
  EXPECT_EQ(1, QueuedCodes(kStateEventTextureApplied));
  EXPECT_TRUE(environment->pending_textures_.empty());
  EXPECT_EQ(0u, PendingMask(textured, 1));
  EXPECT_EQ(0, textured->pending_texture_count_);
  // Back to the test's own reference: the environment gave up its hold when it removed the entry.
  EXPECT_EQ(1, loader.refs);
}

TEST_F(DrawObjsTest, AFailedLoadIsRetriedUnlessTheTextureIsGone) {
  struct Case {
    int32_t result;
    int frames;
    int events;         // 0x1006 events over the frames
    bool still_waiting;
  };
  // A texture that is gone is reported once and dropped. So is a ready loader with an ok result,
  // since this one has no surface to give. Other errors keep the assignment waiting and are
  // reported again at each update: three updates, three events.
  const Case cases[] = {
      {kWidgetTextureGone, 3, 1, false},
      {kWidgetOk, 3, 1, false},
      {static_cast<int32_t>(0x80AF0001), 3, 3, true},
  };
  for (const Case& c : cases) {
    Fired::calls.clear();
    Add(textured, 0, 2);
    FakeLoader loader;
    loader.state = kTextureLoaderReady;
    loader.result = c.result;
    ASSERT_EQ(kWidgetOk, textured->SetDrawObjTextureAt(&loader, 2, 0));
    for (int i = 0; i < c.frames; ++i) environment->UpdatePendingTextures();
    EXPECT_EQ(c.events, QueuedCodes(kStateEventTextureFailed)) << c.result;
    ASSERT_EQ(static_cast<size_t>(c.events), Fired::calls.size());
    // The parameters are the loader's result and the slot number, 2.
    EXPECT_EQ("6 4102 " + std::to_string(c.result) + " 2", Fired::calls[0]);
    EXPECT_EQ(c.still_waiting, !environment->pending_textures_.empty()) << c.result;
    EXPECT_EQ(c.still_waiting ? 1u : 0u, PendingMask(textured, 2));
    EXPECT_EQ(c.still_waiting ? 1 : 0, textured->pending_texture_count_);
    EXPECT_TRUE(textured->surfaces.empty());
    // Each round uses slot 2 again with a new loader, so the queue, the count and the draw objects
    // are all emptied before the next one.
    environment->RemovePendingTexturesOf(textured);
    textured->pending_texture_count_ = 0;
    textured->draw_objects_.Destroy();
  }
}

TEST_F(DrawObjsTest, ADestroyedWidgetLeavesNoAssignmentBehind) {
  Add(textured, 0, 0);
  FakeLoader loader;
  ASSERT_EQ(kWidgetOk, textured->SetDrawObjTextureAt(&loader, 0, 0));
  // Whatever the count says, the environment lets the widget's entries go.
  textured->pending_texture_count_ = 0;
  // With the count forced to 0, Destroy must still clear the queue; an entry left there would
  // point to a destroyed widget.
  textured->Destroy();
  EXPECT_TRUE(environment->pending_textures_.empty());
  EXPECT_EQ(1, loader.refs);
}

struct SoundCall {
  static std::vector<std::string> calls;
  static int32_t Hook(uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4, uint32_t v5,
                      uint8_t flag, uintptr_t user, float volume) {
    // Every argument is logged in order, so a value that was swapped or left out changes the
    // string.
    calls.push_back(std::to_string(v1) + " " + std::to_string(v2) + " " + std::to_string(v3) +
                    " " + std::to_string(v4) + " " + std::to_string(v5) + " " +
                    std::to_string(flag) + " " + std::to_string(user) + " " +
                    std::to_string(volume));
    return 0;
  }
};
std::vector<std::string> SoundCall::calls;

TEST_F(DrawObjsTest, SoundsPlayThroughTheEnvironmentsHook) {
  SoundCall::calls.clear();
  SoundEntry table[3];
  table[0].soundIndex = 2;
  // Consecutive numbers from 11 make the position of each value visible in the logged call.
  for (uint32_t i = 0; i < kSoundValueCount; ++i) table[0].values[i] = 11 + i;
  table[0].volume = 0.5f;
  table[1].soundIndex = 3;  // not resolved: value 0
  table[2].soundIndex = 23;
  table[2].values[0] = 1;
  widget->sound_table_ = table;
  widget->sound_count_ = 3;
  // Bit n allows sound n. Bit 5 is set without a table entry and bit 4 is clear although no entry
  // exists either, so the two refusals are reached in different ways.
  widget->sound_mask_ = (1u << 2) | (1u << 3) | (1u << 5) | (1u << 23);
  EXPECT_EQ(kWidgetRefused, widget->PlaySound(2)) << "no hook";
  // 77 is the user value, which comes back as the seventh field of the log.
  environment->sound_hook_a_ = SoundHook{&SoundCall::Hook, 77};
  struct Case {
    int32_t index;
    int32_t result;
  };
  const Case cases[] = {
      {2, kWidgetOk},       {3, kWidgetRefused},  // unresolved
      {5, kWidgetRefused},                        // no entry
      {4, kWidgetRefused},                        // mask bit clear
      {24, kWidgetRefused},                       // never allowed
      {23, kWidgetOk},      {0x102, kWidgetOk},   // the low byte counts
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, widget->PlaySound(c.index)) << c.index;
  // The calls that succeed are 2, 23 and 0x102, whose low byte is 2 again; refused sounds never
  // reach the hook.
  ASSERT_EQ(3u, SoundCall::calls.size());
  EXPECT_EQ("11 12 13 14 15 0 77 0.500000", SoundCall::calls[0]) << "value 6 is not passed";
  EXPECT_EQ(&table[2], widget->FindSoundIndex(23));
  // Sound 23 is the third entry, so a count of 2 hides it although the table still contains it.
  widget->sound_count_ = 2;
  EXPECT_EQ(nullptr, widget->FindSoundIndex(23)) << "only the first soundCount entries";
  WidgetBase loose;
  loose.sound_table_ = table;
  loose.sound_count_ = 1;
  loose.sound_mask_ = 1u << 2;
  EXPECT_EQ(kWidgetRefused, loose.PlaySound(2)) << "no environment";
  // The table is a local array and the widget lives on until teardown, so the pointer must not
  // outlast this test body.
  widget->sound_table_ = nullptr;
}

}  // namespace
}  // namespace qel::widget
