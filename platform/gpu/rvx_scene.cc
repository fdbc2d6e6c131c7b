// Colour and depth-stencil surfaces, render targets and scenes.
#include <GLES3/gl32.h>

#include <algorithm>
#include <cstring>

#include "platform/gpu/frame_reuse.h"
#include "platform/gpu/rvx_context_state.h"
#include "platform/gpu/rvx_state.h"
#include "platform/gpu/texture_registry.h"
#include "platform/gpu/tov_rvx.h"
#include "platform/kernel/tov_kernel.h"

// The handle callers hold for a render target. Each function here that takes one compares the
// magic before it uses the params, and tovRvxQueryC is what frees it.
struct TovRvxRenderTarget {
  static constexpr uint32_t kMagic = 0x54525852;  // "RXRT"
  uint32_t magic = kMagic;
  TovRvxRenderTargetParams params{};
};

namespace platform::gpu {
namespace {

// The texture word (and so the GL storage) of a colour format word.
uint32_t TextureWordOfColor(uint32_t format) {
  // The result is looked up again by LookUpTexelFormat, so a word added here must be in that table
  // too: 0x80900000 becomes 0x00006000, which is kAlpha8 at 8 bits. Zero means that the colour
  // format is not supported.
  switch (format) {
    case 0x00000000: return 0x0C000000;  // RGBA8
    case 0x01200000: return 0x1B002000;  // RGBA16F
    case 0x80900000: return 0x00006000;  // R8: what the A8 textures hold
    default: return 0;
  }
}

// On an unknown type word the layout is left untouched, so the result must be checked unless the
// type was checked before.
bool LayoutOfType(uint32_t type, TexelLayout* layout) {
  switch (type) {
    case 0x00000000: *layout = TexelLayout::kLinear; return true;
    case 0x04000000: *layout = TexelLayout::kTiled; return true;
    case 0x08000000: *layout = TexelLayout::kSwizzled; return true;
    default: return false;
  }
}

// Null comes back both for a null pointer and for memory with another magic, so callers need one
// test. The const is dropped so that the setters and tovRvxBeginScene can share this check.
ColorSurfaceRecord* ColorOf(const void* record) {
  auto* typed = static_cast<ColorSurfaceRecord*>(const_cast<void*>(record));
  return typed != nullptr && typed->magic == ColorSurfaceRecord::kMagic ? typed : nullptr;
}

DepthStencilRecord* DepthOf(const void* record) {
  auto* typed = static_cast<DepthStencilRecord*>(const_cast<void*>(record));
  return typed != nullptr && typed->magic == DepthStencilRecord::kMagic ? typed : nullptr;
}

// Whether the depth-stencil surface has a depth buffer of the scene's size.
bool HasDepthBuffer(const TovRvxContext* context, const DepthStencilRecord& record,
                    uint32_t width, uint32_t height) {
  // Looks with find, so that asking does not add an entry. The test must stay the same as the one
  // in DepthBufferOf: if that one replaced storage where this one answered true, the waiting draws
  // would not be flushed first.
  const auto it = context->depth_buffers.find({record.data, record.format});
  return it != context->depth_buffers.end() && it->second.renderbuffer != 0 &&
         it->second.width == width && it->second.height == height;
}

// The depth buffer of a depth-stencil surface at the scene's size, cleared
// to the far plane when it is made (on the bound framebuffer, whose colour
// is attached). No draw may wait that uses a buffer being made anew.
DepthBuffer* DepthBufferOf(TovRvxContext* context, const DepthStencilRecord& record,
                           uint32_t width, uint32_t height) {
  // Makes an empty entry on first use. The key is address and format without the size, so surfaces
  // that share both share one buffer, and a scene of another size replaces its storage.
  DepthBuffer& buffer = context->depth_buffers[{record.data, record.format}];
  // A buffer that fits is returned as it is: its depth values carry over from the last scene, and
  // the caller has to attach it.
  if (buffer.renderbuffer != 0 && buffer.width == width && buffer.height == height) {
    return &buffer;
  }
  // The storage made below holds nothing of the old depth, so it counts as new content with no
  // writers yet.
  buffer.content = NewContentId();
  buffer.written_by.clear();
  if (buffer.renderbuffer == 0) glGenRenderbuffers(1, &buffer.renderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, buffer.renderbuffer);
  // Giving storage to an existing renderbuffer drops what it held, so a change of size keeps the
  // GL name but loses the depth.
  glRenderbufferStorage(GL_RENDERBUFFER,
                        record.format == 0x00044000 ? GL_DEPTH_COMPONENT32F : GL_DEPTH_COMPONENT16,
                        static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  buffer.width = width;
  buffer.height = height;
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                            buffer.renderbuffer);
  // glClear obeys the scissor box and the depth mask. With either left over from an earlier draw,
  // part or all of the new buffer would stay undefined.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearDepthf(1.0f);
  glClear(GL_DEPTH_BUFFER_BIT);
  return &buffer;
}

}  // namespace
}  // namespace platform::gpu

