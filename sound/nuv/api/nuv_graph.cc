#include "sound/nuv/api/nuv_graph.h"

#include <cstdio>
#include <cstring>

#include "sound/nuv/api/nuv_api_result.h"
#include "sound/nuv/config/as_config.h"
#include "sound/nuv/core/as_gates.h"
#include "sound/nuv/core/as_object.h"
#include "sound/nuv/core/nuv_result.h"
#include "sound/nuv/master/master_rack.h"
#include "sound/nuv/port/as_port.h"
#include "sound/nuv/render/core_module.h"
#include "sound/nuv/reverb/reverb_rack.h"
#include "sound/nuv/synth/synth_records.h"

namespace nuv {
namespace {

// The user text is short; a text whose parse does not fit is refused rather
// than parsed into heap memory.
constexpr uint32_t kParseBytes = 2048;
constexpr size_t kModuleTextBytes = 256;

int32_t ReadKey(ConfigList* list, const char* key, int32_t fallback, int32_t* value) {
  return AsConfigGetInt(list, key, fallback, value) < 0 ? kNuvErrorConfig : kNuvOk;
}

struct ModuleSpec {
  const char* name;      // without the variant suffix
  bool rack;             // gets "_ORX" with isOrlanda
  AsHandle** slot;       // where the handle goes
};

void DestroyOne(AsHandle** handle) {
  if (*handle == nullptr) return;
  static_cast<void>(AsDestroy(*handle, nullptr, nullptr));
  *handle = nullptr;
}

void SetPort(AsHandle* rack, uint32_t record_id, uint32_t mask, uint32_t entries,
             const PortEntry* values) {
  static_cast<void>(AsWriteRecord<PortRecord>(rack, record_id, [&](PortRecord& r) {
    r.mask = mask;
    for (uint32_t i = 0; i < entries && i < r.capacity; ++i) r.entries[i] = values[i];
  }));
}

int32_t Wire(NuvInstance* inst) {
  const uint32_t reverbs = inst->numReverbs;
  const uint32_t busses = reverbs + 1;
  for (uint32_t v = 0; v < inst->numVoices; ++v) {
    static_cast<void>(AsWriteRecord<SynthSends>(
        inst->synth, (kSynthKindSends << 16) | v, [busses](SynthSends& s) {
          s.mask = NuvBusMask(busses - 1);
          for (uint32_t k = 0; k < busses && k < s.count; ++k) {
            s.entries[k] = SynthSendEntry{static_cast<uint8_t>(k), static_cast<uint8_t>(k), 1.0f};
          }
        }));
  }
  if (AsCoreSetBuss(inst->core, inst->buss) < 0) return kNuvErrorModule;
  for (uint32_t k = 1; k <= reverbs; ++k) {
    AsHandle* reverb = inst->reverbs[k - 1];
    const PortEntry bus_k{static_cast<uint8_t>(k), 0, 0, 1.0f};
    SetPort(reverb, kPortInputRecordId, 1, 1, &bus_k);
    static_cast<void>(AsWriteRecord<ReverbRecord>(reverb, kReverbRecordId, [](ReverbRecord& r) {
      r = ReverbRecord{-1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    }));
    SetPort(reverb, kPortOutputRecordId, 1, 1, &bus_k);
  }
  PortEntry mixer_inputs[kNuvMaxReverbs + 1];
  for (uint32_t k = 0; k < busses; ++k) {
    mixer_inputs[k] = PortEntry{static_cast<uint8_t>(k), 0, 0, k == 0 ? 1.0f : 0.0f};
  }
  SetPort(inst->mixer, kPortInputRecordId, NuvBusMask(reverbs), busses, mixer_inputs);
  const PortEntry dry{0, 0, 0, 1.0f};
  SetPort(inst->mixer, kPortOutputRecordId, 1, 1, &dry);
  const PortEntry master_inputs[2] = {{0, 0, 0, 1.0f}, {1, 1, 0, 1.0f}};
  SetPort(inst->master, kPortInputRecordId, 1, 2, master_inputs);

  AsHandle* racks[3 + kNuvMaxReverbs];
  uint32_t count = 0;
  racks[count++] = inst->synth;
  for (uint32_t k = 0; k < reverbs; ++k) racks[count++] = inst->reverbs[k];
  racks[count++] = inst->mixer;
  racks[count++] = inst->master;
  if (AsCoreSetRacks(inst->core, racks, count) < 0) return kNuvErrorModule;
  return kNuvOk;
}

}  // namespace

int32_t NuvReadSettings(const char* config, NuvSettings* settings) {
  uint32_t parse_size = 0;
  if (AsConfigMeasure(config, &parse_size) < 0 || parse_size > kParseBytes) {
    return kNuvErrorConfig;
  }
  alignas(16) uint8_t scratch[kParseBytes];
  ConfigList* list = nullptr;
  if (AsConfigParse(config, scratch, parse_size, &list) < 0) return kNuvErrorConfig;
  int32_t voices = 32, grains = 256, reverbs = 1, orlanda = 0;
  NUV_RETURN_IF_FAILED(ReadKey(list, "numVoices", 32, &voices));
  NUV_RETURN_IF_FAILED(ReadKey(list, "numGrains", 256, &grains));
  NUV_RETURN_IF_FAILED(ReadKey(list, "numReverbs", 1, &reverbs));
  NUV_RETURN_IF_FAILED(ReadKey(list, "isOrlanda", 0, &orlanda));
  if (AsConfigCheckAllUsed(list) < 0) return kNuvErrorConfig;
  if (voices < 1 || voices > 256) return kNuvErrorConfig;
  if (grains < 64 || grains > 2048 || grains % 32 != 0) return kNuvErrorGrain;
  if (reverbs < 0 || reverbs > static_cast<int32_t>(kNuvMaxReverbs)) return kNuvErrorConfig;
  *settings = NuvSettings{static_cast<uint32_t>(voices), static_cast<uint32_t>(grains),
                          static_cast<uint32_t>(reverbs), orlanda != 0};
  return kNuvOk;
}

int32_t NuvBuildGraph(const NuvSettings& s, void* memory, uint32_t* total,
                      NuvInstance** instance) {
  NuvInstance scratch_record{};
  NuvInstance* inst = &scratch_record;
  uint8_t* cursor = nullptr;
  if (memory != nullptr) {
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(memory) + 15) & ~uintptr_t{15};
    inst = reinterpret_cast<NuvInstance*>(aligned);
    std::memset(static_cast<void*>(inst), 0, sizeof(NuvInstance));
    uint8_t* states = reinterpret_cast<uint8_t*>(inst + 1);
    std::memset(states, 0, 2 * size_t{s.numVoices});
    std::memcpy(inst->tag, "NUVH", 4);
    std::memcpy(inst->endTag, "NUVE", 4);
    inst->memory = memory;
    inst->grain = static_cast<uint16_t>(s.numGrains);
    inst->numReverbs = s.numReverbs;
    inst->voiceStates = reinterpret_cast<NuvVoiceState*>(states);
    inst->numVoices = static_cast<uint16_t>(s.numVoices);
    cursor = static_cast<uint8_t*>(memory) + kNuvRecordBytes + 2 * s.numVoices;
  }
  uint64_t size = kNuvRecordBytes + 2 * uint64_t{s.numVoices};

