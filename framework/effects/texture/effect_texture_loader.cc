/*
 * Loads image files into effect texture records, along one of two paths. For a texture object the
 * file is read whole into memory, decoded, and copied level by level through a zero-filled staging
 * array that matches the texture's row length. For a surface the opened file goes to the surface
 * code, which does the decoding. The record is emptied before either path starts, so a failed load
 * never leaves the previous image in it.
 */
#include "framework/effects/texture/effect_texture_loader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_texture_store.h"
#include "framework/graphics/arl/rvx/read_file_to_array.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_image_options.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/resource/file/file_opener_list.h"
#include "framework/resource/image/image.h"
#include "framework/resource/image/image_types.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr int32_t kFormatDxt1 = 16;
constexpr int32_t kFormatDxt3 = 18;
constexpr int32_t kFormatDxt5 = 20;
constexpr uint32_t kLoadedFilter = 1;
constexpr uint32_t kLoadedWrap = 5;
constexpr int32_t kOpenRead = 1;

// These formats store blocks of texels rather than single ones, so the copy by rows and bytes per
// texel cannot handle them.
bool IsBlockCompressed(int32_t format) {
  return format == kFormatDxt1 || format == kFormatDxt3 || format == kFormatDxt5;
}

}  // namespace

// Clearing the pointer after the release makes a second call on the same record harmless. The
// record itself must not be null.
void ReleaseEffectTexture(EffectTextureRef* ref) {
  if (ref->surface != nullptr) {
    (void)ref->surface->Release();
    ref->surface = nullptr;
  }
  ref->texture = nullptr;
}

int32_t UploadLevelRows(QglTexture* texture, uint32_t level, const uint8_t* source,
                        uint64_t source_size, uint64_t source_pitch, uint32_t row_bytes,
                        uint32_t height) {
  const SharedRef<QglTextureStore>& store = texture->GetStore();
  // No texel memory (a size the GPU memory cannot hold): nothing to lay out.
  if (!store || level >= store->GetLevelCount() || store->Data() == nullptr) return 0;
  const QglTextureLevel& entry = store->GetLevel(level);
  const uint32_t bpp = QglTextureStore::BytesPerTexel(texture->GetFormat());
  // Row length in the texture, which can differ from the source's. With a level 8 texels wide at 4
  // bytes, row_out is 32; a source row of 20 bytes fills the first 20 and the other 12 stay zero.
  const uint64_t row_out = uint64_t{entry.width} * bpp;
  // The copies below rely on entry.size covering entry.height rows of row_out bytes.
  std::vector<uint8_t> laid(entry.size, 0);
  const uint64_t copy = std::min<uint64_t>(row_bytes, row_out);
  const uint32_t rows = std::min(height, entry.height);
  for (uint32_t y = 0; y < rows && source != nullptr; ++y) {
    const uint64_t from = uint64_t{y} * source_pitch;
    // With 100 source bytes, a pitch of 40 and 40 bytes to copy, rows 0 and 1 are whole, row 2
    // gets the last 20 bytes, and row 3 would start at 120, so the loop ends.
    if (from >= source_size) break;
    const uint64_t take = std::min(copy, source_size - from);
    std::memcpy(laid.data() + uint64_t{y} * row_out, source + from, take);
  }
  const auto w = static_cast<int32_t>(entry.width);
  const auto h = static_cast<int32_t>(entry.height);
  return texture->UploadLevel(level, w, h, texture->GetFormat(),
                              static_cast<int32_t>(store->GetLevelCount()), laid.data());
}

bool LoadTextureFile(const SharedRef<QglTexture>& texture, const String& path, uint32_t flags) {
  if (!texture) return false;
  std::vector<uint8_t> bytes;
  // Missing files are normal here (development folders): nothing is logged.
  if (ReadFileToArray(&bytes, path, 1, 1) == 0) return false;
  return LoadTextureBytes(texture, bytes.data(), bytes.size(), flags, path.CStr());
}

