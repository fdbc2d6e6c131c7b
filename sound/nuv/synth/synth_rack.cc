/*
 * Keeps the editable records of all voices and converts them into the fixed-point blocks that
 * SynthVoiceJob reads. A caller edits a record between SynthAcquireRecord and SynthReleaseRecord
 * or sends a key event; either way bits are set in the voice's changeBits and in the rack's
 * changedVoices. SynthUpdate then converts the marked voices, SynthSchedule queues the job with
 * the back status buffer, and SynthFinish swaps the buffers so that SynthQueryState sees the new
 * results; they have to run in that order. Per-voice lock bits guard the records, and statusLock
 * guards the swap.
 */
#include "sound/nuv/synth/synth_rack.h"

#include <atomic>
#include <cstddef>
#include <cstring>

#include "sound/nuv/config/as_config.h"
#include "sound/nuv/core/arena.h"
#include "sound/nuv/core/as_message.h"
#include "sound/nuv/core/nuv_result.h"
#include "sound/nuv/core/spin_lock.h"
#include "sound/nuv/math/as_fixed.h"
#include "sound/nuv/render/job_queue.h"
#include "sound/nuv/synth/synth_voice_job.h"

namespace nuv {
namespace {

// The record kinds use the bits from 0x2 upwards, so a caller holding a record does not hold the
// bit that an event on the same voice takes.
constexpr uint32_t kLockEvents = 0x1;
// An id carries the voice number in its low 16 bits, which allows 65536 voices.
constexpr uint32_t kMaxVoices = 0x10000;
// These counts are stored in byte fields of the rack and the parameter block.
constexpr uint32_t kMaxCount = 255;
// Offsets to a block's arrays are 16 bits wide.
constexpr uint64_t kMaxBlockBytes = 0xFFFF;
// Change bits that a conversion applies at once (and clears).
constexpr uint32_t kImmediateChanges = kSynthChangePitch | kSynthChangeAdsr | kSynthChangeDrive |
                                       kSynthChangeFilters | kSynthChangeVolumes |
                                       kSynthChangeSends;

// The lock bit is held while a record is being edited; the change bits are raised when it is
// released.
struct KindBits {
  uint32_t lock;
  uint32_t change;
};

// Indexed by the kind from the id, so the rows must stay in the order of the kSynthKind values.
// The envelope raises two change bits because its key-on points and its release points are picked
// up at different key edges.
constexpr KindBits kKindBits[8] = {
    {0x2, kSynthChangeSources},
    {0x4, kSynthChangePitch},
    {0x10, kSynthChangePointsOn | kSynthChangePointsRelease},
    {0x8, kSynthChangeAdsr},
    {0x40, kSynthChangeDrive},
    {0x80, kSynthChangeFilters},
    {0x100, kSynthChangeVolumes},
    {0x200, kSynthChangeSends},
};

// The handle given out is the rack's header, so this cast relies on the header being at the start
// of SynthRack.
SynthRack* SynthOf(AsHandle* handle) { return reinterpret_cast<SynthRack*>(handle); }

// Rounds up to a multiple of 16: 1 gives 16, 16 stays 16, 17 gives 32.
uint64_t Align16(uint64_t size) { return (size + 15) & ~uint64_t{15}; }

// The layout of one voice's parameter block (or state block): the block,
// then its arrays, each 16-byte aligned; offsets from the block's start.
struct ParamsLayout {
  uint64_t sources, pointParams, pointLevels, volumes, filterParams, sendGains, filterRoutes,
      sendRoutes, stride;
};

struct StateLayout {
  uint64_t filterCoefs, filterHistory, prevVolumes, prevSendGains, stride;
};

struct SynthCounts {
  uint32_t processors, channels, voices, sources, envelopes, filters, volumes, sends;
};

// Each call of place returns the current position and moves it past the array, so an array of 0
// entries takes no room. The sums are 64 bits wide, so large configured counts cannot wrap before
// SynthCreate compares the stride with its limit.
ParamsLayout LayoutParams(const SynthCounts& c) {
  ParamsLayout l;
  uint64_t at = Align16(sizeof(SynthVoiceParams));
  auto place = [&at](uint64_t bytes) {
    const uint64_t here = at;
    at += Align16(bytes);
    return here;
  };
  l.sources = place(uint64_t{c.sources} * sizeof(SynthSource));
  l.pointParams = place(uint64_t{c.envelopes} * sizeof(uint32_t));
  l.pointLevels = place(uint64_t{c.envelopes} * sizeof(int16_t));
  l.volumes = place(uint64_t{c.volumes} * c.channels * sizeof(int16_t));
  l.filterParams = place(uint64_t{c.filters} * 5 * sizeof(int16_t));
  l.sendGains = place(uint64_t{c.sends} * sizeof(int16_t));
  l.filterRoutes = place(uint64_t{c.filters} * sizeof(SynthFilterRoute));
  l.sendRoutes = place(uint64_t{c.sends} * sizeof(SynthSendRoute));
  l.stride = at;
  return l;
}

// The previous volumes and send gains have the same shape as the arrays in the parameter block.
// Each filter gets five coefficients and four history values.
StateLayout LayoutState(const SynthCounts& c) {
  StateLayout l;
  uint64_t at = Align16(sizeof(SynthVoiceState));
  auto place = [&at](uint64_t bytes) {
    const uint64_t here = at;
    at += Align16(bytes);
    return here;
  };
  l.filterCoefs = place(uint64_t{c.filters} * 5 * sizeof(int16_t));
  l.filterHistory = place(uint64_t{c.filters} * 4 * sizeof(int16_t));
  l.prevVolumes = place(uint64_t{c.volumes} * c.channels * sizeof(int16_t));
  l.prevSendGains = place(uint64_t{c.sends} * sizeof(int16_t));
  l.stride = at;
  return l;
}

// The self-relative offset from `field` (inside the block at `block`) to the
// array at byte `array` of the block.
uint16_t OffsetFrom(const void* block, const uint16_t* field, uint64_t array) {
  // Offsets count from the field that holds them, not from the block: a field at byte 10 and an
  // array at byte 64 give 54. The arrays lie behind the block, so the result is positive, and the
  // limit on the stride makes it fit in 16 bits.
  const uint64_t field_at =
      static_cast<uint64_t>(reinterpret_cast<const uint8_t*>(field) -
                            static_cast<const uint8_t*>(block));
  return static_cast<uint16_t>(array - field_at);
}

int32_t ReadCount(ConfigList* config, const char* key, int32_t fallback, uint32_t limit,
                  uint32_t* value) {
  int32_t read = fallback;
  NUV_RETURN_IF_FAILED(AsConfigGetInt(config, key, fallback, &read));
  // The sign is tested first, because a negative number would turn into a huge unsigned one. The
  // caller's value is written only when the count is in range.
  if (read < 0 || static_cast<uint32_t>(read) > limit) return kAsErrorConfig;
  *value = static_cast<uint32_t>(read);
  return kAsOk;
}

int32_t ReadCounts(ConfigList* config, SynthCounts* c) {
  // This limit is the largest positive int32_t, so only negative processor counts are refused.
  NUV_RETURN_IF_FAILED(ReadCount(config, "numProcessors", 8, UINT32_MAX >> 1, &c->processors));
  NUV_RETURN_IF_FAILED(ReadCount(config, "numChannels", 2, kMaxCount, &c->channels));
  NUV_RETURN_IF_FAILED(ReadCount(config, "numVoices", 128, kMaxVoices, &c->voices));
  NUV_RETURN_IF_FAILED(ReadCount(config, "numVoiceSources", 8, kMaxCount, &c->sources));
  NUV_RETURN_IF_FAILED(ReadCount(config, "numVoiceEnvelopes", 8, kMaxCount, &c->envelopes));
  NUV_RETURN_IF_FAILED(ReadCount(config, "numVoiceFilters", 8, kMaxCount, &c->filters));
  NUV_RETURN_IF_FAILED(ReadCount(config, "numVoiceVolumes", 1, kMaxCount, &c->volumes));
  NUV_RETURN_IF_FAILED(ReadCount(config, "numVoiceSends", 8, kMaxCount, &c->sends));
  return kAsOk;
}

template <typename T>
T* AllocArray(Arena* arena, uint64_t count) {
  return static_cast<T*>(AsArenaAlloc16(arena, AsSizeMul(count, sizeof(T)), true));
}

// Tags each record with the id that RecordOf takes apart again and gives it neutral defaults:
// unity pitch, volumes and drive, no filters, and send 0 alone enabled. The arrays passed in are
// this voice's slices of the rack's shared arrays.
void FillVoiceRecord(SynthRack* rack, uint32_t v, SynthVoiceRecord* r, SynthSource* sources,
                     SynthEnvelopePoint* points, SynthFilterEntry* filters, float* volumes,
                     SynthSendEntry* sends) {
  AsHandle* owner = &rack->header;
  auto id = [v](uint32_t kind) { return (kind << 16) | v; };
  r->sources.SetTag(owner, id(kSynthKindSources));
  r->pitch.SetTag(owner, id(kSynthKindPitch));
  r->envelope.SetTag(owner, id(kSynthKindEnvelope));
  r->adsr.SetTag(owner, id(kSynthKindAdsr));
  r->drive.SetTag(owner, id(kSynthKindDrive));
  r->filters.SetTag(owner, id(kSynthKindFilters));
  r->volumes.SetTag(owner, id(kSynthKindVolumes));
  r->sends.SetTag(owner, id(kSynthKindSends));

  r->sources.record = SynthSourceList{rack->numVoiceSources, sources};
  // Every source starts as the end of the list, so no chain exists until a caller builds one.
  for (uint32_t i = 0; i < rack->numVoiceSources; ++i) sources[i].next = kSynthNextEnd;
  r->pitch.record.ratio = 1.0f;
  r->envelope.record = SynthEnvelopePoints{0, 0, rack->numVoiceEnvelopes, points};
  for (uint32_t i = 0; i < rack->numVoiceEnvelopes; ++i) points[i] = SynthEnvelopePoint{0, 1.0f};
  r->drive.record = SynthDrive{0, 1.0f, 1.0f};
  r->filters.record = SynthFilterSet{0, rack->numVoiceFilters, filters};
  const uint32_t volume_count = uint32_t{rack->numVoiceVolumes} * rack->numChannels;
  r->volumes.record = SynthVolumes{rack->numVoiceVolumes,
                                   static_cast<uint8_t>(rack->numChannels), volumes};
  for (uint32_t i = 0; i < volume_count; ++i) volumes[i] = 1.0f;
  r->sends.record = SynthSends{1, rack->numVoiceSends, sends};
  for (uint32_t i = 0; i < rack->numVoiceSends; ++i) sends[i] = SynthSendEntry{0, 0, 1.0f};
}

// Repeats the record defaults in fixed point, because ConvertVoice only converts what has changed
// and a record never touched would otherwise leave its part of the block without them. Pitch 16384
// is 1.0 in Q14; volumes and gains of 4096 are 1.0 in Q12.
void FillParams(SynthVoiceParams* p, const ParamsLayout& l, const SynthCounts& c) {
  uint8_t* base = reinterpret_cast<uint8_t*>(p);
  p->pitch = 16384;
  p->sendMask = 1;
  p->numSources = static_cast<uint8_t>(c.sources);
  p->numVolumeSets = static_cast<uint8_t>(c.volumes);
  p->numFilters = static_cast<uint8_t>(c.filters);
  p->numSends = static_cast<uint8_t>(c.sends);
  // The same arrays are reachable in two ways: ConvertVoice writes through these pointers, while
  // the filter code finds them by the self-relative offsets below. Both have to come from the same
  // layout.
  p->sources = reinterpret_cast<SynthSource*>(base + l.sources);
  p->pointParams = reinterpret_cast<uint32_t*>(base + l.pointParams);
  p->pointLevels = reinterpret_cast<int16_t*>(base + l.pointLevels);
  p->volumes = reinterpret_cast<int16_t*>(base + l.volumes);
  p->filterParams = reinterpret_cast<int16_t*>(base + l.filterParams);
  p->sendGains = reinterpret_cast<int16_t*>(base + l.sendGains);
  p->filterRoutes = reinterpret_cast<SynthFilterRoute*>(base + l.filterRoutes);
  p->sendRoutes = reinterpret_cast<SynthSendRoute*>(base + l.sendRoutes);
  SynthParamsOffsets& o = p->offsets;
  o.sources = OffsetFrom(p, &o.sources, l.sources);
  o.pointLevels = OffsetFrom(p, &o.pointLevels, l.pointLevels);
  o.pointParams = OffsetFrom(p, &o.pointParams, l.pointParams);
  o.filterRoutes = OffsetFrom(p, &o.filterRoutes, l.filterRoutes);
  o.filterParams = OffsetFrom(p, &o.filterParams, l.filterParams);
  o.volumes = OffsetFrom(p, &o.volumes, l.volumes);
  o.sendRoutes = OffsetFrom(p, &o.sendRoutes, l.sendRoutes);
  o.sendGains = OffsetFrom(p, &o.sendGains, l.sendGains);
  for (uint32_t i = 0; i < c.volumes * c.channels; ++i) p->volumes[i] = 4096;
  // Matches the send mask of 1 above; with no sends configured there is no entry to write.
  if (c.sends > 0) p->sendGains[0] = 4096;
}

void FillState(SynthVoiceState* s, const StateLayout& l) {
  SynthStateOffsets& o = s->offsets;
  o.filterCoefs = OffsetFrom(s, &o.filterCoefs, l.filterCoefs);
  o.filterHistory = OffsetFrom(s, &o.filterHistory, l.filterHistory);
  o.prevVolumes = OffsetFrom(s, &o.prevVolumes, l.prevVolumes);
  o.prevSendGains = OffsetFrom(s, &o.prevSendGains, l.prevSendGains);
}

int32_t SynthCreate(Arena* arena, ConfigList* config, AsHandle** object) {
  SynthCounts c;
  NUV_RETURN_IF_FAILED(ReadCounts(config, &c));
  const ParamsLayout params_layout = LayoutParams(c);
  const StateLayout state_layout = LayoutState(c);
  // A larger stride would not fit the 16-bit offsets, so such a configuration is refused before
  // anything is allocated.
  if (params_layout.stride > kMaxBlockBytes || state_layout.stride > kMaxBlockBytes) {
    return kAsErrorConfig;
  }
  // One bit per voice, rounded up to whole words: 128 voices take 4 words, 33 take 2.
  const uint32_t words = (c.voices + 31) / 32;

  // All requests are made before the null test below, and none of the results is used before it.
  // When the arena hands out no rack, the function thus still asks for every array, and returns
  // kAsOk without setting object.
  SynthRack* rack = static_cast<SynthRack*>(AsArenaAlloc16(arena, sizeof(SynthRack), true));
  uint32_t* changed = AllocArray<uint32_t>(arena, words);
  uint32_t* converted = AllocArray<uint32_t>(arena, words);
  SynthVoiceRecord* records = AllocArray<SynthVoiceRecord>(arena, c.voices);
  SynthSource* sources = AllocArray<SynthSource>(arena, AsSizeMul(c.voices, c.sources));
  SynthEnvelopePoint* points =
      AllocArray<SynthEnvelopePoint>(arena, AsSizeMul(c.voices, c.envelopes));
  SynthFilterEntry* filters = AllocArray<SynthFilterEntry>(arena, AsSizeMul(c.voices, c.filters));
  float* volumes = AllocArray<float>(arena, AsSizeMul(AsSizeMul(c.voices, c.volumes), c.channels));
  SynthSendEntry* sends = AllocArray<SynthSendEntry>(arena, AsSizeMul(c.voices, c.sends));
  uint8_t* params = static_cast<uint8_t*>(
      AsArenaAlloc16(arena, AsSizeMul(c.voices, params_layout.stride), true));
  uint8_t* states = static_cast<uint8_t*>(
      AsArenaAlloc16(arena, AsSizeMul(c.voices, state_layout.stride), true));
  SynthVoiceStatus* status0 = AllocArray<SynthVoiceStatus>(arena, c.voices);
  SynthVoiceStatus* status1 = AllocArray<SynthVoiceStatus>(arena, c.voices);
  SynthJobArgs* args = AllocArray<SynthJobArgs>(arena, 1);
  if (rack == nullptr) return kAsOk;

  rack->numProcessors = c.processors;
  rack->numChannels = c.channels;
  rack->numVoices = c.voices;
  rack->voiceWords = words;
  rack->changedVoices = changed;
  rack->convertedVoices = converted;
  rack->voiceRecords = records;
  rack->numVoiceSources = static_cast<uint8_t>(c.sources);
  rack->numVoiceEnvelopes = static_cast<uint8_t>(c.envelopes);
  rack->numVoiceFilters = static_cast<uint8_t>(c.filters);
  rack->numVoiceVolumes = static_cast<uint8_t>(c.volumes);
  rack->numVoiceSends = static_cast<uint8_t>(c.sends);
  rack->paramsBase = params;
  rack->paramsStride = static_cast<uint32_t>(params_layout.stride);
  rack->stateBase = states;
  rack->stateStride = static_cast<uint32_t>(state_layout.stride);
  rack->statusBuffers[0] = status0;
  rack->statusBuffers[1] = status1;
  rack->front = 0;
  rack->statusLock = 0;
  rack->jobArgs = args;

  // The shared arrays are cut into equal slices per voice. With 8 sources per voice, voice 3 owns
  // entries 24 to 31.
  const uint32_t volume_slice = c.volumes * c.channels;
  for (uint32_t v = 0; v < c.voices; ++v) {
    FillVoiceRecord(rack, v, &records[v], sources + size_t{v} * c.sources,
                    points + size_t{v} * c.envelopes, filters + size_t{v} * c.filters,
                    volumes + size_t{v} * volume_slice, sends + size_t{v} * c.sends);
    FillParams(SynthParamsBlock(rack, v), params_layout, c);
    FillState(SynthStateBlock(rack, v), state_layout);
  }

  *args = SynthJobArgs{c.voices, c.sends, c.filters, c.volumes, params,
                       rack->paramsStride, states, rack->stateStride, status1, c.channels};
  rack->job.kind = kAsJobKindRunner;
  rack->job.entry = &SynthVoiceJob;
  AsJobSetBlock(&rack->job, 0, 2, args, sizeof(SynthJobArgs));
  rack->job.extra = 1;
  *object = &rack->header;
  return kAsOk;
}

// Nothing is freed here, as the rack and its arrays all came from the arena in SynthCreate.
int32_t SynthDestroy(AsHandle*) { return kAsOk; }

// The voice record an id names, or null (voice out of range, kind above 7).
SynthVoiceRecord* RecordOf(SynthRack* rack, uint32_t id, uint32_t* kind) {
  *kind = id >> 16;
  // Id 0x00010005, for example, is kind 1 of voice 5.
  const uint32_t voice = id & 0xFFFF;
  if (voice >= rack->numVoices || *kind > kSynthKindSends) return nullptr;
  return &rack->voiceRecords[voice];
}

// RecordOf has already refused kinds above kSynthKindSends, so the default case can only be the
// sends.
void* RecordAddress(SynthVoiceRecord* r, uint32_t kind) {
  switch (kind) {
    case kSynthKindSources: return &r->sources.record;
    case kSynthKindPitch: return &r->pitch.record;
    case kSynthKindEnvelope: return &r->envelope.record;
    case kSynthKindAdsr: return &r->adsr.record;
    case kSynthKindDrive: return &r->drive.record;
    case kSynthKindFilters: return &r->filters.record;
    case kSynthKindVolumes: return &r->volumes.record;
    default: return &r->sends.record;
  }
}

void MarkVoiceChanged(SynthRack* rack, uint32_t voice) {
  // Voice 70 is bit 6 of word 2. The voice's own changeBits have to be set before this, since
  // SynthUpdate comes here first and then looks there for what changed.
  AsSetBits(&rack->changedVoices[voice / 32], 1u << (voice % 32));
}

int32_t SynthAcquireRecord(AsHandle* handle, uint32_t id, void** record) {
  SynthRack* rack = SynthOf(handle);
  uint32_t kind = 0;
  SynthVoiceRecord* r = RecordOf(rack, id, &kind);
  if (r == nullptr) return kAsErrorInvalid;
  // The lock stays held on return and is given back by SynthReleaseRecord with the same id. Each
  // kind has its own bit, so different records of one voice can be held at once.
  AsLockBits(&r->lockBits, kKindBits[kind].lock);
  *record = RecordAddress(r, kind);
  return kAsOk;
}

int32_t SynthReleaseRecord(AsHandle* handle, uint32_t id) {
  SynthRack* rack = SynthOf(handle);
  uint32_t kind = 0;
  SynthVoiceRecord* r = RecordOf(rack, id, &kind);
  if (r == nullptr) return kAsErrorInvalid;
  // The marks are set before the unlock, so an update that gets the lock next finds them together
  // with the finished edit.
  AsSetBits(&r->changeBits, kKindBits[kind].change);
  MarkVoiceChanged(rack, id & 0xFFFF);
  return AsUnlockBits(&r->lockBits, kKindBits[kind].lock) ? kAsOk : kAsErrorNotLocked;
}

int32_t SynthSendEvent(AsHandle* handle, uint32_t id, int32_t value) {
  SynthRack* rack = SynthOf(handle);
  if ((id & 0xFFFF0000u) != kSynthEventId) {
    return AsPrintError(kAsErrorInvalid, "Unknown synth event ID or value (0x%08X,0x%08X,0x%08X)\n",
                        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(rack)), id,
                        static_cast<uint32_t>(value));
  }
  const uint32_t voice = id & 0xFFFF;
  if (voice >= rack->numVoices) return kAsErrorInvalid;
  SynthVoiceRecord* r = &rack->voiceRecords[voice];
  // Taken around the whole change of flags and count, so that ConvertVoice, which runs with all of
  // the voice's lock bits held, sees both from the same event.
  AsLockBits(&r->lockBits, kLockEvents);
  switch (value) {
    case kSynthEventKeyOn:
      // A key-on replaces the flags instead of adding to them, which drops a release, stop or
      // pause left from the note before.
      r->keyFlags = kSynthKeyOn;
      // The count tells a new key-on from an old one when the flags look the same. Writers hold
      // the lock, but SynthQueryState reads without it, hence the atomic store. It wraps after
      // 65535, which does no harm because it is only tested for being different.
      std::atomic_ref<uint16_t>(r->keyOnCount)
          .store(static_cast<uint16_t>(r->keyOnCount + 1), std::memory_order_relaxed);
      break;
    case kSynthEventKeyOff: r->keyFlags |= kSynthKeyReleased; break;
    case kSynthEventStop: r->keyFlags |= kSynthKeyStop; break;
    case kSynthEventPause: r->keyFlags |= kSynthKeyPause; break;
    case kSynthEventResume: r->keyFlags &= static_cast<uint16_t>(~kSynthKeyPause); break;
    case kSynthEventApplySources: r->keyFlags |= kSynthKeyApplySources; break;
    default: break;
  }
  AsSetBits(&r->changeBits, kSynthChangeKey);
  MarkVoiceChanged(rack, voice);
  static_cast<void>(AsUnlockBits(&r->lockBits, kLockEvents));
  return kAsOk;
}

// QueryState reads the count without the voice's lock.
uint16_t KeyOnCountOf(SynthVoiceRecord& r) {
  return std::atomic_ref<uint16_t>(r.keyOnCount).load(std::memory_order_relaxed);
}

// Copies bytes, so values of several types can be placed in the caller's uint32_t buffer without
// breaking the aliasing rules.
template <typename T>
void Put(uint8_t* out, size_t at, T value) {
  std::memcpy(out + at, &value, sizeof(T));
}

int32_t SynthQueryState(AsHandle* handle, uint32_t id, uint32_t* value) {
  SynthRack* rack = SynthOf(handle);
  const uint32_t kind = id & 0xFFFF0000u;
  if (kind != kSynthStateFlags && kind != kSynthStatePosition && kind != kSynthStateLevels) {
    return AsPrintError(kAsErrorInvalid, "Unknown synth state ID (0x%08X,0x%08X)\n",
                        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(rack)), id);
  }
  const uint32_t voice = id & 0xFFFF;
  if (voice >= rack->numVoices) return kAsErrorInvalid;
  SynthVoiceRecord& r = rack->voiceRecords[voice];

