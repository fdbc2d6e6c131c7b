// What the widget-class tests share: a page on an environment (from the
// widget core's tests), a recorder of the callbacks a widget raises and of
// the sounds it plays, and a draw object that records what it is drawn
// with.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/event_callback.h"
#include "framework/widget/records/sound_entry.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget::testing {

// Records, in order, every callback id raised on the widget among the
// watched ids.
class CallbackRecorder {
 public:
  void Watch(WidgetBase* widget, std::initializer_list<int32_t> ids) {
    for (int32_t id : ids) {
      (void)widget->AddCallback(id,
                                NewForTest<EventFunctionCallback>(
                                    &Record, reinterpret_cast<uintptr_t>(this), kCallbackOwned),
                                0);
    }
  }
  std::vector<int32_t> ids;
  // The first event parameter of each, as a signed number.
  std::vector<int32_t> params;
  void Clear() {
    ids.clear();
    params.clear();
  }
  int Count(int32_t id) const {
    int n = 0;
    for (int32_t i : ids) n += i == id ? 1 : 0;
    return n;
  }

 private:
  static void Record(int32_t id, EventHandler*, WidgetEvent* event, uintptr_t self) {
    auto* recorder = reinterpret_cast<CallbackRecorder*>(self);
    recorder->ids.push_back(id);
    recorder->params.push_back(event != nullptr ? static_cast<int32_t>(event->param[0]) : 0);
  }
};

// Gives the widget a sound table of 23 ids from first_id (1 unless given)
// whose sound values are 100 + id, and installs an environment sound hook
// that records them.
class SoundRecorder {
 public:
  void Install(Environment* environment, WidgetBase* widget, uint32_t first_id = 1) {
    for (uint32_t i = 0; i < kCount; ++i) {
      table_[i].soundIndex = first_id + i;
      table_[i].values[0] = 100 + first_id + i;
    }
    widget->sound_table_ = table_;
    widget->sound_count_ = kCount;
    environment->sound_hook_a_.function = &Play;
    environment->sound_hook_a_.userWord = reinterpret_cast<uintptr_t>(this);
  }
  // The sound ids played, in order.
  std::vector<int32_t> played;

 private:
  static constexpr uint32_t kCount = 23;
  static int32_t Play(uint32_t v1, uint32_t, uint32_t, uint32_t, uint32_t, uint8_t,
                      uintptr_t self, float) {
    reinterpret_cast<SoundRecorder*>(self)->played.push_back(static_cast<int32_t>(v1) - 100);
    return 0;
  }
  SoundEntry table_[kCount];
};

// A draw object that records the colour and alpha of its last draw.
class DrawProbe : public DrawObj {
 public:
  static const char kTypeName[];
  DrawProbe() : DrawObj(0x41) {}
  bool IsKindOf(const char* type_name) const override {
    return type_name == kTypeName || DrawObj::IsKindOf(type_name);
  }
  void Update(const Matrix4*, uint32_t colour, DrawPass*, float alpha) override {
    ++draws;
    last_colour = colour;
    last_alpha = alpha;
  }
  int draws = 0;
  uint32_t last_colour = 0;
  float last_alpha = -1.0f;
};
inline const char DrawProbe::kTypeName[] = "DrawProbe";

}  // namespace qel::widget::testing