bool LoadTextureBytes(const SharedRef<QglTexture>& texture, const uint8_t* data, size_t size,
                      uint32_t flags, const char* name) {
  // The decoder takes a 32-bit size, so a larger one is refused here instead of being cut short by
  // the cast.
  if (!texture || data == nullptr || size == 0 || size > UINT32_MAX) return false;
  SharedRef<Image> image = Image::CreateFromMemory(data, static_cast<uint32_t>(size), nullptr);
  if (!image) {
    tovKernelPrintf("[ERROR]LoadTextureFile: not an image: %s\n", name);
    return false;
  }
  int32_t width = 0;
  int32_t height = 0;
  image->GetOutputSize(&width, &height);
  uint32_t levels = 0;
  uint32_t pages = 0;
  image->GetLevelCount(&levels, &pages);
  const int32_t format = image->GetPixelFormat();
  bool uploaded = false;
  // The result of InitFromPixels is not tested here: if the texture has no texel memory, each
  // UploadLevelRows call returns 0 and `uploaded` stays false.
  if (!IsBlockCompressed(format)) {
    (void)texture->InitFromPixels(width, height, format, levels, flags);
    const uint32_t bpp = QglTextureStore::BytesPerTexel(format);
    int32_t w = width;
    int32_t h = height;
    // The halving sits in the loop header so that it also happens on `continue`: a level that
    // fails to decode is skipped and the next one still gets its own size. A format with 0 bytes
    // per texel skips the loop and ends in the log line below.
    for (uint32_t i = 0; i < levels && bpp != 0; ++i, w >>= 1, h >>= 1) {
      if (!image->SelectLevel(static_cast<int32_t>(i), 0)) continue;
      const ImageEntry pixels = image->GetPixels(1);
      if (pixels.data == nullptr || w <= 0 || h <= 0) continue;
      uint64_t pitch = image->GetRowPitch(static_cast<int32_t>(i));
      const uint32_t row_bytes = static_cast<uint32_t>(w) * bpp;
      // The level's own bytes decide: a pitch its rows cannot have (some
      // decoders answer level 0's for every level) gives way to the one the
      // level's size holds.
      if (pitch * static_cast<uint64_t>(h) > pixels.size)
        pitch = pixels.size / static_cast<uint32_t>(h);
      // Keeps rows from overlapping when the level holds too few bytes. For 32 x 32 texels at 4
      // bytes and a reported pitch of 256, a level of 4096 bytes gives 4096 / 32 = 128, exactly
      // one row. With 3000 bytes the division gives 93, which is raised to 128; UploadLevelRows
      // then stops at the end of the data and leaves the remaining rows zero.
      if (pitch < row_bytes) pitch = row_bytes;
      if (UploadLevelRows(texture.Get(), i, pixels.data, pixels.size, pitch, row_bytes,
                          static_cast<uint32_t>(h)) == 1) {
        // One uploaded level is enough for success, even if others were skipped.
        uploaded = true;
      }
    }
    if (!uploaded) {
      tovKernelPrintf("[ERROR]LoadTextureFile: no level decodes: %s\n", name);
    }
  }
  // Reached for block-compressed images and failed uploads too, so the samplers are set whenever
  // the data was an image.
  texture->SetMinFilter(kLoadedFilter, levels > 1 ? 1 : 0);
  texture->SetMagFilter(kLoadedFilter);
  texture->SetWrapU(kLoadedWrap);
  texture->SetWrapV(kLoadedWrap);
  return uploaded;
}

void LoadEffectTextureFile(EffectTextureRef* target, const String& path, bool as_surface) {
  ReleaseEffectTexture(target);
  if (!as_surface) {
    SharedRef<QglBufferAllocator> allocator;
    // Without a context the allocator reference stays empty and is passed on as it is.
    if (QglContext* context = QglContext::Get()) context->GetDefaultAllocator(&allocator);
    MustTest<SharedRef<QglTextureRef>> made_texture = MakeShared<QglTextureRef>(allocator);
    target->texture = made_texture ? made_texture.Take() : nullptr;
    // The load result is dropped because the texture object stays in the record either way.
    if (target->texture) (void)LoadTextureFile(target->texture, path, 0);
    return;
  }
  FileOpenerList openers;
  if (openers.Add(&LocalFileOpener) < 0) return;
  int32_t status = 0;
  SharedRef<File> file = openers.Open(path.CStr(), kOpenRead, 0, &status);
  if (!file) return;
  SurfaceImageOptions options;
  RefPtr<Surface> surface;
  if (Surface::CreateFromFile(&surface, GetDefaultSurfacePool(), file, &options) < 0 ||
      surface == nullptr) {
    tovKernelPrintf("[ERROR]LoadEffectTextureFile: not an image: %s\n", path.CStr());
    return;
  }
  // Leak keeps the local RefPtr from releasing the surface on return; ReleaseEffectTexture gives
  // that reference back later.
  target->surface = surface.Leak();  // the record keeps the creation reference
  (void)target->surface->PrepareTexture(0, 0.0f, 0.0f, 1.0f, 1.0f);
}

}  // namespace qel
