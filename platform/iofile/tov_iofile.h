// The host's stand-in for the console's file calls (the file part of
// TovLibKernel, and TovIofilemgr).
//
// Paths name a device and a path on it: "ud0:/QRT2UPDATE/x", "vs0:kis/etc/a",
// "sdstor0:int-lp-ign-kis". Each device is a folder of the simulated unit
// (platform/unit); a raw storage device is one plain file. A path that would
// leave its device folder ("..", a link pointing out) is refused with
// kTovIoErrorNoEntry, and an unknown device likewise.
//
// Errors are 0x80010000 | errno: 0x80010002 no such file, 0x80010009 bad
// descriptor, 0x8001000D permission, 0x80010011 exists, 0x80010010 busy, ...
//
// Any of these calls fails on cue through the unit: a unit.conf line
// `fault.<call name> = N:CODE`, or a fault arranged in code
// (platform/unit/unit_calls.h).
#pragma once

#include <cstdint>

inline constexpr int32_t kTovIoErrorBase = static_cast<int32_t>(0x80010000);
inline constexpr int32_t kTovIoErrorNoEntry = static_cast<int32_t>(0x80010002);
inline constexpr int32_t kTovIoErrorBadFd = static_cast<int32_t>(0x80010009);
inline constexpr int32_t kTovIoErrorNoMemory = static_cast<int32_t>(0x8001000C);
inline constexpr int32_t kTovIoErrorAccess = static_cast<int32_t>(0x8001000D);
inline constexpr int32_t kTovIoErrorBusy = static_cast<int32_t>(0x80010010);
inline constexpr int32_t kTovIoErrorExists = static_cast<int32_t>(0x80010011);
inline constexpr int32_t kTovIoErrorInvalid = static_cast<int32_t>(0x80010016);

// Open flags.
inline constexpr int32_t kTovIoRdOnly = 0x0001;
inline constexpr int32_t kTovIoWrOnly = 0x0002;
inline constexpr int32_t kTovIoRdWr = 0x0003;
inline constexpr int32_t kTovIoAppend = 0x0100;
inline constexpr int32_t kTovIoCreat = 0x0200;
inline constexpr int32_t kTovIoTrunc = 0x0400;
inline constexpr int32_t kTovIoExcl = 0x0800;

inline constexpr int32_t kTovIoSeekSet = 0;
inline constexpr int32_t kTovIoSeekCur = 1;
inline constexpr int32_t kTovIoSeekEnd = 2;

// Mode bits of the status record.
inline constexpr uint32_t kTovIoModeDir = 0x1000;
inline constexpr uint32_t kTovIoModeFile = 0x2000;
inline constexpr uint32_t kTovIoModePermMask = 0x01FF;

struct TovIoDate {
  uint16_t year, month, day, hour, minute, second;
  uint32_t microsecond;
};
static_assert(sizeof(TovIoDate) == 16);

// The 88-byte status record.
struct TovIoStat {
  uint32_t mode;
  uint32_t attributes;
  uint64_t size;
  TovIoDate created;
  TovIoDate accessed;
  TovIoDate modified;
  uint32_t reserved[6];
};
static_assert(sizeof(TovIoStat) == 88);

// Change-mask bits of tovIoChstat.
inline constexpr uint32_t kTovIoChstatMode = 0x01;
inline constexpr uint32_t kTovIoChstatCreated = 0x08;
inline constexpr uint32_t kTovIoChstatAccessed = 0x10;
inline constexpr uint32_t kTovIoChstatModified = 0x20;

// Device-control command: size and free space of the device's file system,
// answered as two 64-bit words (then one reserved) in a 24-byte output.
inline constexpr uint32_t kTovIoDevctlFreeSpace = 0x3001;

