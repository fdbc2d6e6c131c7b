/*
 * Checks the order in which ParticleResources lets go of what it holds, and how the iridescence
 * texture's path is chosen from a root. The texture and surface classes here append a name to
 * g_gone in their destructors, so the list reads as the order of release. The list is global and
 * must be cleared before a test fills the resources.
 */
#include "framework/effects/params/objects/particle_resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/surface/surface.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/string/string_result.h"

namespace qel {
namespace {

std::vector<std::string> g_gone;

// A texture and a surface that say when they go.
class GoneTexture final : public QglTexture {
 public:
  explicit GoneTexture(std::string name) : QglTexture(nullptr, 0), name_(std::move(name)) {}
  ~GoneTexture() override { g_gone.push_back(name_); }

 private:
  std::string name_;
};
class GoneSurface final : public Surface {
 public:
  GoneSurface() : Surface(4, 4, 4, 1, 0, 1, 1) {}
  ~GoneSurface() override { g_gone.push_back("rotation surface"); }
};

SharedRef<QglTexture> Named(const char* name) {
  return SharedRef<QglTexture>::Adopt(NewForTest<GoneTexture>(name));
}

TEST(ParticleResourcesTest, DestructionLetsTheTexturesGoLastFieldFirst) {
  g_gone.clear();
  {
    // The inner scope ends before the comparison, so the destructor has already run when g_gone is
    // read.
    ParticleResources resources;
    resources.iridescence = Named("iridescence");
    resources.radius = Named("radius");
    resources.rotations.texture = Named("rotation texture");
    auto* surface = NewForTest<GoneSurface>();
    // Nothing in the test gives this reference back, yet the surface has to report its end:
    // destroying the resources must release it.
    surface->AddRef();
    resources.rotations.surface = surface;
    resources.atanRamp = Named("ramp");
  }
  EXPECT_EQ((std::vector<std::string>{"ramp", "rotation surface", "rotation texture", "radius",
                                      "iridescence"}),
            g_gone);
}

TEST(ParticleResourcesTest, TheIridescencePathFollowsTheRootsVolume) {
  struct Case {
    const char* root;
    int32_t found;  // where "vs0" is in the root
    const char* expected;
  };
  // With "vs0" at 0 the path extends the root itself; at -1 the root is ignored and the second
  // argument is extended.
  const Case kCases[] = {
      {"vs0:data/internal/effects", 0,
       "vs0:data/internal/effects/particles/textures/proc_iridescent.dds"},
      {"host0:effects", -1, "host0:../resource2/particles/proc_iridescent.dds"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.root);
    EXPECT_EQ(c.found, String(c.root).Find("vs0", 0));
    String path;
    ASSERT_EQ(kStringOk, IridescenceTexturePath(&path, String(c.root),
                                                String("host0:../resource2/particles")));
    EXPECT_STREQ(c.expected, path.CStr());
  }
}

}  // namespace
}  // namespace qel
