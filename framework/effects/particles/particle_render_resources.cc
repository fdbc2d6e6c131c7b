#include "framework/effects/particles/particle_render_resources.h"

#include <climits>
#include <vector>

#include "framework/effects/params/bindings/particle_program_set.h"
#include "framework/effects/params/constants/effect_paths.h"
#include "framework/effects/params/objects/effect_textures.h"
#include "framework/effects/texture/effect_texture_generators.h"
#include "framework/effects/texture/effect_texture_loader.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/resource/file/file_open_params.h"
#include "framework/resource/file/local_file.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

// The file at a device path (vs0:, host0:, ...) through the platform's
// files; false when it does not open, is empty or does not read whole.
bool ReadDeviceFile(const String& path, std::vector<uint8_t>* bytes) {
  const SharedRef<File> file = LocalFile::Open(path.CStr(), kFileOpenRead, 0, nullptr);
  if (!file) return false;
  const int64_t size = file->GetSize();
  if (size <= 0 || size > INT32_MAX) return false;
  bytes->resize(static_cast<size_t>(size));
  return file->Read(bytes->data(), static_cast<uint32_t>(size)) == static_cast<int32_t>(size);
}

// A file that is missing (the development folders are absent on a unit) or
// does not decode leaves the texture without texels.
void LoadIridescentTexture(const SharedRef<QglTexture>& texture, const String& path) {
  std::vector<uint8_t> bytes;
  if (!ReadDeviceFile(path, &bytes)) return;
  (void)LoadTextureBytes(texture, bytes.data(), bytes.size(), 0, path.CStr());
}

}  // namespace

SharedRef<ParticleRenderResources> CreateParticleRenderResources(
    const String& folder, uint32_t capacity, const SharedRef<QglBufferAllocator>& memory) {
  QglContext* context = QglContext::Get();
  if (context == nullptr || !memory) return nullptr;
  MustTest<SharedRef<ParticleRenderResources>> made = MakeShared<ParticleRenderResources>();
  if (!made) {
    tovKernelPrintf("[ERROR]%s\n", "ParticleRenderResources: no memory for the resources");
    return nullptr;
  }
  SharedRef<ParticleRenderResources> r = made.Take();
  r->maxParticles = capacity;
  r->allocator = memory;
  r->particleLayout = MakeParticleLayout();

  QglVertexLayout::Lookup(&r->quadLayout, context->LayoutCache(), kParticleQuadLayoutKind, 0);
  r->quadVertices = MakeParticleQuadVertices(memory);
  if (const SharedRef<QglIndexBuffer> indices = MakeParticleQuadIndices(memory)) {
    r->quadIndices = *indices;
  }

  MustTest<SharedRef<QglTextureRef>> made_iridescence = MakeShared<QglTextureRef>(memory);
  r->iridescence = made_iridescence ? made_iridescence.Take() : nullptr;
  String path;
  if (r->iridescence &&
      IridescenceTexturePath(&path, folder, EffectDevFolderParticles()) >= 0) {
    LoadIridescentTexture(r->iridescence, path);
  }

  // Bindings for all seven programs; instances only for the five that
  // draw (the debug pair is never chosen).
  MustTest<SharedRef<ParticleProgramSet>> made_programs = MakeShared<ParticleProgramSet>();
  r->programs = made_programs ? made_programs.Take() : nullptr;
  if (ParticleProgramSet* set = r->programs.Get()) {
    CreateProgramPairDefault(&set->particles_vp_instance, context, r->particleLayout,
                             r->quadLayout);
    set->particles_fp_instance.CreateDefault(context);
    CreateProgramPairDefault(&set->glare_vp_instance, context, r->particleLayout, r->quadLayout);
    set->glare_fp_instance.CreateDefault(context);
    CreateProgramPairDefault(&set->front_facing_vp_instance, context, r->particleLayout,
                             r->quadLayout);
  }

  CreateRotationTableTexture(&r->rotations.texture, memory);
  r->radius = CreateRadialTexture(memory, kParticleRadiusSize, 0, false, false);
  return r;
}

}  // namespace qel
