/*
 * Takes the listener table down and gives bounds-checked access to its channels. The destructor
 * detaches listeners first, then owners, then empties the maps.
 */
#include "framework/widget/classes/scroll_view_base/scroll_input_table.h"

#include "framework/runtime/input/touch_panel.h"

namespace qel::widget {

ScrollInputTable::~ScrollInputTable() {
  for (int32_t c = 0; c < kListenerChannels; ++c) {
    (void)RemoveAllOf(c, 0);
    auto& map = channels_[c];
    for (auto it = map.begin(); it != map.end(); it = map.erase(it)) {
      Listener* listener = it->second.listener.Get();
      // A listener that outlives the table must not reach it any more.
      if (listener->owner_ == this) listener->owner_ = nullptr;
      // A listener can sit on several channels and leaves them one by one as the loop reaches
      // each.
      if (listener->HasChannel(c)) (void)listener->LeaveChannel(c);
    }
  }
  for (int32_t c = kListenerChannels - 1; c >= 0; --c) {
    if (owners_[c].Get() != nullptr && owners_[c]->owner_ == this) owners_[c]->owner_ = nullptr;
    owners_[c].Reset();
  }
  for (int32_t c = kListenerChannels - 1; c >= 0; --c) channels_[c].clear();
}

uint32_t ScrollInputTable::EnableChannel(int32_t channel) {
  // Checked before the shift: channel 3 asks for flag 8, while an invalid channel never reaches
  // the panel.
  if (channel < 0 || channel >= kListenerChannels) return 0;
  return TouchPanel::AddFlags(panel_, 1u << channel);
}

int32_t ScrollInputTable::Count(int32_t channel) const {
  if (channel < 0 || channel >= kListenerChannels) return 0;
  return static_cast<int32_t>(channels_[channel].size());
}

}  // namespace qel::widget
