/*
 * Builds the programs, quads and helper textures of the full-screen passes once, then draws each
 * operation with them. The single-pass operations hand their values to Pass as a callback, and
 * Pass owns the order of target, scene, values, binding and drawing. boxBlur runs its own two-pass
 * loop, because its target and source swap between the passes. The operations share one target
 * record, one quad binding and one vertex instance, so each stores the quad's values again before
 * it draws. Create discards an object with a missing part, which lets the operations use their
 * programs without testing them.
 */
#include "framework/graphics/texops/texture_ops.h"

#include <cstring>
#include <vector>

#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_texture_store.h"
#include "framework/graphics/texops/bicubic_weight_table.h"
#include "framework/graphics/texops/pass_state.h"
#include "framework/runtime/maths/refined_reciprocal.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr uint32_t kGridNormalOutputWord = 5;
constexpr int32_t kRgba8888 = 4;
constexpr CornerRect kWhole{};

bool HasRenderedFlag(const SharedRef<QglTexture>& texture) {
  // An empty reference or a texture without a store counts as not rendered, so the pass falls back
  // to quad A.
  return texture && texture->GetStore() &&
         (texture->GetStore()->GetFlags() & kTextureRenderedFlag) != 0;
}

// Blending off, depth writes off on both faces, depth test off.
void PassState(QglContext* context) {
  context->Disable(kPassBlending);
  DisableDepth(context);
}

}  // namespace

bool NeedsFlippedQuad(const SharedRef<QglTexture>& first, const SharedRef<QglTexture>& second) {
  // An empty `first` means drawing to the current render target, which selects quad A whatever
  // flag the source carries.
  return first && HasRenderedFlag(first) && HasRenderedFlag(second);
}

GlobalPtr<TextureOps> TextureOps::Create() {
  GlobalPtr<TextureOps> ops = MakeGlobal<TextureOps>();
  if (ops == nullptr || !ops->IsWhole()) {
    tovKernelPrintf("[ERROR]TextureOps::Create: no memory\n");
    return nullptr;
  }
  return ops;
}

TextureOps::TextureOps() {
  QglContext* context = QglContext::Get();
  if (auto made = MakeGlobal<TextureOpsProgramSet>()) programs_ = made.Take();
  if (auto made = MakeShared<FramebufferObject>()) target_ = made.Take();
  if (context == nullptr) {
    tovKernelPrintf("[ERROR]TextureOps::TextureOps: no GPU context\n");
    return;
  }
  // Everything below works on the program set, and the loop over its instances would dereference
  // null. The object stays incomplete and IsWhole turns it down.
  if (programs_ == nullptr) return;
  // The quads come first because the vertex program is created with quad A's vertex layout. Quad B
  // is drawn with the same vertex program, so both quads must keep one layout.
  DrawQuad(&quads_, QuadPositions::kUnit, QuadTexCoords::kUnit);
  const SharedRef<TovRvxShaderPatcher*>& patcher = context->GetPatcherRef();
  CreateProgramPair(&vertex_, context, patcher, quads_.a.layout, nullptr, nullptr, nullptr);
  // The grid-normal program is patched for another output word than the rest.
  programs_->grid_normal.instance.SetOutputWord(kGridNormalOutputWord);
  // Creation follows the setting of the output word, so the grid-normal instance already carries
  // it when its turn comes.
  for (FragmentProgramInstance* instance : programs_->InstancesInCreationOrder()) {
    instance->Create(context, patcher);
  }

  SharedRef<QglBufferAllocator> allocator;
  context->GetDefaultAllocator(&allocator);
  if (auto made = MakeShared<QglTextureRef>(allocator)) bicubic_table_ = made.Take();
  // A table that could not be filled would weigh every bicubic fetch with
  // zeros: it counts as not made.
  if (!BuildBicubicWeightTable(bicubic_table_, kBicubicTableWidth, WeightTableChannels::kByte)) {
    bicubic_table_ = nullptr;
  }
  if (auto made = MakeShared<QglTextureRef>(allocator)) flip_texture_ = made.Take();
  MakeFlipTexture();
}

bool TextureOps::IsWhole() const {
  // The program set is tested first because the loop below walks through it.
  if (programs_ == nullptr || !target_ || !bicubic_table_ || !flip_texture_) return false;
  // A program whose record found no room has no parameters: it would draw
  // with none of its values.
  if (!vertex_.GetRecord()) return false;
  for (const FragmentProgramInstance* instance : programs_->InstancesInCreationOrder()) {
    if (!instance->GetRecord()) return false;
  }
  return true;
}

