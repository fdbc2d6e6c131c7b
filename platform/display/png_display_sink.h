// The sink that writes shown frames as DIR/frame-NNNNN.png, numbered by
// the shown frames from 1: 8-bit RGB, the alpha byte left out as the unit's
// display ignores it. A frame that repeats the one before is not written
// again, only counted: frame-00040.png followed by frame-00100.png means
// that frames 41 to 99 showed what frame 40 did (a dialog standing for a
// minute leaves one file, not 3,600 of one picture).
//
// Encoding (libpng's fast mode) takes about a frame period, so a queued sink
// (the one QRT_DISPLAY names) does it off the display's path: Show copies
// the frame into a queue of kQueueFrames and returns; kWriters writer
// threads of the sink's own encode and write the files, each under a hidden
// temporary name renamed into place. Show waits only while the queue is
// full, so no frame is ever lost. The writers are no threads of a scheduled
// virtual run: they never wait in the platform's waits, and a Show that
// waits for room holds the run (its time stands still), so what a run does
// and writes does not depend on the writers' speed. Flush waits until every
// queued frame is written. A sink that is not queued (one a test chooses)
// writes each frame before Show returns, so its files can be read at once.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/display_sink.h"

namespace platform {

class PngDisplaySink final : public DisplaySink {
 public:
  static constexpr size_t kQueueFrames = 8;
  static constexpr int kWriters = 2;

  PngDisplaySink(std::string folder, bool queued);
  // Writes what is queued, then stops the writers.
  ~PngDisplaySink() override;
  PngDisplaySink(const PngDisplaySink&) = delete;
  PngDisplaySink& operator=(const PngDisplaySink&) = delete;

  std::string Describe() const override;
  void Show(const DisplayFrame& frame) override;
  void Repeat() override;
  void Flush() override;

  // The file the nth frame (from 1) goes to in the folder.
  static std::string FramePath(const std::string& folder, unsigned number);
  // How often Show found the queue full and waited (tests).
  uint64_t WaitsForRoom() const;

 private:
  struct Job {
    unsigned number = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;
  };

  void RunWriter();
  void Write(const Job& job) const;

  const std::string folder_;
  const bool queued_;
  unsigned next_number_ = 1;  // Show's and Repeat's own

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> queue_;                   // guarded by mutex_
  std::vector<std::vector<uint8_t>> spare_;  // buffers to reuse; guarded by mutex_
  int writing_ = 0;                         // jobs taken and not yet written
  bool stopping_ = false;
  uint64_t waits_for_room_ = 0;
  std::vector<std::thread> writers_;
};

}  // namespace platform
