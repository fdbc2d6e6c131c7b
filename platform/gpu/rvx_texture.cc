// Texture records: descriptions of texel memory and their sampler settings.
#include <cstring>

#include "platform/gpu/rvx_state.h"
#include "platform/gpu/texture_record.h"
#include "platform/gpu/texture_registry.h"
#include "platform/gpu/tov_rvx.h"

namespace platform::gpu {
namespace {

// All the init functions below end here and differ only in layout, row length and type word. The
// record is built aside and copied over the caller's memory whole, so palette and sampler settings
// made earlier are lost and have to be set after init.
int32_t Init(void* record, const void* address, uint32_t format, uint32_t width, uint32_t height,
             uint32_t levels, uint32_t row_length, TexelLayout layout, uint32_t type) {
  if (record == nullptr) return kTovRvxErrorInvalidArgument;
  TextureRecord made{};
  made.magic = TextureRecord::kMagic;
  made.type = type;
  made.description.address = static_cast<const uint8_t*>(address);
  made.description.format = format;
  made.description.width = width;
  made.description.height = height;
  // Zero levels are taken as one, so a record made here reports at least one level.
  made.description.levels = levels == 0 ? 1 : levels;
  made.description.row_length = row_length;
  made.description.layout = layout;
  std::memcpy(record, &made, sizeof(made));
  return 0;
}

// Reads one value through `get`. Zero also stands for a pointer that RecordOf does not accept, so
// the getters have no separate error.
template <typename Get>
uint32_t Ask(const void* record, Get get) {
  const TextureRecord* typed = RecordOf(record);
  return typed != nullptr ? get(*typed) : 0;
}

// Runs `set` on the record only when RecordOf accepts it; otherwise nothing is changed and the
// caller gets an argument error. `set` itself cannot report a failure.
template <typename Set>
int32_t Change(void* record, Set set) {
  TextureRecord* typed = RecordOf(record);
  if (typed == nullptr) return kTovRvxErrorInvalidArgument;
  set(typed);
  return 0;
}

}  // namespace
}  // namespace platform::gpu

using platform::gpu::TexelLayout;
using platform::gpu::TextureRecord;

// The one init that takes a row length, counted in texels; zero means that rows follow each other
// without a gap, as wide as the texture.
int32_t tovRvxTextureInitA(void* record, const void* address, uint32_t format, uint32_t width,
                           uint32_t height, uint32_t levels, uint32_t row_length) {
  return platform::gpu::Init(record, address, format, width, height, levels,
                             row_length == 0 ? width : row_length, TexelLayout::kLinear,
                             kTovRvxTextureTypeLinear);
}

// Swizzled memory is addressed by column and row index within the level's grid, so there is no
// separate row length to give and the width stands in for it.
int32_t tovRvxTextureInitB(void* record, const void* address, uint32_t format, uint32_t width,
                           uint32_t height, uint32_t levels) {
  return platform::gpu::Init(record, address, format, width, height, levels, width,
                             TexelLayout::kSwizzled, kTovRvxTextureTypeSwizzled);
}

// Like tovRvxTextureInitB but for texels stored in tiles, again with the width as row length.
int32_t tovRvxTextureInitD(void* record, const void* address, uint32_t format, uint32_t width,
                           uint32_t height, uint32_t levels) {
  return platform::gpu::Init(record, address, format, width, height, levels, width,
                             TexelLayout::kTiled, kTovRvxTextureTypeTiled);
}

// Takes the stride in bytes, unlike tovRvxTextureInitA, and makes a single level.
int32_t tovRvxTextureInitG(void* record, const void* address, uint32_t format, uint32_t width,
                           uint32_t height, uint32_t stride) {
  const platform::gpu::TexelFormat texel = platform::gpu::LookUpTexelFormat(format);
  // Bytes become texels: a stride of 1024 at 32 bits a texel gives 256. An unknown format has 0
  // bits, so the test also avoids a division by zero; the record is then still made, with the
  // width as row length.
  const uint32_t row_length = texel.bits != 0 ? stride * 8 / texel.bits : width;
  return platform::gpu::Init(record, address, format, width, height, 1, row_length,
                             TexelLayout::kLinear, kTovRvxTextureTypeStrided);
}

