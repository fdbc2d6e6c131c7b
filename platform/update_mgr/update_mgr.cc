// The update service's calls, answering from the simulated unit. Each call
// counts itself for fault lines, does its work (or answers its fault), and
// logs one line with what its arguments carry on return.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/kernel/tov_kernel.h"
#include "platform/unit/service_log_line.h"
#include "platform/unit/unit.h"
#include "platform/unit/unit_calls.h"
#include "platform/update_mgr/tov_update_mgr.h"
#include "platform/update_mgr/update_service.h"

using platform::EnterUnitCall;
using platform::ServiceLogLine;
using platform::UnitCall;
using platform::UnitCallEntry;
using platform::UpdateService;

namespace {

constexpr uint32_t kDefaultFirmwareVersion = 0x03600011;
constexpr uint32_t kDefaultUpdateMode = 0xFF;
constexpr uint32_t kOptionWordCapacity = 6;

// Serialises the read-modify-write of unit.conf.
std::mutex g_mode_mutex;

bool OptionsShapeOk(const TovUpdateMgrOptions* options, uint32_t options_size) {
  return options != nullptr && options_size == kTovUpdateMgrOptionsSize &&
         options->w[0] == kTovUpdateMgrOptionsSize;
}

// A text argument is well formed when it is there or empty.
bool TextOk(const char* text, uint32_t length) { return text != nullptr || length == 0; }

int32_t SegmentOp(UnitCall name, uint32_t kind, uint32_t step_id,
                  const TovUpdateMgrOptions* options, int32_t* out_request_id,
                  uint32_t options_size) {
  const UnitCallEntry call = EnterUnitCall(name);
  int32_t rc;
  if (out_request_id != nullptr) *out_request_id = -1;
  if (call.fault) {
    rc = *call.fault;
  } else if (!OptionsShapeOk(options, options_size) || out_request_id == nullptr) {
    rc = kTovUpdateMgrErrorInvalid;
  } else {
    rc = UpdateService::Instance().Start(kind, step_id, *options, *call.config, out_request_id);
  }
  ServiceLogLine line(platform::UnitCallName(name));
  line.Number(step_id).Words(options != nullptr ? options->w : nullptr, 11);
  if (out_request_id != nullptr) line.Number(static_cast<uint32_t>(*out_request_id));
  else line.Null();
  return line.Number(options_size).Finish(rc);
}

}  // namespace

int32_t tovUpdateMgrGetValue(uint32_t number, TovUpdateMgrValueRecord* value) {
  const UnitCallEntry call = EnterUnitCall(UnitCall::tovUpdateMgrGetValue);
  int32_t rc = kTovUpdateMgrOk;
  if (call.fault) {
    rc = *call.fault;
  } else if (value == nullptr) {
    rc = kTovUpdateMgrErrorInvalid;
  } else if (number == kTovUpdateMgrValueFirmwareVersion) {
    value->w[1] = call.config->GetNumber("firmware_version", kDefaultFirmwareVersion);
  } else if (number == kTovUpdateMgrValueScVersion) {
    value->w[1] = call.config->GetNumber("sc_version", 0);
  } else if (number == kTovUpdateMgrValueMfgImageVersion) {
    value->w[1] = call.config->GetNumber("mfg_image_version", 0);
  } else {
    rc = kTovUpdateMgrErrorInvalid;
  }
  return ServiceLogLine(__func__).Number(number).Words(value != nullptr ? value->w : nullptr, 2)
      .Finish(rc);
}

int32_t tovUpdateMgrGetUpdateMode(uint32_t* out) {
  const UnitCallEntry call = EnterUnitCall(UnitCall::tovUpdateMgrGetUpdateMode);
  int32_t rc = kTovUpdateMgrOk;
  if (call.fault) {
    rc = *call.fault;
  } else if (out == nullptr) {
    rc = kTovUpdateMgrErrorInvalid;
  } else {
    *out = call.config->GetNumber("update_mode", kDefaultUpdateMode) & 0xFF;
  }
  ServiceLogLine line(__func__);
  if (out != nullptr) line.Number(*out);
  else line.Null();
  return line.Finish(rc);
}

