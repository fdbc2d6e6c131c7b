// Every platform call that the simulated unit can be told to fail, in one
// table: its name as a unit.conf fault line writes it (`fault.<name> =
// N:CODE`) and the stand-in that answers it.
//
// CALL(stand_in, name) is a platform call of the stand-in in platform/<stand_in>.
// RESULT(stand_in, kind) is the result of an accepted request of that kind,
// named `result.<kind>` (`fault.result.write = 2:0x800F0216` makes the second
// accepted write request finish with that code).
//
// A stand-in names its calls by the enumerators made from this list
// (UnitCall::tovIoRead, UnitCall::result_write), so a call that is missing
// here does not compile; tools list and check fault lines against
// kUnitCallTable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

#define PLATFORM_UNIT_CALLS(CALL, RESULT)         \
  CALL(iofile, tovIoOpen)                         \
  CALL(iofile, tovIoClose)                        \
  CALL(iofile, tovIoRead)                         \
  CALL(iofile, tovIoWrite)                        \
  CALL(iofile, tovIoPread)                        \
  CALL(iofile, tovIoLseek)                        \
  CALL(iofile, tovIoGetstat)                      \
  CALL(iofile, tovIoGetstatByPath)                \
  CALL(iofile, tovIoGetstatByFd)                  \
  CALL(iofile, tovIoChstat)                       \
  CALL(iofile, tovIoMkdir)                        \
  CALL(iofile, tovIoRemove)                       \
  CALL(iofile, tovIoRmdir)                        \
  CALL(iofile, tovIoSyncDevice)                   \
  CALL(iofile, tovIoDevctl)                       \
  CALL(iofile, tovIoAsyncOpA)                     \
  CALL(iofile, tovIoQueryA)                       \
  CALL(iofile, tovIoQueryB)                       \
  CALL(iofile, tovIoQueryFontFile)                \
  CALL(iofile, tovIoDopen)                        \
  CALL(iofile, tovIoDread)                        \
  CALL(iofile, tovIoDclose)                       \
  CALL(iofile, tovIoOpenAsync)                    \
  CALL(iofile, tovIoCloseAsync)                   \
  CALL(iofile, tovIoReadAsync)                    \
  CALL(iofile, tovIoWriteAsync)                   \
  CALL(iofile, tovIoLseekAsync)                   \
  CALL(iofile, tovIoAsyncOpB)                     \
  CALL(iofile, tovIoWaitAsync)                    \
  CALL(iofile, tovIoPollAsync)                    \
  CALL(iofile, tovIoCompleteAsync)                \
  CALL(iofile, tovIoCancelAsync)                  \
  CALL(input, tovCtrlSetSamplingModeA)            \
  CALL(input, tovCtrlSetSamplingModeB)            \
  CALL(input, tovCtrlReadSamplesExtA)             \
  CALL(input, tovCtrlReadSamplesExtB)             \
  CALL(input, tovTouchGetPanelValues)             \
  CALL(input, tovTouchGetPanelInfo)               \
  CALL(input, tovTouchSetSamplingState)           \
  CALL(input, tovTouchEnablePanelA)               \
  CALL(input, tovTouchEnablePanelB)               \
  CALL(input, tovTouchReadRawA)                   \
  CALL(input, tovTouchReadRawB)                   \
  CALL(input, tovTouchSetRegionA)                 \
  CALL(input, tovTouchSetRegionB)                 \
  CALL(input, tovMotionStartSamplingA)            \
  CALL(input, tovMotionStartSamplingB)            \
  CALL(input, tovMotionStopSamplingA)             \
  CALL(input, tovMotionStopSamplingB)             \
  CALL(input, tovMotionQueryA)                    \
  CALL(input, tovMotionQueryB)                    \
  CALL(input, tovMotionQueryC)                    \
  CALL(input, tovBtRegisterCallback)              \
  CALL(input, tovBtUnregisterCallback)            \
  CALL(input, tovBtReadEvent)                     \
  CALL(sysmem, tovSysmemAllocBlock)               \
  CALL(sysmem, tovSysmemGetBlockBase)             \
  CALL(sysmem, tovSysmemFreeBlock)                \
  CALL(processmgr, tovProcessKeepAwake)           \
  CALL(processmgr, tovProcessEnterGuard)          \
  CALL(processmgr, tovProcessLeaveGuard)          \
  CALL(kis_bridge, tovKisBridgeGetHardwareInfo)   \
  CALL(kis_bridge, tovKisBridgeGetMode)           \
  CALL(kis_bridge, tovKisBridgeSetSystemParam)    \
  CALL(kis_bridge, tovKisBridgeSetStateCode)      \
  CALL(kis_bridge, tovKisBridgeQueryB)            \
  CALL(kis_bridge, tovKisBridgeQueryC)            \
  CALL(jeq, tovJeqGetFlag)                        \
  CALL(update_mgr, tovUpdateMgrGetValue)          \
  CALL(update_mgr, tovUpdateMgrGetUpdateMode)     \
  CALL(update_mgr, tovUpdateMgrSetUpdateMode)     \
  CALL(update_mgr, tovUpdateMgrCheckA)            \
  CALL(update_mgr, tovUpdateMgrQueryH)            \
  CALL(update_mgr, tovUpdateMgrReportStatus)      \
  CALL(update_mgr, tovUpdateMgrReportProgress)    \
  CALL(update_mgr, tovUpdateMgrReportError)       \
  CALL(update_mgr, tovUpdateMgrReportTextA)       \
  CALL(update_mgr, tovUpdateMgrReportTextB)       \
  CALL(update_mgr, tovUpdateMgrOpen)              \
  CALL(update_mgr, tovUpdateMgrClose)             \
  CALL(update_mgr, tovUpdateMgrSegmentOpA)        \
  CALL(update_mgr, tovUpdateMgrSegmentOpB)        \
  CALL(update_mgr, tovUpdateMgrSegmentOpC)        \
  CALL(update_mgr, tovUpdateMgrPollStatus)        \
  CALL(update_mgr, tovUpdateMgrSegmentOpD)        \
  CALL(audio, tovAudioOpenPort)                   \
  CALL(audio, tovAudioOpenPortExt)                \
  CALL(regmgr, tovRegGetInt)                      \
  CALL(power, tovPowerRegisterCallback)           \
  CALL(power, tovPowerUnregisterCallback)         \
  CALL(power, tovPowerSetLevels)                  \
  CALL(wopc, tovWopcGetClientWorkSize)            \
  CALL(wopc, tovWopcCreateClient)                 \
  CALL(wopc, tovWopcDestroyClient)                \
  CALL(wopc, tovWopcConnect)                      \
  CALL(wopc, tovWopcDisconnect)                   \
  CALL(wopc, tovWopcInvoke)                       \
  CALL(wopc, tovWopcInvokeAsync)                  \
  CALL(wopc, tovWopcFetchResult)                  \
  CALL(shellutil, tovShellUtilSetClipboardText)   \
  CALL(shellutil, tovShellUtilGetClipboardText)   \
  CALL(shellutil, tovShellUtilQueryClipboard)     \
  CALL(shellutil, tovShellUtilSetClipboardString) \
  RESULT(update_mgr, write)                       \
  RESULT(update_mgr, verify)                      \
  RESULT(update_mgr, unpack)