TextureOps::~TextureOps() = default;

void TextureOps::MakeFlipTexture() {
  if (!flip_texture_) return;
  (void)flip_texture_->InitFromPixels(kFlipTextureSize, kFlipTextureSize, kRgba8888, 0, 0);
  // The upload copies the whole level at the store's row length (16 texels
  // for a width of 8), so the pixels are laid out at that length.
  const uint32_t row_length =
      flip_texture_->GetStore() ? flip_texture_->GetStore()->GetRowLength() : kFlipTextureSize;
  // At a row length of 16 this is 16 x 8 x 4 = 512 bytes. The texels past column 7 of each row are
  // padding and stay zero.
  std::vector<uint8_t> pixels(size_t{row_length} * kFlipTextureSize * 4, 0);
  for (int32_t y = 0; y < kFlipTextureSize; ++y) {
    for (int32_t x = 0; x < kFlipTextureSize; ++x) {
      // With a row length of 16, texel (1, 2) starts at byte (16 x 2 + 1) x 4 = 132. Indexing by
      // the visible width of 8 would shear the pattern.
      uint8_t* texel = &pixels[(size_t{row_length} * y + x) * 4];
      // The first byte tells odd columns from even ones and the second odd rows from even ones, so
      // the pattern repeats every 2 x 2 texels. Texel (3, 2) becomes (255, 0, 0, 0).
      texel[0] = (x & 1) != 0 ? 255 : 0;
      texel[1] = (y & 1) != 0 ? 255 : 0;
    }
  }
  const bool uploaded = flip_texture_->UploadLevel(0, kFlipTextureSize, kFlipTextureSize,
                                                   kRgba8888, 0, pixels.data()) == 1;
  // These settings are made once here; fliptri binds the texture without setting them again.
  flip_texture_->SetMinFilter(0, 0);
  flip_texture_->SetMagFilter(0);
  flip_texture_->SetWrapU(0);
  flip_texture_->SetWrapV(0);
  // Without its texels (no room for its record or store) the texture is
  // not made.
  if (!uploaded || !flip_texture_->IsMade()) flip_texture_ = nullptr;
}

// Stores the destination rectangle as a matrix and the source rectangle as a texture-coordinate
// transform. Both passes and operations call it before the vertex instance is bound.
void TextureOps::SetQuadValues(const CornerRect& rect, const CornerRect& source) {
  const Matrix4 mvp = RectToMatrix(rect);
  quad_binding_.mvp.Set(mvp.m);
  // The transform is the lower corner followed by the extent: a source of (0.25, 0.5, 0.75, 1)
  // gives (0.25, 0.5, 0.5, 0.5). A source with x1 below x0 gets a negative extent and is read
  // mirrored.
  const float uv[4] = {source.x0, source.y0, source.x1 - source.x0, source.y1 - source.y0};
  quad_binding_.uv_transform.Set(uv);
}

// `set_values` runs once, inside the open scene and before the instances are bound. It is reached
// after the check for a source, so the callbacks may dereference `src` freely. They capture locals
// by reference, which holds because Pass calls them before it returns.
template <typename SetValues>
void TextureOps::Pass(const char* name, const SharedRef<QglTexture>& dst,
                      const SharedRef<QglTexture>& src, int32_t level, const CornerRect& rect,
                      const CornerRect& source, FragmentProgramInstance* fragment,
                      uint32_t scene_flags, SetValues&& set_values) {
  QglContext* context = QglContext::Get();
  // The check precedes every state change, so a refused operation leaves the context as it was.
  if (!src || context == nullptr) {
    tovKernelPrintf("[ERROR]TextureOps::%s: no source texture\n", name);
    return;
  }
  PassState(context);
  // Without a destination nothing is pushed and `level` is unused; the flag keeps the pop at the
  // end matched to the push.
  const bool pushed = static_cast<bool>(dst);
  if (pushed) {
    context->PushTargetLevel(target_.Get(), dst, static_cast<uint32_t>(level),
                             FramebufferObject::kColor);
  }
  context->BeginScene(scene_flags);
  const bool flipped = NeedsFlippedQuad(dst, src);
  set_values(flipped);
  SetQuadValues(rect, source);
  vertex_.Bind();
  fragment->Bind();
  DrawQuadMesh(context, flipped ? quads_.b : quads_.a);
  fragment->Unbind();
  vertex_.Unbind();
  // The scene is closed while its own target is still on top of the stack; popping first would end
  // it on the caller's target.
  context->EndScene(nullptr, 0);
  if (pushed) context->PopTargetLevel();
}

