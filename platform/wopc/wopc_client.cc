#include <cstddef>
#include <cstring>
#include <new>
#include <optional>

#include "platform/kernel/tov_kernel.h"
#include "platform/unit/unit_calls.h"
#include "platform/wopc/ime_service.h"
#include "platform/wopc/ime_service_internal.h"
#include "platform/wopc/tov_wopc.h"
#include "platform/wopc/wopc_testing.h"

namespace platform {
namespace {

// The client as built in the caller's work area.
struct WopcClientState {
  TovWopcClient face;
  bool connected = false;
  bool known_service = false;
};

int32_t g_work_size_override = 0;

WopcClientState* StateOf(TovWopcClient* client) {
  return reinterpret_cast<WopcClientState*>(client);
}

int32_t Destroy(TovWopcClient* client) {
  if (client == nullptr) return kTovWopcErrorInvalidArg;
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovWopcDestroyClient)) {
    ime_service::Record("destroy", 0, nullptr, 0, *fault);
    return *fault;
  }
  WopcClientState* state = StateOf(client);
  if (state->connected) (void)ime_service::Disconnect();
  state->~WopcClientState();
  ime_service::Record("destroy", 0, nullptr, 0, kTovWopcOk);
  return kTovWopcOk;
}

int32_t Connect(TovWopcClient* client, const void* payload, uint32_t size, int32_t* out) {
  int32_t rc = kTovWopcOk;
  if (client == nullptr || out == nullptr || (payload == nullptr && size != 0)) {
    rc = kTovWopcErrorInvalidArg;
  } else if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovWopcConnect)) {
    rc = *fault;
  } else if (StateOf(client)->connected) {
    rc = kTovWopcErrorNotConnected;
  } else if (!StateOf(client)->known_service) {
    rc = kTovWopcErrorNoService;
  } else {
    rc = ime_service::Connect(payload, size, out);
    if (rc == kTovWopcOk) StateOf(client)->connected = true;
  }
  ime_service::Record("connect", 0, payload, payload != nullptr ? size : 0, rc);
  return rc;
}

int32_t Disconnect(TovWopcClient* client) {
  int32_t rc = kTovWopcOk;
  if (client == nullptr) {
    rc = kTovWopcErrorInvalidArg;
  } else if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovWopcDisconnect)) {
    rc = *fault;
  } else if (!StateOf(client)->connected) {
    rc = kTovWopcErrorNotConnected;
  } else {
    rc = ime_service::Disconnect();
    StateOf(client)->connected = false;
  }
  ime_service::Record("disconnect", 0, nullptr, 0, rc);
  return rc;
}

int32_t Invoke(TovWopcClient* client, uint32_t method, const void* input, uint32_t size,
               int32_t* out_result, void* reserved0, void* reserved1, void* reserved2) {
  int32_t rc = kTovWopcOk;
  const bool bad = client == nullptr || out_result == nullptr ||
                   (input == nullptr && size != 0) || reserved0 != nullptr ||
                   reserved1 != nullptr || reserved2 != nullptr;
  if (bad) {
    rc = kTovWopcErrorInvalidArg;
  } else if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovWopcInvoke)) {
    rc = *fault;
  } else if (!StateOf(client)->connected) {
    rc = kTovWopcErrorNotConnected;
  } else {
    rc = ime_service::Invoke(method, input, size, out_result);
  }
  ime_service::Record("invoke", method, input, input != nullptr ? size : 0, rc);
  return rc;
}

int32_t InvokeAsync(TovWopcClient* client, uint32_t method, const void* input, uint32_t size,
                    uint32_t* out_ticket, void* reserved) {
  int32_t rc = kTovWopcOk;
  if (client == nullptr || out_ticket == nullptr || (input == nullptr && size != 0) ||
      reserved != nullptr) {
    rc = kTovWopcErrorInvalidArg;
  } else if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovWopcInvokeAsync)) {
    rc = *fault;
  } else if (!StateOf(client)->connected) {
    rc = kTovWopcErrorNotConnected;
  } else {
    rc = ime_service::InvokeAsync(method, input, size, out_ticket);
  }
  ime_service::Record("invoke_async", method, input, input != nullptr ? size : 0, rc);
  return rc;
}

int32_t Fetch(TovWopcClient* client, uint32_t ticket, int32_t* out_result, void* output,
              uint32_t* out_size, uint32_t buffer_size) {
  int32_t rc = kTovWopcOk;
  if (client == nullptr || out_result == nullptr || out_size == nullptr ||
      (output == nullptr && buffer_size != 0)) {
    rc = kTovWopcErrorInvalidArg;
  } else if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovWopcFetchResult)) {
    rc = *fault;
  } else {
    // A receive started before a disconnect still finishes: the close waits
    // for it after the session has ended.
    rc = ime_service::Fetch(ticket, out_result, output, out_size, buffer_size);
  }
  // Fetches run once a frame; only those that answered are worth a record.
  if (rc != kTovWopcErrorNotFinished) ime_service::Record("fetch", 0, nullptr, 0, rc);
  return rc;
}

constexpr TovWopcClientOps kOps = {
    Destroy, Connect, Disconnect, nullptr, Invoke, nullptr, InvokeAsync, nullptr, Fetch,
};

int32_t CheckParams(const void* params) {
  if (params == nullptr) return kTovWopcErrorInvalidArg;
  const auto* bytes = static_cast<const uint8_t*>(params);
  if (!ime_service::IsServiceName(bytes) && bytes[kTovWopcServiceNameSize - 1] != 0) {
    return kTovWopcErrorBadParams;  // an unterminated name
  }
  if (ime_service::IsServiceName(bytes) && !ime_service::AcceptsParams(bytes)) {
    return kTovWopcErrorBadParams;
  }
  return kTovWopcOk;
}

}  // namespace

void SetWopcClientWorkSizeForTesting(int32_t size) { g_work_size_override = size; }

}  // namespace platform

int32_t tovWopcGetClientWorkSize(const void* params) {
  using namespace platform;
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovWopcGetClientWorkSize)) {
    return *fault;
  }
  if (const int32_t rc = CheckParams(params); rc != kTovWopcOk) {
    tovKernelPrintf("TovWopc: %s: bad connection block %08x\n", __func__,
                    static_cast<uint32_t>(rc));
    return rc;
  }
  return g_work_size_override != 0 ? g_work_size_override
                                   : static_cast<int32_t>(sizeof(WopcClientState));
}

int32_t tovWopcCreateClient(TovWopcClient** out, const void* params, uint32_t reserved,
                            void* work) {
  using namespace platform;
  int32_t rc = kTovWopcOk;
  if (out == nullptr || work == nullptr || reserved != 0 ||
      reinterpret_cast<uintptr_t>(work) % alignof(WopcClientState) != 0) {
    rc = kTovWopcErrorInvalidArg;
  } else if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovWopcCreateClient)) {
    rc = *fault;
  } else {
    rc = CheckParams(params);
  }
  if (rc == kTovWopcOk) {
    auto* state = new (work) WopcClientState();
    state->face.ops = &kOps;
    state->known_service = ime_service::IsServiceName(static_cast<const uint8_t*>(params));
    *out = &state->face;
  } else {
    tovKernelPrintf("TovWopc: %s: %08x\n", __func__, static_cast<uint32_t>(rc));
  }
  ime_service::Record("create", 0, params, params != nullptr ? kTovWopcClientParamsSize : 0, rc);
  return rc;
}
