// Frame tests of text boxes wait for the text thread like this: frames
// until it is done with the box and the box is ready, each pass giving the
// thread a moment of real time, then a few more for the rendering the drawn
// frames asked for.
#pragma once

#include <chrono>
#include <thread>

#include "framework/drawobj/text/text_obj.h"
#include "framework/widget/web/text_box/text_box.h"
#include "tests/support/widget/frame_harness.h"

namespace qel::widget::testing {

inline void SettleTextBoxFrames(FrameHarness& harness, TextBox* box) {
  for (int i = 0; i < 400; ++i) {
    harness.RunFrame();
    if (!box->IsLayoutPending() && box->state_ == kWidgetStateReady &&
        (box->text_obj()->layout()->GetState() & TextLayout::kRequestMask) == 0) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (int i = 0; i < 4; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    harness.RunFrame();
  }
}

}  // namespace qel::widget::testing