namespace platform {

enum class UnitCall : uint16_t {
#define QRT_UNIT_CALL_ENUM(stand_in, name) name,
#define QRT_UNIT_RESULT_ENUM(stand_in, kind) result_##kind,
  PLATFORM_UNIT_CALLS(QRT_UNIT_CALL_ENUM, QRT_UNIT_RESULT_ENUM)
#undef QRT_UNIT_CALL_ENUM
#undef QRT_UNIT_RESULT_ENUM
};

struct UnitCallInfo {
  UnitCall call;
  const char* name;      // what follows "fault." in unit.conf
  const char* stand_in;  // the folder under platform/ that answers it
};

inline constexpr UnitCallInfo kUnitCallTable[] = {
#define QRT_UNIT_CALL_ROW(stand_in, name) {UnitCall::name, #name, #stand_in},
#define QRT_UNIT_RESULT_ROW(stand_in, kind) {UnitCall::result_##kind, "result." #kind, #stand_in},
    PLATFORM_UNIT_CALLS(QRT_UNIT_CALL_ROW, QRT_UNIT_RESULT_ROW)
#undef QRT_UNIT_CALL_ROW
#undef QRT_UNIT_RESULT_ROW
};

inline constexpr size_t kUnitCallCount = std::size(kUnitCallTable);

inline constexpr size_t UnitCallIndex(UnitCall call) { return static_cast<size_t>(call); }

// The fault-line name of the call ("tovIoRead", "result.write").
inline constexpr const char* UnitCallName(UnitCall call) {
  return kUnitCallTable[UnitCallIndex(call)].name;
}

// The call a fault-line name stands for; nullopt for a name not in the table.
std::optional<UnitCall> FindUnitCall(std::string_view name);

}  // namespace platform
