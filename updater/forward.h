// Forward declarations of the application shell's types, for headers that
// only pass them around by pointer or reference. The engine's types are in
// updater/engine/forward.h.
#pragma once

namespace updater {

class TextView;
class UpdateContext;
class UpdaterView;
struct DbgFontFrameBuffer;
struct DbgFontInitRecord;
struct IndexValueRow;
struct ServiceReportOps;

}  // namespace updater
