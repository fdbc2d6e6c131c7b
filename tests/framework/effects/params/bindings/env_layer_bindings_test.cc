// The six background-layer bindings on the recording GPU device: each
// class's table drives what it resolves and sends, and what it counts when
// its program lacks everything.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/effects/params/bindings/background_image_bindings.h"
#include "framework/effects/params/bindings/cube_map_bindings.h"
#include "framework/effects/params/bindings/rect2env_bindings.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"

namespace qel {
namespace {

// Checks the binding classes without GL: parameters are registered by name on a recording device,
// a binding is built for a program path, and the recorded lookups and sends are compared with the
// lists in its Case. MakeFor turns the path into a Pair, Create makes the program, which resolves
// the rows, and BindAll sends them. The recorded calls are cleared between these steps, so each
// comparison sees one step only. Two further tests cover a device that knows none of the names and
// the embedded program data.
struct Case {
  const char* path;
  bool vertex;
  std::vector<std::string> resolved;  // names looked up, in order
  // In sending order. "B2" is a texture bound on unit 2, and "MVP:16" is a uniform sent as sixteen
  // floats.
  std::vector<std::string> sent;      // a BindAll with every texture set
};

// One binding of each class with its instance, every texture row set.
struct Pair {
  // Declared before instance, which is built from a raw pointer to it: members are destroyed in
  // reverse order, so the instance goes first.
  std::unique_ptr<ShaderBinding> binding;
  std::unique_ptr<StageInstanceBase> instance;
  // These point into the binding and are valid only as long as it lives.
  std::vector<const ShaderParam*> rows;
  // Does nothing by default, so the test can call it for bindings without textures; calling an
  // empty std::function would throw.
  std::function<void(const TextureSource&)> set_textures = [](const TextureSource&) {};
};

template <typename Binding>
Pair Make(bool vertex) {
  auto binding = std::make_unique<Binding>();
  Pair pair;
  for (size_t i = 0; i < Binding::kRows; ++i) pair.rows.push_back(&binding->ParamAt(i));
  if (vertex) {
    pair.instance = std::make_unique<VertexProgramInstance>(binding.get());
  } else {
    pair.instance = std::make_unique<FragmentProgramInstance>(binding.get());
  }
  // Moved last, after its raw pointer has been used. The move hands over ownership but leaves the
  // object where it is, so the instance's pointer and the row pointers stay valid.
  pair.binding = std::move(binding);
  return pair;
}

class EnvLayerBindingsTest : public test::BindingFakeFixture {
 protected:
  // The flag must agree with the one given to Make, because static_cast does not check which kind
  // of instance the pair holds.
  void Create(Pair* pair, bool vertex) {
    if (vertex) {
      CreateProgramPairDefault(static_cast<VertexProgramInstance*>(pair->instance.get()),
                               context_, layout_);
    } else {
      static_cast<FragmentProgramInstance*>(pair->instance.get())->CreateDefault(context_);
    }
  }
};

Pair MakeFor(const char* path) {
  const std::string p = path;
  if (p == "qel/cg/drawobj/rect2env.vp") return Make<Rect2envVpBinding>(true);
  if (p == "qel/cg/drawobj/rect2env.fp") {
    Pair pair = Make<Rect2envFpBinding>(false);
    auto* b = static_cast<Rect2envFpBinding*>(pair.binding.get());
    // Captures the binding's own address and not the local pair, which is gone or moved from once
    // the function returns.
    pair.set_textures = [b](const TextureSource& s) {
      b->SetSource(s);
      b->SetRect2SphereMap(s);
      b->SetPrevious(s);
    };
    return pair;
  }
  if (p == "qel/cg/drawobj/background_image.vp") return Make<BackgroundImageVpBinding>(true);
  if (p == "qel/cg/drawobj/background_image.fp") {
    Pair pair = Make<BackgroundImageFpBinding>(false);
    auto* b = static_cast<BackgroundImageFpBinding*>(pair.binding.get());
    pair.set_textures = [b](const TextureSource& s) { b->SetColorMap(s); };
    return pair;
  }
  // The cube map fragment binding is the fallback for any path not matched above, so a mistyped
  // path ends up there and fails the ProgramPath comparison in the first test.
  if (p == "qel/cg/misc/cube_map.vp") return Make<CubeMapVpBinding>(true);
  Pair pair = Make<CubeMapFpBinding>(false);
  auto* b = static_cast<CubeMapFpBinding*>(pair.binding.get());
  pair.set_textures = [b](const TextureSource& s) { b->SetTex(s); };
  return pair;
}

const Case kCases[] = {
    {"qel/cg/drawobj/rect2env.vp", true, {}, {}},
    {"qel/cg/drawobj/rect2env.fp",
     false,
     {"Source", "Rect2SphereMap", "Previous", "PreviousOffset", "PreviousBlend"},
     {"B2", "B3", "B4", "PreviousOffset:2", "PreviousBlend:4"}},
    {"qel/cg/drawobj/background_image.vp", true, {"MVP", "UVTransform"},
     {"MVP:16", "UVTransform:4"}},
    {"qel/cg/drawobj/background_image.fp", false, {"ColorMap"}, {"B0"}},
    {"qel/cg/misc/cube_map.vp", true, {"Color", "MVP"}, {"Color:4", "MVP:16"}},
    {"qel/cg/misc/cube_map.fp", false, {"Tex"}, {"B0"}},
};

TEST_F(EnvLayerBindingsTest, EachTableDrivesResolveAndBindAll) {
  // Uniforms are registered with -1 and textures with their unit, which comes back in the sent
  // list: Source on 2 gives "B2". All names are registered at once, so a binding that looked up
  // another program's name would find it, and only the resolved list would show the mistake.
  for (const char* name : {"PreviousOffset", "PreviousBlend", "MVP", "UVTransform", "Color"}) {
    gpu_.AddParameter(name, -1);
  }
  gpu_.AddParameter("Source", 2);
  gpu_.AddParameter("Rect2SphereMap", 3);
  gpu_.AddParameter("Previous", 4);
  gpu_.AddParameter("ColorMap", 0);
  gpu_.AddParameter("Tex", 0);
  const SharedRef<QglTexture> texture = Texture();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    Pair pair = MakeFor(c.path);
    EXPECT_STREQ(c.path, pair.binding->ProgramPath());
    gpu_.ClearCalls();
    Create(&pair, c.vertex);
    EXPECT_EQ(c.resolved, Texts("tovRvxProgramFindParameter"));
    EXPECT_EQ(c.vertex ? 1u : 0u, pair.binding->program_record->GetKind());
    pair.set_textures(TextureSource{texture, nullptr});
    // Drops what creation and the texture setters recorded, leaving only the calls of BindAll.
    gpu_.ClearCalls();
    pair.binding->BindAll();
    EXPECT_EQ(c.sent, Sent());
    for (const ShaderParam* row : pair.rows) EXPECT_EQ(0u, row->GetDroppedWrites());
  }
}

TEST_F(EnvLayerBindingsTest, AProgramWithoutTheParametersCountsOneDroppedWritePerSend) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    Pair pair = MakeFor(c.path);
    Create(&pair, c.vertex);
    gpu_.ClearCalls();
    pair.binding->BindAll();
    // The second call shows that the count grows with each send: two calls leave 2 on every row,
    // texture rows included, even though no texture was set.
    pair.binding->BindAll();
    EXPECT_TRUE(Sent().empty());
    for (const ShaderParam* row : pair.rows) {
      EXPECT_EQ(nullptr, row->GetHandle());
      EXPECT_EQ(2u, row->GetDroppedWrites());
    }
  }
}

TEST_F(EnvLayerBindingsTest, EveryProgramIsEmbeddedWithItsRoundedSize) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    Pair pair = MakeFor(c.path);
    const auto* data = static_cast<const uint8_t*>(pair.binding->ProgramData());
    ASSERT_NE(nullptr, data);
    // Compares bytes, not strings, because the expected prefix contains a zero at which a string
    // comparison would stop.
    EXPECT_EQ(0, std::memcmp(data, "RVP\0\x01\x04", 6));
    uint32_t stored = 0;
    std::memcpy(&stored, data + 8, 4);
    // Rounds the size stored at byte 8 up to a multiple of four: 13 gives (13 + 3) & ~3 = 16,
    // while 16 stays 16.
    EXPECT_EQ((stored + 3) & ~3u, pair.binding->ProgramSize());
    EXPECT_EQ(0u, pair.binding->ProgramSize() % 4);
    // The stored size occupies bytes 8 to 11, so a program has to be at least 12 bytes long to
    // contain it.
    EXPECT_GE(pair.binding->ProgramSize(), 12u);
  }
}

}  // namespace
}  // namespace qel
