// EnvProbe: one named environment kept in image files, a cube map of six
// face images and one angular map, all read when the probe is made.
//
// Probes come in pairs sharing one base name: the plain probe and the
// ".sh_proj" probe. The plain probe reads B + ".ang.dds" and B + face +
// ".dds"; its partner B + ".sh_proj.ang.dds" and B + ".sh" + face +
// ".dds", for the base path B = the probe folder + "/" + base name. Base
// names keep their dots; nothing but the DDS files is opened.
#pragma once

#include <cstdint>

#include "framework/effects/layer/env_cube_map.h"
#include "framework/effects/texture/effect_texture_ref.h"
#include "framework/runtime/memory/shared_ref_array.h"
#include "framework/runtime/string/string.h"

namespace qel {

class EnvProbe : public GlobalHeapObject {
 public:
  // Loads every file of the probe at `base_path` (see above).
  EnvProbe(const String& base_path, bool projected);
  ~EnvProbe();
  EnvProbe(const EnvProbe&) = delete;
  EnvProbe& operator=(const EnvProbe&) = delete;

  // The angular map's file of a probe at `base_path`.
  static String AngularFileName(const String& base_path, bool projected);
  // The name the probe's cube map takes (its faces' file prefix).
  static String CubeName(const String& base_path, bool projected);

  const String& GetName() const { return name_; }
  EnvCubeMap& Cube() { return cube_; }
  const EffectTextureRef& Angular() const { return angular_; }

 private:
  String name_;
  EnvCubeMap cube_;
  EffectTextureRef angular_;
};

// The base names of the probe table, in list order; each gives a plain and
// a ".sh_proj" probe. The first alone is built unless the full set is asked
// for.
inline constexpr const char* kProbeBaseNames[] = {"debug", "grace_probe.float.gz",
                                                  "beach_probe.float.gz", "sky_03", "ls01.tga"};

// Appends the probes of the table (two, or ten with `full_set`) to `list`
// in table order, the plain probe of each pair first. A probe that cannot
// be made is not appended, so every entry holds a probe.
void BuildProbes(SharedRefArray<EnvProbe>* list, bool full_set);

}  // namespace qel
