#include "platform/wopc/ime_service.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/input/input_feed.h"
#include "platform/kernel/tov_kernel.h"
#include "platform/unit/unit_calls.h"
#include "platform/unit/unit_calls_testing.h"
#include "platform/wopc/ime_service_internal.h"
#include "platform/wopc/tov_wopc.h"
#include "platform/wopc/wopc_testing.h"

namespace platform {
namespace {

using Record188 = std::array<uint8_t, kImeServiceRecordSize>;

constexpr uint32_t kParamWords[8] = {1, 3840, 3840, 1, 3840, 3840, 1, 0};
constexpr uint32_t kParamTailOffset = 180;
constexpr uint32_t kParamTail = 2;
constexpr uint32_t kConnectPayload = 1;
constexpr uint32_t kMethodPayloadSize = 24;
constexpr uint32_t kStatePayloadSize = 40;
constexpr uint32_t kDefaultPanel[4] = {0, 304, 960, 240};
constexpr uint32_t kEventPanelOpened = 0;
constexpr uint32_t kEventCompose = 256;
constexpr uint32_t kComposeCaretOffset = 68;
constexpr uint32_t kComposeTextUnits = 32;
constexpr uint32_t kTextUnits = (kImeServiceRecordSize - 4) / 2;

struct Answer {
  int32_t result_word;
  std::vector<uint8_t> records;
};

struct ServiceState {
  std::mutex guard;
  bool session_open = false;
  uint32_t polls_needed = 1;
  uint32_t panel[4] = {0, 304, 960, 240};
  std::deque<Record188> queue;
  bool receive_pending = false;
  uint32_t receive_ticket = 0;
  uint32_t receive_fetches = 0;
  uint32_t next_ticket = 1;
  bool stall = false;
  std::deque<Answer> arranged;
  std::vector<WopcCallRecord> calls;
};

ServiceState& State() {
  static ServiceState* const state = new ServiceState();
  return *state;
}

uint32_t ReadU32(const uint8_t* bytes) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

void WriteU32(uint8_t* bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

void WriteUnits(uint8_t* bytes, const std::u16string& text, size_t limit) {
  const size_t count = std::min(text.size(), limit);
  for (size_t i = 0; i < count; ++i) {
    bytes[2 * i] = static_cast<uint8_t>(text[i]);
    bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
  }
}

Record188 PanelRecord(uint32_t kind, const uint32_t panel[4]) {
  Record188 record{};
  WriteU32(record.data(), kind);
  for (int i = 0; i < 4; ++i) WriteU32(record.data() + 4 + 4 * i, panel[i]);
  return record;
}

// An event as the service sends it: texts fill their field and are
// terminated only when they leave room for it.
Record188 Encode(const ImeInput& event) {
  if (event.kind == kEventPanelOpened || event.kind == 3) return PanelRecord(event.kind, event.panel);
  Record188 record{};
  WriteU32(record.data(), event.kind);
  if (event.kind == kEventCompose) {
    WriteUnits(record.data() + 4, event.text, kComposeTextUnits);
    WriteU32(record.data() + kComposeCaretOffset, event.caret);
  } else if (event.kind == 257 || event.kind == 258) {
    WriteUnits(record.data() + 4, event.text, kTextUnits);
  }
  return record;
}

void TakeDueEvents(ServiceState& state) {
  std::vector<ImeInput> due = InputFeed::Get().TakeImeEvents(Clock::NowUs());
  if (!state.session_open) return;  // no keyboard is shown: nothing was typed
  for (const ImeInput& event : due) state.queue.push_back(Encode(event));
}

}  // namespace

namespace ime_service {

bool IsServiceName(const uint8_t* params) {
  char name[kTovWopcServiceNameSize] = {};
  std::strncpy(name, kImeServiceName, sizeof(name));
  return std::memcmp(params, name, sizeof(name)) == 0;
}

bool AcceptsParams(const uint8_t* params) {
  if (ReadU32(params + 16) != 0) return false;
  for (uint32_t i = 0; i < 8; ++i) {
    if (ReadU32(params + 20 + 4 * i) != kParamWords[i]) return false;
  }
  for (uint32_t offset = 52; offset < kParamTailOffset; ++offset) {
    if (params[offset] != 0) return false;
  }
  return ReadU32(params + kParamTailOffset) == kParamTail;
}

int32_t Connect(const void* payload, uint32_t size, int32_t* out) {
  if (size != 4 || ReadU32(static_cast<const uint8_t*>(payload)) != kConnectPayload) {
    return kTovWopcErrorRefused;
  }
  const UnitConfig config = LoadUnitConfig();
  ServiceState& state = State();
  std::lock_guard<std::mutex> lock(state.guard);
  state.polls_needed = std::max<uint32_t>(config.GetNumber("ime_polls", 1), 1);
  std::copy(std::begin(kDefaultPanel), std::end(kDefaultPanel), state.panel);
  if (const std::optional<std::string> panel = config.Get("ime_panel")) {
    if (const std::optional<std::array<uint32_t, 4>> parsed = ParseUnitRectangle(*panel)) {
      std::copy(parsed->begin(), parsed->end(), state.panel);
    } else {
      tovKernelPrintf("TovImeService: ime_panel \"%s\" is not X,Y,W,H; default panel\n",
                      panel->c_str());
    }
  }
  (void)InputFeed::Get().TakeImeEvents(Clock::NowUs());
  state.queue.clear();
  state.session_open = true;
  state.queue.push_back(PanelRecord(kEventPanelOpened, state.panel));
  *out = 0;
  return kTovWopcOk;
}

int32_t Disconnect() {
  ServiceState& state = State();
  std::lock_guard<std::mutex> lock(state.guard);
  state.session_open = false;
  state.queue.clear();
  return kTovWopcOk;
}

int32_t Invoke(uint32_t method, const void* /*input*/, uint32_t size, int32_t* out_result) {
  ServiceState& state = State();
  std::lock_guard<std::mutex> lock(state.guard);
  switch (method) {
    case kImeServiceMethodClose:
      if (size != kMethodPayloadSize) return kTovWopcErrorBadMethod;
      state.session_open = false;
      state.queue.clear();
      break;
    case kImeServiceMethodUpdate:
      if (size != kMethodPayloadSize) return kTovWopcErrorBadMethod;
      // New parameters bring the panel up afresh; what was queued for the
      // old ones is gone.
      if (state.session_open) {
        TakeDueEvents(state);
        state.queue.push_back(PanelRecord(kEventPanelOpened, state.panel));
      }
      break;
    case kImeServiceMethodState:
      if (size != kStatePayloadSize) return kTovWopcErrorBadMethod;
      break;
    default:
      return kTovWopcErrorBadMethod;
  }
  *out_result = 0;
  return kTovWopcOk;
}

int32_t InvokeAsync(uint32_t method, const void* /*input*/, uint32_t size, uint32_t* out_ticket) {
  if (method != kImeServiceMethodReceive || size != kMethodPayloadSize) return kTovWopcErrorBadMethod;
  ServiceState& state = State();
  std::lock_guard<std::mutex> lock(state.guard);
  if (state.receive_pending) return kTovWopcErrorBusy;
  state.receive_pending = true;
  state.receive_ticket = state.next_ticket++;
  state.receive_fetches = 0;
  *out_ticket = state.receive_ticket;
  return kTovWopcOk;
}

int32_t Fetch(uint32_t ticket, int32_t* out_result, void* output, uint32_t* out_size,
              uint32_t buffer_size) {
  ServiceState& state = State();
  std::lock_guard<std::mutex> lock(state.guard);
  if (!state.receive_pending || ticket != state.receive_ticket) return kTovWopcErrorBadTicket;
  ++state.receive_fetches;
  if (state.stall || state.receive_fetches < state.polls_needed) return kTovWopcErrorNotFinished;
  state.receive_pending = false;
  auto* bytes = static_cast<uint8_t*>(output);
  if (!state.arranged.empty()) {
    Answer answer = std::move(state.arranged.front());
    state.arranged.pop_front();
    const uint32_t size = std::min<uint32_t>(buffer_size, static_cast<uint32_t>(answer.records.size()));
    if (size != 0) std::memcpy(bytes, answer.records.data(), size);
    *out_size = size;
    *out_result = answer.result_word;
    return kTovWopcOk;
  }
  TakeDueEvents(state);
  const uint32_t room = std::min(buffer_size / kImeServiceRecordSize, kImeServiceRecordsPerAnswer);
  uint32_t count = 0;
  while (count < room && !state.queue.empty()) {
    std::memcpy(bytes + count * kImeServiceRecordSize, state.queue.front().data(),
                kImeServiceRecordSize);
    state.queue.pop_front();
    ++count;
  }
  *out_size = count * kImeServiceRecordSize;
  *out_result = static_cast<int32_t>(count);
  return kTovWopcOk;
}

void Record(const char* op, uint32_t method, const void* payload, uint32_t size, int32_t result) {
  WopcCallRecord record;
  record.op = op;
  record.method = method;
  if (payload != nullptr && size != 0) {
    const auto* bytes = static_cast<const uint8_t*>(payload);
    record.payload.assign(bytes, bytes + size);
  }
  record.result = result;
  ServiceState& state = State();
  std::lock_guard<std::mutex> lock(state.guard);
  state.calls.push_back(std::move(record));
}

}  // namespace ime_service

std::vector<WopcCallRecord> WopcCallsForTesting() {
  ServiceState& state = State();
  std::lock_guard<std::mutex> lock(state.guard);
  return state.calls;
}

std::vector<std::vector<uint8_t>> WopcMethodPayloadsForTesting(uint32_t method) {
  std::vector<std::vector<uint8_t>> payloads;
  for (const WopcCallRecord& call : WopcCallsForTesting()) {
    if ((call.op == "invoke" || call.op == "invoke_async") && call.method == method) {
      payloads.push_back(call.payload);
    }
  }
  return payloads;
}

void ResetWopcForTesting() {
  {
    ServiceState& state = State();
    std::lock_guard<std::mutex> lock(state.guard);
    state.session_open = false;
    state.polls_needed = 1;
    state.queue.clear();
    state.receive_pending = false;
    state.receive_fetches = 0;
    state.stall = false;
    state.arranged.clear();
    state.calls.clear();
  }
  SetWopcClientWorkSizeForTesting(0);
  ClearArrangedUnitCallFaults("wopc");
}

void StallImeReceivesForTesting(bool stall) {
  ServiceState& state = State();
  std::lock_guard<std::mutex> lock(state.guard);
  state.stall = stall;
}

void QueueImeAnswerForTesting(int32_t result_word, std::vector<uint8_t> records) {
  ServiceState& state = State();
  std::lock_guard<std::mutex> lock(state.guard);
  state.arranged.push_back({result_word, std::move(records)});
}

bool ImeSessionOpenForTesting() {
  ServiceState& state = State();
  std::lock_guard<std::mutex> lock(state.guard);
  return state.session_open;
}

bool ImeReceivePendingForTesting() {
  ServiceState& state = State();
  std::lock_guard<std::mutex> lock(state.guard);
  return state.receive_pending;
}

}  // namespace platform