using platform::gpu::ColorSurfaceRecord;
using platform::gpu::DepthStencilRecord;

// Fills caller memory with a colour surface record. Nothing is read from that memory first, so it
// may hold anything, but it must have room for a whole ColorSurfaceRecord.
int32_t tovRvxColorSurfaceInit(void* record, uint32_t format, uint32_t type, uint32_t mode_a,
                               uint32_t mode_b, uint32_t width, uint32_t height, uint32_t stride,
                               void* data) {
  if (record == nullptr) return kTovRvxErrorInvalidArgument;
  platform::gpu::TexelLayout layout;
  if (platform::gpu::TextureWordOfColor(format) == 0 && format != 0) {
    return kTovRvxErrorInvalidArgument;
  }
  // The layout itself is not kept; this only proves the type word. tovRvxBeginScene derives the
  // layout again from the record and relies on this check when it ignores the result.
  if (!platform::gpu::LayoutOfType(type, &layout)) return kTovRvxErrorInvalidArgument;
  ColorSurfaceRecord made{};
  made.magic = ColorSurfaceRecord::kMagic;
  made.format = format;
  made.type = type;
  made.mode_a = mode_a;
  made.mode_b = mode_b;
  made.width = width;
  made.height = height;
  made.stride = stride;
  made.data = static_cast<uint8_t*>(data);
  // The whole record is replaced, and an earlier clip goes with it: tovRvxColorSurfaceSetClip has
  // to come after this call.
  std::memcpy(record, &made, sizeof(made));
  return 0;
}

// The corners are stored as given and take effect at the next tovRvxBeginScene, which copies them.
// x1 and y1 name the last column and row inside, as in the default clip made there.
int32_t tovRvxColorSurfaceSetClip(void* record, uint32_t x0, uint32_t y0, uint32_t x1,
                                  uint32_t y1) {
  ColorSurfaceRecord* typed = platform::gpu::ColorOf(record);
  if (typed == nullptr) return kTovRvxErrorInvalidArgument;
  typed->clip[0] = x0;
  typed->clip[1] = y0;
  typed->clip[2] = x1;
  typed->clip[3] = y1;
  typed->clip_set = 1;
  return 0;
}

// The address and format given here later pick the depth buffer, so two records that agree in both
// draw into the same one.
int32_t tovRvxDepthStencilSurfaceInit(void* record, uint32_t format, uint32_t type,
                                      uint32_t stride, void* data, void* /*unused*/) {
  if (record == nullptr || (format != 0x02444000 && format != 0x00044000)) {
    return kTovRvxErrorInvalidArgument;
  }
  DepthStencilRecord made{};
  made.magic = DepthStencilRecord::kMagic;
  made.format = format;
  made.type = type;
  made.stride = stride;
  made.data = data;
  std::memcpy(record, &made, sizeof(made));
  return 0;
}

// Takes a depth-stencil record, whatever the name suggests: DepthOf looks for that magic and
// refuses other records.
int32_t tovRvxTextureSetModeA(void* record, uint32_t mode) {
  DepthStencilRecord* typed = platform::gpu::DepthOf(record);
  if (typed == nullptr) return kTovRvxErrorInvalidArgument;
  typed->mode_a = mode;
  return 0;
}

