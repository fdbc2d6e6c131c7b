#include "framework/app/plugin/plugin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/framework/framework.h"
#include "framework/app/plugin/texture_items.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "framework/runtime/heap/heap_fault.h"
#include "framework/runtime/job/job_queue.h"
#include "framework/runtime/sync/global_locks.h"
#include "framework/widget/environment/environment.h"
#include "tests/framework/app/app_test_support.h"
#include "tools/image_writer/bmp_writer.h"

namespace qel::app {
namespace {

using testing::AppPlatform;
using testing::ContainerBuilder;
using testing::MakeContainer;

std::vector<uint8_t> SmallBmp() {
  return qrt::tools::WriteBmp(
      qrt::tools::MakeBmp(4, 4, 24, [](int32_t x, int32_t y) { return 0x102030u + x + 16 * y; }));
}

std::u16string Text(const char16_t* text) { return std::u16string(text); }

class PluginTest : public testing::FrameworkFixture {};

PluginInitParam Named(const std::string& name) {
  PluginInitParam param;
  param.name = String(name.c_str());
  return param;
}

TEST_F(PluginTest, DefaultsParameterRecordAndHeapNames) {
  const std::string name(40, 'n');
  PluginInitParam param = Named(name);
  param.privateHeapSize = 65536;
  param.decodeHeapSize = 65536;
  {
    Plugin plugin(param);
    EXPECT_TRUE(plugin.IsCreated());
    EXPECT_EQ(150, plugin.GetDefaultDrawPriority());
    EXPECT_EQ(GetDefaultSurfacePool(), plugin.GetSurfacePool());
    EXPECT_EQ(kPluginDefaultFlags, plugin.GetFlags());
    EXPECT_EQ(1, plugin.GetLocale());
    EXPECT_EQ(nullptr, plugin.GetContainer());
    ASSERT_NE(nullptr, plugin.GetPrivateHeap());
    ASSERT_NE(nullptr, plugin.GetDecodeHeap());
    EXPECT_EQ(("TovQelPrivateHeap(" + name + ")").substr(0, 31),
              std::string(plugin.GetPrivateHeap()->GetName()));
    EXPECT_EQ(("TovQelDecodeHeap(" + name + ")").substr(0, 31),
              std::string(plugin.GetDecodeHeap()->GetName()));
  }
  param = Named("p");
  param.parameterCallback = [](PluginParameterRecord* record) {
    record->defaultDrawPriority = 90;
    record->thirdValue = 5;
    record->surfacePoolSize = 1 << 20;
  };
  param.localeIndex = 3;
  {
    Plugin plugin(param);
    EXPECT_EQ(90, plugin.GetDefaultDrawPriority());
    EXPECT_EQ(5u, plugin.GetThirdValue());
    EXPECT_EQ(3, plugin.GetLocale());
    ASSERT_NE(nullptr, plugin.GetSurfacePool());
    EXPECT_NE(GetDefaultSurfacePool(), plugin.GetSurfacePool());
    EXPECT_STREQ("p", plugin.GetSurfacePool()->GetName());
    EXPECT_EQ(nullptr, plugin.GetDecodeHeap());
  }
  param.defaultDrawPriority = 10;
  Plugin given(param);
  EXPECT_EQ(10, given.GetDefaultDrawPriority());
}

struct LookupCase {
  const char* name;
  bool own_container;
  const char* id;
  const char16_t* expected;
};

constexpr LookupCase kLookupCases[] = {
    {"own text", true, "a", u"own a"},
    {"falls back to the common resource", true, "b", u"common b"},
    {"an own empty text is final", true, "e", u""},
    {"found nowhere", true, "zz", u""},
    {"no container: every lookup goes to the common resource", false, "a", u"common a"},
};

TEST_F(PluginTest, StringLookupsFallBackToTheCommonResourceOnce) {
  const std::vector<uint8_t> common =
      MakeContainer({{"a", u"common a"}, {"b", u"common b"}, {"e", u"common e"}});
  const std::vector<uint8_t> own = MakeContainer({{"a", u"own a"}, {"e", u""}});
  LoadCommon(common);
  for (const LookupCase& c : kLookupCases) {
    SCOPED_TRACE(c.name);
    PluginInitParam param = Named("app");
    if (c.own_container) {
      param.containerAddress = own.data();
      param.containerSize = static_cast<uint32_t>(own.size());
    }
    const Plugin plugin(param);
    EXPECT_EQ(Text(c.expected), Text(plugin.GetString(ResourceId(c.id))));
  }
  const Plugin* common_plugin = framework_->GetCommonResource();
  EXPECT_EQ(Text(u""), Text(common_plugin->GetString(ResourceId("zz"))));
  UnloadCommon();
}

// A plugin whose container or strings found no room used to be made all the
// same, and showed pages with no texts (or none at all). Every heap request
// of its making fails in turn: a plugin that says it was made has its
// strings, and one that was not made never reached its application.
TEST_F(PluginTest, APluginIsMadeWithItsStringsOrNotAtAll) {
  const std::vector<uint8_t> own = MakeContainer({{"a", u"own a"}, {"b", u"own b"}});
  static int created_callbacks = 0;
  PluginInitParam param = Named("app");
  param.containerAddress = own.data();
  param.containerSize = static_cast<uint32_t>(own.size());
  param.createCallback = [](Plugin*) { ++created_callbacks; };
  SetHeapFault(HeapFaultPlan{HeapFaultMode::kCount, 0});
  { const Plugin plugin(param); }
  ClearHeapFault();
  const uint64_t requests = HeapFaultRequests();
  ASSERT_GT(requests, 2u);
  int not_made = 0;
  for (uint64_t n = 1; n <= requests; ++n) {
    SCOPED_TRACE(n);
    created_callbacks = 0;
    SetHeapFault(HeapFaultPlan{HeapFaultMode::kOnce, n});
    const Plugin plugin(param);
    ClearHeapFault();
    ASSERT_EQ(1u, HeapFaultFailures());
    if (!plugin.IsCreated()) {
      ++not_made;
      EXPECT_EQ(0, created_callbacks) << "the application never saw it";
      continue;
    }
    EXPECT_EQ(1, created_callbacks);
    ASSERT_NE(nullptr, plugin.GetContainer());
    EXPECT_EQ(Text(u"own a"), Text(plugin.GetString(ResourceId("a"))));
    EXPECT_EQ(Text(u"own b"), Text(plugin.GetString(ResourceId("b"))));
  }
  EXPECT_GT(not_made, 0) << "the container and its strings take room";
}

TEST_F(PluginTest, SoundLookupsAnswerOwnThenCommonThenTheirCode) {
  const std::vector<uint8_t> sample(64, 7);
  ContainerBuilder common_builder;
  common_builder.Sound("_common_snd01", sample).Sound("shared", sample);
  const std::vector<uint8_t> common = common_builder.Build();
  LoadCommon(common);
  EXPECT_EQ(1, framework_->GetCommonSoundSlot(0).filled);
  EXPECT_EQ(0, framework_->GetCommonSoundSlot(1).filled);
  EXPECT_EQ(64u, framework_->GetCommonSoundSlot(0).leftSize);

  ContainerBuilder own_builder;
  own_builder.Sound("mine", std::vector<uint8_t>(32, 1));
  const std::vector<uint8_t> own = own_builder.Build();
  PluginInitParam param = Named("app");
  param.containerAddress = own.data();
  param.containerSize = static_cast<uint32_t>(own.size());
  const Plugin plugin(param);
  const uint8_t* left = nullptr;
  const uint8_t* right = nullptr;
  uint32_t left_size = 0;
  uint32_t right_size = 0;
  int32_t rate = 0;
  int32_t kind = 0;
  EXPECT_EQ(0, plugin.GetSound(ResourceId("mine"), &left, &left_size, &right, &right_size, &rate,
                               &kind));
  EXPECT_EQ(32u, left_size);
  EXPECT_EQ(0, plugin.GetSound(ResourceId("shared"), &left, &left_size, &right, &right_size,
                               &rate, &kind));
  EXPECT_EQ(64u, left_size);
  EXPECT_GT(0, plugin.GetSound(ResourceId("none"), &left, &left_size, &right, &right_size, &rate,
                               &kind));
  UnloadCommon();
  const Plugin lonely(Named("lonely"));
  EXPECT_EQ(-1, lonely.GetSound(ResourceId("shared"), &left, &left_size, &right, &right_size,
                                &rate, &kind));
}

TEST_F(PluginTest, DestructionCallsEachExitItemOnce) {
  static std::vector<uintptr_t> calls;
  calls.clear();
  PluginInitParam param = Named("p");
  param.exitItem = [](uintptr_t argument) { calls.push_back(argument); };
  param.exitArgument = 42;
  { const Plugin plugin(param); }
  EXPECT_EQ(std::vector<uintptr_t>{42}, calls);
}

TEST_F(PluginTest, APathThatDoesNotFitIsNotOpened) {
  PluginInitParam param = Named("p");
  param.resourcePath = String(("app0:/" + std::string(300, 'x')).c_str());
  const Plugin plugin(param);
  EXPECT_EQ(nullptr, plugin.GetContainer());
  char out[kPluginPathSize];
  EXPECT_FALSE(ConvertPluginPath(std::string(kPluginPathSize, 'y').c_str(), out));
  EXPECT_EQ('\0', out[0]);
  EXPECT_TRUE(ConvertPluginPath(std::string(kPluginPathSize - 1, 'y').c_str(), out));
}

TEST_F(PluginTest, TexturesAreCachedOnceAndMadeOnDemandWhenAsked) {
  ContainerBuilder builder;
  builder.Texture("t1", SmallBmp())
      .String("div_mode", "3x3")
      .FloatArray("div_ratio_h", {0.25f})
      .IntArray("margin_h", {4, 6})
      .IntArray("margin_v", {8});
  builder.Texture("t2", SmallBmp()).String("ignore_make_surface_first", "on");
  const std::vector<uint8_t> image = builder.Build();
  PluginInitParam param = Named("p");
  param.containerAddress = image.data();
  param.containerSize = static_cast<uint32_t>(image.size());
  RefPtr<Surface> held;
  {
    Plugin plugin(param);
    EXPECT_EQ(1u, plugin.CachedTextureCount());
    RefPtr<Surface> a;
    RefPtr<Surface> b;
    plugin.GetTexture(&a, ResourceId("t1"));
    plugin.GetTexture(&b, ResourceId("t1"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_EQ(3, a->GetDivMode());
    float horizontal[2];
    float vertical[2];
    a->GetDivRatio(horizontal, vertical);
    EXPECT_FLOAT_EQ(0.25f, horizontal[1]);
    EXPECT_FLOAT_EQ(0.33333334f, vertical[0]);
    EXPECT_EQ((std::vector<int16_t>{4, 8, 6, 8}),
              std::vector<int16_t>(std::begin(a->margins), std::end(a->margins)));
    held = a;
    RefPtr<Surface> c;
    RefPtr<Surface> d;
    plugin.GetTexture(&c, ResourceId("t2"));
    plugin.GetTexture(&d, ResourceId("t2"));
    ASSERT_TRUE(c);
    EXPECT_NE(c.Get(), d.Get());
    EXPECT_EQ(1u, plugin.CachedTextureCount());
    RefPtr<Surface> none;
    plugin.GetTexture(&none, ResourceId("t3"));
    EXPECT_FALSE(none);
  }
  // Only the test's own reference is left: the cache dropped exactly one.
  EXPECT_EQ(1, held->RefCount());

  // A file container reads an item's image from the file on every make.
  platform_.unit().WriteFile("app0/textures.rco",
                             std::string(image.begin(), image.end()));
  PluginInitParam from_file = Named("f");
  from_file.resourcePath = String("app0:/textures.rco");
  from_file.flags = 0;
  Plugin uncached(from_file);
  ASSERT_NE(nullptr, uncached.GetContainer());
  RefPtr<Surface> a;
  RefPtr<Surface> b;
  uncached.GetTexture(&a, ResourceId("t1"));
  uncached.GetTexture(&b, ResourceId("t1"));
  ASSERT_TRUE(a);
  EXPECT_NE(a.Get(), b.Get());
  EXPECT_EQ(0u, uncached.CachedTextureCount());
}

TEST(TextureItemsTest, DivisionModes) {
  struct Case {
    const char* text;
    uint16_t mode;
  };
  constexpr Case kCases[] = {{"3x3", 3}, {"3x1", 2}, {"1x3", 1}, {"5x3", 5},
                             {"3x5", 4}, {"3x4", 0}, {"3x", 0},  {nullptr, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "none");
    EXPECT_EQ(c.mode, DivisionMode(c.text, c.text != nullptr ? std::strlen(c.text) : 0));
  }
  EXPECT_EQ(0, DivisionMode("3x3x", 4));
}

}  // namespace
}  // namespace qel::app