  // The entry is copied out under the lock that SynthFinish takes to swap the buffers, so front
  // cannot change between choosing the buffer and reading it.
  AsSpinLock(&rack->statusLock);
  SynthVoiceStatus status = rack->statusBuffers[rack->front][voice];
  static_cast<void>(AsSpinUnlock(&rack->statusLock));

  // A key-on that the job has not processed yet reads as playing.
  if (KeyOnCountOf(r) != status.keyOnCount) {
    // The old status belongs to the note before, so its position, error and levels are wiped.
    status = SynthVoiceStatus{};
    status.flags = kSynthRunActive;
  } else if (status.flags == 0) {
    status = SynthVoiceStatus{};
  }

  // The caller's buffer must hold 4 bytes for the flags, 24 for the position and 8 for the levels.
  // Bytes 12 to 15 of the position form are not written, since the 64-bit count starts at byte 16.
  uint8_t* out = reinterpret_cast<uint8_t*>(value);
  switch (kind) {
    case kSynthStateFlags:
      Put<uint16_t>(out, 0, status.flags);
      Put<int16_t>(out, 2, status.error);
      break;
    case kSynthStatePosition:
      Put<uint16_t>(out, 0, status.flags);
      Put<int16_t>(out, 2, status.error);
      // Going through uint8_t keeps the upper 24 bits zero, so a source of -1 reads as 255.
      Put<uint32_t>(out, 4, static_cast<uint8_t>(status.source));
      Put<uint32_t>(out, 8, status.position);
      Put<uint64_t>(out, 16, status.played);
      break;
    default:
      // Both levels are Q15 in the status: 16384 reads as 0.5.
      Put<float>(out, 0, static_cast<float>(status.envelope) / 32768.0f);
      Put<float>(out, 4, static_cast<float>(status.peak) / 32768.0f);
      break;
  }
  return kAsOk;
}

