// The host's stand-in for the inter-process message service (TovWopc): a
// client connects to a named service and invokes its numbered methods, at
// once or asynchronously.
//
// The only service on the host is the in-process input-method service
// "TovImeService" (ime_service.h). A client is built in work memory that the
// caller supplies (tovWopcGetClientWorkSize says how much) and is reached
// through its operation table, whose entries keep the platform's order; the
// entries 3, 5 and 7 exist only to keep that order and are null.
//
// Every operation and both free calls can be told to fail through the
// unit's fault facility (unit.conf `fault.tovWopcConnect = 1:0x80020581`,
// the names in unit_call_table.h).
#pragma once

#include <cstdint>

#define TOV_WOPC_RESULTS(X)                                                   \
  X(kTovWopcOk, 0x0)                                                          \
  /* An asynchronous method has not finished yet. */                          \
  X(kTovWopcErrorNotFinished, 0x80020501)                                     \
  /* A null client, work area, output or parameter block. */                  \
  X(kTovWopcErrorInvalidArg, 0x80020502)                                      \
  /* The connection parameter block is not one the service accepts. */        \
  X(kTovWopcErrorBadParams, 0x80020503)                                       \
  /* A method called while the client is not connected, or connect twice. */  \
  X(kTovWopcErrorNotConnected, 0x80020504)                                    \
  /* A method number, or an input of a size, that the service does not know. */ \
  X(kTovWopcErrorBadMethod, 0x80020505)                                       \
  /* A ticket that names no outstanding asynchronous method. */               \
  X(kTovWopcErrorBadTicket, 0x80020506)                                       \
  /* The service keeps one asynchronous method of a client at a time. */      \
  X(kTovWopcErrorBusy, 0x80020507)                                            \
  /* No service of that name. */                                              \
  X(kTovWopcErrorNoService, 0x80020581)                                       \
  /* The service refused the connection (its connect payload was wrong). */   \
  X(kTovWopcErrorRefused, 0x80020583)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
TOV_WOPC_RESULTS(X)
#undef X

// The connection parameter block: the service name zero-padded to 16
// bytes, then the platform's words (see ime_service.h for those the
// input-method service takes).
inline constexpr uint32_t kTovWopcClientParamsSize = 184;
inline constexpr uint32_t kTovWopcServiceNameSize = 16;

struct TovWopcClient;

struct TovWopcClientOps {
  // 0: ends the client; the work area may be reused afterwards.
  int32_t (*destroy)(TovWopcClient* client);
  // 1: connects to the service with a payload; *out gets the service's word.
  int32_t (*connect)(TovWopcClient* client, const void* payload, uint32_t size, int32_t* out);
  // 2: ends the connection.
  int32_t (*disconnect)(TovWopcClient* client);
  void* unused3;
  // 4: runs a method and waits for it; *out_result gets its result word.
  // The last three arguments must be null.
  int32_t (*invoke)(TovWopcClient* client, uint32_t method, const void* input, uint32_t size,
                    int32_t* out_result, void* reserved0, void* reserved1, void* reserved2);
  void* unused5;
  // 6: starts a method; *out_ticket names it for fetch. The last argument
  // must be null.
  int32_t (*invoke_async)(TovWopcClient* client, uint32_t method, const void* input,
                          uint32_t size, uint32_t* out_ticket, void* reserved);
  void* unused7;
  // 8: the result of a started method: kTovWopcErrorNotFinished while it
  // runs; once it has finished its result word, and its output (at most
  // buffer_size bytes, *out_size the bytes written), and the ticket is used
  // up.
  int32_t (*fetch)(TovWopcClient* client, uint32_t ticket, int32_t* out_result, void* output,
                   uint32_t* out_size, uint32_t buffer_size);
};

struct TovWopcClient {
  const TovWopcClientOps* ops;
};

// The work size a client of the block's service needs, or a negative code.
[[nodiscard]] int32_t tovWopcGetClientWorkSize(const void* params);
// Builds a client in `work` (at least the work size, 8-byte aligned);
// reserved must be 0.
[[nodiscard]] int32_t tovWopcCreateClient(TovWopcClient** out, const void* params,
                                          uint32_t reserved, void* work);