int32_t tovRvxTextureSetModeB(void* record, uint32_t mode) {
  DepthStencilRecord* typed = platform::gpu::DepthOf(record);
  if (typed == nullptr) return kTovRvxErrorInvalidArgument;
  typed->mode_b = mode;
  return 0;
}

// A scene count of 0 is sized as 1: counts of 0 and 1 both give 0x4000 bytes, and 3 gives 0xC000.
int32_t tovRvxGetRenderTargetMemSize(const TovRvxRenderTargetParams* params, uint32_t* size) {
  if (params == nullptr || size == nullptr || params->width == 0 || params->height == 0) {
    return kTovRvxErrorInvalidArgument;
  }
  // A scene's bookkeeping on the console; ours only sizes the block.
  *size = 0x4000u * std::max<uint32_t>(1, params->scene_count);
  return 0;
}

int32_t tovRvxCreateRenderTarget(const TovRvxRenderTargetParams* params,
                                 TovRvxRenderTarget** target) {
  if (params == nullptr || target == nullptr || params->width == 0 || params->height == 0) {
    return kTovRvxErrorInvalidArgument;
  }
  // Only the sign of the block number is looked at; zero passes.
  if (params->memory_block < 0) {
    tovKernelPrintf("tovRvx: a render target without memory (block %d)\n", params->memory_block);
    return kTovRvxErrorInvalidArgument;
  }
  auto* made = new TovRvxRenderTarget();
  // The params are copied, so the caller's structure may go away after the call. The new target
  // belongs to the caller until tovRvxQueryC.
  made->params = *params;
  *target = made;
  return 0;
}

// Gives back the block number passed at creation. Ask before tovRvxQueryC, since the target is
// gone afterwards.
int32_t tovRvxGetInfoA(const TovRvxRenderTarget* target, int32_t* memory_block) {
  if (target == nullptr || memory_block == nullptr || target->magic != TovRvxRenderTarget::kMagic) {
    return kTovRvxErrorInvalidArgument;
  }
  *memory_block = target->params.memory_block;
  return 0;
}

// Destroys the target, though the name reads like a question. The memory block named in its params
// is not released here and stays the caller's business.
int32_t tovRvxQueryC(TovRvxRenderTarget* target) {
  if (target == nullptr || target->magic != TovRvxRenderTarget::kMagic) {
    return kTovRvxErrorInvalidArgument;
  }
  target->magic = 0;
  delete target;
  return 0;
}