int16_t Q14Level(float level) {
  // Levels are limited to 0 to 1.0, so 0.5 gives 8192 and anything above 1.0 gives 16384.
  return static_cast<int16_t>(AsScaleSaturate(level, 16384.0f, 0, 16384));
}

int16_t Sat16(float value) {
  // Callers scale to the wanted format first. A volume of 1.5 comes in as 6144, while 8.0 in Q12
  // is 32768 and is cut to 32767.
  return static_cast<int16_t>(AsScaleSaturate(value, 1.0f, -32768, 32767));
}

// The mask bits below `count`: the arrays hold no more entries.
uint32_t MaskBelow(uint32_t mask, uint32_t count) {
  // A shift by 32 or more would be undefined, so a large count returns the mask as it is. A count
  // of 3 keeps bits 0 to 2.
  return count >= 32 ? mask : (mask & ((1u << count) - 1));
}

// The points are read from index first but written from index 0, so the block holds one run at a
// time and the release points take the place of the key-on points.
void CopyPoints(const SynthEnvelopePoints& record, uint32_t first, uint32_t count,
                uint32_t capacity, SynthVoiceParams* p) {
  for (uint32_t i = 0; i < count && first + i < capacity; ++i) {
    const SynthEnvelopePoint& point = record.points[first + i];
    p->pointParams[i] = point.parameter;
    p->pointLevels[i] = Q14Level(point.level);
  }
}

