// Any text of any length as a message of the map page into the map core:
// missing or empty fields, long fields, numbers out of range, any country
// text. A few calls wait in the pending-call table so that answers
// complete them. Checks: the answer is 0 or 1, the zoom level stays in
// 2..21, completed calls are done (0) or failed (2) and the rest still
// wait.
#include <cstdint>
#include <cstdlib>

#include "framework/widget/web/map/map_core.h"
#include "framework/widget/web/map/map_pending_calls.h"
#include "tests/framework/widget/web/map/fake_map_page_host.h"

namespace {

using qel::widget::MapCore;
using qel::widget::MapPendingCall;
using qel::widget::MapPendingCalls;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qel::widget::testing_map::FakeMapPageHost host;
  qel::widget::testing_map::TestMapview view(nullptr, &host);
  MapCore* core = view.map_core();
  Check(core != nullptr);

  MapPendingCalls::Clear();
  uint32_t results[4] = {7, 7, 7, 7};
  MapPendingCall calls[4];
  const int32_t serials[4] = {-1, 0, 4, 1000};
  for (int i = 0; i < 4; ++i) {
    calls[i].result_word = &results[i];
    Check(MapPendingCalls::Enter(serials[i], &calls[i]));
  }

  const int32_t answer = core->OnScriptMessage(reinterpret_cast<const char*>(data), size);
  Check(answer == 0 || answer == 1);
  uint32_t level = 0;
  Check(core->GetZoomLevel(&level) == 0);
  Check(level >= 2 && level <= 21);
  for (int i = 0; i < 4; ++i) {
    const bool still_filed = MapPendingCalls::Find(serials[i]) == &calls[i];
    if (still_filed) {
      Check(calls[i].state == qel::widget::kMapCallWaiting);
    } else {
      Check(calls[i].state == qel::widget::kMapCallDone ||
            calls[i].state == qel::widget::kMapCallFailed);
      Check(calls[i].result.state == calls[i].state);
      Check(results[i] == 7 || results[i] == 0 || results[i] == 255);
    }
  }
  MapPendingCalls::Clear();
  return 0;
}
