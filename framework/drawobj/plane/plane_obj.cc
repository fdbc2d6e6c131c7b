/*
 * Turns the box, scale, alignment and texture 0 into a drawn rectangle, redoing only the steps
 * whose state flags are set. Setters compare, store and flag; Update then runs the steps and
 * queues the render call, and Draw fills a record from the results. The drawn size links the two
 * halves: UpdateGeometry computes it, the mesh positions are built from it, and UpdateTransform
 * scales by it. That is why geometry must be current before positions are built. A plane with a
 * mesh also holds one use of the shared index buffer of its kind.
 */
#include "framework/drawobj/plane/plane_obj.h"

#include <cmath>
#include <cstring>

#include "framework/drawobj/base/draw_obj_memory.h"
#include "framework/drawobj/base/draw_obj_queue.h"
#include "framework/drawobj/plane/plane_geometry.h"
#include "framework/drawobj/plane/plane_mesh.h"
#include "framework/drawobj/plane/plane_mesh_buffers.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_index_buffer.h"
#include "framework/graphics/arl/rvx/qgl_vertex_buffer.h"
#include "framework/graphics/drawer/qgl_draw_record.h"
#include "framework/graphics/surface/surface.h"

namespace qel {
namespace {

int32_t g_instances = 0;

bool SameVector(const Vector4& a, const Vector4& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// NaN fails the comparison too and becomes 0.
float NonNegative(float value) { return value > 0.0f ? value : 0.0f; }

// What a division comparison reads of a surface; an absent one is mode 0
// with all ratios 0.
struct DivisionValues {
  uint16_t mode = 0;
  float ratio_x[2] = {};
  float ratio_y[2] = {};
  float stretch[2] = {};

  explicit DivisionValues(const Surface* surface) {
    if (surface == nullptr) return;
    mode = surface->GetDivMode();
    surface->GetDivRatio(ratio_x, ratio_y);
    surface->GetDivStretch(stretch);
  }
  // Compares bytes, not values, so 0.0 and -0.0 count as different; that costs one extra rebuild
  // and nothing else.
  bool SameRatios(const DivisionValues& o) const {
    return std::memcmp(ratio_x, o.ratio_x, sizeof(ratio_x)) == 0 &&
           std::memcmp(ratio_y, o.ratio_y, sizeof(ratio_y)) == 0 &&
           std::memcmp(stretch, o.stretch, sizeof(stretch)) == 0;
  }
};

}  // namespace

const char PlaneObj::kTypeName[] = "PlaneObj";

PlaneObj::PlaneObj(uint32_t render_state) : DrawObj(render_state) { ++g_instances; }

PlaneObj::~PlaneObj() {
  ReleaseMesh();
  // The default quad is shared by all planes, so it may go only when the count reaches 0. A plane
  // created later gets a new one from its first Draw.
  if (--g_instances == 0) PlaneMeshBuffers::ReleaseDefaultQuad();
  DrawObjFree(region_);
  region_ = nullptr;
  ReleaseTextures();
}

int32_t PlaneObj::InstanceCount() { return g_instances; }

// Types are matched by the address of kTypeName, not by its characters, so callers must pass the
// class's own constant.
bool PlaneObj::IsKindOf(const char* type_name) const {
  return type_name == kTypeName || DrawObj::IsKindOf(type_name);
}

Surface* PlaneObj::TextureAt(int32_t index) const {
  return index >= 0 && index < kTextureSlots ? textures_[index].Get() : nullptr;
}

void PlaneObj::ReleaseTextures() {
  for (int32_t i = kTextureSlots - 1; i >= 0; --i) textures_[i] = nullptr;
}

void PlaneObj::ReleaseResources() { ReleaseTextures(); }

void PlaneObj::GetBounds(Vector4* minimum, Vector4* maximum) const {
  *minimum = bounds_min_;
  *maximum = bounds_max_;
}

void PlaneObj::SetTexture(const RefPtr<Surface>& texture, int32_t index) {
  if (index < 0 || index >= kTextureSlots) return;
  if (texture.Get() != textures_[index].Get()) {
    if (index == 0) {
      // Both sets of values are read before the slot is overwritten. Going from one mode 2 texture
      // to another with different ratios sets only kRebuildTexCoords and keeps the mesh; a change
      // of mode, or to or from an empty slot with a divided texture, exchanges it.
      const DivisionValues before(textures_[0].Get());
      const DivisionValues after(texture.Get());
      if (before.mode != after.mode) state_ |= kExchangeMesh;
      if (!before.SameRatios(after)) state_ |= kRebuildTexCoords;
    }
    textures_[index] = texture;
    state_ |= kUpdateGeometry | kRebuildPositions;
  }
  // Runs even when the same texture is passed again. The wrap mode is stored on the surface
  // itself, so other holders of that surface see it as well.
  if (Surface* held = textures_[index].Get()) {
    if ((state_ & kRepeatU) != 0) (void)held->SetWrapModeU(1);
    if ((state_ & kRepeatV) != 0) (void)held->SetWrapModeV(1);
  }
}

void PlaneObj::GetTexture(RefPtr<Surface>* texture, int32_t index) const {
  if (index < 0 || index >= kTextureSlots) return;
  *texture = nullptr;
  *texture = textures_[index];
}

void PlaneObj::SetPos(const Vector4& position) {
  if (SameVector(position, GetPos())) return;
  StorePos(position);
  MarkRedraw();
  // Position reaches the quad through the drawn centre in the matrix, not through the mesh
  // vertices, so no position rebuild is needed.
  state_ |= kUpdateGeometry;
}

void PlaneObj::SetSize(const Vector4& size) {
  const Vector4 clamped(NonNegative(size.x), NonNegative(size.y), NonNegative(size.z),
                        NonNegative(size.w));
  // Compared after clamping: a width of -5 on a plane already at 0 is no change.
  if (SameVector(clamped, GetSize())) return;
  StoreSize(clamped);
  MarkRedraw();
  state_ |= kUpdateGeometry | kRebuildPositions;
}

void PlaneObj::StoreRegion(const float region[4]) {
  if (region_ == nullptr) {
    region_ = static_cast<float*>(DrawObjAlloc(4 * sizeof(float)));
    // Without memory the region stays null and the plane goes on showing the whole texture.
    if (region_ == nullptr) return;
  }
  std::memcpy(region_, region, 4 * sizeof(float));
  state_ |= kUpdateGeometry;
}

void PlaneObj::SetTexRegion(const Vector4& region) {
  const float values[4] = {region.x, region.y, region.z, region.w};
  // The whole texture is represented by a null region_, so the identity region frees the array
  // instead of storing it.
  if (region.x == 0.0f && region.y == 0.0f && region.z == 1.0f && region.w == 1.0f) {
    if (region_ == nullptr) return;
    DrawObjFree(region_);
    region_ = nullptr;
    state_ |= kUpdateGeometry;
    return;
  }
  if (region_ != nullptr && std::memcmp(region_, values, sizeof(values)) == 0) return;
  StoreRegion(values);
}

void PlaneObj::SetAlign(int32_t x, int32_t y) {
  if (x == align_x_ && y == align_y_) return;
  align_x_ = x;
  align_y_ = y;
  MarkRedraw();
  state_ |= kUpdateGeometry;
}

void PlaneObj::SetScaleMode(int32_t x, int32_t y) {
  if (x == scale_mode_x_ && y == scale_mode_y_) return;
  scale_mode_x_ = x;
  scale_mode_y_ = y;
  MarkRedraw();
  state_ |= kUpdateGeometry | kRebuildPositions;
}

void PlaneObj::SetScaleValue(const Vector4& value) {
  if (SameVector(value, scale_value_)) return;
  scale_value_ = value;
  MarkRedraw();
  state_ |= kUpdateGeometry | kRebuildPositions;
}

void PlaneObj::SetDivBorderScale(float scale) {
  if (scale == div_border_scale_) return;
  div_border_scale_ = scale;
  // Only FillDivision reads this value, so the drawn size and bounds stay valid and just the
  // vertices are redone.
  state_ |= kRebuildPositions;
}

void PlaneObj::SetDivCentrePosition(float position) {
  if (position == div_centre_position_) return;
  div_centre_position_ = position;
  state_ |= kRebuildPositions;
}

int32_t PlaneObj::SetWrapModeU(int32_t mode, int32_t index) {
  Surface* texture = TextureAt(index);
  return texture != nullptr ? texture->SetWrapModeU(mode) : -1;
}

int32_t PlaneObj::SetWrapModeV(int32_t mode, int32_t index) {
  Surface* texture = TextureAt(index);
  return texture != nullptr ? texture->SetWrapModeV(mode) : -1;
}

// Brings only size, centre and bounds up to date. Mesh flags stay set for the next Update, which
// alone writes vertices.
void PlaneObj::Validate() {
  if ((state_ & kUpdateGeometry) == 0) return;
  UpdateGeometry();
  state_ &= ~kUpdateGeometry;
}

void PlaneObj::UpdateGeometry() {
  PlaneGeometryInput in;
  in.position = GetPos();
  in.size = GetSize();
  in.scale_value = scale_value_;
  in.scale_mode[0] = scale_mode_x_;
  in.scale_mode[1] = scale_mode_y_;
  in.align[0] = align_x_;
  in.align[1] = align_y_;
  in.region = region_;
  if (const Surface* texture = textures_[0].Get()) {
    in.has_texture = true;
    in.texel_size[0] = texture->GetWidth();
    in.texel_size[1] = texture->GetHeight();
    for (int i = 0; i < 4; ++i) in.margins[i] = static_cast<uint16_t>(texture->margins[i]);
    in.division_mode = texture->GetDivMode();
  }
  if (const Vector4* rotation = GetRotation()) in.cos_rotation_y = std::cos(rotation->y);
  const PlaneGeometry g = ComputePlaneGeometry(in);
  drawn_size_ = g.drawn_size;
  drawn_centre_ = g.drawn_centre;
  bounds_min_ = g.bounds_min;
  bounds_max_ = g.bounds_max;
}

void PlaneObj::AcquireMesh() {
  const Surface* texture = textures_[0].Get();
  if (texture == nullptr) return;
  // Mesh kinds count from 0 and division modes from 1: mode 3 uses kind 2, and mode 0 gives -1,
  // the value for no mesh.
  const int32_t kind = static_cast<int32_t>(texture->GetDivMode()) - 1;
  const PlaneMeshShape* shape = GetPlaneMeshShape(kind);
  if (shape == nullptr) return;
  SharedRef<QglVertexBuffer> mesh = PlaneMeshBuffers::MakeVertexBuffer(shape->vertices);
  // The index buffer use is taken last, so a failure at either step leaves no count to give back.
  // mesh_ and mesh_kind_ are then untouched, and the plane draws the default quad.
  if (!mesh || !PlaneMeshBuffers::AcquireIndexBuffer(kind)) return;
  mesh_ = std::move(mesh);
  mesh_kind_ = static_cast<int8_t>(kind);
}

// mesh_kind_ is 0 or more exactly while this plane holds an index buffer use. Resetting it to -1
// makes a second call harmless.
void PlaneObj::ReleaseMesh() {
  mesh_ = nullptr;
  if (mesh_kind_ >= 0) PlaneMeshBuffers::ReleaseIndexBuffer(mesh_kind_);
  mesh_kind_ = -1;
}

bool PlaneObj::FillDivision(PlaneDivision* d) const {
  const Surface* texture = textures_[0].Get();
  // False means there is nothing to write into or no texture to measure; the build steps then do
  // nothing, yet Update still clears their flags.
  if (!mesh_ || mesh_->Data() == nullptr || texture == nullptr || mesh_kind_ < 0) return false;
  d->mode = mesh_kind_ + 1;
  texture->GetDivRatio(d->ratio_x, d->ratio_y);
  texture->GetDivStretch(d->stretch);
  d->texel_width = texture->GetWidth();
  d->texel_height = texture->GetHeight();
  d->drawn_width = drawn_size_.x;
  d->drawn_height = drawn_size_.y;
  d->border_scale = div_border_scale_;
  d->centre_position = div_centre_position_;
  return true;
}

void PlaneObj::BuildTexCoords() {
  PlaneDivision d;
  if (!FillDivision(&d)) return;
  WritePlaneTexCoords(d, static_cast<float*>(mesh_->Data()));
  PlaneMeshBuffers::VertexDataWritten(*mesh_);
}

void PlaneObj::BuildPositions() {
  PlaneDivision d;
  if (!FillDivision(&d)) return;
  WritePlanePositions(d, static_cast<float*>(mesh_->Data()));
  PlaneMeshBuffers::VertexDataWritten(*mesh_);
}

void PlaneObj::Update(const Matrix4* world, uint32_t colour, DrawPass* pass, float alpha) {
  if (!IsVisible()) return;
  ApplyColor(&colour, &alpha);
  // Written as a negation so that NaN also stops here. Returning before the steps keeps the flags
  // set, and the work is done once the plane becomes visible.
  if (!(alpha > 0.0f)) return;
  // A plane drawn again unchanged has none of its geometry states set.
  if ((state_ & (kUpdateGeometry | kExchangeMesh | kRebuildTexCoords | kRebuildPositions)) != 0) {
    if ((state_ & kUpdateGeometry) != 0) {
      UpdateGeometry();
      state_ &= ~kUpdateGeometry;
    }
    if ((state_ & kExchangeMesh) != 0) {
      ReleaseMesh();
      if (textures_[0] && textures_[0]->GetDivMode() != 0) {
        AcquireMesh();
        // A new vertex buffer is all zeros, so it needs texture coordinates and, through the next
        // step, positions before it can show anything.
        state_ |= kRebuildTexCoords;
      }
      state_ &= ~kExchangeMesh;
    }
    if ((state_ & kRebuildTexCoords) != 0) {
      BuildTexCoords();
      // Positions are computed from the same division ratios as the texture coordinates, so the
      // two must be rebuilt together.
      state_ |= kRebuildPositions;
      state_ &= ~kRebuildTexCoords;
    }
    if ((state_ & kRebuildPositions) != 0) {
      BuildPositions();
      state_ &= ~kRebuildPositions;
    }
  }
  QueueRenderCall(world, colour, pass, alpha);
}

void PlaneObj::UpdateTransform(Matrix4* out, const Matrix4* parent, bool) const {
  Matrix4 local =
      GetRotation() != nullptr ? DrawObjRotationMatrix(*GetRotation()) : Matrix4::Identity();
  // Scales the rotated axes by the drawn size. With no rotation, drawn size (100, 50) and centre
  // (10, 20), a vertex at (0.5, 0.5) lands at (60, 45).
  local.SetColumn(0, local.Column(0) * NonNegative(drawn_size_.x));
  local.SetColumn(1, local.Column(1) * NonNegative(drawn_size_.y));
  local.SetColumn(2, local.Column(2) * NonNegative(drawn_size_.z));
  local.SetColumn(3, Vector4(drawn_centre_.x, drawn_centre_.y, drawn_centre_.z, 1.0f));
  *out = parent != nullptr ? Matrix4::Multiply(*parent, local) : local;
}

void PlaneObj::Draw(const Matrix4* world, uint32_t colour, float alpha) {
  ApplyRenderState();
  // Fetched even when a mesh is drawn, so the first Draw of any plane makes the quad.
  const QglVertexBuffer* quad = PlaneMeshBuffers::GetDefaultQuad();
  QglDrawRecord request;
  request.kind = QglDrawRecord::kPlain;
  if (mesh_ && mesh_kind_ >= 0) {
    request.streams = mesh_.Get();
    request.indexBuffers = PlaneMeshBuffers::GetIndexBuffer(mesh_kind_);
    // The shape is not null here, because AcquireMesh stores a kind only after looking its shape
    // up.
    request.indexCount = GetPlaneMeshShape(mesh_kind_)->indices;
  } else {
    request.streams = quad;
    request.indexCount = kDefaultQuadVertices;
  }
  if (request.streams == nullptr) return;
  request.streamCount = 1;
  Surface* textures[kTextureSlots];
  for (int32_t i = 0; i < kTextureSlots; ++i) textures[i] = textures_[i].Get();
  // Points at a local array, as region points at this plane's own, so the record is good only
  // during this call.
  request.textures = textures;
  request.textureCount = kTextureSlots;
  request.region = region_;
  Matrix4 matrix;
  UpdateTransform(&matrix, world, false);
  // The lowest byte is the first channel: 0x00FF8000 gives (0, 0.502, 1). The top byte is ignored,
  // since alpha arrives separately.
  const float draw_colour[4] = {static_cast<float>(colour & 0xFF) * (1.0f / 255.0f),
                                static_cast<float>((colour >> 8) & 0xFF) * (1.0f / 255.0f),
                                static_cast<float>((colour >> 16) & 0xFF) * (1.0f / 255.0f),
                                alpha};
  if (QglContext* context = QglContext::Get()) {
    context->SetDrawColour(draw_colour);
    context->Model().LoadMatrix(matrix);
  }
  if (GetDrawContext()) (void)GetDrawContext()->Draw(request);
}

}  // namespace qel
