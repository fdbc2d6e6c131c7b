/*
 * Checks which calls a layer list passes to its children and how long it keeps those children
 * alive. NotingLayer writes each call into a log shared through the fixture, so a test can compare
 * the exact order and targets of the calls. Load and SetContext go to all children, while the
 * other operations go to the current child, or give a default when the index names none. AddChild
 * moves the current index, so tests that need another one set it after adding. SelfDroppingLayer
 * covers the case where the list is destroyed from inside a call that it is still making.
 */
#include "framework/effects/params/objects/effect_layer_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"

namespace qel {
namespace {

// A layer that notes every call it gets, with its name.
class NotingLayer final : public EffectLayer, public GlobalHeapObject {
 public:
  // The log is borrowed, and the destructor writes to it too, so it has to outlive the layer.
  NotingLayer(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  ~NotingLayer() override { Note("gone"); }
  void Load(const String& folder) override { Note(std::string("load ") + folder.CStr()); }
  void Draw() override { Note("draw"); }
  void GetEnvironmentTexture(EffectTextureRef* out) override {
    Note("environment");
    // Hands out whatever the test stored in the public field. That is an empty reference unless it
    // was set, so the answer differs from the white default.
    out->texture = texture;
  }
  void GetProjectedTexture(EffectTextureRef*) override { Note("projected"); }
  void GetRefractionTexture(SharedRef<QglTexture>*) override { Note("refraction"); }
  void SetContext(const SharedRef<EffectCamera>&,
                  const SharedRef<RefractionTextureHolder>& holder) override {
    // Logs how many references to the holder exist at the moment of the call, which lets a test
    // see who else is keeping it.
    Note("context " + std::to_string(holder.UseCount()));
  }
  void Update() override { Note("update"); }
  void Refresh(int32_t argument) override { Note("refresh " + std::to_string(argument)); }
  Matrix4 GetTransform() override {
    Note("transform");
    // A scale of 2 cannot be mistaken for the identity that the list gives when it has no current
    // child.
    return Matrix4::FromScale(Vector4(2, 2, 2, 1));
  }
  void SetTransform(const Matrix4&) override { Note("set transform"); }

  SharedRef<QglTexture> texture;

 private:
  void Note(const std::string& what) { log_->push_back(name_ + " " + what); }
  std::string name_;
  std::vector<std::string>* log_;
};

// The log lives in the fixture, while the lists live in the test bodies. Layers therefore die, and
// write their last note, before the log does.
class EffectLayerListTest : public test::BindingFakeFixture {
 protected:
  SharedRef<EffectLayer> Layer(const char* name) {
    return SharedRef<EffectLayer>(SharedForTest<NotingLayer>(name, &log_));
  }
  // Every forwarded operation once.
  void CallAll(EffectLayerList* list, EffectTextureRef* texture) {
    list->Draw();
    list->GetEnvironmentTexture(texture);
    list->Update();
    list->Refresh(9);
    list->SetTransform(Matrix4::Identity());
  }
  std::vector<std::string> log_;
};

TEST_F(EffectLayerListTest, WithoutACurrentChildItAnswersTheDefaults) {
  struct Case {
    const char* name;
    int children;
    int32_t current;
  };
  // The three ways to have no current child: an empty list, the index -1, and an index equal to
  // the count, which is the first one past the end.
  const Case kCases[] = {{"empty", 0, -1}, {"index -1", 2, -1}, {"index = count", 2, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    {
      EffectLayerList list;
      for (int i = 0; i < c.children; ++i) ASSERT_TRUE(list.AddChild(Layer("child")));
      // Has to follow the loop, since each AddChild makes the new child current and would undo it.
      list.SetCurrent(c.current);
      log_.clear();
      EffectTextureRef texture;
      CallAll(&list, &texture);
      EXPECT_EQ(context_->WhiteTexture().Get(), texture.texture.Get());
      EXPECT_EQ(nullptr, texture.surface);
      EffectTextureRef projected;
      list.GetProjectedTexture(&projected);
      EXPECT_EQ(context_->WhiteTexture().Get(), projected.texture.Get());
      SharedRef<QglTexture> refraction;
      list.GetRefractionTexture(&refraction);
      EXPECT_EQ(context_->WhiteTexture().Get(), refraction.Get());
      EXPECT_EQ(Matrix4::Identity(), list.GetTransform());
      // Checked while the list is still alive, because destroying it makes the children write
      // their "gone" notes.
      EXPECT_TRUE(log_.empty());
    }
  }
}

TEST_F(EffectLayerListTest, LoadAndContextReachEveryChildTheRestOnlyTheCurrent) {
  EffectLayerList list;
  ASSERT_TRUE(list.AddChild(Layer("a")));
  EXPECT_EQ(0, list.GetCurrent()) << "adding a child makes it current";
  ASSERT_TRUE(list.AddChild(Layer("b")));
  EXPECT_EQ(1, list.GetCurrent());
  // With no current child, calls that still arrive below cannot depend on the index.
  list.SetCurrent(-1);
  log_.clear();
  list.Load(String("sa0:effects"));
  SharedRef<RefractionTextureHolder> holder = SharedForTest<RefractionTextureHolder>();
  list.SetContext(nullptr, holder);
  // Both children see two uses of the holder: the test's own and one more held on the list's side.
  // These layers keep none, or the second would have seen three.
  EXPECT_EQ((std::vector<std::string>{"a load sa0:effects", "b load sa0:effects", "a context 2",
                                      "b context 2"}),
            log_);
  list.SetCurrent(1);
  log_.clear();
  EffectTextureRef texture;
  CallAll(&list, &texture);
  EXPECT_EQ(2.0f, list.GetTransform().At(0, 0));
  // CallAll passes 9 to Refresh, yet the child is given 0: the list does not hand the argument on.
  // The transform note comes last because GetTransform is called after CallAll.
  EXPECT_EQ((std::vector<std::string>{"b draw", "b environment", "b update", "b refresh 0",
                                      "b set transform", "b transform"}),
            log_);
}

// A layer that drops the list's own reference to itself while it draws.
class SelfDroppingLayer final : public EffectLayer, public GlobalHeapObject {
 public:
  SelfDroppingLayer(EffectLayerList* list, bool* alive) : list_(list), alive_(alive) {
    *alive_ = true;
  }
  ~SelfDroppingLayer() override { *alive_ = false; }
  // The order matters. SetCurrent needs the list alive and so comes first; drop then deletes the
  // list, after which list_ points to nothing. The last line reads members of this layer, which is
  // valid only while the caller still holds a reference to it.
  void Draw() override {
    list_->SetCurrent(-1);
    drop();
    *seen_alive = *alive_;
  }
  void Load(const String&) override {}
  void GetEnvironmentTexture(EffectTextureRef*) override {}
  void GetProjectedTexture(EffectTextureRef*) override {}
  void GetRefractionTexture(SharedRef<QglTexture>*) override {}
  void SetContext(const SharedRef<EffectCamera>&,
                  const SharedRef<RefractionTextureHolder>&) override {}
  Matrix4 GetTransform() override { return {}; }
  void SetTransform(const Matrix4&) override {}

  std::function<void()> drop;
  bool* seen_alive = nullptr;

 private:
  EffectLayerList* list_;
  bool* alive_;
};

// The list's Draw has to hold a counted reference of its own for the length of the call. The list
// and its array are gone before the child's Draw returns, so a reference kept there would not be
// enough.
TEST_F(EffectLayerListTest, AChildReleasedDuringAForwardedCallLivesUntilItReturns) {
  bool alive = false;
  // Made on the heap because the layer deletes it. The test must not touch this pointer once Draw
  // has been called.
  auto* list = NewForTest<EffectLayerList>();
  auto layer = SharedForTest<SelfDroppingLayer>(list, &alive);
  // A plain pointer for setting up the layer after the test gives up its own reference. It adds no
  // use, so it cannot be what keeps the layer alive.
  SelfDroppingLayer* raw = layer.Get();
  ASSERT_TRUE(list->AddChild(SharedRef<EffectLayer>(layer)));
  layer = nullptr;  // the list holds the only reference
  bool alive_in_call = false;
  raw->drop = [list]() { delete list; };
  raw->seen_alive = &alive_in_call;
  list->SetCurrent(0);
  list->Draw();
  EXPECT_TRUE(alive_in_call) << "the list's own reference kept it during the call";
  EXPECT_FALSE(alive) << "gone once the call returned";
}

TEST_F(EffectLayerListTest, ElevenChildrenGrowTheArrayToTenThenTwentyKeepingEveryUse) {
  EffectLayerList list;
  std::vector<SharedRef<EffectLayer>> mine;
  for (int i = 0; i < 11; ++i) {
    mine.push_back(Layer("c"));
    ASSERT_TRUE(list.AddChild(mine.back()));
    // The first ten children fit in a capacity of 10; the eleventh, at i = 10, makes it 20.
    EXPECT_EQ(i < 10 ? 10 : 20, list.Children().Capacity());
  }
  // One use by the test and one by the list. Growing the array must neither lose the list's use
  // nor leave a second one behind in the old array.
  for (const SharedRef<EffectLayer>& layer : mine) EXPECT_EQ(2u, layer.UseCount());
  EXPECT_TRUE(std::find(log_.begin(), log_.end(), "c gone") == log_.end());
}

TEST_F(EffectLayerListTest, DestructionReleasesTheChildrenLastFirst) {
  {
    EffectLayerList list;
    ASSERT_TRUE(list.AddChild(Layer("a")));
    ASSERT_TRUE(list.AddChild(Layer("b")));
    // Drops any notes from setting up, so that what remains was written by the list's destructor
    // at the closing brace.
    log_.clear();
  }
  EXPECT_EQ((std::vector<std::string>{"b gone", "a gone"}), log_);
}

}  // namespace
}  // namespace qel
