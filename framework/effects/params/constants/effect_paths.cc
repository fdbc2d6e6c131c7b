/*
 * Supplies the effects' folder names as references to function-local statics, each built by the
 * first call: the resource root from a literal, the development folders through DevFolder, which
 * puts the host prefix in front.
 */
#include "framework/effects/params/constants/effect_paths.h"

namespace qel {
namespace {

constexpr char kHostPrefix[] = "host0:";

// The prefix and the folder joined into one block of their summed length.
String DevFolder(const char* relative) {
  String joined;
  (void)ConcatPath(&joined, String(kHostPrefix), relative);
  return joined;
}

}  // namespace

const String& EffectResourceRoot() {
  static const String root("vs0:data/internal/effects");
  return root;
}

// Each expansion defines a function with a static of its own, so DevFolder runs once per folder,
// and threads that arrive during that first call wait for it.
#define QEL_EFFECT_DEV_FOLDER(function, relative)     \
  const String& function() {                          \
    static const String folder = DevFolder(relative); \
    return folder;                                    \
  }

QEL_EFFECT_DEV_FOLDER(EffectDevFolderBackground, "../resource2/background")
QEL_EFFECT_DEV_FOLDER(EffectDevFolderBubble, "../resource2/bubble")
QEL_EFFECT_DEV_FOLDER(EffectDevFolderVemra, "../resource2/vemra")
QEL_EFFECT_DEV_FOLDER(EffectDevFolderPanel, "../resource2/panel")
QEL_EFFECT_DEV_FOLDER(EffectDevFolderParticles, "../resource2/particles")
QEL_EFFECT_DEV_FOLDER(EffectDevFolderShl, "../resource2/shl")
QEL_EFFECT_DEV_FOLDER(EffectDevFolderEarth, "../resource2/earth")

#undef QEL_EFFECT_DEV_FOLDER

}  // namespace qel