int32_t tovRvxBeginScene(TovRvxContext* context, uint32_t /*flags*/,
                         const TovRvxRenderTarget* target, const void* /*word_a*/,
                         const void* /*word_b*/, void* sync, const void* color_surface,
                         const void* depth_stencil_surface) {
  using namespace platform::gpu;
  if (context == nullptr) return kTovRvxErrorInvalidArgument;
  // Scenes do not nest: the context holds a single SceneState, and a second begin would overwrite
  // it before tovRvxEndScene marked its texture as written.
  if (context->scene.open) {
    tovKernelPrintf("tovRvx: a scene begun while one is open\n");
    return kTovRvxErrorState;
  }
  const ColorSurfaceRecord* color = ColorOf(color_surface);
  if (target == nullptr || target->magic != TovRvxRenderTarget::kMagic || color == nullptr) {
    tovKernelPrintf("tovRvx: a scene without a render target or colour surface\n");
    return kTovRvxErrorInvalidArgument;
  }
  // Everything below calls GL or may do so, which works only on the thread where the context is
  // current.
  if (!State().OnGlThread()) return kTovRvxErrorUninitialized;
  // Describes the surface as a one-level texture, so that the registry can match its memory with
  // textures the program samples. The row length is in texels, as is the stride of the record.
  TextureDescription d;
  d.address = color->data;
  d.format = TextureWordOfColor(color->format);
  d.width = color->width;
  d.height = color->height;
  d.levels = 1;
  d.row_length = color->stride;
  (void)LayoutOfType(color->type, &d.layout);
  uint32_t level = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  bool memory_current = false;
  // The registry also answers with the level to attach and its size. From here on that size, not
  // the one in the record, sets the depth buffer and the default clip.
  const uint32_t texture =
      TextureRegistry::Get().UseForRender(d, &level, &width, &height, &memory_current);
  if (texture == 0) return kTovRvxErrorTarget;
  FrameReuse::Get().NoteTarget(texture, memory_current);
  // The buffer the scene renders: what the display queue reads back when it
  // queues a frame of this sync object.
  const uint32_t texel_bits = LookUpTexelFormat(d.format).bits;
  // The size is in bytes: a stride of 960 texels, 544 rows and 32 bits a texel make 2088960. The
  // product is formed in size_t to keep it from wrapping at 32 bits.
  tovRvxHostSyncObjectTarget(static_cast<TovRvxSyncObject*>(sync), color->data,
                             size_t{color->stride} * color->height * texel_bits / 8);
  // A depth buffer made anew replaces storage that draws waiting to be
  // issued may use: they go first, before the framebuffer is set up here
  // (issuing them binds their own targets).
  const DepthStencilRecord* depth = DepthOf(depth_stencil_surface);
  if (depth != nullptr && !HasDepthBuffer(context, *depth, width, height)) {
    FrameReuse::Get().Flush();
  }

  // One framebuffer serves all scenes of the context; it is made at the first one and gets new
  // attachments each time.
  if (context->framebuffer == 0) glGenFramebuffers(1, &context->framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, context->framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture,
                         static_cast<GLint>(level));
  DepthBuffer* depth_buffer =
      depth != nullptr ? DepthBufferOf(context, *depth, width, height) : nullptr;
  const uint32_t renderbuffer = depth_buffer != nullptr ? depth_buffer->renderbuffer : 0;
  // Needed even after DepthBufferOf, which attaches only what it makes anew. A renderbuffer of 0
  // detaches the depth left by the previous scene.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    tovKernelPrintf("tovRvx: GL cannot draw into colour format 0x%08x (0x%x)\n", color->format,
                    status);
    // The scene has not been opened yet, so after this failure the caller may begin another one,
    // and tovRvxEndScene would answer with a state error.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    context->target_bound = false;
    return kTovRvxErrorTarget;
  }
  // Draws issued now find their target attached.
  context->bound_texture = texture;
  context->bound_level = level;
  context->bound_depth = renderbuffer;
  context->target_bound = true;
  SceneState& scene = context->scene;
  // Set only once all that can fail has passed, so an open scene has a complete framebuffer behind
  // it.
  scene.open = true;
  scene.texture = texture;
  scene.level = level;
  scene.width = width;
  scene.height = height;
  scene.color_record = color_surface;
  scene.depth = depth != nullptr;
  scene.depth_buffer = depth_buffer;
  if (color->clip_set != 0) {
    std::memcpy(scene.clip, color->clip, sizeof(scene.clip));
  } else {
    // The clip includes its last column and row: a 960 x 544 target gives 0, 0, 959, 543.
    scene.clip[0] = scene.clip[1] = 0;
    scene.clip[2] = width - 1;
    scene.clip[3] = height - 1;
  }
  return 0;
}

int32_t tovRvxEndScene(TovRvxContext* context, const void* /*notification_a*/,
                       const void* /*notification_b*/) {
  using namespace platform::gpu;
  if (context == nullptr) return kTovRvxErrorInvalidArgument;
  if (!context->scene.open) return kTovRvxErrorState;
  // Must come before the scene is reset, because the texture name is read from it.
  TextureRegistry::Get().MarkGpuWrittenTexture(context->scene.texture);
  context->scene = SceneState{};
  // Off the GL thread the scene still closes, but the GL bindings and target_bound stay as they
  // were.
  if (State().OnGlThread()) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    context->target_bound = false;
  }
  return 0;
}
