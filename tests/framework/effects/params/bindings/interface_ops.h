// Every operation of a parameter interface, in slot order, with the name of
// the parameter it sets ("" for one that no program implements), and a
// check that each operation reaches the row of its name in a binding, or
// nothing: operation k is called with the value k + 1 in every float, and
// one BindAll must then send, for every uniform row, its operation's
// number, and bind every texture row.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <string>
#include <vector>

#include "framework/effects/params/bindings/page_turn_params.h"
#include "framework/effects/params/bindings/particle_params.h"
#include "framework/effects/params/bindings/shader_param_table.h"
#include "tests/framework/graphics/fake_gpu_device.h"

namespace qel::test {

// Checks that the setters of a parameter interface reach the right rows of a binding by giving
// each setter its own number and looking for that number in what is sent. RefOp and PointerOp wrap
// a member function of any supported argument type into one uniform call, and the ...Ops functions
// list these wrappers per interface. CheckEveryOp calls a whole list, runs one BindAll and
// compares the recorded uniforms with each operation's position in the list. The lists therefore
// carry meaning by order as well as by name.
template <typename Interface>
struct InterfaceOps {
  struct Op {
    const char* name;
    bool texture;
    // Receives both a number and a texture, so all operations share one signature; the wrapper
    // uses whichever its setter takes.
    std::function<void(Interface*, float, const TextureSource&)> call;
  };
};

inline Matrix4 Filled(float v) {
  Matrix4 m;
  for (float& f : m.m) f = v;
  return m;
}

// Gives the names in table order, in the form CheckEveryOp takes as its rows.
template <typename Binding>
std::vector<std::string> TableNames() {
  std::vector<std::string> names;
  for (const ShaderParamRow& row : Binding::Table()) names.push_back(row.name);
  return names;
}

// Operation of a reference setter, by the argument's type.
template <typename I, typename T>
typename InterfaceOps<I>::Op RefOp(const char* name, void (I::*op)(const T&)) {
  // T is deduced from the setter's signature, so the lists need not spell out argument types, and
  // the texture flag follows from it.
  return {name, std::is_same_v<T, TextureSource>,
          [op](I* i, float v, const TextureSource& t) {
            // The choice is made at compile time and the other branches are discarded. A plain if
            // would not compile, since a setter taking a matrix cannot be called with a float.
            if constexpr (std::is_same_v<T, TextureSource>) {
              (i->*op)(t);
            } else if constexpr (std::is_same_v<T, Matrix4>) {
              (i->*op)(Filled(v));
            } else if constexpr (std::is_same_v<T, Vector4>) {
              (i->*op)(Vector4(v, v, v, v));
            } else if constexpr (std::is_same_v<T, Vector2>) {
              (i->*op)(Vector2(v, v));
            } else {
              (i->*op)(v);
            }
          }};
}
// The same for a pointer setter.
template <typename I, typename T>
typename InterfaceOps<I>::Op PointerOp(const char* name, void (I::*op)(const T*)) {
  return {name, std::is_same_v<T, TextureSource>,
          [op](I* i, float v, const TextureSource& t) {
            if constexpr (std::is_same_v<T, TextureSource>) {
              (i->*op)(&t);
            } else if constexpr (std::is_same_v<T, Matrix4>) {
              // This local is gone when the call returns, while BindAll runs later, so a setter
              // passes the check only if it takes the value during the call and does not keep the
              // pointer.
              const Matrix4 m = Filled(v);
              (i->*op)(&m);
            } else if constexpr (std::is_same_v<T, Vector4>) {
              const Vector4 x(v, v, v, v);
              (i->*op)(&x);
            } else if constexpr (std::is_same_v<T, Vector2>) {
              const Vector2 x(v, v);
              (i->*op)(&x);
            } else {
              (i->*op)(&v);
            }
          }};
}

inline const std::vector<InterfaceOps<ParticlesVertexParams>::Op>& ParticleVertexOps() {
  using I = ParticlesVertexParams;
  // An entry's position sets its number: ModelviewProjection is sent as 1, Modelview as 2 and
  // Color, the last of the 21, as 21. Inserting an entry renumbers those after it, which is
  // harmless because the check derives the numbers from the same list.
  static const std::vector<InterfaceOps<I>::Op> kOps = {
      RefOp("ModelviewProjection", &I::SetModelviewProjection),
      RefOp("Modelview", &I::SetModelview),
      RefOp("ParticleSize", &I::SetParticleSize),
      RefOp("LightPack", &I::SetLightPack),
      RefOp("Transparency", &I::SetTransparency),
      RefOp("Focus", &I::SetFocus),
      RefOp("FocusRangesRcp", &I::SetFocusRangesRcp),
      RefOp("FocusCurves", &I::SetFocusCurves),
      RefOp("FrontFacingQuaternion", &I::SetFrontFacingQuaternion),
      RefOp("FrontFacingMatrix", &I::SetFrontFacingMatrix),
      RefOp("NearControl", &I::SetNearControl),
      RefOp("LifeBoundsMin", &I::SetLifeBoundsMin),
      RefOp("LifeBoundsMax", &I::SetLifeBoundsMax),
      RefOp("Darkness", &I::SetDarkness),
      RefOp("GlobalAlign", &I::SetGlobalAlign),
      RefOp("Glare", &I::SetGlare),
      RefOp("WorldScaleHack", &I::SetWorldScaleHack),
      RefOp("", &I::SetExtraTex),
      RefOp("IridescentTex", &I::SetIridescentTex),
      RefOp("RotationsTex", &I::SetRotationsTex),
      RefOp("Color", &I::SetColor),
  };
  return kOps;
}

inline const std::vector<InterfaceOps<ParticlesFragmentParams>::Op>& ParticleFragmentOps() {
  using I = ParticlesFragmentParams;
  // The entries named "" are called like the others but match no row.
  static const std::vector<InterfaceOps<I>::Op> kOps = {
      RefOp("", &I::SetGlare),
      RefOp("RadiusTex", &I::SetRadiusTex),
      RefOp("GlareTex", &I::SetGlareTex),
      RefOp("", &I::SetColor),
  };
  return kOps;
}

inline const std::vector<InterfaceOps<PageTurnVertexParams>::Op>& PageTurnVertexOps() {
  using I = PageTurnVertexParams;
  // Distinct numbers expose crossed setters: shape.Params must send 5 and shape.Deepest 6, so if
  // the two were swapped both rows would fail.
  static const std::vector<InterfaceOps<I>::Op> kOps = {
      PointerOp("MVP", &I::SetMVP),
      PointerOp("ModelMatrix", &I::SetModelMatrix),
      PointerOp("shape.Grep", &I::SetGrep),
      PointerOp("shape.FoldPlane", &I::SetFoldPlane),
      PointerOp("shape.Params", &I::SetParams),
      PointerOp("shape.Deepest", &I::SetDeepest),
      PointerOp("shape.Aspect", &I::SetAspect),
      PointerOp("shape.NormalScaleZ", &I::SetNormalScaleZ),
      PointerOp("lit_params.Eye", &I::SetEye),
      PointerOp("lit_params.MaterialPack", &I::SetMaterialPack),
      PointerOp("lit_params.PointLightPack2", &I::SetPointLightPack2),
      PointerOp("lit_params.PointLightPack1", &I::SetPointLightPack1),
      PointerOp("Shadow", &I::SetShadow),
      PointerOp("UVTransform", &I::SetUVTransform),
      PointerOp("SqueezeZ", &I::SetSqueezeZ),
      PointerOp("ExpMinusTexture", &I::SetExpMinusTexture),
      PointerOp("ExpMinusRange", &I::SetExpMinusRange),
  };
  return kOps;
}

inline const std::vector<InterfaceOps<PageTurnFragmentParams>::Op>& PageTurnFragmentOps() {
  using I = PageTurnFragmentParams;
  // The seven unnamed operations at the front still take numbers, so lit_params.MaterialPack sends
  // 8 and lit_params.PointLightPack2 sends 9. If Unused7, called after them with 10, wrote to
  // either row, that row would send 10 and fail.
  static const std::vector<InterfaceOps<I>::Op> kOps = {
      PointerOp("", &I::Unused0),
      PointerOp("", &I::Unused1),
      PointerOp("", &I::Unused2),
      PointerOp("", &I::Unused3),
      PointerOp("", &I::Unused4),
      PointerOp("", &I::Unused5),
      PointerOp("", &I::Unused6),
      PointerOp("lit_params.MaterialPack", &I::SetMaterialPack),
      PointerOp("lit_params.PointLightPack2", &I::SetPointLightPack2),
      PointerOp("", &I::Unused7),
      PointerOp("Tex", &I::SetTex),
      PointerOp("CornerSize", &I::SetCornerSize),
      PointerOp("CornerTex", &I::SetCornerTex),
      PointerOp("CornerRefract", &I::SetCornerRefract),
      PointerOp("EmptyShadow", &I::SetEmptyShadow),
      PointerOp("EmptyColor", &I::SetEmptyColor),
      PointerOp("EmptyShadowColor", &I::SetEmptyShadowColor),
      PointerOp("EmptyBackground", &I::SetEmptyBackground),
      PointerOp("EmptyBackgroundUVFactor", &I::SetEmptyBackgroundUVFactor),
      PointerOp("BackSideOpacity", &I::SetBackSideOpacity),
  };
  return kOps;
}

// Calls every operation of `ops` on `params`, then checks one BindAll of
// `binding` (whose table rows are `rows`, every one with a handle).
template <typename Interface>
void CheckEveryOp(FakeGpuDevice* gpu, ShaderBinding* binding, Interface* params,
                  const std::vector<std::string>& rows,
                  const std::vector<typename InterfaceOps<Interface>::Op>& ops,
                  const SharedRef<QglTexture>& texture) {
  // All setters run before the single BindAll, so a later setter that overwrites another's row is
  // noticed. Numbers start at 1 so that a row left at zero cannot pass as the first operation's,
  // and such small whole numbers are exact as floats.
  for (size_t k = 0; k < ops.size(); ++k) {
    ops[k].call(params, static_cast<float>(k + 1), TextureSource{texture, nullptr});
  }
  // Forgets earlier calls, so the counts below belong to this one BindAll.
  gpu->ClearCalls();
  binding->BindAll();
  size_t textures = 0;
  for (const std::string& row : rows) {
    SCOPED_TRACE(row);
    size_t k = 0;
    while (k < ops.size() && row != ops[k].name) ++k;
    // If no operation has the row's name, k equals ops.size(), and going on would index past the
    // end of the list.
    ASSERT_LT(k, ops.size()) << "a row that no operation names";
    if (ops[k].texture) {
      // Texture rows are counted here and compared as a total after the loop, since all operations
      // are given the same texture and no number could tell them apart.
      ++textures;
      continue;
    }
    // Exactly one send per row is expected, and every float in it must carry the operation's
    // number, however many floats the row has.
    const std::vector<std::vector<float>> sent = gpu->UniformsSent(row);
    ASSERT_EQ(1u, sent.size());
    for (float f : sent[0]) EXPECT_EQ(static_cast<float>(k + 1), f);
  }
  // A texture may be bound through either of the two calls, so their counts are added.
  EXPECT_EQ(textures, gpu->CallsNamed("tovRvxSetTextureA").size() +
                          gpu->CallsNamed("tovRvxSetTextureB").size());
}

}  // namespace qel::test
