// ScrollInputTable: the listener table a scroll view keeps for the pointers
// of one touch panel. Its reset clears the per-channel default targets (it
// removes no listener), and EnableChannel asks the panel for a channel's
// touches. Its teardown removes every listener of every channel (channels
// 0 to 7) before it releases the channel owners (channel 7 first) and then
// the channel maps (channel 7 first), so that no owner goes while a
// listener of any channel is still in the table.
#pragma once

#include <cstdint>

#include "framework/widget/input/listener_table.h"

namespace qel::widget {

class ScrollInputTable final : public ListenerTable {
 public:
  ScrollInputTable(int32_t device_kind, Environment* environment, int32_t panel)
      : ListenerTable(device_kind, environment), panel_(panel) {}
  ~ScrollInputTable() override;

  void Reset() override { ClearTargets(); }  // 2
  // TouchPanel::AddFlags with the table's panel and 1 << channel; answers
  // the panel's flag word (0 for a panel the touch layer does not have).
  uint32_t EnableChannel(int32_t channel);
  // The listeners on a channel.
  int32_t Count(int32_t channel) const;

  int32_t panel() const { return panel_; }

 private:
  int32_t panel_;
};

}  // namespace qel::widget
