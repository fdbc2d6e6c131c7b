// What every rack job gets for one sub-block, and the job records that
// racks hand to the CORE's job queue.
#pragma once

#include <cstdint>

namespace nuv {

// The largest sub-block and channel count that the racks' stack scratch
// buffers hold. The render cycle does not run a graph beyond them.
inline constexpr uint32_t kAsJobMaxFrames = 2048;
inline constexpr uint32_t kAsJobMaxChannels = 8;

inline constexpr uint32_t kAsSampleRate = 48000;

struct RenderContext {
  uint32_t sampleRate;   // always 48000
  uint32_t granularity;  // frames of this call (the job runner sets it per sub-block)
  uint8_t numChannels;   // channels per bus
  uint8_t numBusses;
  uint8_t reserved;
  uint8_t numProcessors;
  int32_t* const* bussBuffers;  // bus b, channel c of processor 0: entry b × numChannels + c
  uint8_t* output;              // the sub-block's first output frame
  uint8_t outputSampleSize;     // bytes per output sample (2)
  uint8_t outputChannels;       // samples per output frame
};

// A rack's job. The arguments of the library's racks are triples that
// describe data blocks: {flag, address, size}, flag 0 for a block that the job
// only reads and 1 or 2 for one it also writes.
using AsJobEntry = int32_t (*)(const RenderContext* context, const uintptr_t* arguments,
                               uint32_t extra);

inline constexpr uint32_t kAsJobKindRunner = 0;
// Work meant for the media co-processor, which this runner never executes.
inline constexpr uint32_t kAsJobKindCoprocessor = 1;
inline constexpr int kAsJobArgumentWords = 24;

struct AsJob {
  uint32_t kind;
  AsJobEntry entry;
  uint32_t reserved;
  uintptr_t arguments[kAsJobArgumentWords];
  uint32_t extra;
};

// The address of the job's data block `block` (0-based).
template <typename T>
T* AsJobBlock(const uintptr_t* arguments, int block) {
  return reinterpret_cast<T*>(arguments[3 * block + 1]);
}

// Describes data block `block` of the job.
inline void AsJobSetBlock(AsJob* job, int block, uintptr_t flag, const void* address,
                          uint32_t size) {
  job->arguments[3 * block] = flag;
  job->arguments[3 * block + 1] = reinterpret_cast<uintptr_t>(address);
  job->arguments[3 * block + 2] = size;
}

}  // namespace nuv
