// The parameter interfaces of the bubble look programs: BubbleVertexParams
// for bubble_glass.vp, bubble_image.vp, bubble_opaque.vp and
// bubble_opaque_simple.vp, BubbleFragmentParams for their fragment
// programs. Rows and empty bodies as in panel_params.h; the ten shared rows
// are the same operations on both stages. The shadow pair has no interface.
#pragma once

#include "framework/effects/params/bindings/interface_shader_binding.h"

namespace qel {

#define QEL_BUBBLE_SHARED_SETTERS(X)                        \
  X(MaterialPack, Matrix4, "cargs.MaterialPack")            \
  X(LightPos, Vector4, "cargs.LightPos") /* 3 sent */       \
  X(AmbientColor, Vector4, "cargs.AmbientColor")            \
  X(DiffuseColor, Vector4, "cargs.DiffuseColor")            \
  X(BackColor, Vector4, "cargs.BackColor")                  \
  X(Reserved11, Vector4, "") /* target width, height and their reciprocals */ \
  X(BackgroundRatio, Vector2, "cargs.BackgroundRatio")      \
  X(View, Matrix4, "cargs.View")                            \
  X(EyePos, Vector4, "cargs.EyePos")                        \
  X(SpecularFactor, Vector4, "cargs.SpecularFactor")

#define QEL_BUBBLE_VERTEX_SETTERS(X)                                  \
  X(MVP, Matrix4, "MVP")                                              \
  X(Height, Vector2, "Height")                                        \
  X(TransformInverseTranspose, Matrix4, "TransformInverseTranspose")  \
  X(Transform, Matrix4, "Transform")                                  \
  QEL_BUBBLE_SHARED_SETTERS(X)                                        \
  X(BackColorZRange, Vector2, "BackColorZRange")

#define QEL_BUBBLE_FRAGMENT_SETTERS(X)                 \
  QEL_BUBBLE_SHARED_SETTERS(X)                         \
  X(ColorMap, TextureSource, "cargs.ColorMap")         \
  X(Background, TextureSource, "cargs.Background")     \
  X(EnvMapDetail, TextureSource, "cargs.EnvMapDetail") \
  X(Alpha, float, "Alpha")

class BubbleVertexParams {
 public:
  virtual ~BubbleVertexParams() = default;
  QEL_BUBBLE_VERTEX_SETTERS(QEL_EMPTY_PARAM_SETTER)
};

class BubbleFragmentParams {
 public:
  virtual ~BubbleFragmentParams() = default;
  QEL_BUBBLE_FRAGMENT_SETTERS(QEL_EMPTY_PARAM_SETTER)
};

QEL_PARAMS_BINDING(BubbleVertexBinding, BubbleVertexParams, QEL_BUBBLE_VERTEX_SETTERS)
QEL_PARAMS_BINDING(BubbleFragmentBinding, BubbleFragmentParams, QEL_BUBBLE_FRAGMENT_SETTERS)

}  // namespace qel
