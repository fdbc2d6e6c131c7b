/*
 * Derives the file names of an environment probe, loads its images on construction and fills a
 * list with probes from the table. BuildProbes joins the folder with a base name and passes the
 * same path to both probes of a pair, so the two share one GetName and differ in the files they
 * read.
 */
#include "framework/effects/layer/env_probe.h"

#include "framework/effects/params/constants/effect_paths.h"
#include "framework/effects/layer/rect2env_layer.h"
#include "framework/effects/texture/effect_texture_loader.h"

namespace qel {

String EnvProbe::AngularFileName(const String& base_path, bool projected) {
  return String::Format("%s%s.ang.dds", base_path.CStr(), projected ? ".sh_proj" : "");
}

String EnvProbe::CubeName(const String& base_path, bool projected) {
  return String::Format("%s%s", base_path.CStr(), projected ? ".sh" : "");
}

EnvProbe::EnvProbe(const String& base_path, bool projected) : name_(base_path) {
  LoadLayerImage(&angular_, AngularFileName(base_path, projected));
  // The name has to be set before LoadTextures, because the six face file names start with it.
  cube_.SetName(CubeName(base_path, projected));
  cube_.LoadTextures();
  cube_.CreatePrograms();
}

EnvProbe::~EnvProbe() { ReleaseEffectTexture(&angular_); }

void BuildProbes(SharedRefArray<EnvProbe>* list, bool full_set) {
  const size_t bases = full_set ? sizeof(kProbeBaseNames) / sizeof(kProbeBaseNames[0]) : 1;
  for (size_t b = 0; b < bases; ++b) {
    const String base = String::Format("%s/%s", EffectDevFolderShl().CStr(), kProbeBaseNames[b]);
    for (const bool projected : {false, true}) {
      MustTest<SharedRef<EnvProbe>> made = MakeShared<EnvProbe>(base, projected);
      if (!made) continue;
      SharedRef<EnvProbe> probe = made.Take();
      (void)list->PushBack(probe);
    }
  }
}

}  // namespace qel