// Stored as plain linear texels, as are the E and F kinds below. The three differ only in the type
// word, so tovRvxTextureGetType is what tells them apart.
int32_t tovRvxTextureInitC(void* record, const void* address, uint32_t format, uint32_t width,
                           uint32_t height, uint32_t levels) {
  return platform::gpu::Init(record, address, format, width, height, levels, width,
                             TexelLayout::kLinear, kTovRvxTextureTypeC);
}

int32_t tovRvxTextureInitE(void* record, const void* address, uint32_t format, uint32_t width,
                           uint32_t height, uint32_t levels) {
  return platform::gpu::Init(record, address, format, width, height, levels, width,
                             TexelLayout::kLinear, kTovRvxTextureTypeE);
}

int32_t tovRvxTextureInitF(void* record, const void* address, uint32_t format, uint32_t width,
                           uint32_t height, uint32_t levels) {
  return platform::gpu::Init(record, address, format, width, height, levels, width,
                             TexelLayout::kLinear, kTovRvxTextureTypeF);
}

// Answers the word exactly as given at init, even one that LookUpTexelFormat does not know.
uint32_t tovRvxTextureGetFormat(const void* record) {
  return platform::gpu::Ask(record, [](const TextureRecord& r) { return r.description.format; });
}
uint32_t tovRvxTextureGetWidth(const void* record) {
  return platform::gpu::Ask(record, [](const TextureRecord& r) { return r.description.width; });
}
uint32_t tovRvxTextureGetHeight(const void* record) {
  return platform::gpu::Ask(record, [](const TextureRecord& r) { return r.description.height; });
}
uint32_t tovRvxTextureGetMipCount(const void* record) {
  return platform::gpu::Ask(record, [](const TextureRecord& r) { return r.description.levels; });
}
// The type set by the init function, not the layout: several types share the linear layout.
uint32_t tovRvxTextureGetType(const void* record) {
  return platform::gpu::Ask(record, [](const TextureRecord& r) { return r.type; });
}

// This and the setters after it store the caller's word unchecked, and make no GL call themselves.
int32_t tovRvxTextureSetMipMode(void* record, uint32_t mode) {
  return platform::gpu::Change(record, [&](TextureRecord* r) { r->sampler.mip_mode = mode; });
}
int32_t tovRvxTextureSetFilterA(void* record, uint32_t filter) {
  return platform::gpu::Change(record, [&](TextureRecord* r) { r->sampler.min_filter = filter; });
}
int32_t tovRvxTextureSetFilterB(void* record, uint32_t filter) {
  return platform::gpu::Change(record, [&](TextureRecord* r) { r->sampler.mag_filter = filter; });
}
int32_t tovRvxTextureSetAddrModeA(void* record, uint32_t mode) {
  return platform::gpu::Change(record, [&](TextureRecord* r) { r->sampler.address_u = mode; });
}
int32_t tovRvxTextureSetAddrModeB(void* record, uint32_t mode) {
  return platform::gpu::Change(record, [&](TextureRecord* r) { r->sampler.address_v = mode; });
}
// The code is kept raw and is not turned into a bias here.
int32_t tovRvxTextureSetLodBias(void* record, uint32_t code) {
  return platform::gpu::Change(record, [&](TextureRecord* r) { r->sampler.lod_bias = code; });
}
// The palette belongs to the description of the texels, not to the sampler settings. Only its
// address is kept, so the memory has to outlive the use of the texture.
int32_t tovRvxTextureSetPalette(void* record, const void* palette) {
  return platform::gpu::Change(record, [&](TextureRecord* r) {
    r->description.palette = static_cast<const uint8_t*>(palette);
  });
}

// Tells the registry that the program wrote this memory itself. An empty range is dropped here,
// and unlike tovRvxHostSyncForCpu there is no thread test.
void tovRvxHostNotifyCpuWrite(const void* address, size_t size) {
  if (address == nullptr || size == 0) return;
  platform::gpu::TextureRegistry::Get().NotifyCpuWrite(address, size);
}

// Does nothing off the GL thread, and with no result the caller gets no sign of it. Call it on the
// context's thread before reading memory that a scene rendered to.
void tovRvxHostSyncForCpu(const void* address, size_t size) {
  if (address == nullptr || size == 0 || !platform::gpu::State().OnGlThread()) return;
  platform::gpu::TextureRegistry::Get().SyncForCpu(address, size);
}