// ---- Synchronous calls -------------------------------------------------------
[[nodiscard]] int32_t tovIoOpen(const char* path, int32_t flags, int32_t mode);
[[nodiscard]] int32_t tovIoClose(int32_t fd);
[[nodiscard]] int32_t tovIoRead(int32_t fd, void* buf, uint32_t count);
[[nodiscard]] int32_t tovIoWrite(int32_t fd, const void* buf, uint32_t count);
[[nodiscard]] int32_t tovIoPread(int32_t fd, void* buf, uint32_t count, int64_t offset);
[[nodiscard]] int64_t tovIoLseek(int32_t fd, int64_t offset, int32_t origin);
[[nodiscard]] int32_t tovIoGetstat(const char* path, TovIoStat* stat);
[[nodiscard]] int32_t tovIoGetstatByPath(const char* path, TovIoStat* stat);
[[nodiscard]] int32_t tovIoGetstatByFd(int32_t fd, TovIoStat* stat);
[[nodiscard]] int32_t tovIoChstat(const char* path, const TovIoStat* stat, uint32_t change_mask);
[[nodiscard]] int32_t tovIoMkdir(const char* path, int32_t mode);
[[nodiscard]] int32_t tovIoRemove(const char* path);
[[nodiscard]] int32_t tovIoRmdir(const char* path);
// Flushes what was written on the device (or the one file) to storage.
[[nodiscard]] int32_t tovIoSyncDevice(const char* path, uint32_t flags);
[[nodiscard]] int32_t tovIoDevctl(const char* device, uint32_t command, const void* in,
                                  uint32_t in_size, void* out, uint32_t out_size);
// Data of the descriptor to storage.
[[nodiscard]] int32_t tovIoAsyncOpA(int32_t fd, uint32_t flags);
// A descriptor-level control call; answers 0 for the calls the host knows.
[[nodiscard]] int32_t tovIoQueryA(int32_t fd, uint32_t a, uint32_t b, uint32_t c);
// The per-thread file I/O setting; answers 0.
[[nodiscard]] int32_t tovIoQueryB(uint32_t a, uint32_t b);
// The file-control request of the font file port; answers 0.
[[nodiscard]] int32_t tovIoQueryFontFile(int32_t fd, uint32_t request, void* record,
                                         uint32_t record_size);

// ---- Directories ---------------------------------------------------------------
struct TovIoDirent {
  TovIoStat stat;
  char name[256];
};
[[nodiscard]] int32_t tovIoDopen(const char* path);
// Answers 1 and fills the entry, 0 at the end, or a negative code.
[[nodiscard]] int32_t tovIoDread(int32_t dd, TovIoDirent* entry);
[[nodiscard]] int32_t tovIoDclose(int32_t dd);

// ---- Asynchronous calls ------------------------------------------------------------
// The caller keeps the 24-byte request area alive until the request is
// completed; the request's 64-bit result lands in its first 8 bytes. Each
// start answers a request id; the request runs on a worker of the file
// manager. A request can be cancelled only until it has started running
// (after that kTovIoErrorBusy).
struct TovIoRequestArea {
  int64_t result;
  uint32_t reserved[4];
};
static_assert(sizeof(TovIoRequestArea) == 24);

[[nodiscard]] int32_t tovIoOpenAsync(const char* path, int32_t flags, int32_t mode,
                                     TovIoRequestArea* area);
[[nodiscard]] int32_t tovIoCloseAsync(int32_t fd, TovIoRequestArea* area);
[[nodiscard]] int32_t tovIoReadAsync(int32_t fd, void* buf, uint32_t count, TovIoRequestArea* area);
[[nodiscard]] int32_t tovIoWriteAsync(int32_t fd, const void* buf, uint32_t count,
                                      TovIoRequestArea* area);
[[nodiscard]] int32_t tovIoLseekAsync(int32_t fd, int64_t offset, int32_t origin,
                                      TovIoRequestArea* area);
[[nodiscard]] int32_t tovIoAsyncOpB(int32_t fd, uint32_t flags, TovIoRequestArea* area);
// Waits for the request's end: 0 when complete (the result is in the area).
[[nodiscard]] int32_t tovIoWaitAsync(int32_t request_id, uint32_t mode, int32_t* result_word,
                                     uint32_t a, uint32_t b);
// 0 when complete, 1 while the request still runs.
[[nodiscard]] int32_t tovIoPollAsync(int32_t request_id, uint32_t mode, int32_t* result_word,
                                     uint32_t a);
// Releases a complete request's id.
[[nodiscard]] int32_t tovIoCompleteAsync(int32_t request_id);
// 0 when the request was ended before it ran (its id is released at once);
// kTovIoErrorBusy once it has started, when it must be waited for instead.
[[nodiscard]] int32_t tovIoCancelAsync(int32_t request_id);
