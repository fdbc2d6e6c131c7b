// RecordPlugin: what a widget record asks of the plugin it was loaded from.
// The records resolve texture, text and sound ids and the names of handler
// and callback functions through it; the application's plugin implements
// it (tests use a fake). Every lookup answers "none" for what it cannot
// find, and the records carry on with that.
#pragma once

#include <cstdint>

#include "framework/resource/resource_id.h"
#include "framework/runtime/memory/ref_counted.h"
#include "framework/runtime/string/wstring.h"
#include "framework/widget/event/event_callback.h"
#include "framework/widget/event/function_holders.h"
#include "framework/widget/records/sound_entry.h"

namespace qel {
class Surface;
}  // namespace qel

namespace qel::widget {

class RecordPlugin {
 public:
  virtual ~RecordPlugin() = default;

  // A counted texture, or none when it is found nowhere.
  virtual RefPtr<Surface> GetTexture(const ResourceId& id) = 0;
  // The localized text of the id; empty when found nowhere.
  virtual WString GetString(const ResourceId& id) = 0;
  // 0 and the six values, or a failure with every value 0.
  virtual int32_t GetSound(const ResourceId& id, uint32_t values[kSoundValueCount]) = 0;
  // The layouter function of that name; none when missing.
  virtual SimpleFunctionCallback::Function FindHandlerFunction(const char* name) = 0;
  // The event callback function of that name; none when missing.
  virtual EventFunction ResolveCallback(const char* name) = 0;
};

}  // namespace qel::widget
