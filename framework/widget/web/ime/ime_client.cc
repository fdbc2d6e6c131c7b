#include "framework/widget/web/ime/ime_client.h"

#include <algorithm>
#include <cstring>

#include "framework/widget/web/ime/ime_result.h"
#include "platform/appmgr/tov_appmgr.h"
#include "platform/kernel/tov_kernel.h"
#include "platform/wopc/tov_wopc.h"

namespace qel::widget {
namespace {

constexpr uint32_t kMutexAttr = 0x2002;  // recursive
constexpr uint32_t kConnectionWorkSize = 512;
constexpr uint32_t kPayloadSize = 24;
constexpr uint32_t kMethodClose = 2;
constexpr uint32_t kMethodUpdate = 3;
constexpr uint32_t kMethodReceive = 4;
constexpr uint32_t kMethodState = 5;
constexpr uint32_t kFlagStateRequest = 1u << 0;
constexpr uint32_t kFlagTextContext = 1u << 1;
constexpr uint32_t kFlagCaretIndex = 1u << 2;
constexpr uint64_t kAllowedLanguages = 0x7FFFFull | (1ull << 40) | (1ull << 41);
constexpr uint32_t kComposeCaretOffset = 68;
constexpr uint32_t kComposeUnits = 32;                              // bytes 4-67
constexpr uint32_t kTextUnits = (kImeServiceRecordSize - 4) / 2;  // bytes 4-187
constexpr uint32_t kFilterUnits = 90;
constexpr uint32_t kTrailingLookUnits = 30;

struct ClientGlobals {
  TovLwMutexWork kis_mutex;
  TovLwMutexWork ime_mutex;
  bool locks = false;
  uint8_t open_mark = 0;
  alignas(16) uint8_t connection_work[kConnectionWorkSize];
};

ClientGlobals& Globals() {
  static ClientGlobals globals;
  return globals;
}

void Log(const char* what, int32_t code) {
  tovKernelPrintf("[ERROR]ImeClient: %s: %08x\n", what, static_cast<uint32_t>(code));
}

// Holds TovImeKisMutex from construction; `rc` is the lock's answer.
class KisLock {
 public:
  KisLock() : rc(tovKernelLockLwMutex(&Globals().kis_mutex, 1, nullptr)) {}
  ~KisLock() {
    if (rc >= 0) (void)tovKernelUnlockLwMutex(&Globals().kis_mutex, 1);
  }
  KisLock(const KisLock&) = delete;
  KisLock& operator=(const KisLock&) = delete;
  const int32_t rc;
};

// While the application may not use foreground services the keyboard is
// not its to drive.
bool GateOpen() {
  if (tovAppMgrQueryD() != 0) return true;
  TovAppMgrAppStatus status{};
  if (tovAppMgrGetStatus(0, &status) < 0) return false;
  return status.foreground_services != 0;
}

void WriteU32(uint8_t* bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t ReadU32(const uint8_t* bytes) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

// Copies a text field of a service record, stopping at its zero or at the
// end of the field, and terminates the copy.
uint32_t CopyRecordText(const uint8_t* field, uint32_t units, char16_t* out) {
  uint32_t count = 0;
  while (count < units) {
    const auto unit = static_cast<char16_t>(field[2 * count] | (field[2 * count + 1] << 8));
    if (unit == u'\0') break;
    out[count++] = unit;
  }
  out[count] = u'\0';
  return count;
}

void BuildConnectionParams(uint8_t block[kTovWopcClientParamsSize]) {
  std::memset(block, 0, kTovWopcClientParamsSize);
  std::memcpy(block, "TovImeService", sizeof("TovImeService"));
  constexpr uint32_t kWords[8] = {1, 3840, 3840, 1, 3840, 3840, 1, 0};
  for (uint32_t i = 0; i < 8; ++i) WriteU32(block + 20 + 4 * i, kWords[i]);
  WriteU32(block + 180, 2);
}

// The session's parameter payload: the validated parameters, then the
// session word.
int32_t BuildPayload(const ImeClientRecord* record, const ImeParams* params,
                     uint8_t payload[kPayloadSize]) {
  std::memset(payload, 0, kPayloadSize);
  if (const int32_t rc = ImeClient::ValidateParams(payload, params); rc < 0) return rc;
  WriteU32(payload + 20, record->sessionWord);
  return kImeOk;
}

int32_t CreateConnection(TovWopcClient** connection) {
  uint8_t block[kTovWopcClientParamsSize];
  BuildConnectionParams(block);
  const int32_t size = tovWopcGetClientWorkSize(block);
  if (size > static_cast<int32_t>(kConnectionWorkSize)) return kImeErrorWorkAreaTooSmall;
  if (size < 0) return kImeErrorConnection;
  if (tovWopcCreateClient(connection, block, 0, Globals().connection_work) != 0) {
    return kImeErrorConnection;
  }
  return kImeOk;
}

int32_t ConnectFailure(int32_t platform_code) {
  if (platform_code == kTovWopcErrorNoService) return kImeErrorConnectNoService;
  if (platform_code == kTovWopcErrorRefused) return kImeErrorConnectRefused;
  return kImeErrorConnectFailed;
}

void TakeOverHandler(ImeClientRecord* record, const ImeParams* params) {
  std::memcpy(&record->params, params, sizeof(ImeParams));
  record->handlerArgument = params->handlerArgument;
  record->handler = params->handler;
  record->textFilter = params->textFilter;
}

// Ends the platform connection; false when the platform refused.
bool EndConnection(ImeClientRecord* record) {
  TovWopcClient* connection = record->connection;
  if (connection == nullptr) return true;
  if (connection->ops->disconnect(connection) != 0) return false;
  return connection->ops->destroy(connection) == 0;
}

void ClearRecord(ImeClientRecord* record) {
  std::memset(static_cast<void*>(record), 0, sizeof(ImeClientRecord));
  Globals().open_mark = 0;
}

// The frame of the session operations: the lock, the open mark, the record
// and (unless closing) the gate. `proceed` is false when the operation must
// answer `rc` at once.
struct Frame {
  explicit Frame(const ImeClientRecord* record, bool gate = true) {
    if (lock.rc < 0) {
      rc = lock.rc;
    } else if (Globals().open_mark == 0) {
      rc = kImeErrorNotOpen;
    } else if (record == nullptr) {
      rc = kImeErrorNullRecord;
    } else if (gate && !GateOpen()) {
      rc = kImeOk;
    } else {
      proceed = true;
    }
  }
  KisLock lock;
  bool proceed = false;
  int32_t rc = kImeOk;
};

void MarkState(ImeClientRecord* record, uint32_t flag) {
  record->state.requestFlags |= flag;
  record->requestDirty = 1;
}

void Deliver(ImeClientRecord* record, const ImeEvent& event) {
  record->handler(record->handlerArgument, &event);
}

void DeliverRecord(ImeClientRecord* record, const uint8_t* bytes) {
  const auto kind = static_cast<int32_t>(ReadU32(bytes));
  if (record->awaitingAck != 0) {
    if (kind != kImeEventPanelOpened) return;
    record->awaitingAck = 0;
  }
  ImeEvent event;
  event.kind = kind;
  switch (kind) {
    case kImeEventPanelOpened:
    case kImeEventPanelChanged: {
      for (int i = 0; i < 4; ++i) event.word[i] = ReadU32(bytes + 4 + 4 * i);
      if (kind == kImeEventPanelChanged) {
        Deliver(record, event);
        return;
      }
      record->opened = 1;
      Deliver(record, event);
      // A composition the user never committed is committed when the panel
      // comes up again. The handler may have closed the session.
      if (Globals().open_mark != 0 && record->pendingComposition[0] != u'\0') {
        char16_t text[kImePendingUnits + 1];
        std::memcpy(text, record->pendingComposition, sizeof(text));
        ImeEvent commit;
        commit.kind = kImeEventCommit;
        commit.word[0] = reinterpret_cast<uintptr_t>(text);
        Deliver(record, commit);
      }
      if (Globals().open_mark != 0) {
        std::memset(record->pendingComposition, 0, sizeof(record->pendingComposition));
      }
      return;
    }
    case kImeEventCompose: {
      char16_t text[kComposeUnits + 1];
      (void)CopyRecordText(bytes + 4, kComposeUnits, text);
      std::memcpy(record->pendingComposition, bytes + 4, kImePendingUnits * sizeof(char16_t));
      record->pendingComposition[kImePendingUnits] = u'\0';
      record->serviceCaret = ReadU32(bytes + kComposeCaretOffset);
      event.word[0] = reinterpret_cast<uintptr_t>(text);
      event.word[1] = record->serviceCaret;
      Deliver(record, event);
      return;
    }
    case kImeEventCommit:
    case kImeEventInsert: {
      char16_t text[kTextUnits + 1];
      uint32_t length = CopyRecordText(bytes + 4, kTextUnits, text);
      if (record->textFilter != nullptr) {
        char16_t out[kFilterUnits] = {};
        uint32_t count = kFilterUnits;
        if (record->textFilter(out, &count, text, std::min(length, kTrailingLookUnits)) != 0) {
          count = std::min(count, kFilterUnits);
          std::copy_n(out, count, text);
          text[count] = u'\0';
          length = count;
        }
      }
      if (kind == kImeEventInsert) {
        const uint32_t look = std::min(length, kTrailingLookUnits);
        record->trailingSpace = look > 0 && text[look - 1] == u' ' ? 1 : 0;
        record->afterInsert = 1;
      }
      std::memset(record->pendingComposition, 0, sizeof(record->pendingComposition));
      event.word[0] = reinterpret_cast<uintptr_t>(text);
      Deliver(record, event);
      return;
    }
    case kImeEventUndoSpace:
      if (record->trailingSpace == 0) return;
      event.kind = kImeEventDeleteOne;
      Deliver(record, event);
      return;
    default:
      Deliver(record, event);
      return;
  }
}

}  // namespace

void ImeClient::InitLocks() {
  ClientGlobals& globals = Globals();
  if (globals.locks) return;
  // The client's own lock comes first and starts with no session open.
  if (tovKernelCreateLwMutex(&globals.kis_mutex, "TovImeKisMutex", kMutexAttr, 0, nullptr) < 0) {
    Log("cannot create TovImeKisMutex", 0);
    return;
  }
  globals.open_mark = 0;
  if (tovKernelCreateLwMutex(&globals.ime_mutex, "TovImeMutex", kMutexAttr, 0, nullptr) < 0) {
    Log("cannot create TovImeMutex", 0);
  }
  globals.locks = true;
}

void ImeClient::TermLocks() {
  ClientGlobals& globals = Globals();
  if (!globals.locks) return;
  (void)tovKernelDeleteLwMutex(&globals.ime_mutex);
  (void)tovKernelDeleteLwMutex(&globals.kis_mutex);
  globals.locks = false;
}

bool ImeClient::IsOpen() { return Globals().open_mark != 0; }

int32_t ImeClient::ValidateParams(uint8_t* payload, const ImeParams* params) {
  if (params == nullptr || params->size != kImeParamsSize) return kImeErrorBadParamsSize;
  if (params->workMemory == nullptr) return kImeErrorBadWorkMemory;
  if ((params->languages & ~kAllowedLanguages) != 0) return kImeErrorBadLanguages;
  if (params->languagesForced > 1) return kImeErrorBadLanguagesForced;
  const uint32_t type = params->inputType;
  if (type > 2 && (type < 256 || type > 259)) return kImeErrorBadInputType;
  if (params->handler == nullptr) return kImeErrorNoHandler;
  // The record holds addresses, so it needs their alignment.
  if (reinterpret_cast<uintptr_t>(params->workMemory) % alignof(ImeClientRecord) != 0) {
    return kImeErrorBadWorkMemory;
  }
  WriteU32(payload, static_cast<uint32_t>(params->languages));
  WriteU32(payload + 4, static_cast<uint32_t>(params->languages >> 32));
  WriteU32(payload + 8, params->languagesForced);
  WriteU32(payload + 12, params->inputType);
  WriteU32(payload + 16, params->options);
  return kImeOk;
}

int32_t ImeClient::Open(ImeClientRecord** out, const ImeParams* params) {
  KisLock lock;
  if (lock.rc < 0) return lock.rc;
  ClientGlobals& globals = Globals();
  if (globals.open_mark != 0) return kImeErrorAlreadyOpen;
  uint8_t payload[kPayloadSize] = {};
  if (const int32_t rc = ValidateParams(payload, params); rc < 0) return rc;
  std::memset(params->workMemory, 0, kImeWorkMemorySize);
  auto* record = static_cast<ImeClientRecord*>(params->workMemory);
  std::memcpy(&record->params, params, sizeof(ImeParams));
  TovWopcClient* connection = nullptr;
  if (const int32_t rc = CreateConnection(&connection); rc < 0) {
    Log("cannot create the connection", rc);
    return rc == kImeErrorWorkAreaTooSmall ? rc : kImeErrorConnection;
  }
  uint8_t connect_payload[4];
  WriteU32(connect_payload, 1);
  int32_t connect_word = 0;
  if (const int32_t rc = connection->ops->connect(connection, connect_payload, 4, &connect_word);
      rc != 0) {
    (void)connection->ops->destroy(connection);
    Log("cannot connect", rc);
    return ConnectFailure(rc);
  }
  record->connection = connection;
  record->sessionWord = 0;
  record->handlerArgument = params->handlerArgument;
  record->handler = params->handler;
  record->textFilter = params->textFilter;
  record->receivePending = 0;
  record->serviceCaret = 0;
  record->awaitingAck = 1;
  record->opened = 0;
  record->afterInsert = 0;
  record->trailingSpace = 0;
  record->remainingEvents = 0;
  record->requestDirty = 0;
  record->state = ImeStateBlock{};
  if (!GateOpen()) {
    // No record is handed out, so nobody could close this session: end it
    // now, and leave the client closed for a later Open.
    if (!EndConnection(record)) Log("cannot end the connection of a gated open", kImeErrorConnection);
    ClearRecord(record);
    return kImeOk;
  }
  globals.open_mark = 1;
  *out = record;
  return kImeOk;
}

int32_t ImeClient::Update(ImeClientRecord* record, const ImeParams* params) {
  Frame frame(record);
  if (!frame.proceed) return frame.rc;
  uint8_t payload[kPayloadSize] = {};
  if (const int32_t rc = BuildPayload(record, params, payload); rc < 0) return rc;
  TakeOverHandler(record, params);
  int32_t result = 0;
  const int32_t rc = record->connection->ops->invoke(record->connection, kMethodUpdate, payload,
                                                     kPayloadSize, &result, nullptr, nullptr,
                                                     nullptr);
  if (rc != 0) {
    Log("update failed", rc);
    return rc;
  }
  std::memset(record->pendingComposition, 0, sizeof(record->pendingComposition));
  record->awaitingAck = 1;
  return result;
}

int32_t ImeClient::PollEvents(ImeClientRecord* record) {
  Frame frame(record);
  if (!frame.proceed) return frame.rc;
  uint8_t payload[kPayloadSize] = {};
  if (const int32_t rc = BuildPayload(record, &record->params, payload); rc < 0) return rc;
  TovWopcClient* connection = record->connection;
  int32_t answer = 0;
  if (record->requestDirty != 0) {
    uint8_t block[sizeof(ImeStateBlock)];
    std::memcpy(block, &record->state, sizeof(block));
    const int32_t rc = connection->ops->invoke(connection, kMethodState, block, sizeof(block),
                                               &answer, nullptr, nullptr, nullptr);
    if (rc != 0) {
      Log("sending the state failed", rc);
      return rc;
    }
    record->state = ImeStateBlock{};
    record->requestDirty = 0;
  }
  int32_t count = 0;
  uint32_t received = 0;
  bool start = true;
  if (record->receivePending != 0) {
    int32_t word = 0;
    const int32_t rc = connection->ops->fetch(connection, record->receiveTicket, &word,
                                              record->eventBuffer, &received,
                                              sizeof(record->eventBuffer));
    if (rc == kTovWopcErrorNotFinished) {
      start = false;
    } else if (rc < 0) {
      count = rc;
      start = false;
    } else {
      record->receivePending = 0;
      count = word;
    }
  }
  if (start) {
    uint32_t ticket = 0;
    const int32_t rc =
        connection->ops->invoke_async(connection, kMethodReceive, payload, kPayloadSize, &ticket,
                                      nullptr);
    if (rc != 0) {
      count = rc < 0 ? rc : -1;
    } else {
      record->receiveTicket = ticket;
      record->receivePending = 1;
    }
  }
  if (count < 0) {
    Log("receiving events failed", count);
    return kImeErrorConnection;
  }
  // Only records the service really wrote are delivered: its word may
  // count more than it sent, or more than the buffer holds.
  const uint32_t delivered = std::min({static_cast<uint32_t>(count), kImeMaxRecords,
                                       received / kImeServiceRecordSize});
  record->remainingEvents = static_cast<int32_t>(delivered);
  // A handler may close the session (the record is then cleared, and its
  // count with it; its owner may even have freed it) or open a new one in
  // the same memory: the open mark is read before the record.
  while (Globals().open_mark != 0 && record->remainingEvents > 0) {
    const uint32_t index = delivered - static_cast<uint32_t>(record->remainingEvents);
    --record->remainingEvents;
    uint8_t bytes[kImeServiceRecordSize];
    std::memcpy(bytes, record->eventBuffer + index * kImeServiceRecordSize, sizeof(bytes));
    DeliverRecord(record, bytes);
  }
  return answer;
}

int32_t ImeClient::Close(ImeClientRecord* record) {
  Frame frame(record, /*gate=*/false);
  if (!frame.proceed) return frame.rc;
  TovWopcClient* connection = record->connection;
  uint8_t payload[kPayloadSize] = {};
  WriteU32(payload + 20, record->sessionWord);
  int32_t answer = 0;
  if (const int32_t rc = connection->ops->invoke(connection, kMethodClose, payload, kPayloadSize,
                                                 &answer, nullptr, nullptr, nullptr);
      rc != 0) {
    Log("close failed", rc);
    return rc;
  }
  if (record->receivePending != 0) {
    // The service finishes an outstanding receive once the session is
    // closed; one that never finishes is given up after a while, as if it
    // had failed, so that closing cannot hang the widget tree.
    const uint64_t started = tovKernelQueryD();
    while (true) {
      int32_t word = 0;
      uint32_t size = 0;
      const int32_t rc = connection->ops->fetch(connection, record->receiveTicket, &word,
                                                record->eventBuffer, &size,
                                                sizeof(record->eventBuffer));
      if (rc != kTovWopcErrorNotFinished) break;
      if (tovKernelQueryD() - started >= kImeCloseWaitUs) {
        Log("the outstanding receive did not finish; closing without it", rc);
        break;
      }
      (void)tovThreadDelay(1000);
    }
    record->receivePending = 0;
  }
  if (!EndConnection(record)) {
    Log("cannot end the connection", kImeErrorConnection);
    answer = kImeErrorConnection;
  }
  ClearRecord(record);
  return answer;
}

namespace {

int32_t RequestState(ImeClientRecord* record, uint32_t request) {
  Frame frame(record);
  if (!frame.proceed) return frame.rc;
  record->state.stateRequest = request;
  MarkState(record, kFlagStateRequest);
  return kImeOk;
}

}  // namespace

int32_t ImeClient::EndComposition(ImeClientRecord* record) { return RequestState(record, 1); }

int32_t ImeClient::InterruptComposition(ImeClientRecord* record) {
  return RequestState(record, 2);
}

int32_t ImeClient::SetTextContext(ImeClientRecord* record, const char16_t* text, uint32_t caret) {
  Frame frame(record);
  if (!frame.proceed) return frame.rc;
  if (record->afterInsert != 0) {
    record->afterInsert = 0;
  } else {
    record->trailingSpace = 0;
  }
  uint32_t at = text != nullptr ? caret : 0;
  while (at > 0 && text[at - 1] == u' ') --at;
  uint32_t start = 1;
  if (at > 0) {
    const char16_t unit = text[at - 1];
    start = unit == u'\u00BF' || unit == u'?' || unit == u'.' || unit == u'!' || unit == u'\r' ||
                    unit == u'\n'
                ? 1
                : 0;
  }
  record->state.sentenceStart = start;
  MarkState(record, kFlagTextContext);
  return kImeOk;
}

int32_t ImeClient::SetCaretIndex(ImeClientRecord* record, uint32_t index) {
  Frame frame(record);
  if (!frame.proceed) return frame.rc;
  if (index == record->serviceCaret) return kImeOk;
  record->state.caretIndex = index;
  MarkState(record, kFlagCaretIndex);
  return kImeOk;
}

}  // namespace qel::widget