  // CORE, BUSS, SYNTH, the reverbs, MIXER and MASTER.
  char texts[5 + kNuvMaxReverbs][kModuleTextBytes];
  ModuleSpec modules[5 + kNuvMaxReverbs];
  uint32_t count = 0;
  std::snprintf(texts[count], kModuleTextBytes, "numGranularities=256");
  modules[count++] = {"CORE", false, &inst->core};
  std::snprintf(texts[count], kModuleTextBytes, "numGranularities=2048 numBusses=%u ",
                s.numReverbs + 1);
  modules[count++] = {"BUSS", false, &inst->buss};
  std::snprintf(texts[count], kModuleTextBytes,
                "numVoices=%u numVoiceSources=2 numVoiceEnvelopes=0 numVoiceFilters=0 "
                "numVoiceVolumes=2 numVoiceSends=%u ",
                s.numVoices, s.numReverbs + 1);
  modules[count++] = {"SYNTH", true, &inst->synth};
  for (uint32_t k = 0; k < s.numReverbs; ++k) {
    std::snprintf(texts[count], kModuleTextBytes, " ");
    modules[count++] = {"PVERB", true, &inst->reverbs[k]};
  }
  std::snprintf(texts[count], kModuleTextBytes, "numInputs=%u", s.numReverbs + 1);
  modules[count++] = {"MIXER", true, &inst->mixer};
  std::snprintf(texts[count], kModuleTextBytes, "numBuffers=2");
  modules[count++] = {"MASTER", true, &inst->master};

  for (uint32_t i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof(name), "%s%s", modules[i].name,
                  modules[i].rack && s.isOrlanda ? "_ORX" : "");
    uint32_t module_size = 0;
    int32_t rc = AsQueryMemorySize(name, texts[i], &module_size);
    if (rc >= 0 && memory != nullptr) {
      AsHandle* parent = i == 0 ? nullptr : inst->core;
      rc = AsCreate(parent, name, texts[i], cursor, module_size, modules[i].slot);
      cursor += module_size;
    }
    if (rc < 0) {
      if (memory != nullptr) NuvDestroyGraph(inst);
      return kNuvErrorModule;
    }
    size += module_size;
  }
  if (size > UINT32_MAX) return kNuvErrorModule;
  if (memory != nullptr) {
    if (const int32_t wired = Wire(inst); wired < 0) {
      NuvDestroyGraph(inst);
      return wired;
    }
    inst->totalSize = static_cast<uint32_t>(size);
    if (instance != nullptr) *instance = inst;
  }
  *total = static_cast<uint32_t>(size);
  return kNuvOk;
}

void NuvDestroyGraph(NuvInstance* inst) {
  DestroyOne(&inst->synth);
  for (AsHandle*& reverb : inst->reverbs) DestroyOne(&reverb);
  DestroyOne(&inst->mixer);
  DestroyOne(&inst->master);
  DestroyOne(&inst->buss);
  DestroyOne(&inst->core);
}

}  // namespace nuv
