// The 21 panel and bubble bindings on the recording GPU device. Every
// interface setter of every look binding is driven through the interface:
// the slots its program has cache and send their parameter, the others do
// nothing. What each binding resolves and sends, and what it counts when
// its program lacks names, follows its parameter list.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/effects/params/bindings/panel_program_set.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"

namespace qel {
namespace {

// A surface of its own, without pixel memory.
class TestSurface final : public Surface {
 public:
  TestSurface() : Surface(4, 4, 4, 1, 0, 1, 1) {}
};

// The value given to interface slot s: every float s + 0.5.
float SlotFloat(int slot) { return static_cast<float>(slot) + 0.5f; }
// All 16 elements carry the same value, which identifies the slot but not the position of an
// element. The order of components is checked by the BorderSize and EyePos tests, which use
// distinct numbers.
Matrix4 SlotMatrix(int slot) {
  Matrix4 m;
  for (float& f : m.m) f = SlotFloat(slot);
  return m;
}
Vector4 SlotVec4(int slot) {
  const float f = SlotFloat(slot);
  return Vector4(f, f, f, f);
}
Vector2 SlotVec2(int slot) { return Vector2(SlotFloat(slot), SlotFloat(slot)); }

// One interface slot: its number, the parameter it sets ("" for none), the
// floats that parameter sends (0 for a texture) and how to call it.
template <typename Params>
struct Slot {
  // Doubles as the seed of the value the setter gets, through SlotFloat. The number is local to
  // one interface: the same setter name can have another number in the vertex and the fragment
  // table.
  int slot;
  const char* param;
  int floats;
  // Takes the interface, the slot number and a texture. Uniform slots build their value from the
  // number and ignore the texture; texture slots do the reverse. One signature lets CallSlots
  // drive a whole table in a loop.
  std::function<void(Params*, int, const TextureSource&)> call;
};

// The stem is pasted into the setter's name, and `auto* p` takes the interface type from the Slot
// the entry is stored in. MATRIX_SLOT(2, MVP, "MVP") thus calls p->SetMVP with a matrix whose 16
// elements are 2.5.
#define MATRIX_SLOT(n, stem, param) \
  {n, param, 16, [](auto* p, int s, const TextureSource&) { p->Set##stem(SlotMatrix(s)); }}
// The float count is an argument here because some setters take a Vector4 while their parameter
// gets three floats: BorderSize and the vertex LightPos.
#define VEC4_SLOT(n, stem, param, floats) \
  {n, param, floats, [](auto* p, int s, const TextureSource&) { p->Set##stem(SlotVec4(s)); }}
#define VEC2_SLOT(n, stem, param) \
  {n, param, 2, [](auto* p, int s, const TextureSource&) { p->Set##stem(SlotVec2(s)); }}
#define FLOAT_SLOT(n, stem, param) \
  {n, param, 1, [](auto* p, int s, const TextureSource&) { p->Set##stem(SlotFloat(s)); }}
// A texture has no number to carry the slot, so every texture slot receives the same source, and
// the tests tell the rows apart by unit.
#define TEXTURE_SLOT(n, stem, param) \
  {n, param, 0, [](auto* p, int, const TextureSource& t) { p->Set##stem(t); }}

// An empty name means that no panel vertex program in Cases has a parameter for the setter, as
// with Color and SpecularFactor, which the fragment programs take. The names must match those in
// Cases letter for letter, because the tests join the two tables by name.
const std::vector<Slot<PanelVertexParams>> kPanelVertexSlots = {
    MATRIX_SLOT(2, MVP, "MVP"),
    VEC4_SLOT(3, Size, "Size", 4),
    MATRIX_SLOT(4, Transform, "Transform"),
    FLOAT_SLOT(5, WorldScaleHack, "WorldScaleHack"),
    MATRIX_SLOT(6, MaterialPack, "cargs.MaterialPack"),
    MATRIX_SLOT(7, PointLightPack2, "cargs.PointLightPack2"),
    MATRIX_SLOT(8, PointLightPack1, "cargs.PointLightPack1"),
    VEC4_SLOT(9, Reserved9, "", 4),
    VEC2_SLOT(10, BackgroundRatio, "cargs.BackgroundRatio"),
    MATRIX_SLOT(11, View, "cargs.View"),
    VEC4_SLOT(12, EyePos, "cargs.EyePos", 4),
    VEC4_SLOT(13, Reserved13, "", 4),
    VEC4_SLOT(14, Reserved14, "", 4),
    VEC4_SLOT(15, Reserved15, "", 4),
    VEC4_SLOT(16, SpecularFactor, "", 4),
    VEC4_SLOT(17, Color, "", 4),
    VEC4_SLOT(18, WaveCenterColor, "cargs.WaveCenterColor", 4),
    VEC4_SLOT(19, WaveEdgeColor, "cargs.WaveEdgeColor", 4),
    MATRIX_SLOT(20, WaveFogPack, "cargs.WaveFogPack"),
    VEC4_SLOT(21, BorderSize, "BorderSize", 3),
    VEC2_SLOT(22, Roundness, "Roundness"),
    VEC4_SLOT(23, BorderGlow, "BorderGlow", 4),
    VEC2_SLOT(24, BorderPow, "BorderPow"),
};

// Many setters repeat those of the vertex interface under other numbers: MaterialPack is slot 6
// there and slot 2 here. Here most of them have no parameter; those with a name are the two
// colors, the three textures and GlowColor.
const std::vector<Slot<PanelFragmentParams>> kPanelFragmentSlots = {
    MATRIX_SLOT(2, MaterialPack, ""),
    MATRIX_SLOT(3, PointLightPack2, ""),
    MATRIX_SLOT(4, PointLightPack1, ""),
    VEC4_SLOT(5, Reserved9, "", 4),
    VEC2_SLOT(6, BackgroundRatio, ""),
    MATRIX_SLOT(7, View, ""),
    VEC4_SLOT(8, EyePos, "", 4),
    VEC4_SLOT(9, Reserved13, "", 4),
    VEC4_SLOT(10, Reserved14, "", 4),
    VEC4_SLOT(11, Reserved15, "", 4),
    VEC4_SLOT(12, SpecularFactor, "cargs.SpecularFactor", 4),
    VEC4_SLOT(13, Color, "cargs.Color", 4),
    VEC4_SLOT(14, WaveCenterColor, "", 4),
    VEC4_SLOT(15, WaveEdgeColor, "", 4),
    MATRIX_SLOT(16, WaveFogPack, ""),
    TEXTURE_SLOT(17, ColorMap, "cargs.ColorMap"),
    TEXTURE_SLOT(18, Background, "cargs.Background"),
    TEXTURE_SLOT(19, EnvMapDetail, "cargs.EnvMapDetail"),
    VEC4_SLOT(20, GlowColor, "GlowColor", 4),
};

// A name here says that at least one bubble vertex program has the parameter, not that each does:
// cargs.AmbientColor is listed by bubble_image.vp alone. Which slots act for a given program is in
// Case::implemented.
const std::vector<Slot<BubbleVertexParams>> kBubbleVertexSlots = {
    MATRIX_SLOT(2, MVP, "MVP"),
    VEC2_SLOT(3, Height, "Height"),
    MATRIX_SLOT(4, TransformInverseTranspose, "TransformInverseTranspose"),
    MATRIX_SLOT(5, Transform, "Transform"),
    MATRIX_SLOT(6, MaterialPack, "cargs.MaterialPack"),
    VEC4_SLOT(7, LightPos, "cargs.LightPos", 3),
    VEC4_SLOT(8, AmbientColor, "cargs.AmbientColor", 4),
    VEC4_SLOT(9, DiffuseColor, "cargs.DiffuseColor", 4),
    VEC4_SLOT(10, BackColor, "", 4),
    VEC4_SLOT(11, Reserved11, "", 4),
    VEC2_SLOT(12, BackgroundRatio, "cargs.BackgroundRatio"),
    MATRIX_SLOT(13, View, "cargs.View"),
    VEC4_SLOT(14, EyePos, "cargs.EyePos", 4),
    VEC4_SLOT(15, SpecularFactor, "", 4),
    VEC2_SLOT(16, BackColorZRange, "BackColorZRange"),
};

// BackColor shows how the stages split the work: its setter exists in both bubble interfaces, but
// has no parameter in the vertex table and sets cargs.BackColor in this one.
const std::vector<Slot<BubbleFragmentParams>> kBubbleFragmentSlots = {
    MATRIX_SLOT(2, MaterialPack, ""),
    VEC4_SLOT(3, LightPos, "", 4),
    VEC4_SLOT(4, AmbientColor, "", 4),
    VEC4_SLOT(5, DiffuseColor, "", 4),
    VEC4_SLOT(6, BackColor, "cargs.BackColor", 4),
    VEC4_SLOT(7, Reserved11, "", 4),
    VEC2_SLOT(8, BackgroundRatio, ""),
    MATRIX_SLOT(9, View, ""),
    VEC4_SLOT(10, EyePos, "", 4),
    VEC4_SLOT(11, SpecularFactor, "cargs.SpecularFactor", 4),
    TEXTURE_SLOT(12, ColorMap, "cargs.ColorMap"),
    TEXTURE_SLOT(13, Background, "cargs.Background"),
    TEXTURE_SLOT(14, EnvMapDetail, "cargs.EnvMapDetail"),
    FLOAT_SLOT(15, Alpha, "Alpha"),
};

// A binding with its instance, created against a program that declares
// every name of `declared`.
struct Made {
  // Declared before `instance` so that it outlives it: members are destroyed in reverse order, and
  // the instance was built on a plain pointer to this binding.
  std::unique_ptr<ShaderBinding> binding;
  std::unique_ptr<StageInstanceBase> instance;
  // Points into the binding, in row order. The binding lives on the heap, so moving the Made
  // around leaves these pointers valid.
  std::vector<const ShaderParam*> rows;
  // The type is erased, so whoever casts it back must name exactly the interface that Make stored;
  // Case::family records which one that is. It stays null for the two shadow bindings.
  void* params = nullptr;  // the binding's interface, when it has one
};

// Builds a binding and the instance of its stage, without creating the program on the device;
// Create does that later. `vertex` has to agree with the binding's stage, since it alone decides
// which instance class is made, and Create and Bind cast by it or test for it.
template <typename Binding>
Made Make(bool vertex) {
  auto binding = std::make_unique<Binding>();
  Made made;
  for (size_t i = 0; i < Binding::kRows; ++i) made.rows.push_back(&binding->ParamAt(i));
  if constexpr (std::is_base_of_v<PanelVertexParams, Binding>) {
    // The cast to the interface comes before the conversion to void*. The interface is a base
    // class that need not start at the binding's own address, so storing the binding's address and
    // casting that to the interface later would give a wrong pointer.
    made.params = static_cast<PanelVertexParams*>(binding.get());
  } else if constexpr (std::is_base_of_v<PanelFragmentParams, Binding>) {
    made.params = static_cast<PanelFragmentParams*>(binding.get());
  } else if constexpr (std::is_base_of_v<BubbleVertexParams, Binding>) {
    made.params = static_cast<BubbleVertexParams*>(binding.get());
  } else if constexpr (std::is_base_of_v<BubbleFragmentParams, Binding>) {
    made.params = static_cast<BubbleFragmentParams*>(binding.get());
  }
  if (vertex) {
    // The instance takes the raw pointer while `binding` still owns the object. The move into
    // `made.binding` must stay after this, because a moved-from unique_ptr returns null.
    made.instance = std::make_unique<VertexProgramInstance>(binding.get());
  } else {
    made.instance = std::make_unique<FragmentProgramInstance>(binding.get());
  }
  made.binding = std::move(binding);
  return made;
}

// Selects the slot table and the type that Made::params is cast back to. kPlain is for bindings
// without an interface, whose rows can be set only directly.
enum class Family { kPanelVertex, kPanelFragment, kBubbleVertex, kBubbleFragment, kPlain };

// A binding's parameters as its program lists them: "Name" for a uniform
// (with its float count), "Name@unit" for a sampler.
struct Case {
  const char* path;
  Family family;
  // Gives a new binding on each call, so no test sees values or dropped-write counts left by
  // another. The function also hides the binding's type, which lets one vector hold all the
  // programs.
  std::function<Made()> make;
  // The order is the order of the binding's rows: tests compare params[i] with rows[i], and expect
  // both the lookups at creation and the sends of BindAll in this order.
  std::vector<std::pair<std::string, int>> params;  // name, floats sent or -unit - 1
  std::set<int> implemented;                         // interface slots that act
};

// Packs a texture unit into the field that otherwise holds a float count. The extra -1 keeps unit
// 0 negative: units 0, 1 and 2 become -1, -2 and -3. The same formula turns them back, as -(-3) -
// 1 = 2.
constexpr int Unit(int unit) { return -unit - 1; }

const std::vector<Case>& Cases() {
  // Built once, at the first call, and kept until the program ends, so pointers to its entries
  // stay valid. The order of the entries matters too: the program set test compares entry i with
  // the i-th pair of PanelProgramSet. As an example of an entry, bubble_image.fp stores its color
  // map as -3, unit 2, and acts on slots 11 and 12.
  static const std::vector<Case> cases = {
      {"qel/cg/drawobj/panel/panel_glass_border.vp", Family::kPanelVertex,
       [] { return Make<PanelGlassBorderVpBinding>(true); },
       {{"MVP", 16}, {"Size", 4}, {"Transform", 16}, {"WorldScaleHack", 1},
        {"cargs.MaterialPack", 16}, {"cargs.PointLightPack2", 16}, {"cargs.PointLightPack1", 16},
        {"cargs.BackgroundRatio", 2}, {"cargs.View", 16}, {"cargs.EyePos", 4}, {"BorderSize", 3},
        {"Roundness", 2}},
       {2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 21, 22}},
      {"qel/cg/drawobj/panel/panel_glass_top.vp", Family::kPanelVertex,
       [] { return Make<PanelGlassTopVpBinding>(true); },
       {{"MVP", 16}, {"Size", 4}, {"Transform", 16}, {"WorldScaleHack", 1},
        {"cargs.MaterialPack", 16}, {"cargs.PointLightPack2", 16}, {"cargs.PointLightPack1", 16},
        {"cargs.BackgroundRatio", 2}, {"cargs.View", 16}, {"cargs.EyePos", 4}, {"BorderSize", 3}},
       {2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 21}},
      {"qel/cg/drawobj/panel/panel_glass.fp", Family::kPanelFragment,
       [] { return Make<PanelGlassFpBinding>(false); },
       {{"cargs.SpecularFactor", 4}, {"cargs.Color", 4}, {"cargs.Background", Unit(0)},
        {"cargs.EnvMapDetail", Unit(1)}},
       {12, 13, 18, 19}},
      {"qel/cg/drawobj/panel/panel_opaque_border.vp", Family::kPanelVertex,
       [] { return Make<PanelOpaqueBorderVpBinding>(true); },
       {{"MVP", 16}, {"Size", 4}, {"Transform", 16}, {"WorldScaleHack", 1},
        {"cargs.MaterialPack", 16}, {"cargs.PointLightPack2", 16}, {"cargs.PointLightPack1", 16},
        {"cargs.EyePos", 4}, {"BorderSize", 3}, {"Roundness", 2}},
       {2, 3, 4, 5, 6, 7, 8, 12, 21, 22}},
      {"qel/cg/drawobj/panel/panel_opaque_top.vp", Family::kPanelVertex,
       [] { return Make<PanelOpaqueTopVpBinding>(true); },
       {{"MVP", 16}, {"Size", 4}, {"Transform", 16}, {"WorldScaleHack", 1},
        {"cargs.MaterialPack", 16}, {"cargs.PointLightPack2", 16}, {"cargs.PointLightPack1", 16},
        {"cargs.EyePos", 4}, {"BorderSize", 3}},
       {2, 3, 4, 5, 6, 7, 8, 12, 21}},
      {"qel/cg/drawobj/panel/panel_opaque.fp", Family::kPanelFragment,
       [] { return Make<PanelOpaqueFpBinding>(false); },
       {{"cargs.SpecularFactor", 4}, {"cargs.Color", 4}, {"cargs.ColorMap", Unit(0)},
        {"cargs.EnvMapDetail", Unit(1)}},
       {12, 13, 17, 19}},
      {"qel/cg/drawobj/panel/panel_glass_border_glowing.vp", Family::kPanelVertex,
       [] { return Make<PanelGlassBorderGlowingVpBinding>(true); },
       {{"MVP", 16}, {"Size", 4}, {"Transform", 16}, {"WorldScaleHack", 1},
        {"cargs.MaterialPack", 16}, {"cargs.PointLightPack2", 16}, {"cargs.PointLightPack1", 16},
        {"cargs.BackgroundRatio", 2}, {"cargs.View", 16}, {"cargs.EyePos", 4}, {"BorderSize", 3},
        {"Roundness", 2}, {"BorderGlow", 4}, {"BorderPow", 2}},
       {2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 21, 22, 23, 24}},
      {"qel/cg/drawobj/panel/panel_glass_glowing.fp", Family::kPanelFragment,
       [] { return Make<PanelGlassGlowingFpBinding>(false); },
       {{"cargs.SpecularFactor", 4}, {"cargs.Color", 4}, {"cargs.Background", Unit(0)},
        {"cargs.EnvMapDetail", Unit(1)}, {"GlowColor", 4}},
       {12, 13, 18, 19, 20}},
      {"qel/cg/drawobj/panel/panel_opaque_wave_border.vp", Family::kPanelVertex,
       [] { return Make<PanelOpaqueWaveBorderVpBinding>(true); },
       {{"MVP", 16}, {"Size", 4}, {"Transform", 16}, {"WorldScaleHack", 1},
        {"cargs.MaterialPack", 16}, {"cargs.PointLightPack2", 16}, {"cargs.PointLightPack1", 16},
        {"cargs.EyePos", 4}, {"cargs.WaveCenterColor", 4}, {"cargs.WaveEdgeColor", 4},
        {"cargs.WaveFogPack", 16}, {"BorderSize", 3}, {"Roundness", 2}},
       {2, 3, 4, 5, 6, 7, 8, 12, 18, 19, 20, 21, 22}},
      {"qel/cg/drawobj/panel/panel_opaque_wave_top.vp", Family::kPanelVertex,
       [] { return Make<PanelOpaqueWaveTopVpBinding>(true); },
       {{"MVP", 16}, {"Size", 4}, {"Transform", 16}, {"WorldScaleHack", 1},
        {"cargs.MaterialPack", 16}, {"cargs.PointLightPack2", 16}, {"cargs.PointLightPack1", 16},
        {"cargs.EyePos", 4}, {"cargs.WaveCenterColor", 4}, {"cargs.WaveEdgeColor", 4},
        {"cargs.WaveFogPack", 16}, {"BorderSize", 3}},
       {2, 3, 4, 5, 6, 7, 8, 12, 18, 19, 20, 21}},
      {"qel/cg/drawobj/panel/panel_opaque_wave.fp", Family::kPanelFragment,
       [] { return Make<PanelOpaqueWaveFpBinding>(false); }, {{"cargs.Color", 4}}, {13}},
      {"qel/cg/drawobj/panel/bubble_glass.vp", Family::kBubbleVertex,
       [] { return Make<BubbleGlassVpBinding>(true); },
       {{"MVP", 16}, {"Height", 2}, {"TransformInverseTranspose", 16}, {"Transform", 16},
        {"cargs.MaterialPack", 16}, {"cargs.LightPos", 3}, {"cargs.DiffuseColor", 4},
        {"cargs.BackgroundRatio", 2}, {"cargs.View", 16}, {"cargs.EyePos", 4},
        {"BackColorZRange", 2}},
       {2, 3, 4, 5, 6, 7, 9, 12, 13, 14, 16}},
      {"qel/cg/drawobj/panel/bubble_glass.fp", Family::kBubbleFragment,
       [] { return Make<BubbleGlassFpBinding>(false); },
       {{"cargs.SpecularFactor", 4}, {"cargs.Background", Unit(0)}, {"cargs.EnvMapDetail", Unit(1)}},
       {11, 13, 14}},
      {"qel/cg/drawobj/panel/bubble_image.vp", Family::kBubbleVertex,
       [] { return Make<BubbleImageVpBinding>(true); },
       {{"MVP", 16}, {"Height", 2}, {"TransformInverseTranspose", 16}, {"Transform", 16},
        {"cargs.MaterialPack", 16}, {"cargs.LightPos", 3}, {"cargs.AmbientColor", 4},
        {"cargs.DiffuseColor", 4}, {"cargs.EyePos", 4}, {"BackColorZRange", 2}},
       {2, 3, 4, 5, 6, 7, 8, 9, 14, 16}},
      {"qel/cg/drawobj/panel/bubble_image.fp", Family::kBubbleFragment,
       [] { return Make<BubbleImageFpBinding>(false); },
       {{"cargs.SpecularFactor", 4}, {"cargs.ColorMap", Unit(2)}}, {11, 12}},
      {"qel/cg/drawobj/panel/bubble_opaque.vp", Family::kBubbleVertex,
       [] { return Make<BubbleOpaqueVpBinding>(true); },
       {{"MVP", 16}, {"Height", 2}, {"TransformInverseTranspose", 16}, {"Transform", 16},
        {"cargs.MaterialPack", 16}, {"cargs.LightPos", 3}, {"cargs.DiffuseColor", 4},
        {"cargs.View", 16}, {"cargs.EyePos", 4}, {"BackColorZRange", 2}},
       {2, 3, 4, 5, 6, 7, 9, 13, 14, 16}},
      {"qel/cg/drawobj/panel/bubble_opaque.fp", Family::kBubbleFragment,
       [] { return Make<BubbleOpaqueFpBinding>(false); },
       {{"cargs.BackColor", 4}, {"cargs.SpecularFactor", 4}, {"cargs.ColorMap", Unit(0)},
        {"cargs.EnvMapDetail", Unit(1)}, {"Alpha", 1}},
       {6, 11, 12, 14, 15}},
      {"qel/cg/drawobj/panel/bubble_opaque_simple.vp", Family::kBubbleVertex,
       [] { return Make<BubbleOpaqueSimpleVpBinding>(true); },
       {{"MVP", 16}, {"Height", 2}, {"TransformInverseTranspose", 16}, {"Transform", 16},
        {"cargs.MaterialPack", 16}, {"cargs.LightPos", 3}, {"cargs.DiffuseColor", 4},
        {"cargs.View", 16}, {"cargs.EyePos", 4}, {"BackColorZRange", 2}},
       {2, 3, 4, 5, 6, 7, 9, 13, 14, 16}},
      {"qel/cg/drawobj/panel/bubble_opaque_simple.fp", Family::kBubbleFragment,
       [] { return Make<BubbleOpaqueSimpleFpBinding>(false); },
       {{"cargs.BackColor", 4}, {"cargs.SpecularFactor", 4}, {"cargs.ColorMap", Unit(2)},
        {"Alpha", 1}},
       {6, 11, 12, 15}},
      {"qel/cg/drawobj/panel/bubble_shadow.vp", Family::kPlain,
       [] { return Make<BubbleShadowVpBinding>(true); }, {{"MVP", 16}, {"WorldScaleHack", 1}}, {}},
      {"qel/cg/drawobj/panel/bubble_shadow.fp", Family::kPlain,
       [] { return Make<BubbleShadowFpBinding>(false); },
       {{"ShadowTex", Unit(0)}, {"ShadowLevel", 3}}, {}},
  };
  return cases;
}

// The stage is read from the extension of the path, so each path in Cases has to end in .vp or
// .fp.
bool IsVertex(const Case& c) { return std::string(c.path).ends_with(".vp"); }

// Wraps the steps that differ between vertex and fragment programs, so that one loop can run over
// all of Cases. A test either calls DeclareAll, and Create then declares each program's own list,
// or puts names on the device itself and leaves the flag off.
class PanelBindingsTest : public test::BindingFakeFixture {
 protected:
  // The programs declare every name of the case's list (samplers at their
  // units); creation below follows it.
  void DeclareAll() { declare_all_ = true; }
  // Replaces whatever the device had declared. A path that is not in Cases leaves the device
  // without any name.
  void Declare(const std::string& path) {
    gpu_.ClearParameters();
    for (const Case& c : Cases()) {
      if (c.path != path) continue;
      for (const auto& [name, floats] : c.params) {
        // Turns a packed sampler entry back into its unit and passes -1 for a uniform. The float
        // count of a uniform is not declared; it shows up later, in what the binding sends.
        gpu_.AddParameter(name, floats < 0 ? -floats - 1 : -1);
      }
    }
  }
  void Create(Made* made, bool vertex) {
    // The names have to be on the device before the instance is created, because that is when the
    // rows look them up. The path comes from the binding itself, so a binding always gets the list
    // of its own program.
    if (declare_all_) Declare(made->binding->ProgramPath());
    if (vertex) {
      CreateProgramPairDefault(static_cast<VertexProgramInstance*>(made->instance.get()), context_,
                               layout_);
    } else {
      static_cast<FragmentProgramInstance*>(made->instance.get())->CreateDefault(context_);
    }
  }
  // A fragment program binds behind a current vertex program: the shadow's.
  void Bind(Made* made) {
    if (auto* v = dynamic_cast<VertexProgramInstance*>(made->instance.get())) v->Bind();
    if (auto* f = dynamic_cast<FragmentProgramInstance*>(made->instance.get())) {
      // The helper is created at the first fragment bind and then reused for the following cases
      // of the same test; a record means that it already exists.
      if (!helper_.instance.GetRecord()) {
        CreateProgramPairDefault(&helper_.instance, context_, layout_);
      }
      helper_.instance.Bind();
      // Drops what creating and binding the helper has recorded, so that the calls left over
      // belong to the fragment program.
      gpu_.ClearCalls();
      f->Bind();
    }
  }
  void Unbind(Made* made) {
    if (auto* v = dynamic_cast<VertexProgramInstance*>(made->instance.get())) v->Unbind();
    if (auto* f = dynamic_cast<FragmentProgramInstance*>(made->instance.get())) {
      // Undoes Bind in reverse: the fragment program goes first, then the vertex program it was
      // bound behind.
      f->Unbind();
      helper_.instance.Unbind();
    }
  }

  // Off by default, so that a test can let a program run with names missing.
  bool declare_all_ = false;
  // Any vertex program would do here; the shadow's has just two parameters. It is a member, so it
  // outlives the bindings that a test makes inside its loop.
  PanelVertexPair<BubbleShadowVpBinding> helper_;

  // Calls every slot of the case's interface (with the slot's value) and
  // answers the parameters the slots name.
  template <typename Params>
  void CallSlots(const Case& c, const std::vector<Slot<Params>>& slots, Made* made,
                 const TextureSource& texture, const std::function<void(int)>& after) {
    for (const Slot<Params>& slot : slots) {
      // The cast is valid only if `slots` is the table of the interface that Make stored.
      // ForEachSlot guarantees this by choosing both through the family.
      slot.call(static_cast<Params*>(made->params), slot.slot, texture);
      // Runs after each single setter, including those that do nothing, so a caller can look at
      // the effect of one slot before the next is called.
      after(slot.slot);
    }
    (void)c;
  }
  void ForEachSlot(const Case& c, Made* made, const TextureSource& texture,
                   const std::function<void(int)>& after) {
    // For a plain binding nothing is called, not even `after`, so params may be null there.
    switch (c.family) {
      case Family::kPanelVertex: CallSlots(c, kPanelVertexSlots, made, texture, after); break;
      case Family::kPanelFragment: CallSlots(c, kPanelFragmentSlots, made, texture, after); break;
      case Family::kBubbleVertex: CallSlots(c, kBubbleVertexSlots, made, texture, after); break;
      case Family::kBubbleFragment:
        CallSlots(c, kBubbleFragmentSlots, made, texture, after);
        break;
      case Family::kPlain: break;
    }
  }
  // The parameter name of a slot of the case's interface.
  static std::string SlotParam(const Case& c, int slot) {
    // Generic because the four tables have different element types. A number that is not in the
    // table gives the same empty string as a slot without a parameter, and callers treat both as a
    // slot that names nothing.
    auto find = [slot](const auto& slots) {
      for (const auto& s : slots) {
        if (s.slot == slot) return std::string(s.param);
      }
      return std::string();
    };
    switch (c.family) {
      case Family::kPanelVertex: return find(kPanelVertexSlots);
      case Family::kPanelFragment: return find(kPanelFragmentSlots);
      case Family::kBubbleVertex: return find(kBubbleVertexSlots);
      case Family::kBubbleFragment: return find(kBubbleFragmentSlots);
      case Family::kPlain: break;
    }
    return std::string();
  }
};

// Follows a binding through its whole life on the device: the names it looks up at creation, the
// unit each row ends up with, and what one BindAll sends, each in the order of the case's list.
TEST_F(PanelBindingsTest, EachBindingResolvesAndSendsItsListInOrder) {
  DeclareAll();
  const SharedRef<QglTexture> texture = Texture();
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.path);
    Made made = c.make();
    EXPECT_STREQ(c.path, made.binding->ProgramPath());
    // An assertion that stops the test, unlike the others in the loop, since creating a program
    // from null data makes no sense.
    ASSERT_NE(nullptr, made.binding->ProgramData()) << "the program is embedded";
    EXPECT_EQ(0u, made.binding->ProgramSize() % 4);
    gpu_.ClearCalls();
    Create(&made, IsVertex(c));
    std::vector<std::string> resolved;
    std::vector<std::string> sent;
    // Both expected lists come from the same entry. {"cargs.Color", 4} is looked up as
    // "cargs.Color" and sent as "cargs.Color:4", while {"cargs.Background", Unit(0)} is looked up
    // by its name too but shows up as "B0" when it is bound.
    for (const auto& [name, floats] : c.params) {
      resolved.push_back(name);
      sent.push_back(floats < 0 ? "B" + std::to_string(-floats - 1)
                                : name + ":" + std::to_string(floats));
    }
    EXPECT_EQ(resolved, Texts("tovRvxProgramFindParameter"));
    // Samplers are looked up with their unit, uniforms with -2.
    for (size_t i = 0; i < c.params.size(); ++i) {
      // The packed value and the row's index must not be mixed up. Unit(1) is stored as -2 and
      // decodes to index 1, while a uniform row has the index kUniform, which is also -2.
      const int floats = c.params[i].second;
      EXPECT_EQ(floats < 0 ? -floats - 1 : ShaderParam::kUniform,
                made.rows[i]->GetResourceIndex()) << c.params[i].first;
    }
    // Every sampler set, so that BindAll binds each.
    ForEachSlot(c, &made, TextureSource{texture, nullptr}, [](int) {});
    // The shadow's fragment program has a sampler but no interface, so ForEachSlot has set
    // nothing. The texture goes straight into the row, which is found by name at compile time.
    if (c.family == Family::kPlain && !IsVertex(c)) {
      static_cast<BubbleShadowFpBinding*>(made.binding.get())
          ->Param<BubbleShadowFpBinding::Row("ShadowTex")>()
          .Set(texture, nullptr);
    }
    gpu_.ClearCalls();
    made.binding->BindAll();
    EXPECT_EQ(sent, Sent());
    // With every name declared, no row may lose a write; the same counters reach 2 in the test
    // where the names are missing.
    for (const ShaderParam* row : made.rows) EXPECT_EQ(0u, row->GetDroppedWrites());
  }
}

// Sets every slot while the program is unbound and uses BindAll to read back what was cached. The
// two checks at the end tie the tables together in both directions: each implemented slot has a
// row, and each slot whose parameter the program lists is implemented.
TEST_F(PanelBindingsTest, ImplementedSlotsCacheTheirParameterAndTheOthersNothing) {
  DeclareAll();
  const SharedRef<QglTexture> texture = Texture();
  for (const Case& c : Cases()) {
    if (c.family == Family::kPlain) continue;
    SCOPED_TRACE(c.path);
    Made made = c.make();
    Create(&made, IsVertex(c));
    // Not bound: a setter only caches.
    gpu_.ClearCalls();
    std::set<int> acted;
    ForEachSlot(c, &made, TextureSource{texture, nullptr}, [&](int slot) {
      // Collects the slots that name a parameter of some program of the family, whether or not
      // this program has it. The last loop of the test sorts them out.
      if (!SlotParam(c, slot).empty()) acted.insert(slot);
    });
    EXPECT_TRUE(Sent().empty()) << "nothing is sent while unbound";
    // What BindAll sends now is what the implemented slots cached: each
    // uniform the value of the slot that names it; untouched rows zero.
    gpu_.ClearCalls();
    // The first send of these values. Since the values differ per slot, a setter that wrote to a
    // neighbouring row would show up as a wrong number here.
    made.binding->BindAll();
    std::set<int> cached;
    for (size_t row = 0; row < c.params.size(); ++row) {
      const auto& [name, floats] = c.params[row];
      int slot = -1;
      for (int s : c.implemented) {
        // Finds the slot that should have filled this row. It stays -1 if no implemented slot
        // names the row.
        if (SlotParam(c, s) == name) slot = s;
      }
      if (floats < 0) {
        // The cast relies on the table: a negative entry means that the row is a sampler. Samplers
        // are compared by the texture they hold, because all of them were given the same one.
        const auto* sampler = static_cast<const SamplerParam*>(made.rows[row]);
        EXPECT_EQ(texture.Get(), sampler->source.texture.Get()) << name;
        if (slot >= 0) cached.insert(slot);
        continue;
      }
      // One value repeated for each float sent. For "Size", slot 3 with four floats, that is 3.5
      // four times; for a row without a slot it is zeros.
      const std::vector<float> expected(static_cast<size_t>(floats),
                                        slot < 0 ? 0.0f : SlotFloat(slot));
      EXPECT_EQ(expected, gpu_.LastUniformSent(name)) << name;
      if (slot >= 0) cached.insert(slot);
    }
    // Fails if an implemented slot names a parameter that is not in the program's list, for then
    // no row would have put it into `cached`.
    EXPECT_EQ(c.implemented, cached) << "each implemented slot reaches its own row";
    // No slot outside the list named a parameter of this program.
    for (int slot : acted) {
      bool listed = false;
      for (const auto& p : c.params) listed |= p.first == SlotParam(c, slot);
      // Being listed and being implemented must agree. For bubble_glass.vp, slot 8 names
      // cargs.AmbientColor, which is not in that program's list, so 8 must be absent from
      // `implemented` as well.
      EXPECT_EQ(listed, c.implemented.count(slot) == 1) << "slot " << slot;
    }
  }
}

// The counterpart of the caching test: while the program is bound, each setter has to send its own
// parameter at once, and nothing besides.
TEST_F(PanelBindingsTest, BoundImplementedSlotsSendAtOnceAndEmptySlotsSendNothing) {
  DeclareAll();
  const SharedRef<QglTexture> texture = Texture();
  for (const Case& c : Cases()) {
    if (c.family == Family::kPlain) continue;
    SCOPED_TRACE(c.path);
    Made made = c.make();
    Create(&made, IsVertex(c));
    Bind(&made);
    std::map<std::string, int> floats_of;
    for (const auto& [name, floats] : c.params) floats_of[name] = floats;
    // A first round fills every row, and the measured round then sets the same values again. A
    // setter that skipped unchanged values would send nothing in the second round and fail.
    ForEachSlot(c, &made, TextureSource{texture, nullptr}, [](int) {});
    gpu_.ClearCalls();
    ForEachSlot(c, &made, TextureSource{texture, nullptr}, [&](int slot) {
      std::vector<std::string> expected;
      if (c.implemented.count(slot) == 1) {
        // The lookup by name finds an entry for each implemented slot, because the caching test
        // holds those slots to the program's list.
        const int floats = floats_of[SlotParam(c, slot)];
        expected.push_back(floats < 0 ? "B" + std::to_string(-floats - 1)
                                      : SlotParam(c, slot) + ":" + std::to_string(floats));
      }
      EXPECT_EQ(expected, Sent()) << "slot " << slot;
      // Cleared after each slot, so that Sent() shows the effect of a single setter.
      gpu_.ClearCalls();
    });
    // Comes before `made` is destroyed at the end of the pass, so the next case starts with
    // nothing left bound.
    Unbind(&made);
  }
}

// DeclareAll is left out on purpose: the device knows no names, and every row is left without a
// handle.
TEST_F(PanelBindingsTest, AProgramLackingEveryNameCountsOneDroppedWritePerRowAndSend) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.path);
    Made made = c.make();
    Create(&made, IsVertex(c));
    ForEachSlot(c, &made, TextureSource{Texture(), nullptr}, [](int) {});
    gpu_.ClearCalls();
    made.binding->BindAll();
    // The second round shows that the count grows with each attempt. The result is exactly 2 per
    // row, so the setters called above, while unbound, have added nothing.
    made.binding->BindAll();
    EXPECT_TRUE(Sent().empty());
    for (const ShaderParam* row : made.rows) EXPECT_EQ(2u, row->GetDroppedWrites());
  }
}

TEST_F(PanelBindingsTest, TheGlassAndImageBubblesCountTheirMissingHeightRows) {
  // All the names the two programs use, apart from Height and BackColorZRange. One list serves
  // both, although each program leaves some of it unused: the glass one has no cargs.AmbientColor,
  // the image one no cargs.View. The flag for declaring is off, so Create keeps this list.
  for (const char* name : {"MVP", "TransformInverseTranspose", "Transform", "cargs.MaterialPack",
                           "cargs.LightPos", "cargs.AmbientColor", "cargs.DiffuseColor",
                           "cargs.BackgroundRatio", "cargs.View", "cargs.EyePos"}) {
    gpu_.AddParameter(name, -1);
  }
  for (const char* path :
       {"qel/cg/drawobj/panel/bubble_glass.vp", "qel/cg/drawobj/panel/bubble_image.vp"}) {
    SCOPED_TRACE(path);
    const Case* c = nullptr;
    for (const Case& k : Cases()) {
      // The pointer goes into the static vector of Cases, so it is still valid after the loop.
      if (std::string(k.path) == path) c = &k;
    }
    ASSERT_NE(nullptr, c);
    Made made = c->make();
    Create(&made, true);
    auto* params = static_cast<BubbleVertexParams*>(made.params);
    // Both rows without a handle are given a value first, so the dropped writes counted below
    // belong to rows that a caller has really set.
    params->SetHeight(Vector2(1, 2));
    params->SetBackColorZRange(Vector2(3, 4));
    Bind(&made);  // one BindAll
    for (size_t i = 0; i < c->params.size(); ++i) {
      const std::string& name = c->params[i].first;
      const bool missing = name == "Height" || name == "BackColorZRange";
      // Binding runs BindAll once, which gives one dropped write for each of the two missing rows
      // and none for the others. The null handle in the next check is what makes a row drop its
      // write.
      EXPECT_EQ(missing ? 1u : 0u, made.rows[i]->GetDroppedWrites()) << name;
      EXPECT_EQ(missing, made.rows[i]->GetHandle() == nullptr) << name;
    }
    Unbind(&made);
  }
}

TEST_F(PanelBindingsTest, BorderSizeSendsThreeFloatsAndCachesTheFourth) {
  Declare("qel/cg/drawobj/panel/panel_glass_border.vp");
  PanelGlassBorderVpBinding binding;
  VertexProgramInstance instance(&binding);
  CreateProgramPairDefault(&instance, context_, layout_);
  // Goes through the interface, as the slot tables do. Four distinct numbers make it visible which
  // component is left out of the send.
  static_cast<PanelVertexParams&>(binding).SetBorderSize(Vector4(1, 2, 3, 4));
  const auto& cache = binding.Param<PanelGlassBorderVpBinding::Row("BorderSize")>();
  // The row stores the whole vector, although the parameter takes three floats; the 4 is kept in
  // the cache and does not reach the device.
  EXPECT_EQ(4.0f, cache.value[3]);
  instance.Bind();
  EXPECT_EQ((std::vector<float>{1, 2, 3}), gpu_.LastUniformSent("BorderSize"));
  instance.Unbind();
}

TEST_F(PanelBindingsTest, ASetterBeforeTheBindGoesOutWithTheBind) {
  Declare("qel/cg/drawobj/panel/panel_opaque_top.vp");
  PanelOpaqueTopVpBinding binding;
  VertexProgramInstance instance(&binding);
  CreateProgramPairDefault(&instance, context_, layout_);
  PanelVertexParams* params = &binding;
  // Set while unbound, so the value is just cached. The calls are cleared next, which leaves Bind
  // as the one thing that can have sent it.
  params->SetEyePos(Vector4(5, 6, 7, 8));
  gpu_.ClearCalls();
  instance.Bind();
  // Distinct components also show that they go out in the order x, y, z, w.
  EXPECT_EQ((std::vector<float>{5, 6, 7, 8}), gpu_.LastUniformSent("cargs.EyePos"));
  instance.Unbind();
}

// The interfaces can be instantiated on their own, and a setter that a binding does not override
// falls back to the empty body tested here. That is why a slot a program lacks can be called
// without asking first.
TEST_F(PanelBindingsTest, AnInterfaceAloneIgnoresEverySetter) {
  // Objects of the interfaces themselves: every call is an empty body.
  PanelVertexParams panel_vertex;
  PanelFragmentParams panel_fragment;
  BubbleVertexParams bubble_vertex;
  BubbleFragmentParams bubble_fragment;
  const SharedRef<QglTexture> texture = Texture();
  const TextureSource source{texture, nullptr};
  gpu_.ClearCalls();
  for (const auto& s : kPanelVertexSlots) s.call(&panel_vertex, s.slot, source);
  for (const auto& s : kPanelFragmentSlots) s.call(&panel_fragment, s.slot, source);
  for (const auto& s : kBubbleVertexSlots) s.call(&bubble_vertex, s.slot, source);
  for (const auto& s : kBubbleFragmentSlots) s.call(&bubble_fragment, s.slot, source);
  // The two references are `texture` and the copy in `source`. A setter that kept the texture
  // would raise the count.
  EXPECT_EQ(2u, texture.UseCount()) << "the test's own two";
  EXPECT_TRUE(gpu_.Calls().empty());
}

// Follows the reference counts of two textures and a surface through setting, setting again,
// replacing and destruction. In each check one reference is the test's own, and whatever exceeds 1
// is held by a sampler row.
TEST_F(PanelBindingsTest, SamplerCachesHoldOneReferenceAndGiveItBackWhenDestroyed) {
  Declare("qel/cg/drawobj/panel/panel_glass.fp");
  const SharedRef<QglTexture> a = Texture();
  const SharedRef<QglTexture> b = Texture();
  auto* surface = NewForTest<TestSurface>();
  // The test takes a reference of its own, so the surface outlives the binding and its count can
  // still be read after the block. The Release at the end gives it back.
  surface->AddRef();
  {
    auto binding = std::make_unique<PanelGlassFpBinding>();
    FragmentProgramInstance instance(binding.get());
    // Creation has to come before the setters: a sampler row without a handle keeps nothing, and
    // the counts below would stay at 1.
    instance.CreateDefault(context_);
    PanelFragmentParams* params = binding.get();
    params->SetEnvMapDetail(TextureSource{a, surface});
    params->SetEnvMapDetail(TextureSource{a, surface});
    EXPECT_EQ(2u, a.UseCount()) << "the same object twice keeps one reference";
    EXPECT_EQ(2u, surface->RefCount());
    // Replaces both halves of the source. `a` loses the row's reference, and the null surface
    // makes the row let go of the old one without taking another.
    params->SetEnvMapDetail(TextureSource{b, nullptr});
    EXPECT_EQ(1u, a.UseCount()) << "another object lets go of the old one";
    EXPECT_EQ(1u, surface->RefCount());
    // Fills the other sampler row, so `b` stays in the EnvMapDetail row while `a` comes back. Both
    // rows hold something when the binding is destroyed at the end of the block.
    params->SetBackground(TextureSource{a, surface});
    EXPECT_EQ(2u, a.UseCount());
    EXPECT_EQ(2u, b.UseCount());
  }
  EXPECT_EQ(1u, a.UseCount());
  EXPECT_EQ(1u, b.UseCount());
  EXPECT_EQ(1u, surface->RefCount());
  surface->Release();
}

// Shared by all NamedSurface objects: each adds its name in its destructor, so the vector gives
// the order of destruction. It outlives a single case and has to be cleared between them.
std::vector<std::string> g_gone;

// A surface that says when it goes.
class NamedSurface final : public Surface {
 public:
  explicit NamedSurface(std::string name) : Surface(4, 4, 4, 1, 0, 1, 1), name_(std::move(name)) {}
  ~NamedSurface() override { g_gone.push_back(name_); }

 private:
  std::string name_;
};

// Sets the two samplers of a fragment binding through its interface: the
// earlier row first.
template <typename Binding, typename Params>
void SetBoth(ShaderBinding* binding, void (Params::*first)(const TextureSource&),
             void (Params::*second)(const TextureSource&), const TextureSource& a,
             const TextureSource& b) {
  // The step through the concrete class is needed because a ShaderBinding pointer says nothing of
  // the interface; from Binding the conversion to Params is implicit.
  Params* params = static_cast<Binding*>(binding);
  (params->*first)(a);
  (params->*second)(b);
}

// A binding destroys its rows in reverse order, which becomes visible through surfaces that report
// when their last reference goes.
TEST_F(PanelBindingsTest, DestroyingAFragmentBindingLetsGoOfItsLastSamplerFirst) {
  using Set = std::function<void(ShaderBinding*, const TextureSource&, const TextureSource&)>;
  struct Case {
    const char* path;
    std::function<std::unique_ptr<ShaderBinding>()> make;
    Set set;
    std::vector<std::string> gone;  // at the binding's destruction
  };
  // The first three programs have both samplers, so the later row lets go first. The wave program
  // has neither: its two setters are empty, and its binding has nothing to release.
  const Case kCases[] = {
      {"qel/cg/drawobj/panel/panel_glass.fp", [] { return std::make_unique<PanelGlassFpBinding>(); },
       [](ShaderBinding* b, const TextureSource& x, const TextureSource& y) {
         SetBoth<PanelGlassFpBinding>(b, &PanelFragmentParams::SetBackground,
                                      &PanelFragmentParams::SetEnvMapDetail, x, y);
       },
       {"second", "first"}},
      {"qel/cg/drawobj/panel/panel_opaque.fp",
       [] { return std::make_unique<PanelOpaqueFpBinding>(); },
       [](ShaderBinding* b, const TextureSource& x, const TextureSource& y) {
         SetBoth<PanelOpaqueFpBinding>(b, &PanelFragmentParams::SetColorMap,
                                       &PanelFragmentParams::SetEnvMapDetail, x, y);
       },
       {"second", "first"}},
      {"qel/cg/drawobj/panel/bubble_opaque.fp",
       [] { return std::make_unique<BubbleOpaqueFpBinding>(); },
       [](ShaderBinding* b, const TextureSource& x, const TextureSource& y) {
         SetBoth<BubbleOpaqueFpBinding>(b, &BubbleFragmentParams::SetColorMap,
                                        &BubbleFragmentParams::SetEnvMapDetail, x, y);
       },
       {"second", "first"}},
      {"qel/cg/drawobj/panel/panel_opaque_wave.fp",
       [] { return std::make_unique<PanelOpaqueWaveFpBinding>(); },
       [](ShaderBinding* b, const TextureSource& x, const TextureSource& y) {
         SetBoth<PanelOpaqueWaveFpBinding>(b, &PanelFragmentParams::SetColorMap,
                                           &PanelFragmentParams::SetEnvMapDetail, x, y);
       },
       {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    Declare(c.path);
    // The surfaces come without a reference of the test's own, so each gets one below; it keeps
    // them alive until the binding has had its chance to take another.
    auto* first = NewForTest<NamedSurface>("first");
    auto* second = NewForTest<NamedSurface>("second");
    first->AddRef();
    second->AddRef();
    std::unique_ptr<ShaderBinding> binding = c.make();
    {
      FragmentProgramInstance instance(binding.get());
      // Needed before the setters, since a row keeps a surface only once its parameter has been
      // found. The inner block then destroys the instance ahead of the binding it was built on.
      instance.CreateDefault(context_);
      c.set(binding.get(), TextureSource{nullptr, first}, TextureSource{nullptr, second});
    }
    // Gives up the test's references. For the first three programs the rows now hold the last
    // ones; for the wave program nothing does, and both surfaces are destroyed right here.
    first->Release();
    second->Release();
    // Discards the names that the wave program's surfaces have just added, so the list shows what
    // the destruction of the binding alone brings about.
    g_gone.clear();
    binding.reset();
    EXPECT_EQ(c.gone, g_gone);
    g_gone.clear();
  }
}

// ---- The program set -------------------------------------------------------

TEST_F(PanelBindingsTest, TheSetHoldsTheTwentyOnePairsInOrderEachInstanceBehindItsBinding) {
  auto set = UniqueForTest<PanelProgramSet>();
  // Written out by hand in the order of Cases, since the loop below compares the two by index.
  const std::vector<std::pair<const ShaderBinding*, const StageInstanceBase*>> pairs = {
      {&set->panel_glass_border.binding, &set->panel_glass_border.instance},
      {&set->panel_glass_top.binding, &set->panel_glass_top.instance},
      {&set->panel_glass.binding, &set->panel_glass.instance},
      {&set->panel_opaque_border.binding, &set->panel_opaque_border.instance},
      {&set->panel_opaque_top.binding, &set->panel_opaque_top.instance},
      {&set->panel_opaque.binding, &set->panel_opaque.instance},
      {&set->panel_glass_border_glowing.binding, &set->panel_glass_border_glowing.instance},
      {&set->panel_glass_glowing.binding, &set->panel_glass_glowing.instance},
      {&set->panel_opaque_wave_border.binding, &set->panel_opaque_wave_border.instance},
      {&set->panel_opaque_wave_top.binding, &set->panel_opaque_wave_top.instance},
      {&set->panel_opaque_wave.binding, &set->panel_opaque_wave.instance},
      {&set->bubble_glass_vp.binding, &set->bubble_glass_vp.instance},
      {&set->bubble_glass_fp.binding, &set->bubble_glass_fp.instance},
      {&set->bubble_image_vp.binding, &set->bubble_image_vp.instance},
      {&set->bubble_image_fp.binding, &set->bubble_image_fp.instance},
      {&set->bubble_opaque_vp.binding, &set->bubble_opaque_vp.instance},
      {&set->bubble_opaque_fp.binding, &set->bubble_opaque_fp.instance},
      {&set->bubble_opaque_simple_vp.binding, &set->bubble_opaque_simple_vp.instance},
      {&set->bubble_opaque_simple_fp.binding, &set->bubble_opaque_simple_fp.instance},
      {&set->bubble_shadow_vp.binding, &set->bubble_shadow_vp.instance},
      {&set->bubble_shadow_fp.binding, &set->bubble_shadow_fp.instance},
  };
  // Stops the test on a mismatch, because the loop uses the index of `pairs` on Cases as well.
  ASSERT_EQ(Cases().size(), pairs.size());
  const void* previous = nullptr;
  for (size_t i = 0; i < pairs.size(); ++i) {
    SCOPED_TRACE(Cases()[i].path);
    EXPECT_STREQ(Cases()[i].path, pairs[i].first->ProgramPath());
    EXPECT_EQ(pairs[i].first, pairs[i].second->GetBinding());
    // Members of a class lie in memory in the order of their declaration and are destroyed in
    // reverse. A higher address for the instance therefore proves that it goes before its binding.
    EXPECT_LT(static_cast<const void*>(pairs[i].first), static_cast<const void*>(pairs[i].second))
        << "the instance follows its binding, so it is destroyed first";
    // Each pair has to start after the instance of the pair before it. Together with the check
    // above, this fixes the layout of the whole set; null is the starting value for the first
    // pair.
    EXPECT_LT(previous, static_cast<const void*>(pairs[i].first)) << "table order";
    previous = pairs[i].second;
    EXPECT_EQ(nullptr, pairs[i].first->program_record) << "the set creates no program";
  }
}

// Needs no program on the device: a look only hands out pointers into the set, which exist as soon
// as the set does.
TEST_F(PanelBindingsTest, LooksGiveTheirBindingsAndInstancesAndOtherLooksNothing) {
  PanelProgramSet set;
  struct PanelCase {
    int32_t look;
    ShaderBinding* border;
    ShaderBinding* top;
    ShaderBinding* fragment;
  };
  // Looks 0 and 1 share panel_glass_top: the glowing look has its own border and fragment program
  // but no top program of its own.
  const PanelCase kPanels[] = {
      {0, &set.panel_glass_border.binding, &set.panel_glass_top.binding, &set.panel_glass.binding},
      {1, &set.panel_glass_border_glowing.binding, &set.panel_glass_top.binding,
       &set.panel_glass_glowing.binding},
      {2, &set.panel_opaque_border.binding, &set.panel_opaque_top.binding,
       &set.panel_opaque.binding},
      {3, &set.panel_opaque_wave_border.binding, &set.panel_opaque_wave_top.binding,
       &set.panel_opaque_wave.binding},
  };
  for (const PanelCase& c : kPanels) {
    SCOPED_TRACE(c.look);
    const PanelLook look = set.PanelLookAt(c.look);
    // The dynamic_cast crosses from the binding to its interface, so this compares the interface's
    // own address and not that of the binding.
    EXPECT_EQ(dynamic_cast<PanelVertexParams*>(c.border), look.border.params);
    EXPECT_EQ(dynamic_cast<PanelVertexParams*>(c.top), look.top.params);
    EXPECT_EQ(dynamic_cast<PanelFragmentParams*>(c.fragment), look.fragment.params);
    EXPECT_EQ(c.border, look.border.instance->GetBinding());
    EXPECT_EQ(c.top, look.top.instance->GetBinding());
    EXPECT_EQ(c.fragment, look.fragment.instance->GetBinding());
    // The two kinds of look share one range of numbers, so a panel number must give an empty
    // bubble look; the bubble loop checks the reverse.
    EXPECT_EQ(nullptr, set.BubbleLookAt(c.look).vertex.params);
  }
  struct BubbleCase {
    int32_t look;
    ShaderBinding* vertex;
    ShaderBinding* fragment;
  };
  // Glass, opaque and simple opaque bubbles are looks 4 to 6. The set's image and shadow pairs are
  // not reached through any look tested here.
  const BubbleCase kBubbles[] = {
      {4, &set.bubble_glass_vp.binding, &set.bubble_glass_fp.binding},
      {5, &set.bubble_opaque_vp.binding, &set.bubble_opaque_fp.binding},
      {6, &set.bubble_opaque_simple_vp.binding, &set.bubble_opaque_simple_fp.binding},
  };
  for (const BubbleCase& c : kBubbles) {
    SCOPED_TRACE(c.look);
    const BubbleLook look = set.BubbleLookAt(c.look);
    EXPECT_EQ(dynamic_cast<BubbleVertexParams*>(c.vertex), look.vertex.params);
    EXPECT_EQ(dynamic_cast<BubbleFragmentParams*>(c.fragment), look.fragment.params);
    EXPECT_EQ(c.vertex, look.vertex.instance->GetBinding());
    EXPECT_EQ(c.fragment, look.fragment.instance->GetBinding());
    EXPECT_EQ(nullptr, set.PanelLookAt(c.look).border.params);
  }
  // The numbers just outside the range 0 to 6 on both sides, and one far away. Both pointers of
  // every part must be null, so a caller can test either one.
  for (int32_t look : {-1, 7, 100}) {
    SCOPED_TRACE(look);
    const PanelLook panel = set.PanelLookAt(look);
    const BubbleLook bubble = set.BubbleLookAt(look);
    EXPECT_EQ(nullptr, panel.border.params);
    EXPECT_EQ(nullptr, panel.border.instance);
    EXPECT_EQ(nullptr, panel.top.params);
    EXPECT_EQ(nullptr, panel.top.instance);
    EXPECT_EQ(nullptr, panel.fragment.params);
    EXPECT_EQ(nullptr, panel.fragment.instance);
    EXPECT_EQ(nullptr, bubble.vertex.params);
    EXPECT_EQ(nullptr, bubble.vertex.instance);
    EXPECT_EQ(nullptr, bubble.fragment.params);
    EXPECT_EQ(nullptr, bubble.fragment.instance);
  }
}

TEST_F(PanelBindingsTest, ASetWhoseProgramsWereNeverCreatedTakesAndReleasesNothing) {
  const SharedRef<QglTexture> texture = Texture();
  {
    PanelProgramSet set;
    // Without programs every handle is null: the setters keep nothing.
    set.PanelLookAt(0).fragment.params->SetBackground(TextureSource{texture, nullptr});
    // Look 5 is the opaque bubble, whose program does have a color map row. The setter thus
    // reaches a real row, which still takes no reference because its handle is null.
    set.BubbleLookAt(5).fragment.params->SetColorMap(TextureSource{texture, nullptr});
    EXPECT_EQ(1u, texture.UseCount());
  }
  // Checked again after the set is gone: a row that had taken nothing must not release anything
  // either, or the count would fall below the test's one.
  EXPECT_EQ(1u, texture.UseCount());
}

}  // namespace
}  // namespace qel
