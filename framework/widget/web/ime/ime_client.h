// The IME service client: the program's side of the on-screen keyboard and
// input-method service "TovImeService", which runs in another process and
// is reached over the platform's message service (TovWopc).
//
// How it works. One session is open at a time. Open connects and tells the
// service what kind of text is edited; the service acknowledges every Open
// and Update with its event 0 (the panel opened), and until then every
// other event is dropped. The user marks its editing context (caret, text
// before the caret, the end of a composition) in a 40-byte state block,
// which the next PollEvents sends. PollEvents also keeps one asynchronous
// receive of events in flight: each call collects the finished one (at most
// 10 records of 188 bytes), starts the next and hands the events, turned
// into ImeEvent records, to the user's handler. Nothing is allocated: the
// connection lives in a static work area, the client record and its event
// buffer in the user's work memory.
//
// Every operation runs under the recursive lock "TovImeKisMutex", so a
// handler may call back into the client (one that ends editing closes the
// session from inside PollEvents; delivery then stops). Operations other
// than Open and Close pass the application-state gate first: while the
// application may not use foreground services they change nothing and
// answer 0. All of it runs on the thread of the widget tree.
#pragma once

#include <cstdint>

#include "framework/widget/web/ime/ime_event.h"

struct TovWopcClient;

namespace qel::widget {

// The state block that method 5 sends (40 bytes).
struct ImeStateBlock {
  uint32_t requestFlags = 0;   // bit 0 state request, 1 text context, 2 caret index
  uint32_t stateRequest = 0;   // 1 end the composition, 2 it was interrupted
  uint32_t sentenceStart = 0;  // 1 when the caret starts a sentence
  uint32_t caretIndex = 0;     // caret index inside the composition
  uint32_t reserved[6] = {};
};
static_assert(sizeof(ImeStateBlock) == 40);

inline constexpr uint32_t kImeServiceRecordSize = 188;
inline constexpr uint32_t kImeMaxRecords = 10;
inline constexpr uint32_t kImePendingUnits = 31;

// The client record at the start of the user's work memory.
struct ImeClientRecord {
  uint8_t opened;          // the service's event 0 has been seen
  uint8_t awaitingAck;     // set by Open and Update until event 0
  uint8_t afterInsert;     // set by every event 258
  uint8_t trailingSpace;   // the last event 258's text ended in a space
  ImeStateBlock state;
  uint8_t requestDirty;    // the state block is to be sent
  void* handlerArgument;
  ImeHandler handler;
  ImeTextFilter textFilter;
  int32_t remainingEvents;
  uint8_t eventBuffer[kImeServiceRecordSize * kImeMaxRecords];
  ImeParams params;
  uint32_t serviceCaret;   // caret index of the service's last event 256
  TovWopcClient* connection;
  uint32_t receiveTicket;
  uint8_t receivePending;
  // The last composition: at most 31 units, always terminated.
  char16_t pendingComposition[kImePendingUnits + 1];
  uint32_t sessionWord;
};
static_assert(sizeof(ImeClientRecord) <= kImeWorkMemorySize);

class ImeClient {
 public:
  ImeClient() = delete;

  // The first call creates the locks (and clears the open mark); later
  // calls do nothing until TermLocks.
  static void InitLocks();
  static void TermLocks();

  // Opens the session; on success the client record (the start of the work
  // memory) goes to *record. With the application-state gate closed the
  // session is closed again at once and 0 answered, with no record.
  [[nodiscard]] static int32_t Open(ImeClientRecord** record, const ImeParams* params);
  // New parameters for the open session; the answer of method 3.
  [[nodiscard]] static int32_t Update(ImeClientRecord* record, const ImeParams* params);
  // Sends a dirty state block, collects a finished receive, starts the next
  // and delivers the events. The answer of method 5 when it was sent, else 0.
  [[nodiscard]] static int32_t PollEvents(ImeClientRecord* record);
  // Closes the session (the answer of method 2). An outstanding receive is
  // waited for, at most kImeCloseWaitUs on the platform clock.
  [[nodiscard]] static int32_t Close(ImeClientRecord* record);
  [[nodiscard]] static int32_t EndComposition(ImeClientRecord* record);
  [[nodiscard]] static int32_t InterruptComposition(ImeClientRecord* record);
  [[nodiscard]] static int32_t SetTextContext(ImeClientRecord* record, const char16_t* text,
                                              uint32_t caret);
  [[nodiscard]] static int32_t SetCaretIndex(ImeClientRecord* record, uint32_t index);

  // Checks the parameters in the service's order and writes the first 20
  // bytes of the 24-byte parameter payload.
  [[nodiscard]] static int32_t ValidateParams(uint8_t* payload, const ImeParams* params);

  // Whether a session is open (the open mark).
  static bool IsOpen();

  static constexpr uint64_t kImeCloseWaitUs = 5000000;
};

}  // namespace qel::widget