// Runs with all of the voice's lock bits held by SynthUpdate. Most records are converted as soon
// as they change, but sources and envelope points wait for a key edge: without one their change
// bits stay set, and a later call with the right edge picks them up.
void ConvertVoice(SynthRack* rack, uint32_t voice, uint32_t pending) {
  SynthVoiceRecord* r = &rack->voiceRecords[voice];
  SynthVoiceParams* p = SynthParamsBlock(rack, voice);
  AsClearBits(&r->changeBits, kImmediateChanges);
  // This tells the job which parts are new; SynthUpdate clears it at the start of its next run.
  p->changed = static_cast<uint16_t>(pending & kImmediateChanges);

  uint32_t edge = 0;
  if ((pending & kSynthChangeKey) != 0) {
    // The edge holds the flags that differ from the last conversion. After a new key-on the old
    // flags count as 0, so every flag now set is an edge. Without that, striking a held note again
    // would compare equal flags and give no key-on edge.
    uint32_t old_flags = p->keyFlags;
    if (p->keyOnCount != r->keyOnCount) {
      old_flags = 0;
      p->keyOnCount = r->keyOnCount;
    }
    edge = old_flags ^ r->keyFlags;
    // The request to apply sources works once. It is removed before the flags are copied, so the
    // block never stores it and the next request makes an edge again.
    r->keyFlags &= static_cast<uint16_t>(~kSynthKeyApplySources);
    p->keyFlags = r->keyFlags;
    if ((edge & (kSynthKeyOn | kSynthKeyApplySources)) != 0 &&
        (pending & kSynthChangeSources) != 0) {
      // Sources edited during a note therefore reach the job only at the next key-on or on an
      // explicit request, not in the middle of the list being played.
      std::memcpy(p->sources, r->sources.record.sources,
                  sizeof(SynthSource) * rack->numVoiceSources);
      AsClearBits(&r->changeBits, kSynthChangeSources);
      p->changed |= kSynthChangeSources;
    }
  }
  if ((pending & kSynthChangePitch) != 0) {
    // Q14 with a top of 65536 limits the ratio to 0 to 4.0; 1.5 becomes 24576.
    p->pitch = AsScaleSaturate(r->pitch.record.ratio, 16384.0f, 0, 65536);
  }
  if ((pending & kSynthChangeAdsr) != 0) {
    // Modes, rates and the sustain level are copied without scaling, as the record already holds
    // them in the units that the envelope code uses.
    const SynthAdsr& a = r->adsr.record;
    p->adsrEnable = a.enable;
    p->modes[0] = a.attackMode;
    p->modes[1] = a.decayMode;
    p->modes[2] = a.sustainMode;
    p->modes[3] = a.releaseMode;
    p->attackRate = a.attackRate;
    p->decayRate = a.decayRate;
    p->sustainLevel = a.sustainLevel;
    p->sustainRate = a.sustainRate;
    p->releaseRate = a.releaseRate;
  }
  // The record's counts are bytes that a caller may set to anything; points
  // are copied only up to the capacity of both the record and the block.
  const SynthEnvelopePoints& points = r->envelope.record;
  const uint32_t capacity =
      points.capacity < rack->numVoiceEnvelopes ? points.capacity : rack->numVoiceEnvelopes;
  if ((pending & kSynthChangePointsOn) != 0 && (edge & kSynthKeyOn) != 0) {
    const uint32_t count = points.onCount < capacity ? points.onCount : capacity;
    p->pointCount = static_cast<uint8_t>(count);
    CopyPoints(points, 0, count, capacity, p);
    AsClearBits(&r->changeBits, kSynthChangePointsOn);
  }
  if ((pending & kSynthChangePointsRelease) != 0 && (edge & kSynthKeyReleased) != 0) {
    // The release points follow the key-on points in the record. With 3 key-on and 2 release
    // points, entries 3 and 4 are copied to entries 0 and 1 of the block. Limiting first to the
    // capacity keeps the subtraction below from going under 0.
    const uint32_t first = points.onCount < capacity ? points.onCount : capacity;
    const uint32_t count =
        points.releaseCount < capacity - first ? points.releaseCount : capacity - first;
    p->pointCount = static_cast<uint8_t>(count);
    CopyPoints(points, first, count, capacity, p);
    AsClearBits(&r->changeBits, kSynthChangePointsRelease);
  }
  if ((pending & kSynthChangeDrive) != 0) {
    const SynthDrive& d = r->drive.record;
    p->driveEnable = d.enable;
    // Q10 for the drive and Q12 for the level, the formats that SynthApplyDrive shifts out again.
    // They reach just under 32 and 8.
    p->drive = Sat16(d.drive * 1024.0f);
    p->driveLevel = Sat16(d.level * 4096.0f);
  }
  if ((pending & kSynthChangeFilters) != 0) {
    const SynthFilterSet& f = r->filters.record;
    const uint32_t count = f.count < rack->numVoiceFilters ? f.count : rack->numVoiceFilters;
    // The count in the record is limited to what the block has room for, and the mask is then cut
    // to that count, so no bit names an entry outside the arrays.
    p->filterMask = MaskBelow(f.mask, count);
    for (uint32_t i = 0; i < count; ++i) {
      // A disabled filter keeps its old entries in the block. Enabling it means releasing the
      // record again, which brings it through here.
      if ((p->filterMask & (1u << i)) == 0) continue;
      const SynthFilterEntry& e = f.filters[i];
      p->filterRoutes[i] = SynthFilterRoute{e.type, e.stage};
      int16_t* q = p->filterParams + 5 * i;
      if (e.type == 11) {
        // Type 11 carries ready coefficients, so all five take the Q12 format of the designed ones
        // and SynthDesignFilter can copy them.
        for (int k = 0; k < 5; ++k) q[k] = Sat16(e.p[k] * 4096.0f);
      } else {
        // The frequency stays in whole hertz and so tops out at 32767. Resonance becomes Q14 and
        // gain Q12, as the design code expects.
        q[0] = Sat16(e.p[0]);
        q[1] = Sat16(e.p[1] * 16384.0f);
        q[2] = Sat16(e.p[2] * 4096.0f);
        q[3] = 0;
        q[4] = 0;
      }
    }
  }
  if ((pending & kSynthChangeVolumes) != 0) {
    const SynthVolumes& v = r->volumes.record;
    // The number of values comes from the rack's own configuration, not from the counts in the
    // record.
    const uint32_t count = uint32_t{rack->numVoiceVolumes} * rack->numChannels;
    for (uint32_t i = 0; i < count; ++i) p->volumes[i] = Sat16(v.values[i] * 4096.0f);
  }
  if ((pending & kSynthChangeSends) != 0) {
    const SynthSends& s = r->sends.record;
    const uint32_t count = s.count < rack->numVoiceSends ? s.count : rack->numVoiceSends;
    // As with the filters, bits without an entry are dropped, and only enabled sends are
    // converted.
    p->sendMask = MaskBelow(s.mask, count);
    for (uint32_t i = 0; i < count; ++i) {
      if ((p->sendMask & (1u << i)) == 0) continue;
      const SynthSendEntry& e = s.entries[i];
      p->sendRoutes[i] = SynthSendRoute{e.bus, e.volumeSet};
      p->sendGains[i] = Sat16(e.gain * 4096.0f);
    }
  }
}

