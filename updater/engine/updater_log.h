// The engine log: "updater.log" in the update folder, created or truncated
// at every start. Each failure writes two pieces that together form one line:
// "ERROR : " and then the detail, which starts with the source's 32-bit id in
// eight hexadecimal digits and the line number in parentheses, followed by
// the site's values: "0x%08x (%d) : %x\n". LogFailure writes such a line.
//
// Logging never fails its caller: lines written while no log is open (before
// Open, after Close, or when the open failed) are dropped. What failed is
// kept for the end of the run (FirstFailure).
#pragma once

#include <cstdint>

namespace updater {

class UpdaterLog {
 public:
  enum State : int32_t { kNeverOpened = 0, kOpen = 1, kClosed = 2 };

  // Creates or truncates the log. A second open while it is open answers
  // 0x80180002 and keeps the first; a file that cannot be created answers
  // 0x80180011 (the log then stays "open" with nothing behind it).
  [[nodiscard]] static int32_t Open();
  // Writes one formatted piece (cut at 2047 characters). 0, or 0x80180041
  // when the write fails.
  [[nodiscard]] static int32_t Printf(const char* format, ...)
      __attribute__((format(printf, 1, 2)));
  // Writes "ERROR : " and then the formatted detail. Failure lines of the
  // engine's sources go through LogFailure, which adds the source and line.
  static void Error(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // 0x80180002 when the log is not open; 0x80180021 when the close fails.
  [[nodiscard]] static int32_t Close();

  // The first failure since the last Open, 0 while none: 0x80180011 (the
  // file could not be created), 0x80180041 (a line was lost) or 0x80180021
  // (the close failed). The first failure also names the file on the
  // console with the system's reason, since the log cannot hold it.
  static int32_t FirstFailure();

  // The log's path, "ud0:/QRT2UPDATE/updater.log".
  static const char* Path();
  static State GetState();
};

// Logs one failure line: "ERROR : ", then the detail "0x%08x (%d)" with the
// source's id and the site's line number, followed by `format` with the
// site's values (" : %s : %x\n", or just "\n"). Never fails its caller.
//
// The FAT image writer has no source id: its lines carry the failure's own
// result code where the id stands (cast to the id's 32 bits), so a log from
// a unit names what went wrong in the image even without its source.
void LogFailure(uint32_t source, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The engine sources' ids in the log lines.
inline constexpr uint32_t kSourceEngineInterface = 0xFCE75563;
inline constexpr uint32_t kSourceUpdateWorker = 0xEEEDAF2A;
inline constexpr uint32_t kSourceUpdaterThread = 0xD2DF751D;
inline constexpr uint32_t kSourceUpdateDevice = 0x8D6CF84D;
inline constexpr uint32_t kSourceZepController = 0xBEFCEC95;
inline constexpr uint32_t kSourcePackageRuns = 0xF1080714;
inline constexpr uint32_t kSourceSystemInfo = 0xA64EC2EE;
inline constexpr uint32_t kSourceSegmentStreams = 0xB4624C3A;
inline constexpr uint32_t kSourceImageWriter = 0xA5370423;
inline constexpr uint32_t kSourcePlainWriter = 0x9A9C3BD8;

}  // namespace updater
