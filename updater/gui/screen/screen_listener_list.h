// ScreenListenerList: the observers of a screen. A notification walks a copy
// of the list, so that a listener may add or remove listeners (itself
// included) while it is being told; one added meanwhile hears only the next
// notification.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/resource/resource_id.h"

namespace updater::gui {

class ScreenListenerList;

class ScreenListener {
 public:
  virtual ~ScreenListener() = default;
  virtual void OnNotify(ScreenListenerList* list, int32_t value, const qel::ResourceId& id) = 0;
};

class ScreenListenerList {
 public:
  ScreenListenerList() = default;
  virtual ~ScreenListenerList() = default;
  ScreenListenerList(const ScreenListenerList&) = delete;
  ScreenListenerList& operator=(const ScreenListenerList&) = delete;

  // Borrowed: the listener must outlive its place in the list.
  void Append(ScreenListener* listener);
  // Removes the first entry of the listener; false when it is not listed.
  bool Remove(ScreenListener* listener);
  void Notify(int32_t value, const qel::ResourceId& id);
  size_t ListenerCount() const { return listeners_.size(); }

 private:
  std::vector<ScreenListener*> listeners_;
};

}  // namespace updater::gui