void TextureOps::copy(const SharedRef<QglTexture>& dst, const SharedRef<QglTexture>& src,
                      int32_t level, const CornerRect& rect, const CornerRect& source,
                      float alpha) {
  CopyFpBinding& b = programs_->copy.binding;
  // Pass has blending off, so `alpha` takes effect through the fragment program's value and not
  // through a blend with the destination.
  Pass("copy", dst, src, level, rect, source, &programs_->copy.instance, 0, [&](bool) {
    b.source.Set(src, nullptr);
    b.alpha.Set(&alpha);
  });
}

void TextureOps::pureCopy(const SharedRef<QglTexture>& dst, const SharedRef<QglTexture>& src,
                          int32_t level, const CornerRect& rect, const CornerRect& source) {
  PureCopyFpBinding& b = programs_->pure_copy.binding;
  Pass("pureCopy", dst, src, level, rect, source, &programs_->pure_copy.instance, 0,
       [&](bool) { b.source.Set(src, nullptr); });
}

void TextureOps::half(const SharedRef<QglTexture>& dst, const SharedRef<QglTexture>& src,
                      int32_t level, const CornerRect& rect, const CornerRect& source) {
  HalfFpBinding& b = programs_->half.binding;
  Pass("half", dst, src, level, rect, source, &programs_->half.instance, 0, [&](bool) {
    // Setting the filters inside the callback keeps an empty source from being dereferenced, since
    // Pass has returned by then.
    SetLinearFilters(src, 0);
    b.source.Set(src, nullptr);
  });
}

void TextureOps::bicubic(const SharedRef<QglTexture>& dst, const SharedRef<QglTexture>& src,
                         int32_t level) {
  BicubicFpBinding& b = programs_->bicubic.binding;
  Pass("bicubic", dst, src, level, kWhole, kWhole, &programs_->bicubic.instance, 0, [&](bool) {
    const float w = static_cast<float>(src->GetWidth());
    const float h = static_cast<float>(src->GetHeight());
    // Size and texel size travel together: a 640 x 360 source gives 640, 360 and approximately
    // 1/640 and 1/360.
    const float size[4] = {w, h, RefinedReciprocal(w), RefinedReciprocal(h)};
    b.source.Set(src, nullptr);
    b.source_size.Set(size);
    // The weight table was filled in the constructor, and Create hands out no object without it.
    b.table.Set(bicubic_table_, nullptr);
  });
}

void TextureOps::bicubicSlow(const SharedRef<QglTexture>& dst, const SharedRef<QglTexture>& src,
                             int32_t level) {
  BicubicSlowFpBinding& b = programs_->bicubic_slow.binding;
  // Same source values as bicubic, but this program has no table parameter.
  Pass("bicubicSlow", dst, src, level, kWhole, kWhole, &programs_->bicubic_slow.instance, 0,
       [&](bool) {
         const float w = static_cast<float>(src->GetWidth());
         const float h = static_cast<float>(src->GetHeight());
         const float size[4] = {w, h, RefinedReciprocal(w), RefinedReciprocal(h)};
         b.source.Set(src, nullptr);
         b.source_size.Set(size);
       });
}

void TextureOps::gridNormal8(const SharedRef<QglTexture>& dst, const SharedRef<QglTexture>& src,
                             int32_t level, uint32_t scene_flags) {
  GridNormal8FpBinding& b = programs_->grid_normal_8.binding;
  Pass("gridNormal8", dst, src, level, kWhole, kWhole, &programs_->grid_normal_8.instance,
       scene_flags, [&](bool flipped) {
         // Quad B runs v the other way across the target, so the v step changes sign with it. A
         // 256 x 128 source gives (1/256, 0, 0, 1/128) with quad A and (1/256, 0, 0, -1/128) with
         // quad B.
         const float s = flipped ? -1.0f : 1.0f;
         const float du_dv[4] = {RefinedReciprocal(static_cast<float>(src->GetWidth())), 0.0f, 0.0f,
                                 s * RefinedReciprocal(static_cast<float>(src->GetHeight()))};
         b.source.Set(src, nullptr);
         b.source_du_dv.Set(du_dv);
       });
}

