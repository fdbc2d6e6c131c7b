// The effect binding family on the recording GPU device: a test table with
// every kind, in the plain and the interface form, drives resolving,
// sending, the setter paths and the release order.
#include "framework/effects/params/bindings/table_shader_binding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"

namespace qel {
namespace {

// Drives a small table of parameters through the shader binding template and checks what reaches
// the recording device. SetUp registers the table's names, except one, on the device; creating the
// program resolves the rows; setters then fill the caches, and Bind or a setter on a bound program
// sends them. Writes depend on whether the program is created, bound and already drawn with, so
// the tests put the instance in the wanted state and clear the call log before measuring. Named
// textures and surfaces append to g_gone when destroyed, which makes the release order visible.
std::vector<std::string> g_gone;

// A texture and a surface that say when they go.
class NamedTexture final : public QglTexture {
 public:
  NamedTexture(SharedRef<QglBufferAllocator> allocator, std::string name)
      : QglTexture(std::move(allocator), 0), name_(std::move(name)) {}
  // The name is recorded when the last reference goes, so the order of entries in g_gone is the
  // order of release.
  ~NamedTexture() override { g_gone.push_back(name_); }

 private:
  std::string name_;
};

class NamedSurface final : public Surface {
 public:
  explicit NamedSurface(std::string name)
      : Surface(4, 4, 4, 1, 0, 1, 1), name_(std::move(name)) {}
  ~NamedSurface() override { g_gone.push_back(name_); }

 private:
  std::string name_;
};

// Row order matters: it gives the index for ParamAt (Alpha 0, Map 5, Missing 7) and the order in
// which rows are resolved and sent. Missing is never registered on the device, so it stands for a
// parameter the program lacks.
inline constexpr std::array kTestParams{
    UniformRow("Alpha", ParamKind::kFloat),    UniformRow("Offset", ParamKind::kVec2),
    UniformRow("LightDir", ParamKind::kVec3),  UniformRow("Tint", ParamKind::kVec4),
    UniformRow("MVP", ParamKind::kMatrix),     TextureRow("Map", 5),
    TextureRow("Detail", 6),                   UniformRow("Missing", ParamKind::kVec4),
};

// A family interface: one setter with no parameter in the test program.
class TestParams {
 public:
  virtual ~TestParams() = default;
  virtual void SetAlpha(const float& value) = 0;
  virtual void SetLightDir(const Vector4& value) = 0;
  virtual void SetMap(const TextureSource& value) = 0;
  virtual void SetGlow(const Vector4& value) = 0;
};

// Row("...") is a template argument, so each setter has its row fixed at compile time and does no
// name search when called.
class TestVpBinding final : public TableShaderBinding<kTestParams>, public TestParams {
 public:
  TestVpBinding() : TableShaderBinding("qel/cg/drawobj/background_image.vp") {}
  void SetAlpha(const float& value) override { Set<Row("Alpha")>(value); }
  void SetOffset(const Vector2& value) { Set<Row("Offset")>(value); }
  void SetLightDir(const Vector4& value) override { Set<Row("LightDir")>(value); }
  void SetTint(const Vector4& value) { Set<Row("Tint")>(value); }
  void SetMVP(const Matrix4& value) { Set<Row("MVP")>(value); }
  void SetMap(const TextureSource& value) override { Set<Row("Map")>(value); }
  void SetDetail(const TextureSource& value) { Set<Row("Detail")>(value); }
  void SetMissing(const Vector4& value) { Set<Row("Missing")>(value); }
  // The interface demands this setter but the table has no row for it; the empty body keeps the
  // class concrete.
  void SetGlow(const Vector4&) override {}
};

class TableShaderBindingTest : public test::BindingFakeFixture {
 protected:
  void SetUp() override {
    // The list is global and outlives a test, so entries from an earlier one must go.
    g_gone.clear();
    BindingFakeFixture::SetUp();
    for (const char* name : {"Alpha", "Offset", "LightDir", "Tint", "MVP"}) {
      // -1 registers a uniform; the textures below get their unit numbers instead.
      gpu_.AddParameter(name, -1);
    }
    gpu_.AddParameter("Map", 5);
    gpu_.AddParameter("Detail", 6);
  }
  void Create() {
    CreateProgramPairDefault(&instance_, context_, layout_);
    // Creation itself makes device calls, which would otherwise be counted by the tests.
    gpu_.ClearCalls();
  }
  // An empty result becomes -1, so a value that was never sent fails the comparison instead of
  // reading past the end.
  static float First(const std::vector<float>& v) { return v.empty() ? -1.0f : v[0]; }

