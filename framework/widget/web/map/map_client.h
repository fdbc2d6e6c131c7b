// MapClient: the map's callback interface, shared by the map core and the
// map canvas. Its nineteen callbacks (slots 2 to 20 after the two
// destructors) are empty here; the canvas turns some of them into page
// events for the core. Nothing in this system calls them.
#pragma once

#include <cstdint>

namespace qel::widget {

class MapClient {
 public:
  virtual ~MapClient() = default;
  virtual void OnMapCallback2(uint32_t, uint32_t) {}   // 2
  virtual void OnMapCallback3(uint32_t, uint32_t) {}   // 3
  virtual void OnMapCallback4(uint32_t, uint32_t) {}   // 4
  virtual void OnMapCallback5(uint32_t, uint32_t) {}   // 5
  virtual void OnMapCallback6(uint32_t, uint32_t) {}   // 6
  virtual void OnMapCallback7(uint32_t, uint32_t) {}   // 7
  virtual void OnMapCallback8(uint32_t, uint32_t) {}   // 8
  virtual void OnMapCallback9(uint32_t, uint32_t) {}   // 9
  virtual void OnMapCallback10(uint32_t, uint32_t) {}  // 10
  virtual void OnMapCallback11(uint32_t, uint32_t) {}  // 11
  virtual void OnMapCallback12(uint32_t, uint32_t) {}  // 12
  virtual void OnMapCallback13(uint32_t, uint32_t) {}  // 13
  virtual void OnMapCallback14(uint32_t, uint32_t) {}  // 14
  virtual void OnMapCallback15(uint32_t, uint32_t) {}  // 15
  virtual void OnMapCallback16(uint32_t, uint32_t) {}  // 16
  virtual void OnMapCallback17(uint32_t, uint32_t) {}  // 17
  virtual void OnMapCallback18(uint32_t, uint32_t) {}  // 18
  virtual void OnMapCallback19(uint32_t, uint32_t) {}  // 19
  virtual void OnMapCallback20(uint32_t, uint32_t) {}  // 20
};

// A page event for the map core: {code, value}. Codes: 0 the canvas's web
// view is ready, 1 error or page information, 2 the page began loading, 3
// it finished (values 18 and 19: it ended after an error or a stop).
struct MapPageEvent {
  uint32_t code = 0;
  uint32_t value = 0;
};

}  // namespace qel::widget
