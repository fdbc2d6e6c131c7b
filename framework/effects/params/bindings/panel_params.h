// The parameter interfaces of the panel programs: PanelVertexParams for the
// seven panel vertex programs, PanelFragmentParams for the four panel
// fragment programs. The panel renderer holds whichever program a look and
// part select through one pointer per stage and sets every value it has on
// it; a program without the parameter ignores the value.
//
// Each list row is (setter stem, argument type, parameter name); the
// setter is Set<stem> and takes the value by reference. A row with an
// empty name belongs to no program: every binding leaves it empty. The
// fifteen shared rows are the same operations, in the same order, on both
// stages, so one value can be handed to either. In the interfaces
// themselves every setter is an empty body, not a pure one: an object that
// is only the interface ignores every call.
#pragma once

#include "framework/effects/params/bindings/interface_shader_binding.h"

namespace qel {

#define QEL_PANEL_SHARED_SETTERS(X)                        \
  X(MaterialPack, Matrix4, "cargs.MaterialPack")           \
  X(PointLightPack2, Matrix4, "cargs.PointLightPack2")     \
  X(PointLightPack1, Matrix4, "cargs.PointLightPack1")     \
  X(Reserved9, Vector4, "") /* width, height, 1/width, 1/height */ \
  X(BackgroundRatio, Vector2, "cargs.BackgroundRatio")     \
  X(View, Matrix4, "cargs.View")                           \
  X(EyePos, Vector4, "cargs.EyePos")                       \
  X(Reserved13, Vector4, "")                               \
  X(Reserved14, Vector4, "") /* no caller passes a value */ \
  X(Reserved15, Vector4, "") /* no caller passes a value */ \
  X(SpecularFactor, Vector4, "cargs.SpecularFactor")       \
  X(Color, Vector4, "cargs.Color")                         \
  X(WaveCenterColor, Vector4, "cargs.WaveCenterColor")     \
  X(WaveEdgeColor, Vector4, "cargs.WaveEdgeColor")         \
  X(WaveFogPack, Matrix4, "cargs.WaveFogPack")

#define QEL_PANEL_VERTEX_SETTERS(X)                  \
  X(MVP, Matrix4, "MVP")                             \
  X(Size, Vector4, "Size")                           \
  X(Transform, Matrix4, "Transform")                 \
  X(WorldScaleHack, float, "WorldScaleHack")         \
  QEL_PANEL_SHARED_SETTERS(X)                        \
  X(BorderSize, Vector4, "BorderSize") /* 3 sent */  \
  X(Roundness, Vector2, "Roundness")                 \
  X(BorderGlow, Vector4, "BorderGlow")               \
  X(BorderPow, Vector2, "BorderPow")

#define QEL_PANEL_FRAGMENT_SETTERS(X)                   \
  QEL_PANEL_SHARED_SETTERS(X)                           \
  X(ColorMap, TextureSource, "cargs.ColorMap")          \
  X(Background, TextureSource, "cargs.Background")      \
  X(EnvMapDetail, TextureSource, "cargs.EnvMapDetail")  \
  X(GlowColor, Vector4, "GlowColor")

class PanelVertexParams {
 public:
  virtual ~PanelVertexParams() = default;
  QEL_PANEL_VERTEX_SETTERS(QEL_EMPTY_PARAM_SETTER)
};

class PanelFragmentParams {
 public:
  virtual ~PanelFragmentParams() = default;
  QEL_PANEL_FRAGMENT_SETTERS(QEL_EMPTY_PARAM_SETTER)
};

// The panel bindings of either stage: each table says which setters act.
QEL_PARAMS_BINDING(PanelVertexBinding, PanelVertexParams, QEL_PANEL_VERTEX_SETTERS)
QEL_PARAMS_BINDING(PanelFragmentBinding, PanelFragmentParams, QEL_PANEL_FRAGMENT_SETTERS)

}  // namespace qel
