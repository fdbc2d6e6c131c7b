// PluginInitParam: the description of a plugin to create, with the
// defaults of an application that gives only a name and a container.
#pragma once

#include <cstdint>
#include <map>

#include "framework/runtime/forward.h"
#include "framework/runtime/string/string.h"
#include "framework/widget/records/resource_record_registry.h"

namespace qel {
class SurfacePool;
}  // namespace qel

namespace qel::app {

class Plugin;

// What the parameter callback may change before the plugin is built.
struct PluginParameterRecord {
  int32_t defaultDrawPriority = 150;
  uint32_t surfacePoolSize = 0;  // 0: the default surface pool
  uint32_t thirdValue = 0;
};

using PluginParameterCallback = void (*)(PluginParameterRecord* record);
using PluginCallback = void (*)(Plugin* plugin);
// An item of the extra and exit-callback lists; exit items are called with
// the exit-callback argument when the plugin is destroyed.
using PluginListItem = void (*)(uintptr_t argument);

// Plugin flags.
inline constexpr uint32_t kPluginOpenFirstPage = 1u << 0;
inline constexpr uint32_t kPluginActivateFirstPage = 1u << 1;
inline constexpr uint32_t kPluginCacheTextures = 1u << 2;
inline constexpr uint32_t kPluginMakeTexturesAtCreation = 1u << 3;
inline constexpr uint32_t kPluginWaitForDeletedWidgets = 1u << 4;
inline constexpr uint32_t kPluginDevelopmentNames = 1u << 5;
inline constexpr uint32_t kPluginDefaultFlags = 28;

using StringMap = std::map<String, String, widget::StringByteOrder>;

struct PluginInitParam {
  String name;
  String secondName;
  PluginParameterCallback parameterCallback = nullptr;
  PluginCallback createCallback = nullptr;
  PluginCallback startCallback = nullptr;
  PluginCallback stopCallback = nullptr;
  PluginCallback exitCallback = nullptr;
  String resourcePath;
  // A container in memory, taken instead of the path when set.
  const void* containerAddress = nullptr;
  uint32_t containerSize = 0;
  int32_t localeIndex = -1;  // negative: the framework's language
  uint32_t privateHeapSize = 0;
  HeapAllocator* privateHeap = nullptr;
  uint32_t decodeHeapSize = 0;
  HeapAllocator* decodeHeap = nullptr;
  SurfacePool* surfacePool = nullptr;
  int32_t defaultDrawPriority = -1;  // negative: the parameter record's
  StringMap stringMap;
  String modulePath;
  uint32_t moduleExportId = 0;
  uint32_t moduleFlags = 0;
  uint32_t flags = kPluginDefaultFlags;
  PluginListItem extraItem = nullptr;
  PluginListItem exitItem = nullptr;
  uintptr_t exitArgument = 0;
};

}  // namespace qel::app
