// The SYNTH rack's records: what control threads write (floats in natural
// units, one lock bit per record kind), what the render thread converts them
// into for the voice job (fixed point, position independent), what the job
// keeps per voice, and the status it reports back.
//
// Record ids are (kind << 16) | voice. Kinds, lock bits and change bits:
//   0 SynthSourceList 0x2 (converted only on a key-on or apply-sources edge)
//   1 SynthPitch 0x4, 2 SynthEnvelopePoints 0x10 (changes 0x10 and 0x20),
//   3 SynthAdsr 0x8, 4 SynthDrive 0x40, 5 SynthFilterSet 0x80,
//   6 SynthVolumes 0x100, 7 SynthSends 0x200.
// Events take lock bit 0x1 and set change bit 0x1.
#pragma once

#include <cstdint>

#include "sound/nuv/core/as_handle.h"

namespace nuv {

// Source formats.
inline constexpr uint8_t kSynthFormatSilence = 0x00;
inline constexpr uint8_t kSynthFormatSine = 0x10;
inline constexpr uint8_t kSynthFormatSawUp = 0x11;
inline constexpr uint8_t kSynthFormatSawDown = 0x12;
inline constexpr uint8_t kSynthFormatTriangle = 0x13;
inline constexpr uint8_t kSynthFormatSquare = 0x14;
inline constexpr uint8_t kSynthFormatWhiteNoise = 0x15;
inline constexpr uint8_t kSynthFormatClockedNoise = 0x16;
inline constexpr uint8_t kSynthFormatPcmU8 = 0x20;
inline constexpr uint8_t kSynthFormatPcmS8 = 0x21;
inline constexpr uint8_t kSynthFormatPcm16Le = 0x22;
inline constexpr uint8_t kSynthFormatPcm16Be = 0x23;
inline constexpr uint8_t kSynthFormatPcm24Le = 0x24;
inline constexpr uint8_t kSynthFormatPcm24Be = 0x25;
inline constexpr uint8_t kSynthFormatPcm32Le = 0x26;
inline constexpr uint8_t kSynthFormatPcm32Be = 0x27;
inline constexpr uint8_t kSynthFormatFloatLe = 0x28;
inline constexpr uint8_t kSynthFormatFloatBe = 0x29;
inline constexpr uint8_t kSynthFormatZub = 0x30;
inline constexpr uint8_t kSynthFormatCompactAdpcm = 0x31;

// `next` values that end a chain.
inline constexpr uint8_t kSynthNextHold = 254;
inline constexpr uint8_t kSynthNextEnd = 255;
inline constexpr uint8_t kSynthRepeatForever = 255;

// Record kinds (the upper half of a record id).
enum SynthRecordKind : uint32_t {
  kSynthKindSources = 0,
  kSynthKindPitch = 1,
  kSynthKindEnvelope = 2,
  kSynthKindAdsr = 3,
  kSynthKindDrive = 4,
  kSynthKindFilters = 5,
  kSynthKindVolumes = 6,
  kSynthKindSends = 7,
};

// Change bits of a voice record.
enum SynthChangeBit : uint32_t {
  kSynthChangeKey = 0x1,
  kSynthChangeSources = 0x2,
  kSynthChangePitch = 0x4,
  kSynthChangeAdsr = 0x8,
  kSynthChangePointsOn = 0x10,
  kSynthChangePointsRelease = 0x20,
  kSynthChangeDrive = 0x40,
  kSynthChangeFilters = 0x80,
  kSynthChangeVolumes = 0x100,
  kSynthChangeSends = 0x200,
};

// Key flags of a voice record (changed by events only).
enum SynthKeyFlag : uint16_t {
  kSynthKeyOn = 0x2,
  kSynthKeyReleased = 0x4,
  kSynthKeyStop = 0x8,
  kSynthKeyPause = 0x10,
  kSynthKeyApplySources = 0x100,
};

// Event and state ids; the low 16 bits name the voice.
inline constexpr uint32_t kSynthEventId = 0x90010000;
inline constexpr uint32_t kSynthStateFlags = 0x30000000;
inline constexpr uint32_t kSynthStatePosition = 0x30010000;
inline constexpr uint32_t kSynthStateLevels = 0x30020000;

enum SynthEventValue : int32_t {
  kSynthEventKeyOn = 1,
  kSynthEventKeyOff = 2,
  kSynthEventStop = 3,
  kSynthEventPause = 4,
  kSynthEventResume = 5,
  kSynthEventApplySources = 8,
};

// One entry of a voice's source chain. The conversion copies entries
// unchanged, so control threads and the job share this layout.
struct SynthSource {
  uint8_t mode;     // bit 0: honour the loop marks of ZUB data
  uint8_t format;   // kSynthFormat*
  uint8_t next;     // the entry that follows; 254 hold, 255 end
  uint8_t repeat;   // further plays before moving on; 255 for ever
  uint32_t length;  // samples (frames of one channel)
  // The data's address (PCM, ADPCM); the start phase in degrees (periodic
  // generators); the noise clock (clocked noise).
  uintptr_t data;
  uint32_t start;  // the first frame (PCM, ADPCM); the frequency in Hz (generators)
  uint8_t channel;
  uint8_t channels;  // the interleave stride
};

struct SynthSourceList {
  uint8_t count;
  SynthSource* sources;
};

struct SynthPitch {
  float ratio;  // playback rate; 1.0 = the source's own
};

struct SynthEnvelopePoint {
  uint32_t parameter;
  float level;  // 0.0 .. 1.0
};

struct SynthEnvelopePoints {
  uint8_t onCount;       // points of the key-on part
  uint8_t releaseCount;  // points of the release part, after the key-on part
  uint8_t capacity;
  SynthEnvelopePoint* points;
};

struct SynthAdsr {
  uint8_t enable;
  uint8_t attackMode;
  uint8_t decayMode;
  uint8_t sustainMode;
  uint8_t releaseMode;
  uint32_t attackRate;
  uint32_t decayRate;
  uint32_t sustainLevel;  // Q30
  uint32_t sustainRate;
  uint32_t releaseRate;
};

struct SynthDrive {
  uint8_t enable;  // bit 0 switches the stage on
  float drive;
  float level;
};

struct SynthFilterEntry {
  uint8_t type;
  uint8_t stage;  // 0 the voice signal, s + 1 the copy for send s
  float p[5];
};

struct SynthFilterSet {
  uint32_t mask;  // bit i enables filter i
  uint8_t count;
  SynthFilterEntry* filters;
};

struct SynthVolumes {
  uint8_t sets;
  uint8_t channels;
  float* values;  // set-major: set k, channel c at k × channels + c
};

struct SynthSendEntry {
  uint8_t bus;
  uint8_t volumeSet;
  float gain;
};

struct SynthSends {
  uint32_t mask;  // bit s enables send s
  uint8_t count;
  SynthSendEntry* entries;
};

struct SynthVoiceRecord {
  uint32_t lockBits;    // bit 0 events, then one bit per record kind
  uint32_t changeBits;  // SynthChangeBit
  uint16_t keyFlags;    // SynthKeyFlag
  uint16_t keyOnCount;
  Tagged<SynthSourceList> sources;
  Tagged<SynthPitch> pitch;
  Tagged<SynthEnvelopePoints> envelope;
  Tagged<SynthAdsr> adsr;
  Tagged<SynthDrive> drive;
  Tagged<SynthFilterSet> filters;
  Tagged<SynthVolumes> volumes;
  Tagged<SynthSends> sends;
};

struct SynthFilterRoute {
  uint8_t type;
  uint8_t stage;
};

struct SynthSendRoute {
  uint8_t bus;
  uint8_t volumeSet;
};

// The arrays of a parameter block as offsets counted from each field itself.
struct SynthParamsOffsets {
  uint16_t sources;
  uint16_t pointLevels;
  uint16_t pointParams;
  uint16_t filterRoutes;
  uint16_t filterParams;
  uint16_t volumes;
  uint16_t sendRoutes;
  uint16_t sendGains;
};

// One voice's parameters as the job reads them; written only by the rack's
// Update (and creation). Its arrays follow it in memory; the job reaches them
// through the offsets, so a copy of the block works wherever it lies.
struct SynthVoiceParams {
  uint16_t changed;  // change bits the last conversion applied
  uint16_t keyFlags;
  uint16_t keyOnCount;
  int32_t pitch;  // Q14, 0 .. 65536
  uint32_t attackRate;
  uint32_t decayRate;
  uint32_t sustainRate;
  uint32_t releaseRate;
  uint32_t sustainLevel;
  uint8_t modes[4];  // attack, decay, sustain, release
  uint8_t adsrEnable;
  uint8_t pointCount;
  uint8_t driveEnable;
  int16_t drive;       // Q10
  int16_t driveLevel;  // Q12
  uint32_t filterMask;
  uint32_t sendMask;
  uint8_t numSources;
  uint8_t numVolumeSets;
  uint8_t numFilters;
  uint8_t numSends;
  SynthSource* sources;
  int16_t* pointLevels;  // Q14
  uint32_t* pointParams;
  SynthFilterRoute* filterRoutes;
  int16_t* filterParams;  // five per filter
  int16_t* volumes;       // Q12, sets × channels
  SynthSendRoute* sendRoutes;
  int16_t* sendGains;  // Q12
  SynthParamsOffsets offsets;
};

// Running flags of a voice (SynthVoiceState::flags); 0 = ended.
enum SynthRunFlag : uint16_t {
  kSynthRunActive = 0x1,
  kSynthRunProducing = 0x2,
  kSynthRunPaused = 0x4,
  kSynthRunReleased = 0x8,
  kSynthRunHolding = 0x20,
  kSynthRunFormatError = 0x40,
};

// Voice errors (SynthVoiceState::error).
inline constexpr int16_t kSynthErrorEnvelopeMode = -4;
inline constexpr int16_t kSynthErrorBadMode = -5;
inline constexpr int16_t kSynthErrorFormat = -9;

inline constexpr uint32_t kSynthLeftoverCapacity = 28;

struct SynthStateOffsets {
  uint16_t filterCoefs;     // five i16 per filter
  uint16_t filterHistory;   // x1, x2, y1, y2 per filter
  uint16_t prevVolumes;     // sets × channels
  uint16_t prevSendGains;   // one per send
};

// What the job keeps of one voice between sub-blocks; zero at creation.
struct SynthVoiceState {
  SynthSource current;  // the entry being played; `repeat` counts down
  int16_t leftover[kSynthLeftoverCapacity];  // the newest at the end
  uint8_t leftoverCount;
  int8_t sourceIndex;  // -1 before the first source
  int16_t error;
  uint32_t position;
  int32_t loopStart;  // -1 = none
  int32_t endMark;    // -1 = none
  int16_t history[4];  // newest first
  uint32_t phase;
  uint32_t increment;
  int32_t noiseLevel;
  int32_t noiseCount;
  uint64_t played;
  uint16_t keyOnSeen;
  uint16_t flags;  // SynthRunFlag
  uint16_t frac;   // resampler fraction, 14 bits
  int16_t tailSamples[8];
  int32_t level;  // envelope, Q30
  uint8_t envPhase;
  uint32_t filtersReady;
  SynthStateOffsets offsets;
};

// What the job reports of one voice after each sub-block.
struct SynthVoiceStatus {
  uint16_t flags;
  int16_t error;
  uint32_t position;
  int8_t source;
  uint16_t keyOnCount;
  uint16_t envelope;  // Q15
  uint16_t peak;
  uint64_t played;
};

struct SynthJobArgs {
  uint32_t numVoices;
  uint32_t numVoiceSends;
  uint32_t numVoiceFilters;
  uint32_t numVoiceVolumes;
  uint8_t* paramsBase;
  uint32_t paramsStride;
  uint8_t* stateBase;
  uint32_t stateStride;
  SynthVoiceStatus* status;  // the buffer this render writes (set by Schedule)
  uint32_t numChannels;      // the rack's channels per volume set
};

}  // namespace nuv
