// Tests: look at what the GPU stand-in made of a texture record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One level as a shader sees it: the record's texture is brought up to date
// (uploaded when the memory is newer), then every texel of the level is
// fetched through GL (swizzle, palette and decompression applied) and
// answered as four floats, rows bottom to top as GL counts them (row 0 is
// the memory's first row). False when the stand-in refuses the record.
bool ReadTextureLevelForTesting(const void* record, uint32_t level, uint32_t* width,
                                uint32_t* height, std::vector<float>* rgba);
// The same, each channel rounded to a byte.
bool ReadTextureLevelBytesForTesting(const void* record, uint32_t level, uint32_t* width,
                                     uint32_t* height, std::vector<uint8_t>* rgba);

// The GL texture name of the record after bringing it up to date (0 when
// refused).
uint32_t UseTextureForTesting(const void* record);
// Pretends that GL drew into the record's texture: the GL copy is now newer.
void MarkTextureGpuWrittenForTesting(const void* record);
// Tells the stand-in that GL state was changed behind its back (a plain
// GLES pass on the same context, as the benchmarks draw beside ours): its
// next draw sets all of its state again instead of trusting what it set.
void ForgetGlStateForTesting();

// Validates every program pipeline made so far (glValidateProgramPipeline):
// false, with the GL log of the first that fails, when one does not
// validate. `count` receives how many there are.
bool ValidateProgramPipelinesForTesting(size_t* count, std::string* log);

// Switches the write-notice check (QRT_GPU_CHECK) on or off.
void SetGpuCheckForTesting(bool on);
// Switches the reuse of frames that would draw nothing new on or off (on
// unless QRT_GPU_REDRAW=1; frame_reuse.h): off, every frame is drawn, as a
// benchmark of the drawing needs (tovRvxHostFramesReused counts them).
void SetFrameReuseForTesting(bool on);
size_t GpuTextureEntriesForTesting();
uint64_t GpuUploadsForTesting();

}  // namespace platform