int32_t tovUpdateMgrSetUpdateMode(uint32_t mode) {
  const UnitCallEntry call = EnterUnitCall(UnitCall::tovUpdateMgrSetUpdateMode);
  int32_t rc = kTovUpdateMgrOk;
  if (call.fault) {
    rc = *call.fault;
  } else if (mode > 0xFF) {
    rc = kTovUpdateMgrErrorInvalid;
  } else {
    char text[8];
    std::snprintf(text, sizeof(text), "0x%02X", mode);
    std::lock_guard<std::mutex> lock(g_mode_mutex);
    platform::UnitConfig config = platform::LoadUnitConfig();
    config.Set("update_mode", text);
    const std::string path = platform::UnitPath("unit.conf");
    if (!config.Save(path)) {
      // The service's code says only "I/O"; the host says which file and why.
      tovKernelPrintf("tovUpdateMgrSetUpdateMode: cannot write %s: %s\n", path.c_str(),
                      std::strerror(errno));
      rc = kTovUpdateMgrErrorIo;
    }
  }
  return ServiceLogLine(__func__).Number(mode).Finish(rc);
}

int32_t tovUpdateMgrCheckA(uint32_t code, uint32_t value) {
  const UnitCallEntry call = EnterUnitCall(UnitCall::tovUpdateMgrCheckA);
  int32_t rc = kTovUpdateMgrOk;
  if (call.fault) {
    rc = *call.fault;
  } else if (code == kTovUpdateMgrNotifyReleaseCheck) {
    if (call.config->GetNumber("release_check", 0) == 1) rc = kTovUpdateMgrErrorReleaseCheck;
  } else if (code == kTovUpdateMgrNotifyPowerLock) {
    UpdateService::Instance().SetPowerLock(true);
  } else if (code == kTovUpdateMgrNotifyPowerUnlock) {
    UpdateService::Instance().SetPowerLock(false);
  }
  return ServiceLogLine(__func__).Number(code).Number(value).Finish(rc);
}

int32_t tovUpdateMgrQueryH(const char* path) {
  const UnitCallEntry call = EnterUnitCall(UnitCall::tovUpdateMgrQueryH);
  int32_t rc = kTovUpdateMgrOk;
  if (call.fault) rc = *call.fault;
  else if (path == nullptr) rc = kTovUpdateMgrErrorInvalid;
  return ServiceLogLine(__func__).Text(path).Finish(rc);
}

int32_t tovUpdateMgrReportStatus(uint32_t phase, uint32_t weight, const char* text,
                                 uint32_t text_length) {
  const UnitCallEntry call = EnterUnitCall(UnitCall::tovUpdateMgrReportStatus);
  int32_t rc = kTovUpdateMgrOk;
  if (call.fault) rc = *call.fault;
  else if (!TextOk(text, text_length)) rc = kTovUpdateMgrErrorInvalid;
  return ServiceLogLine(__func__).Number(phase).Number(weight).Text(text, text_length)
      .Number(text_length).Finish(rc);
}

int32_t tovUpdateMgrReportProgress(uint32_t phase, uint32_t percent) {
  const UnitCallEntry call = EnterUnitCall(UnitCall::tovUpdateMgrReportProgress);
  const int32_t rc = call.fault ? *call.fault : kTovUpdateMgrOk;
  return ServiceLogLine(__func__).Number(phase).Number(percent).Finish(rc);
}

int32_t tovUpdateMgrReportError(int32_t code, const char* text, uint32_t text_length) {
  const UnitCallEntry call = EnterUnitCall(UnitCall::tovUpdateMgrReportError);
  int32_t rc = kTovUpdateMgrOk;
  if (call.fault) rc = *call.fault;
  else if (!TextOk(text, text_length)) rc = kTovUpdateMgrErrorInvalid;
  return ServiceLogLine(__func__).Number(static_cast<uint32_t>(code)).Text(text, text_length)
      .Number(text_length).Finish(rc);
}

int32_t tovUpdateMgrReportTextA(const char* name, uint32_t name_length, uint32_t number) {
  const UnitCallEntry call = EnterUnitCall(UnitCall::tovUpdateMgrReportTextA);
  int32_t rc = kTovUpdateMgrOk;
  if (call.fault) rc = *call.fault;
  else if (!TextOk(name, name_length)) rc = kTovUpdateMgrErrorInvalid;
  return ServiceLogLine(__func__).Text(name, name_length).Number(name_length).Number(number)
      .Finish(rc);
}