void TextureOps::fliptri(const SharedRef<QglTexture>& dst, const SharedRef<QglTexture>& src,
                         int32_t level, float t) {
  FliptriFpBinding& b = programs_->fliptri.binding;
  Pass("fliptri", dst, src, level, kWhole, kWhole, &programs_->fliptri.instance, 0, [&](bool) {
    const float tx = RefinedReciprocal(static_cast<float>(src->GetWidth()));
    const float ty = RefinedReciprocal(static_cast<float>(src->GetHeight()));
    // The three offsets lie on the edges of a one-texel square centred on the sample, and `t`
    // slides the second and third. At t = 0.5 they are (-tx/2, ty/2), (0, -ty/2) and (tx/2, 0); at
    // t = 0 the last two meet at (tx/2, -ty/2). `t` is not clamped, and outside 0 .. 1 they leave
    // the square.
    const float offset0[2] = {-tx / 2.0f, ty / 2.0f};
    const float offset1[2] = {(1.0f - t) * tx - tx / 2.0f, -ty / 2.0f};
    const float offset2[2] = {tx / 2.0f, t * ty - ty / 2.0f};
    const float flip_size[2] = {
        flip_texture_ ? static_cast<float>(flip_texture_->GetWidth()) : 0.0f,
        flip_texture_ ? static_cast<float>(flip_texture_->GetHeight()) : 0.0f};
    b.offsets[0].Set(offset0);
    b.offsets[1].Set(offset1);
    b.offsets[2].Set(offset2);
    b.flip_tex.Set(flip_texture_, nullptr);
    b.flip_tex_size.Set(flip_size);
    b.source.Set(src, nullptr);
  });
}

void TextureOps::boxBlur(const SharedRef<QglTexture>& image, const SharedRef<QglTexture>& scratch,
                         float radius, float scale) {
  // Truncation makes 0.9 a radius of 0, which returns silently, before the textures are checked or
  // any state changes.
  const auto n = static_cast<int32_t>(radius);
  if (n <= 0) return;
  QglContext* context = QglContext::Get();
  if (!image || !scratch || context == nullptr) {
    tovKernelPrintf("[ERROR]TextureOps::boxBlur: no image or scratch texture\n");
    return;
  }
  PassState(context);
  SetQuadValues(kWhole, kWhole);
  // The truncated radius picks the program, while SetSpread below receives the full value: 7.5
  // picks with 7 and spreads by 7.5.
  const BoxBlurProgram program = programs_->BoxBlur(n);
  BoxBlurFragmentParams* params = program.params;
  FragmentProgramInstance* fragment = program.instance;
  // Pass 0 reads the image and writes the scratch texture, pass 1 the reverse, so the result ends
  // in `image`. The two must be different textures, or a pass would read the texture it is drawing
  // into.
  const SharedRef<QglTexture>* sources[2] = {&image, &scratch};
  const SharedRef<QglTexture>* targets[2] = {&scratch, &image};
  for (int pass = 0; pass < 2; ++pass) {
    const SharedRef<QglTexture>& source = *sources[pass];
    context->PushTargetLevel(target_.Get(), *targets[pass], 0, FramebufferObject::kColor);
    context->BeginScene(0);
    SetLinearFilters(source, 0);
    params->SetSource(TextureSource{source, nullptr});
    params->SetSpread(&radius);
    // Read after the push, so this is the viewport of the pass's own target. It holds edges, not
    // sizes, hence the subtractions below.
    const int32_t* viewport = context->TopViewport().viewport;
    float step[2] = {0.0f, 0.0f};
    if (pass == 0) {
      // One component stays zero, which confines each pass to one axis. A target 640 wide with a
      // scale of 2 gives a horizontal step of about 0.003125.
      step[0] = RefinedReciprocal(static_cast<float>(viewport[2] - viewport[0])) * scale;
    } else {
      step[1] = RefinedReciprocal(static_cast<float>(viewport[3] - viewport[1])) * scale;
    }
    params->SetStep(step);
    vertex_.Bind();
    fragment->Bind();
    // Both passes use quad A: each turns the picture over once, and the two turns cancel in
    // `image`.
    DrawQuadMesh(context, quads_.a);
    fragment->Unbind();
    vertex_.Unbind();
    context->EndScene(nullptr, 0);
    context->PopTargetLevel();
  }
}

}  // namespace qel
