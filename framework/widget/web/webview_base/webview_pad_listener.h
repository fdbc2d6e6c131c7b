// WebviewPadListener: the web view's pad listener. It is a listener table of
// the pad kind (eight channels, the pad's repeat timing) that keeps the
// environment the view belongs to; its per-frame update does nothing, so it
// only offers the frame's input to whatever listens on its channels.
#pragma once

#include "framework/widget/input/input_sources.h"
#include "framework/widget/input/listener_table.h"

namespace qel::widget {

class WebviewPadListener final : public ListenerTable {
 public:
  explicit WebviewPadListener(Environment* environment);
  void Update(const InputRecord* input) override {}

  float repeat_delay_ms_ = kPadRepeatDelayMs;
  float repeat_interval_ms_ = kPadRepeatIntervalMs;
};

}  // namespace qel::widget
