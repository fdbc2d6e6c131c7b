// Result codes of the update engine (facility 0x8018).
//
// Every code the engine returns by name is listed once here; its constant and
// its printable name come from the same list. Codes that the per-step
// translation tables compute (a step's base plus an offset) are not listed:
// they are numbers of a table, not names of a site.
#pragma once

#include <cstdint>

#define UPDATER_ENGINE_RESULTS(X)                                                              \
  X(kEngineOk, 0x00000000)                                                                     \
  X(kEngineErrorNoMemory, 0x80180001)                                                          \
  /* The engine's state word does not allow the operation, or a verify run */                  \
  /* left a part neither to be written nor in place. */                                        \
  X(kEngineErrorBadState, 0x80180002)                                                          \
  /* The package has no segment (or no part) for the asked step. */                            \
  X(kEngineErrorNoSegment, 0x80180004)                                                         \
  /* A writer kind that this build of the engine cannot run yet. */                            \
  X(kEngineErrorNotSupported, 0x80180005)                                                      \
  X(kEngineErrorInvalidArgument, 0x80180006)                                                   \
  /* A message queue was closed (by the worker after a failure). */                            \
  X(kEngineErrorQueueClosed, 0x80180008)                                                       \
  /* The power lock is already taken, or not taken. */                                         \
  X(kEngineErrorPowerLockState, 0x80180009)                                                    \
  X(kEngineErrorQueueFull, 0x8018000B)                                                         \
  X(kEngineErrorQueueEmpty, 0x8018000C)                                                        \
  /* A segment the engine does not support: a refused segment id, or parts */                  \
  /* whose numbers do not run from 1 within their target. */                                   \
  X(kEngineErrorUnsupportedSegment, 0x8018000D)                                                \
  /* The segment table, a segment or its records lie outside the package, or a */              \
  /* segment is larger than the update service's largest buffer (1 GiB). */                    \
  X(kEngineErrorSegmentOutOfBounds, 0x8018000E)                                                \
  X(kEngineErrorLogOpen, 0x80180011)                                                           \
  X(kEngineErrorPackageOpen, 0x80180012)                                                       \
  X(kEngineErrorResultFileOpen, 0x80180013)                                                    \
  X(kEngineErrorRunPackageOpen, 0x80180018)                                                    \
  X(kEngineErrorLogClose, 0x80180021)                                                          \
  X(kEngineErrorPackageClose, 0x80180022)                                                      \
  X(kEngineErrorResultFileClose, 0x80180023)                                                   \
  X(kEngineErrorRunPackageClose, 0x80180028)                                                   \
  /* The image writer's target (the raw device, or a file of the mounted */                     \
  /* partition) could not be opened, written or closed. */                                      \
  X(kEngineErrorTargetOpen, 0x8018001B)                                                        \
  /* A file kept from the mounted partition could not be opened, read (or came */             \
  /* back short) or closed while it was copied into a FAT image. */                            \
  X(kEngineErrorSourceOpen, 0x8018001C)                                                        \
  X(kEngineErrorTargetClose, 0x8018002B)                                                       \
  X(kEngineErrorSourceClose, 0x8018002C)                                                       \
  X(kEngineErrorHeaderRead, 0x80180032)                                                        \
  X(kEngineErrorTableRead, 0x80180038)                                                         \
  X(kEngineErrorCopyRead, 0x80180039)                                                          \
  X(kEngineErrorSourceRead, 0x8018003C)                                                        \
  X(kEngineErrorLogWrite, 0x80180041)                                                          \
  X(kEngineErrorResultFileWrite, 0x80180043)                                                   \
  X(kEngineErrorTargetWrite, 0x8018004B)                                                       \
  X(kEngineErrorHeaderSeek, 0x80180052)                                                        \
  X(kEngineErrorTableSeek, 0x80180058)                                                         \
  X(kEngineErrorRemoveFile, 0x80180067)                                                        \
  /* The bridge refused to hand a partition over to the image writer. */                       \
  X(kEngineErrorHandOff, 0x801800EB)                                                           \
  /* The service refused the package (its acceptance check), by service code. */               \
  X(kEngineErrorSubmitInvalid, 0x80180101)                                                     \
  X(kEngineErrorSubmitIo, 0x80180102)                                                          \
  X(kEngineErrorSubmit0223, 0x80180103)                                                        \
  X(kEngineErrorSubmitNoMemory, 0x80180104)                                                    \
  X(kEngineErrorSubmitBadSegment, 0x80180105)                                                  \
  X(kEngineErrorSubmit0224, 0x80180106)                                                        \
  X(kEngineErrorSubmit0202, 0x80180107)                                                        \
  /* A service buffer could not be opened, by service code. */                                 \
  X(kEngineErrorBufferOpenInvalid, 0x801804D1)                                                 \
  X(kEngineErrorBufferOpenNoMemory, 0x801804D2)                                                \
  X(kEngineErrorBufferOpen0201, 0x801804D3)                                                    \
  /* A service buffer could not be closed, by service code. */                                 \
  X(kEngineErrorBufferCloseInvalid, 0x801804D5)                                                \
  X(kEngineErrorBufferClose0201, 0x801804D6)                                                   \
  /* The installed firmware version could not be read, by service code. */                     \
  X(kEngineErrorFirmwareInfo0201, 0x801804E1)                                                  \
  X(kEngineErrorFirmwareInfoInvalid, 0x801804E2)                                               \
  X(kEngineErrorFirmwareInfoIo, 0x801804E3)                                                    \
  X(kEngineErrorFirmwareInfo0223, 0x801804E4)                                                  \
  X(kEngineErrorFirmwareInfoNoMemory, 0x801804E5)                                              \
  X(kEngineErrorGetModeNoMemory, 0x80180551)                                                   \
  X(kEngineErrorGetModeInvalid, 0x80180552)                                                    \
  X(kEngineErrorSetModeNoMemory, 0x80180554)                                                   \
  /* A notification was refused (0x800F0216), by notification kind. */                         \
  X(kEngineErrorNotifyFinish0, 0x80180561)                                                     \
  X(kEngineErrorNotifyFinish1, 0x80180568)                                                     \
  X(kEngineErrorNotifyPowerLock, 0x80180570)                                                   \
  X(kEngineErrorNotifyPowerUnlock, 0x80180578)                                                 \
  /* The image writer's memory block could not be made, or its base not found. */             \
  X(kEngineErrorImageBlockAlloc, 0x80180760)                                                   \
  X(kEngineErrorImageBlockBase, 0x80180762)                                                    \
  /* The manifest names a file that the current archive does not hold. */                     \
  X(kEngineErrorNoSuchFile, 0x80180767)                                                        \
  /* A malformed manifest: its serial-number line or an entry line. */                         \
  X(kEngineErrorBadManifest, 0x80180768)                                                       \
  /* The manifest names more archives' files than there are parts. */                          \
  X(kEngineErrorTooFewParts, 0x80180769)                                                       \
  /* A tar archive whose headers, names or data do not fit inside it. */                       \
  X(kEngineErrorBadArchive, 0x8018076A)                                                        \
  /* FAT image: no FAT type fits the volume. */                                                \
  X(kEngineErrorFatNoType, 0x80180770)                                                         \
  /* FAT image: no free cluster (the root of FAT12/16 is full, too). */                        \
  X(kEngineErrorFatNoCluster, 0x80180771)                                                      \
  /* FAT image: a write outside the image. */                                                  \
  X(kEngineErrorFatOutsideImage, 0x80180772)                                                   \
  X(kEngineErrorFatDirPermission, 0x80180773)                                                  \
  X(kEngineErrorFatFilePermission, 0x80180774)                                                 \
  X(kEngineErrorFatUnknownKind, 0x80180775)                                                    \
  /* FAT image: a name of 256 characters or more. */                                           \
  X(kEngineErrorFatNameTooLong, 0x80180776)                                                    \
  X(kEngineErrorFatBadCharacter, 0x80180777)                                                   \
  /* FAT image: a name made only of dots and spaces. */                                        \
  X(kEngineErrorFatEmptyName, 0x80180778)                                                      \
  /* FAT image: the name exists in the directory already, or every numeric */                  \
  /* tail ~1 .. ~99 of its short name is taken. */                                             \
  X(kEngineErrorFatNameTaken, 0x80180779)                                                      \
  /* The installed build number is not available or not the one required. */                  \
  X(kEngineErrorBuildNumber, 0x80182414)                                                       \
  /* The installed firmware version is not available or not the one required. */              \
  X(kEngineErrorFirmwareVersion, 0x80182415)                                                   \
  /* The unit is in release check mode. */                                                     \
  X(kEngineErrorReleaseCheckMode, 0x80182802)                                                  \
  /* The installed system is too old for this package (or holds a */                          \
  /* manufacturing image). */                                                                  \
  X(kEngineErrorVersionTooLow, 0x80182804)                                                     \
  /* Hardware revision DVT1 is not supported. */                                               \
  X(kEngineErrorDvt1, 0x8018280A)                                                              \
  /* The verify result of step 8 for 0x800F0227 (the one result outside the */                 \
  /* engine's facility). */                                                                    \
  X(kEngineErrorVerifyStep8BadSegment, 0x8025BFA6)

namespace updater {

#define UPDATER_ENGINE_RESULT_CONSTANT(name, value) \
  inline constexpr int32_t name = static_cast<int32_t>(value);
UPDATER_ENGINE_RESULTS(UPDATER_ENGINE_RESULT_CONSTANT)
#undef UPDATER_ENGINE_RESULT_CONSTANT

// The constant's name ("kEngineErrorNoMemory"), or null for a code that the
// list does not hold.
const char* EngineResultName(int32_t code);

// Returns a failing (negative) code at once.
#define ENGINE_RETURN_IF_FAILED(expr)                    \
  do {                                                   \
    if (const int32_t engine_rc_ = (expr); engine_rc_ < 0) \
      return engine_rc_;                                 \
  } while (0)

}  // namespace updater
