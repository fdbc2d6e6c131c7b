// PlaneObj: the textured rectangle most widgets draw with.
//
// A plane has two sizes per axis. The box is its DrawObj position and size,
// as the owner sets them. From the box, the scale mode and value, texture 0
// and its margins the plane computes the drawn size D (the quad actually
// drawn, margins included) and the visible size V (the part showing the
// texture's content), and from those and the alignment the drawn centre and
// the visible bounds (UpdateGeometry).
//
// Setters only set state flags; Validate (before layout) and Update (while
// drawing) run the pending steps in the order geometry, mesh exchange,
// texture coordinates, positions. A texture 0 with a division mode gets a
// grid mesh (plane_mesh.h); without one the plane draws the shared quad.
#pragma once

#include <cstdint>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class QglVertexBuffer;
struct PlaneDivision;

class PlaneObj : public DrawObj {
 public:
  static const char kTypeName[];

  // State flags.
  static constexpr uint8_t kRebuildTexCoords = 0x01;
  static constexpr uint8_t kExchangeMesh = 0x02;
  static constexpr uint8_t kUpdateGeometry = 0x04;
  static constexpr uint8_t kRebuildPositions = 0x08;
  static constexpr uint8_t kRepeatU = 0x10;
  static constexpr uint8_t kRepeatV = 0x20;

  static constexpr int32_t kTextureSlots = 4;

  explicit PlaneObj(uint32_t render_state);
  // Releases the mesh, the region and the textures (slot 3 first); the last
  // plane also releases the default quad.
  ~PlaneObj() override;

  bool IsKindOf(const char* type_name) const override;
  const char* TypeName() const override { return kTypeName; }
  void Update(const Matrix4* world, uint32_t colour, DrawPass* pass, float alpha) override;
  void Draw(const Matrix4* world, uint32_t colour, float alpha) override;
  void ReleaseResources() override;
  // The visible bounds.
  void GetBounds(Vector4* minimum, Vector4* maximum) const override;
  void SetTexture(const RefPtr<Surface>& texture, int32_t index) override;
  void GetTexture(RefPtr<Surface>* texture, int32_t index) const override;
  void SetPos(const Vector4& position) override;
  void SetSize(const Vector4& size) override;
  void Validate() override;
  // parent x T(drawn centre) x R x diag(D); the flag is not used.
  void UpdateTransform(Matrix4* out, const Matrix4* parent, bool without_size) const override;
  virtual void UpdateGeometry();
  virtual void BuildPositions();
  virtual void BuildTexCoords();

  // (0, 0, 1, 1) removes the region.
  void SetTexRegion(const Vector4& region);
  void SetAlign(int32_t x, int32_t y);
  void SetScaleMode(int32_t x, int32_t y);
  void SetScaleValue(const Vector4& value);
  void SetDivBorderScale(float scale);
  void SetDivCentrePosition(float position);
  // -1 for an index of 4 or more or an empty slot, else the surface's result.
  [[nodiscard]] int32_t SetWrapModeU(int32_t mode, int32_t index);
  [[nodiscard]] int32_t SetWrapModeV(int32_t mode, int32_t index);
  // Every texture set afterwards repeats in U (or V).
  void SetRepeatU() { state_ |= kRepeatU; }
  void SetRepeatV() { state_ |= kRepeatV; }

  uint8_t GetStateFlags() const { return state_; }
  int32_t GetMeshKind() const { return mesh_kind_; }
  // The region (u offset, v offset, u size, v size), or null for the whole.
  const float* GetTexRegion() const { return region_; }
  const Vector4& GetDrawnSize() const { return drawn_size_; }
  const Vector4& GetDrawnCentre() const { return drawn_centre_; }
  const Vector4& GetScaleValue() const { return scale_value_; }
  int32_t GetAlignX() const { return align_x_; }
  int32_t GetAlignY() const { return align_y_; }
  int32_t GetScaleModeX() const { return scale_mode_x_; }
  int32_t GetScaleModeY() const { return scale_mode_y_; }
  float GetDivBorderScale() const { return div_border_scale_; }
  float GetDivCentrePosition() const { return div_centre_position_; }
  Surface* TextureAt(int32_t index) const;
  // The mesh's vertex buffer (null without a mesh).
  const QglVertexBuffer* GetMesh() const { return mesh_.Get(); }

  static int32_t InstanceCount();

 protected:
  // Releases the four textures, slot 3 first.
  void ReleaseTextures();
  // Sets state flags (kRebuildTexCoords ...) for the next Update.
  void MarkState(uint8_t flags) { state_ |= flags; }

 private:
  void AcquireMesh();
  void ReleaseMesh();
  bool FillDivision(PlaneDivision* division) const;
  void StoreRegion(const float region[4]);

  uint8_t state_ = 0;
  int8_t mesh_kind_ = -1;
  int32_t align_x_ = 0;
  int32_t align_y_ = 0;
  int32_t scale_mode_x_ = 0;
  int32_t scale_mode_y_ = 0;
  float* region_ = nullptr;  // owned; four floats from DrawObjAlloc
  Vector4 drawn_size_;
  Vector4 drawn_centre_;
  Vector4 scale_value_{1.0f, 1.0f, 1.0f, 1.0f};
  Vector4 bounds_min_;
  Vector4 bounds_max_;
  float div_border_scale_ = 1.0f;
  float div_centre_position_ = 0.0f;
  RefPtr<Surface> textures_[kTextureSlots];
  SharedRef<QglVertexBuffer> mesh_;
};

}  // namespace qel