int32_t SynthUpdate(AsHandle* handle, RenderContext*) {
  SynthRack* rack = SynthOf(handle);
  // First the change flags of the voices converted last time are cleared, so that a change is not
  // reported again in later updates. This has to be done before the second loop, which sets new
  // flags in the same blocks.
  for (uint32_t w = 0; w < rack->voiceWords; ++w) {
    uint32_t marked = rack->convertedVoices[w];
    if (marked == 0) continue;
    rack->convertedVoices[w] = 0;
    // Clearing the lowest set bit on each turn visits only the marked voices: 0b1010 gives voices
    // 1 and 3 of the word.
    for (; marked != 0; marked &= marked - 1) {
      SynthParamsBlock(rack, 32 * w + static_cast<uint32_t>(__builtin_ctz(marked)))->changed = 0;
    }
  }
  for (uint32_t w = 0; w < rack->voiceWords; ++w) {
    // The word is read once, so a voice marked while the loop runs may wait for the next update;
    // its bit stays set until then.
    for (uint32_t bits = AsLoadBits(&rack->changedVoices[w]); bits != 0; bits &= bits - 1) {
      const uint32_t i = static_cast<uint32_t>(__builtin_ctz(bits));
      const uint32_t voice = 32 * w + i;
      SynthVoiceRecord* r = &rack->voiceRecords[voice];
      AsLockAll(&r->lockBits);
      // Cleared under the lock and before changeBits is read. A change made after the lock is
      // given back sets the bit anew and is found by the next update instead of being lost.
      AsClearBits(&rack->changedVoices[w], 1u << i);
      const uint32_t pending = AsLoadBits(&r->changeBits);
      if (pending != 0) {
        ConvertVoice(rack, voice, pending);
        // Remembered so that the first loop of the next update knows which blocks to clear.
        rack->convertedVoices[w] |= 1u << i;
      }
      AsUnlockAll(&r->lockBits);
    }
  }
  return kAsOk;
}

