// The input-method service's entry points for the message service's client
// (wopc_client.cc). Each answers a TovWopc result code.
#pragma once

#include <cstdint>

namespace platform::ime_service {

// Whether a connection block names this service and holds its words.
bool IsServiceName(const uint8_t* params);
bool AcceptsParams(const uint8_t* params);

int32_t Connect(const void* payload, uint32_t size, int32_t* out);
int32_t Disconnect();
int32_t Invoke(uint32_t method, const void* input, uint32_t size, int32_t* out_result);
int32_t InvokeAsync(uint32_t method, const void* input, uint32_t size, uint32_t* out_ticket);
int32_t Fetch(uint32_t ticket, int32_t* out_result, void* output, uint32_t* out_size,
              uint32_t buffer_size);

// The operation record of wopc_testing.h.
void Record(const char* op, uint32_t method, const void* payload, uint32_t size, int32_t result);

}  // namespace platform::ime_service
