#include "platform/display/png_display_sink.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/kernel/tov_kernel.h"

namespace platform {
namespace {

// The frame's pixels without their alpha bytes.
void FillRgb(const DisplayFrame& frame, std::vector<uint8_t>* rgb) {
  const size_t pixels = static_cast<size_t>(frame.width) * frame.height;
  rgb->resize(pixels * 3);
  for (size_t i = 0; i < pixels; ++i) std::memcpy(&(*rgb)[i * 3], &frame.pixels[i * 4], 3);
}

}  // namespace

PngDisplaySink::PngDisplaySink(std::string folder, bool queued)
    : folder_(std::move(folder)), queued_(queued) {
  if (!queued_) return;
  for (int i = 0; i < kWriters; ++i) writers_.emplace_back([this] { RunWriter(); });
}

PngDisplaySink::~PngDisplaySink() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& writer : writers_) writer.join();
}

std::string PngDisplaySink::Describe() const { return "png:" + folder_; }

std::string PngDisplaySink::FramePath(const std::string& folder, unsigned number) {
  char name[32];
  std::snprintf(name, sizeof(name), "frame-%05u.png", number);
  return (std::filesystem::path(folder) / name).string();
}

uint64_t PngDisplaySink::WaitsForRoom() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return waits_for_room_;
}

void PngDisplaySink::Show(const DisplayFrame& frame) {
  Job job;
  job.number = next_number_++;
  job.width = frame.width;
  job.height = frame.height;
  if (!queued_) {
    FillRgb(frame, &job.rgb);
    Write(job);
    return;
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // A full queue holds the display (and, in a scheduled virtual run, the
    // whole run) until a writer has made room: no frame is dropped.
    if (queue_.size() >= kQueueFrames) ++waits_for_room_;
    changed_.wait(lock, [this] { return queue_.size() < kQueueFrames; });
    if (!spare_.empty()) {
      job.rgb = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  FillRgb(frame, &job.rgb);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(job));
  }
  changed_.notify_all();
}

void PngDisplaySink::Repeat() { ++next_number_; }

void PngDisplaySink::Flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && writing_ == 0; });
}

void PngDisplaySink::RunWriter() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and everything written
    Job job = std::move(queue_.front());
    queue_.pop_front();
    ++writing_;
    lock.unlock();
    changed_.notify_all();  // room for Show
    Write(job);
    lock.lock();
    --writing_;
    spare_.push_back(std::move(job.rgb));
    changed_.notify_all();  // for Flush
  }
}

void PngDisplaySink::Write(const Job& job) const {
  const std::string path = FramePath(folder_, job.number);
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = job.width;
  image.height = job.height;
  image.format = PNG_FORMAT_RGB;
  // A quarter larger than the default compression, and four times as quick.
  image.flags = PNG_IMAGE_FLAG_FAST;
  // The frame is written under a hidden temporary name and renamed into
  // place, so whoever watches the folder (a test reading the latest frame,
  // a viewer) never opens a half-written file.
  char partial_name[40];
  std::snprintf(partial_name, sizeof(partial_name), ".frame-%05u.png.tmp", job.number);
  const std::string partial = (std::filesystem::path(folder_) / partial_name).string();
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (png_image_write_to_file(&image, partial.c_str(), 0, job.rgb.data(), 0, nullptr) == 0) {
    tovKernelPrintf("tovDisplay: cannot write %s: %s\n", path.c_str(), image.message);
  } else {
    std::filesystem::rename(partial, path, ec);
    if (ec) tovKernelPrintf("tovDisplay: cannot write %s: %s\n", path.c_str(), ec.message().c_str());
  }
  png_image_free(&image);
}

}  // namespace platform
