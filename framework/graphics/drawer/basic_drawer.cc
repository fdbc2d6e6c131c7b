/*
 * Turns a draw request into GPU draws. Draw checks the request and picks a routine; each routine
 * checks for a stream, makes the programs it lacks, fills in their bindings' values and hands the
 * program instances to DrawStreams. The values must be set before DrawStreams, because binding a
 * program is what sends them. The state kept between calls is the table of program slots: a slot
 * is filled once and then reused, and the image vertex slot is shared by the three image routines.
 */
#include "framework/graphics/drawer/basic_drawer.h"

#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_index_buffer.h"
#include "framework/graphics/arl/rvx/qgl_vertex_buffer.h"
#include "framework/graphics/drawer/draw_parameters.h"
#include "framework/graphics/drawer/drawer_result.h"
#include "framework/graphics/drawer/qgl_draw_record.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_result.h"

namespace qel {
namespace {

// Triangles are used only with the request's own index buffers, strips and lines only with
// sequential vertices. The same indexCount field therefore counts differently: two triangles take
// 6 indices from a buffer but 4 vertices as a strip.
constexpr uint32_t kTriangles = 0;
constexpr uint32_t kStrip = 0x0C000000;
constexpr uint32_t kLines = 0x04000000;
constexpr uint32_t kLineTwoSided = 0x28000;
constexpr uint32_t kBothFaces = 3;

// Tests the array before its first entry. textureCount plays no part, so one image is recognised
// even when the count is 0.
bool HasImage(const QglDrawRecord& request) {
  return request.textures != nullptr && request.textures[0] != nullptr;
}

// Draws every stream of the request with the vertex program bound: with one
// fragment program bound throughout, or, with a second, each stream in two
// passes (first, then second). Kind 0 takes its index buffers when it has
// them; everything else the first indexCount vertices in order.
void DrawStreams(QglContext* context, const QglDrawRecord& request, VertexProgramInstance* vertex,
                 FragmentProgramInstance* first, FragmentProgramInstance* second,
                 uint32_t primitive, bool own_indices) {
  auto draw_once = [&](uint32_t i) {
    if (own_indices && request.indexBuffers != nullptr) {
      (void)request.indexBuffers[i].Draw(context, kTriangles, request.indexCount);
    } else {
      (void)context->DrawIndexed(primitive, 0, request.indexCount);
    }
  };
  vertex->Bind();
  // A single fragment program stays bound across all streams; with two, each pass binds and
  // unbinds its own inside the loop.
  if (second == nullptr) first->Bind();
  for (uint32_t i = 0; i < request.streamCount; ++i) {
    (void)Gpu().SetVertexStream(context->GetGpuContext(), 0, request.streams[i].Data());
    if (second == nullptr) {
      draw_once(i);
      continue;
    }
    // The passes alternate per stream: two streams give first(0), second(0), first(1), second(1).
    // A later stream's shadow is thus drawn after an earlier stream's image, not beneath all
    // images.
    first->Bind();
    draw_once(i);
    first->Unbind();
    second->Bind();
    draw_once(i);
    second->Unbind();
  }
  if (second == nullptr) first->Unbind();
  vertex->Unbind();
}

// Draw lets only non-null images reach the image routines, so the null test is a second guard.
void PrepareImage(Surface* surface) {
  if (surface != nullptr) (void)surface->PrepareTexture(0, 0.0f, 0.0f, 1.0f, 1.0f);
}

}  // namespace

// Deletes through the base class's virtual destructor. Within each object the instance goes before
// the binding it points to, since it is declared after it.
BasicDrawer::~BasicDrawer() {
  for (ProgramObject*& program : programs_) {
    delete program;
    program = nullptr;
  }
}

// Gives null for an empty slot, unlike BindingAs, which dereferences the slot and so may be used
// only after the matching Ensure call succeeded.
ShaderBinding* BasicDrawer::BindingOf(Slot slot) const {
  return programs_[slot] != nullptr ? programs_[slot]->Binding() : nullptr;
}

// Callers run MissingStream first, because an empty slot makes this read streams[0].
template <typename B>
bool BasicDrawer::EnsureVertex(Slot slot, QglContext* context, const QglDrawRecord& request) {
  if (programs_[slot] != nullptr) return true;
  GlobalPtr<Program<B, VertexProgramInstance>> made = MakeGlobal<Program<B, VertexProgramInstance>>();
  if (made == nullptr) return false;
  // The slot takes ownership here. The instance holds the address of the binding beside it, so the
  // object must stay where it was allocated.
  Program<B, VertexProgramInstance>* program = made.Detach();
  programs_[slot] = program;
  // Only the first stream's layout is used, and a filled slot returns above, so later requests
  // with another layout do not rebuild the program.
  CreateProgramPair(&program->instance, context, context->GetPatcherRef(),
                    request.streams[0].GetLayout(), nullptr, nullptr, nullptr);
  return true;
}

// Needs no vertex layout, so it takes no request and has no stream precondition.
template <typename B>
bool BasicDrawer::EnsureFragment(Slot slot, QglContext* context) {
  if (programs_[slot] != nullptr) return true;
  GlobalPtr<Program<B, FragmentProgramInstance>> made = MakeGlobal<Program<B, FragmentProgramInstance>>();
  if (made == nullptr) return false;
  Program<B, FragmentProgramInstance>* program = made.Detach();
  programs_[slot] = program;
  program->instance.Create(context, context->GetPatcherRef());
  return true;
}

int32_t BasicDrawer::Draw(const QglDrawRecord& request) {
  const bool image = HasImage(request);
  const bool shadow = request.shadowColor != nullptr;
  // Starts false so that a kind not listed below is refused. The checks run before the context is
  // fetched, so a bad request gives kDrawerErrorBadRequest even when there is no context.
  bool valid = false;
  switch (request.kind) {
    case QglDrawRecord::kPlain:
    case QglDrawRecord::kLines:
      valid = true;
      break;
    case QglDrawRecord::kShadowedImage:
    case QglDrawRecord::kEmbossedShadowedImage:
      valid = image && shadow;
      break;
    case QglDrawRecord::kEmbossedImage:
      valid = image;
      break;
    default:
      break;
  }
  if (!valid) return kDrawerErrorBadRequest;
  QglContext* context = QglContext::Get();
  if (context == nullptr) return kSurfaceErrorNoContext;
  switch (request.kind) {
    case QglDrawRecord::kPlain:
      // The count is tested before textures[1] is read, since the array may hold one entry. A null
      // second image falls back to the single-image routine.
      if (request.textureCount >= 2 && image && request.textures[1] != nullptr) {
        return DrawDualImage(context, request);
      }
      return image ? DrawImage(context, request) : DrawRect(context, request, false);
    case QglDrawRecord::kLines:
      return DrawRect(context, request, true);
    case QglDrawRecord::kShadowedImage:
      return DrawImageKind(context, request, false, true);
    case QglDrawRecord::kEmbossedImage:
      return DrawImageKind(context, request, true, false);
    // Only the embossed and shadowed kind can arrive here, as the first switch has turned away
    // unknown kinds. A new kind needs a case in both switches.
    default:
      return DrawImageKind(context, request, true, true);
  }
}

// Once the vertex program exists, a request with streamCount 0 passes: the programs are bound and
// unbound, nothing is drawn, and the routine returns kDrawerOk.
bool BasicDrawer::MissingStream(Slot vertex_slot, const QglDrawRecord& request) const {
  return programs_[vertex_slot] == nullptr &&
         (request.streams == nullptr || request.streamCount == 0);
}

// Lines and rectangles differ in vertex program, primitive and two-sided state, but share one
// fragment program, whichever of them makes it first.
int32_t BasicDrawer::DrawRect(QglContext* context, const QglDrawRecord& request, bool lines) {
  const Slot vertex_slot = lines ? kLineVp : kRectVp;
  if (MissingStream(vertex_slot, request)) return kDrawerErrorBadRequest;
  const bool made = lines ? EnsureVertex<BasicLineVpBinding>(vertex_slot, context, request)
                          : EnsureVertex<BasicRectVpBinding>(vertex_slot, context, request);
  // The fragment program is not attempted when the vertex program could not be made.
  if (!made || !EnsureFragment<BasicRectFpBinding>(kRectFp, context)) return kDrawerErrorNoMemory;
  const Matrix4 mvp = ModelViewProjection(context);
  // Both vertex bindings derive from BasicMvpBinding, so one cast serves either slot.
  BindingAs<BasicMvpBinding>(vertex_slot)->mvp.Set(mvp.m);
  BindingAs<BasicRectFpBinding>(kRectFp)->color.Set(context->GetDrawColour());
  if (lines) context->SetTwoSidedState(kLineTwoSided, kBothFaces);
  DrawStreams(context, request, programs_[vertex_slot]->Vertex(), programs_[kRectFp]->Fragment(),
              nullptr, lines ? kLines : kStrip, !lines);
  // Writes 0 rather than restoring an earlier value, so a caller cannot count on its own two-sided
  // setting surviving a line draw.
  if (lines) context->SetTwoSidedState(0, kBothFaces);
  return kDrawerOk;
}

// The image vertex program's values for the request's first image.
void BasicDrawer::SetImageVertex(QglContext* context, const QglDrawRecord& request) {
  const Matrix4 mvp = ModelViewProjection(context);
  float region[4];
  ImageRegion(request.textures[0], request.region, region);
  auto* binding = BindingAs<BasicImageVpBinding>(kImageVp);
  binding->mvp.Set(mvp.m);
  binding->region0.Set(region);
}

// Reached for a plain request with an image but no usable second one. Only this image routine and
// DrawDualImage let DrawStreams use the request's index buffers.
int32_t BasicDrawer::DrawImage(QglContext* context, const QglDrawRecord& request) {
  if (MissingStream(kImageVp, request)) return kDrawerErrorBadRequest;
  if (!EnsureVertex<BasicImageVpBinding>(kImageVp, context, request) ||
      !EnsureFragment<BasicImageFpBinding>(kImageFp, context)) {
    return kDrawerErrorNoMemory;
  }
  Surface* image = request.textures[0];
  PrepareImage(image);
  SetImageVertex(context, request);
  auto* fragment = BindingAs<BasicImageFpBinding>(kImageFp);
  fragment->color.Set(context->GetDrawColour());
  fragment->texture0.Set(nullptr, image);
  DrawStreams(context, request, programs_[kImageVp]->Vertex(), programs_[kImageFp]->Fragment(),
              nullptr, kStrip, true);
  return kDrawerOk;
}

// Shares the vertex program with the other image routines, so its vertex format may come from an
// earlier request to one of them.
int32_t BasicDrawer::DrawDualImage(QglContext* context, const QglDrawRecord& request) {
  if (MissingStream(kImageVp, request)) return kDrawerErrorBadRequest;
  if (!EnsureVertex<BasicImageVpBinding>(kImageVp, context, request) ||
      !EnsureFragment<BasicDualImageFpBinding>(kDualImageFp, context)) {
    return kDrawerErrorNoMemory;
  }
  Surface* first = request.textures[0];
  Surface* second = request.textures[1];
  PrepareImage(first);
  PrepareImage(second);
  SetImageVertex(context, request);  // the first image's scales serve both
  auto* fragment = BindingAs<BasicDualImageFpBinding>(kDualImageFp);
  fragment->color.Set(context->GetDrawColour());
  fragment->texture0.Set(nullptr, first);
  fragment->texture1.Set(nullptr, second);
  DrawStreams(context, request, programs_[kImageVp]->Vertex(), programs_[kDualImageFp]->Fragment(),
              nullptr, kStrip, true);
  return kDrawerOk;
}

int32_t BasicDrawer::DrawImageKind(QglContext* context, const QglDrawRecord& request, bool emboss,
                                   bool shadowed) {
  if (MissingStream(kImageVp, request)) return kDrawerErrorBadRequest;
  // The main program draws the image itself; the shadow program has a slot of its own, so both can
  // be ready for the same request.
  const Slot main_slot = emboss ? kEmbossFp : kImageFp;
  bool made = EnsureVertex<BasicImageVpBinding>(kImageVp, context, request);
  // The image or emboss program is made before the shadow program.
  made = made && (emboss ? EnsureFragment<BasicEmbossFpBinding>(main_slot, context)
                         : EnsureFragment<BasicImageFpBinding>(main_slot, context));
  // Without a shadow this step succeeds at once and makes nothing.
  made = made && (!shadowed || EnsureFragment<BasicShadowFpBinding>(kShadowFp, context));
  if (!made) return kDrawerErrorNoMemory;

  Surface* image = request.textures[0];
  PrepareImage(image);
  SetImageVertex(context, request);
  float texel[2];
  TexelSize(image, texel);
  // The image and emboss bindings share this base, so the code below need not know which one the
  // slot holds.
  auto* main = BindingAs<BasicImageFpBindingBase>(main_slot);
  main->color.Set(context->GetDrawColour());
  main->texture0.Set(nullptr, image);
  // The plain image program does not resolve Reciprocal0, so it is given no value.
  if (emboss) main->reciprocal0.Set(texel);
  // Staying null marks the single-pass case below.
  FragmentProgramInstance* shadow_instance = nullptr;
  if (shadowed) {
    auto* shadow = BindingAs<BasicShadowFpBinding>(kShadowFp);
    shadow->color.Set(request.shadowColor);
    shadow->texture0.Set(nullptr, image);
    shadow->reciprocal0.Set(texel);
    shadow_instance = programs_[kShadowFp]->Fragment();
  }
  FragmentProgramInstance* main_instance = programs_[main_slot]->Fragment();
  if (shadow_instance != nullptr) {
    // The shadow goes in as the first program so that the image is drawn over it.
    DrawStreams(context, request, programs_[kImageVp]->Vertex(), shadow_instance, main_instance,
                kStrip, false);
  } else {
    DrawStreams(context, request, programs_[kImageVp]->Vertex(), main_instance, nullptr, kStrip,
                false);
  }
  return kDrawerOk;
}

}  // namespace qel