int32_t tovUpdateMgrReportTextB(const char* name, uint32_t name_length, const char* text,
                                uint32_t text_length) {
  const UnitCallEntry call = EnterUnitCall(UnitCall::tovUpdateMgrReportTextB);
  int32_t rc = kTovUpdateMgrOk;
  if (call.fault) rc = *call.fault;
  else if (!TextOk(name, name_length) || !TextOk(text, text_length)) rc = kTovUpdateMgrErrorInvalid;
  return ServiceLogLine(__func__).Text(name, name_length).Number(name_length)
      .Text(text, text_length).Number(text_length).Finish(rc);
}

int32_t tovUpdateMgrOpen(uint32_t length, uint32_t* out_handle, void** out_address) {
  const UnitCallEntry call = EnterUnitCall(UnitCall::tovUpdateMgrOpen);
  int32_t rc;
  if (call.fault) {
    rc = *call.fault;
    if (out_handle != nullptr) *out_handle = 0;
    if (out_address != nullptr) *out_address = nullptr;
  } else {
    rc = UpdateService::Instance().Open(length, out_handle, out_address);
  }
  // The address differs from run to run, so only the handle is logged.
  ServiceLogLine line(__func__);
  line.Buffer(length);
  if (out_handle != nullptr) line.Number(*out_handle);
  else line.Null();
  return line.Finish(rc);
}

int32_t tovUpdateMgrClose(uint32_t handle) {
  const UnitCallEntry call = EnterUnitCall(UnitCall::tovUpdateMgrClose);
  const int32_t rc = call.fault ? *call.fault : UpdateService::Instance().Close(handle);
  return ServiceLogLine(__func__).Number(handle).Finish(rc);
}

int32_t tovUpdateMgrSegmentOpA(uint32_t step_id, const TovUpdateMgrOptions* options,
                               int32_t* out_request_id, uint32_t options_size) {
  return SegmentOp(UnitCall::tovUpdateMgrSegmentOpA, kTovUpdateMgrRequestWrite, step_id, options,
                   out_request_id, options_size);
}

int32_t tovUpdateMgrSegmentOpB(uint32_t step_id, const TovUpdateMgrOptions* options,
                               int32_t* out_request_id, uint32_t options_size) {
  return SegmentOp(UnitCall::tovUpdateMgrSegmentOpB, kTovUpdateMgrRequestVerify, step_id, options,
                   out_request_id, options_size);
}

int32_t tovUpdateMgrSegmentOpC(uint32_t step_id, const TovUpdateMgrOptions* options,
                               int32_t* out_request_id, uint32_t options_size) {
  return SegmentOp(UnitCall::tovUpdateMgrSegmentOpC, kTovUpdateMgrRequestUnpack, step_id, options,
                   out_request_id, options_size);
}

int32_t tovUpdateMgrPollStatus(uint32_t kind, int32_t request_id,
                               const TovUpdateMgrOptions* options, uint32_t out_words[4]) {
  const UnitCallEntry call = EnterUnitCall(UnitCall::tovUpdateMgrPollStatus);
  int32_t rc;
  if (call.fault) {
    rc = *call.fault;
  } else if (!OptionsShapeOk(options, kTovUpdateMgrOptionsSize) || out_words == nullptr) {
    rc = kTovUpdateMgrErrorInvalid;
  } else {
    rc = UpdateService::Instance().Poll(kind, request_id, out_words);
  }
  return ServiceLogLine(__func__).Number(kind).Number(static_cast<uint32_t>(request_id))
      .Words(options != nullptr ? options->w : nullptr, 11).Words(out_words, 4).Finish(rc);
}

int32_t tovUpdateMgrSegmentOpD(uint32_t step_id, int32_t request_id,
                               const TovUpdateMgrOptions* options, uint32_t options_size,
                               void* destination) {
  const UnitCallEntry call = EnterUnitCall(UnitCall::tovUpdateMgrSegmentOpD);
  int32_t rc;
  if (call.fault) {
    rc = *call.fault;
  } else if (!OptionsShapeOk(options, options_size) || options->w[1] != step_id) {
    rc = kTovUpdateMgrErrorInvalid;
  } else {
    rc = UpdateService::Instance().Fetch(request_id, options->w[kOptionWordCapacity], destination);
  }
  ServiceLogLine line(__func__);
  line.Number(step_id).Number(static_cast<uint32_t>(request_id))
      .Words(options != nullptr ? options->w : nullptr, 11).Number(options_size);
  if (destination != nullptr && options != nullptr) line.Buffer(options->w[kOptionWordCapacity]);
  else line.Null();
  return line.Finish(rc);
}
