// The page programs' parameter interfaces: the page-turn code sets the
// parameters of whichever of the five page programs it holds through one
// pointer per stage. Every setter takes a pointer to its value; a program
// that has no use for a value ignores its setter. The operations are in
// slot order. The fragment interface keeps eight operations that no page
// program implements (Unused0 to Unused7), so that the others keep their
// places.
#pragma once

#include "framework/graphics/arl/rvx/shader_binding.h"
#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/maths/vector4.h"

namespace qel {

class PageTurnVertexParams {
 public:
  virtual ~PageTurnVertexParams() = default;
  virtual void SetMVP(const Matrix4* value) = 0;
  virtual void SetModelMatrix(const Matrix4* value) = 0;
  virtual void SetGrep(const Vector2* value) = 0;
  virtual void SetFoldPlane(const Vector4* value) = 0;
  virtual void SetParams(const Vector4* value) = 0;
  virtual void SetDeepest(const Vector4* value) = 0;
  virtual void SetAspect(const Vector4* value) = 0;
  virtual void SetNormalScaleZ(const float* value) = 0;
  virtual void SetEye(const Vector4* value) = 0;
  virtual void SetMaterialPack(const Matrix4* value) = 0;
  virtual void SetPointLightPack2(const Matrix4* value) = 0;
  virtual void SetPointLightPack1(const Matrix4* value) = 0;
  virtual void SetShadow(const Vector4* value) = 0;
  virtual void SetUVTransform(const Vector4* value) = 0;
  virtual void SetSqueezeZ(const Vector4* value) = 0;
  virtual void SetExpMinusTexture(const TextureSource* value) = 0;
  virtual void SetExpMinusRange(const Vector2* value) = 0;
};

class PageTurnFragmentParams {
 public:
  virtual ~PageTurnFragmentParams() = default;
  virtual void Unused0(const void* value) = 0;
  virtual void Unused1(const void* value) = 0;
  virtual void Unused2(const void* value) = 0;
  virtual void Unused3(const void* value) = 0;
  virtual void Unused4(const void* value) = 0;
  virtual void Unused5(const void* value) = 0;
  virtual void Unused6(const void* value) = 0;
  virtual void SetMaterialPack(const Matrix4* value) = 0;
  virtual void SetPointLightPack2(const Matrix4* value) = 0;
  virtual void Unused7(const void* value) = 0;
  virtual void SetTex(const TextureSource* value) = 0;
  virtual void SetCornerSize(const Vector4* value) = 0;
  virtual void SetCornerTex(const TextureSource* value) = 0;
  virtual void SetCornerRefract(const Vector2* value) = 0;
  virtual void SetEmptyShadow(const float* value) = 0;
  virtual void SetEmptyColor(const Vector4* value) = 0;
  virtual void SetEmptyShadowColor(const Vector4* value) = 0;
  virtual void SetEmptyBackground(const TextureSource* value) = 0;
  virtual void SetEmptyBackgroundUVFactor(const Vector2* value) = 0;
  virtual void SetBackSideOpacity(const float* value) = 0;
};

}  // namespace qel
