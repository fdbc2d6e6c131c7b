// The particle programs' parameter interfaces. The particle draw picks one
// vertex and one fragment program of the set and sets every value through
// these two interfaces, whichever programs it picked; a program that has no
// use for a value ignores its setter. The operations are in slot order.
#pragma once

#include "framework/graphics/arl/rvx/shader_binding.h"
#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/maths/vector4.h"

namespace qel {

class ParticlesVertexParams {
 public:
  virtual ~ParticlesVertexParams() = default;
  virtual void SetModelviewProjection(const Matrix4& value) = 0;
  virtual void SetModelview(const Matrix4& value) = 0;
  virtual void SetParticleSize(const Vector4& value) = 0;  // three floats sent
  virtual void SetLightPack(const Matrix4& value) = 0;
  virtual void SetTransparency(const Vector2& value) = 0;
  virtual void SetFocus(const Vector4& value) = 0;
  virtual void SetFocusRangesRcp(const Vector2& value) = 0;
  virtual void SetFocusCurves(const Vector4& value) = 0;  // three floats sent
  virtual void SetFrontFacingQuaternion(const Vector4& value) = 0;
  virtual void SetFrontFacingMatrix(const Matrix4& value) = 0;
  virtual void SetNearControl(const Vector4& value) = 0;
  virtual void SetLifeBoundsMin(const Vector4& value) = 0;  // three floats sent
  virtual void SetLifeBoundsMax(const Vector4& value) = 0;  // three floats sent
  virtual void SetDarkness(const Vector2& value) = 0;
  virtual void SetGlobalAlign(const float& value) = 0;
  virtual void SetGlare(const Vector4& value) = 0;
  virtual void SetWorldScaleHack(const float& value) = 0;
  virtual void SetExtraTex(const TextureSource& value) = 0;  // no program has it
  virtual void SetIridescentTex(const TextureSource& value) = 0;
  virtual void SetRotationsTex(const TextureSource& value) = 0;
  virtual void SetColor(const Vector4& value) = 0;  // three floats sent
};

class ParticlesFragmentParams {
 public:
  virtual ~ParticlesFragmentParams() = default;
  virtual void SetGlare(const Vector4& value) = 0;  // no program has it
  virtual void SetRadiusTex(const TextureSource& value) = 0;
  virtual void SetGlareTex(const TextureSource& value) = 0;
  virtual void SetColor(const Vector4& value) = 0;  // no program has it
};

}  // namespace qel