int32_t SynthSchedule(AsHandle* handle, RenderContext*, AsJobQueue* queue) {
  SynthRack* rack = SynthOf(handle);
  // The job writes to the buffer that is not in front, so queries can go on reading the last
  // finished results while it runs.
  rack->jobArgs->status = rack->statusBuffers[rack->front ^ 1];
  // A full queue prints its own message; the voices then sit this render out.
  static_cast<void>(AsJobQueueAdd(queue, &rack->job));
  return kAsOk;
}

int32_t SynthFinish(AsHandle* handle, RenderContext*) {
  SynthRack* rack = SynthOf(handle);
  AsSpinLock(&rack->statusLock);
  // The swap must wait until the job is done, otherwise queries would read a buffer that is still
  // being written. The former front buffer is then the one handed to the next job.
  rack->front ^= 1;
  static_cast<void>(AsSpinUnlock(&rack->statusLock));
  return kAsOk;
}

}  // namespace

// The functions listed here are local to this file, so this table is how other code reaches them.
const ModuleClass kSynthModuleClass = {
    kAsClassRack,
    "SYNTH",
    0x1000,
    0,
    0,
    &SynthCreate,
    &SynthDestroy,
    nullptr,
    AsOperations{&SynthAcquireRecord, &SynthReleaseRecord, nullptr, &SynthSendEvent,
                 &SynthQueryState, &SynthUpdate, &SynthSchedule, &SynthFinish},
};

// The voice number is not checked, so the caller must keep it below numVoices. With a stride of
// 480, voice 3 starts at byte 1440.
SynthVoiceParams* SynthParamsBlock(SynthRack* rack, uint32_t voice) {
  return reinterpret_cast<SynthVoiceParams*>(rack->paramsBase +
                                             size_t{voice} * rack->paramsStride);
}

// Works like SynthParamsBlock, but over the state blocks, which have a stride of their own.
SynthVoiceState* SynthStateBlock(SynthRack* rack, uint32_t voice) {
  return reinterpret_cast<SynthVoiceState*>(rack->stateBase + size_t{voice} * rack->stateStride);
}

}  // namespace nuv
