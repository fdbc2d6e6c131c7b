// The folders the effects read their images from: the resource root on the
// unit and seven development folders on the host device. Each development
// folder is "host0:" joined directly to its relative folder, with no
// separator; readers append paths that begin with "/".
//
// Each is built on first use (so nothing depends on the order of static
// construction) and lives until process exit; nothing writes them.
#pragma once

#include "framework/runtime/string/string.h"

namespace qel {

const String& EffectResourceRoot();         // "vs0:data/internal/effects"
const String& EffectDevFolderBackground();  // host0:../resource2/background
const String& EffectDevFolderBubble();
const String& EffectDevFolderVemra();
const String& EffectDevFolderPanel();
const String& EffectDevFolderParticles();
const String& EffectDevFolderShl();
const String& EffectDevFolderEarth();

}  // namespace qel
