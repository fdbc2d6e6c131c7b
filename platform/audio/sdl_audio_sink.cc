/*
 * Plays blocks by pushing them into an SDL queue, so Write returns without waiting for them to be
 * heard. Create starts the audio subsystem and opens a device; both pass to the sink, whose
 * destructor gives them back in reverse order.
 */
#include "platform/audio/sdl_audio_sink.h"

#include <SDL.h>

#include "platform/kernel/tov_kernel.h"

namespace platform {
namespace {

// Blocks the device may hold before the queue is cut back.
constexpr uint32_t kMaxQueuedBlocks = 8;

}  // namespace

std::unique_ptr<AudioSink> SdlAudioSink::Create(uint32_t grain) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    tovKernelPrintf("tovAudio: SDL audio does not start (%s); sound goes nowhere\n",
                    SDL_GetError());
    return nullptr;
  }
  SDL_AudioSpec want = {};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(grain);
  want.callback = nullptr;
  SDL_AudioSpec have = {};
  // The last 0 allows no change of format, so SDL converts where the hardware differs and `have`
  // needs no check.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    tovKernelPrintf("tovAudio: no SDL audio device (%s); sound goes nowhere\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // SDL opens a device paused; without this call the queue would fill and nothing would play.
  SDL_PauseAudioDevice(device, 0);
  return std::unique_ptr<AudioSink>(new SdlAudioSink(device, grain));
}

SdlAudioSink::SdlAudioSink(uint32_t device, uint32_t grain) : device_(device), grain_(grain) {}

SdlAudioSink::~SdlAudioSink() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioSink::Write(const int16_t* samples, uint32_t frames) {
  // With a grain of 256 a block is 1024 bytes, and a queue above 8192 bytes is dropped whole
  // before the new block goes in.
  const uint32_t block_bytes = grain_ * 2 * sizeof(int16_t);
  if (SDL_GetQueuedAudioSize(device_) > kMaxQueuedBlocks * block_bytes) {
    SDL_ClearQueuedAudio(device_);
  }
  if (SDL_QueueAudio(device_, samples, frames * 2 * sizeof(int16_t)) != 0 && !reported_) {
    reported_ = true;
    tovKernelPrintf("tovAudio: SDL does not take sound (%s)\n", SDL_GetError());
  }
}

}  // namespace platform