  // Declared before instance_, which keeps its address: members are destroyed in reverse, so the
  // binding outlives the instance.
  TestVpBinding binding_;
  VertexProgramInstance instance_{&binding_};
};

TEST_F(TableShaderBindingTest, CreationResolvesEveryRowInTableOrderWithItsMarker) {
  CreateProgramPairDefault(&instance_, context_, layout_);
  EXPECT_EQ((std::vector<std::string>{"Alpha", "Offset", "LightDir", "Tint", "MVP", "Map",
                                      "Detail", "Missing"}),
            Texts("tovRvxProgramFindParameter"));
  EXPECT_EQ(ShaderParam::kUniform, binding_.ParamAt(0).GetResourceIndex());
  EXPECT_EQ(5, binding_.ParamAt(5).GetResourceIndex());
  EXPECT_EQ(6, binding_.ParamAt(6).GetResourceIndex());
  // The lookup is still made for Missing, but it yields no handle, and the row keeps the uniform
  // marker.
  EXPECT_EQ(nullptr, binding_.ParamAt(7).GetHandle()) << "the program lacks Missing";
  EXPECT_EQ(ShaderParam::kUniform, binding_.ParamAt(7).GetResourceIndex());
}

TEST_F(TableShaderBindingTest, BindSendsEveryRowOnceInOrderWithItsFloatCount) {
  Create();
  // Textures are set after creation, because a setter called earlier is ignored.
  binding_.SetMap(TextureSource{Texture(), nullptr});
  binding_.SetDetail(TextureSource{Texture(), nullptr});
  gpu_.ClearCalls();
  instance_.Bind();
  EXPECT_EQ(1u, Count("tovRvxReserveVertexDefaultUniformBuffer"));
  // A vec3 sends 3 floats and a matrix 16. Textures appear by unit, A5 and A6, and Missing does
  // not appear at all.
  EXPECT_EQ((std::vector<std::string>{"Alpha:1", "Offset:2", "LightDir:3", "Tint:4", "MVP:16",
                                      "A5", "A6"}),
            Sent());
  EXPECT_EQ(1u, binding_.ParamAt(7).GetDroppedWrites()) << "one dropped write per BindAll";
  // Sending again without a new bind adds one more dropped write for the absent row, and none for
  // Alpha.
  binding_.BindAll();
  EXPECT_EQ(2u, binding_.ParamAt(7).GetDroppedWrites());
  EXPECT_EQ(0u, binding_.ParamAt(0).GetDroppedWrites());
  instance_.Unbind();
}

TEST_F(TableShaderBindingTest, UniformCachesStartAtZero) {
  Create();
  instance_.Bind();
  EXPECT_EQ(std::vector<float>(16, 0.0f), gpu_.LastUniformSent("MVP"));
  EXPECT_EQ(std::vector<float>(3, 0.0f), gpu_.LastUniformSent("LightDir"));
  instance_.Unbind();
}

// The effect of one setter depends on three states. After a draw the current buffer is used up, so
// the next setter obtains a new one and must fill it completely: Alpha once plus Offset, LightDir,
// Tint and MVP, which gives 1 and 4.
TEST_F(TableShaderBindingTest, SetterPaths) {
  struct Case {
    const char* name;
    bool created;
    bool bound;
    bool drawn;
    size_t reservations;   // fresh uniform buffers the setter obtained
    size_t alpha_writes;   // writes of Alpha the setter caused
    size_t other_writes;   // writes of the other uniforms
    float cached;          // what the cache holds afterwards
  };
  const Case kCases[] = {
      {"before creation: ignored", false, false, false, 0, 0, 0, 0.0f},
      {"unbound: cached only", true, false, false, 0, 0, 0, 7.0f},
      {"bound, buffer current: this value only", true, true, false, 0, 1, 0, 7.0f},
      {"first after a draw: a fresh buffer and everything once", true, true, true, 1, 1, 4, 7.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own binding and instance, since creation and binding leave state behind.
    TestVpBinding binding;
    VertexProgramInstance instance(&binding);
    if (c.created) CreateProgramPairDefault(&instance, context_, layout_);
    if (c.bound) instance.Bind();
    if (c.drawn) context_->AfterDraw();
    gpu_.ClearCalls();
    binding.SetAlpha(7.0f);
    EXPECT_EQ(c.reservations, Count("tovRvxReserveVertexDefaultUniformBuffer"));
    EXPECT_EQ(c.alpha_writes, gpu_.UniformsSent("Alpha").size());
    EXPECT_EQ(c.other_writes, Count("tovRvxSetUniformDataF") - c.alpha_writes);
    EXPECT_EQ(c.cached, binding.Param<TestVpBinding::Row("Alpha")>().value[0]);
    if (c.bound) instance.Unbind();
    // A value set while unbound caused no write, so binding now has to deliver it from the cache.
    if (c.created && !c.bound) {
      gpu_.ClearCalls();
      instance.Bind();
      EXPECT_EQ(7.0f, First(gpu_.LastUniformSent("Alpha"))) << "the next bind sends the cache";
      instance.Unbind();
    }
  }
}

// The early value is not kept for later: after creation the bind sends four zeros, not 1, 2, 3, 4.
TEST_F(TableShaderBindingTest, ASetterBeforeCreationIsNotSentLater) {
  binding_.SetTint(Vector4(1, 2, 3, 4));
  Create();
  instance_.Bind();
  EXPECT_EQ(std::vector<float>(4, 0.0f), gpu_.LastUniformSent("Tint"));
  instance_.Unbind();
}

TEST_F(TableShaderBindingTest, TwoDrawsWithoutChangesObtainNoBuffer) {
  Create();
  instance_.Bind();
  context_->AfterDraw();
  context_->AfterDraw();
  gpu_.ClearCalls();
  EXPECT_EQ(0u, Count("tovRvxReserveVertexDefaultUniformBuffer"));
  // The first setter after the draws obtains a buffer and the second writes into the same one.
  // Offset is sent exactly twice, so the refill already carries the new {1, 2} and no separate
  // write follows it.
  binding_.SetOffset(Vector2(1, 2));
  binding_.SetOffset(Vector2(3, 4));
  EXPECT_EQ(1u, Count("tovRvxReserveVertexDefaultUniformBuffer"));
  EXPECT_EQ((std::vector<std::vector<float>>{{1, 2}, {3, 4}}), gpu_.UniformsSent("Offset"));
  instance_.Unbind();
}

TEST_F(TableShaderBindingTest, AThreeFloatVectorIsCachedAsFourAndSentAsThree) {
  Create();
  instance_.Bind();
  gpu_.ClearCalls();
  // The fourth component, 9, stays in the cache but is not sent.
  binding_.SetLightDir(Vector4(1, 2, 3, 9));
  const auto& cache = binding_.Param<TestVpBinding::Row("LightDir")>().value;
  EXPECT_EQ((std::vector<float>{1, 2, 3, 9}), std::vector<float>(cache, cache + 4));
  EXPECT_EQ((std::vector<float>{1, 2, 3}), gpu_.LastUniformSent("LightDir"));
  instance_.Unbind();
}

TEST_F(TableShaderBindingTest, AParameterTheProgramLacksTakesNothing) {
  Create();
  instance_.Bind();
  gpu_.ClearCalls();
  binding_.SetMissing(Vector4(1, 1, 1, 1));
  // Without a handle the setter neither reserves, sends nor caches, even on a bound program.
  EXPECT_TRUE(gpu_.Calls().empty());
  EXPECT_EQ(0.0f, binding_.Param<TestVpBinding::Row("Missing")>().value[0]);
  instance_.Unbind();
}

TEST_F(TableShaderBindingTest, AnInterfaceSetterWithoutParameterDoesNothing) {
  Create();
  instance_.Bind();
  // After a draw, a setter that reached a row would obtain a fresh buffer, so an empty log shows
  // that SetGlow touched nothing.
  context_->AfterDraw();
  gpu_.ClearCalls();
  TestParams* params = &binding_;
  params->SetGlow(Vector4(1, 1, 1, 1));
  EXPECT_TRUE(gpu_.Calls().empty());
  params->SetAlpha(0.5f);
  EXPECT_EQ(0.5f, First(gpu_.LastUniformSent("Alpha"))) << "the interface reaches the binding";
  instance_.Unbind();
}

TEST_F(TableShaderBindingTest, TextureReferences) {
  Create();
  SharedRef<QglTexture> a = Texture();
  SharedRef<QglTexture> b = Texture();
  binding_.SetMap(TextureSource{a, nullptr});
  // One reference is the test's own and one is the binding's; the temporary source is already
  // gone.
  EXPECT_EQ(2u, a.UseCount());
  binding_.SetMap(TextureSource{a, nullptr});
  EXPECT_EQ(2u, a.UseCount()) << "the same object keeps its one reference";
  binding_.SetMap(TextureSource{b, nullptr});
  EXPECT_EQ(1u, a.UseCount()) << "another object lets go of the old one";
  EXPECT_EQ(2u, b.UseCount());

  // Bound: the texture object wins over a surface; a surface without a
  // current texture record binds nothing.
  instance_.Bind();
  auto* surface = NewForTest<NamedSurface>("surface");
  // The new surface starts without a counted reference, so the test takes its own; with the
  // binding's this makes 2 below.
  surface->AddRef();
  gpu_.ClearCalls();
  binding_.SetMap(TextureSource{b, surface});
  EXPECT_EQ(2u, surface->RefCount());
  // Must hold before the first recorded call is indexed below.
  ASSERT_EQ(1u, Count("tovRvxSetTextureA"));
  EXPECT_EQ(reinterpret_cast<uint64_t>(b->GetRecord()),
            gpu_.CallsNamed("tovRvxSetTextureA")[0].args[1]);
  gpu_.ClearCalls();
  binding_.SetMap(TextureSource{nullptr, surface});
  EXPECT_EQ(0u, Count("tovRvxSetTextureA")) << "no record: nothing bound";
  // Setting a source with no texture still releases the previous one, which leaves only the test's
  // reference to b.
  EXPECT_EQ(1u, b.UseCount());
  instance_.Unbind();
  surface->Release();
}

TEST_F(TableShaderBindingTest, DestructionLetsGoOfTheLastTextureFirstSurfaceBeforeTexture) {
  {
    TestVpBinding binding;
    VertexProgramInstance instance(&binding);
    CreateProgramPairDefault(&instance, context_, layout_);
    for (auto [row, name] : {std::pair{0, "map"}, std::pair{1, "detail"}}) {
      auto* surface = NewForTest<NamedSurface>(std::string(name) + " surface");
      // Adopt takes over the reference the texture is born with, so clearing the local later
      // leaves the binding as the holder.
      auto texture = SharedRef<QglTexture>::Adopt(
          NewForTest<NamedTexture>(allocator_, std::string(name) + " texture"));
      const TextureSource source{texture, surface};
      if (row == 0) binding.SetMap(source); else binding.SetDetail(source);
      // The binding holds the only references now.
      texture = nullptr;
    }
    // Only what goes at the end of this scope should be listed, when the instance and then the
    // binding are destroyed.
    g_gone.clear();
  }
  // Rows are released from last to first, so Detail goes before Map, and within a row the surface
  // goes before the texture.
  EXPECT_EQ((std::vector<std::string>{"detail surface", "detail texture", "map surface",
                                      "map texture"}),
            g_gone);
}

}  // namespace
}  // namespace qel
