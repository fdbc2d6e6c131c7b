// Any input as the synthesis library's configuration text: the tokens, the
// parse into a buffer of exactly the measured size, every getter on every
// key, then each module class measured and built with the text into memory of
// exactly the measured size, wired into a graph and rendered. AddressSanitizer
// sees any access outside those blocks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "sound/nuv/config/as_config.h"
#include "sound/nuv/core/as_gates.h"
#include "sound/nuv/core/as_object.h"
#include "sound/nuv/core/module_registry.h"
#include "sound/nuv/core/nuv_result.h"
#include "sound/nuv/port/as_port.h"
#include "sound/nuv/render/core_module.h"
#include "sound/nuv/reverb/reverb_rack.h"

namespace {

using namespace nuv;

// Blocks larger than this are measured but not built: the fuzzer's memory
// limit is no finding.
constexpr uint32_t kMaxBuild = 32u << 20;
constexpr uint32_t kFrames = 300;

void Check(bool condition) {
  if (!condition) std::abort();
}

void Tokens(const char* text) {
  const char* p = text;
  for (int guard = 0; *p != '\0'; ++guard) {
    Check(guard <= 1 << 20);
    size_t length = 0;
    const char* next = AsConfigNextToken(p, nullptr, 0, &length);
    std::vector<char> token(length);
    Check(AsConfigNextToken(p, token.data(), token.size(), &length) == next);
    // A token always moves the position on; this only guards the loop.
    if (next == p) break;
    p = next;
  }
}

void Getters(const char* text) {
  uint32_t size = 0;
  if (AsConfigMeasure(text, &size) != kAsOk) return;
  auto buffer = std::make_unique<uint8_t[]>(size);
  ConfigList* list = nullptr;
  if (AsConfigParse(text, buffer.get(), size, &list) != kAsOk) return;
  Check(list != nullptr);
  Check(AsConfigCheckAllUsed(list) == kAsOk || list->head != nullptr);
  for (const ConfigEntry* e = list->head; e != nullptr; e = e->next) {
    int32_t number = 0;
    float real = 0.0f;
    char copy[16];
    static_cast<void>(AsConfigGetInt(list, e->key, 1, &number));
    static_cast<void>(AsConfigGetFloat(list, e->key, &real, 1.0f));
    static_cast<void>(AsConfigGetBool(list, e->key, 0, &number));
    Check(AsConfigGetString(list, e->key, "", copy, sizeof(copy)) == kAsOk);
  }
  // A key given twice leaves its earlier pair unused; every other is used now.
  static_cast<void>(AsConfigCheckAllUsed(list));
}

class Blocks {
 public:
  AsHandle* Create(AsHandle* parent, const char* class_name, const char* text) {
    uint32_t size = 0;
    if (AsQueryMemorySize(class_name, text, &size) != kAsOk || size > kMaxBuild) return nullptr;
    blocks_.push_back(std::make_unique<uint8_t[]>(size));
    AsHandle* handle = nullptr;
    const int32_t result = AsCreate(parent, class_name, text, blocks_.back().get(), size, &handle);
    if (result != kAsOk) return nullptr;
    Check(AsCheckHandle(handle) == kAsOk);
    return handle;
  }

 private:
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
};

// Every port of the rack on, on busses 0, 1, 2 ... at unity.
void OpenPorts(AsHandle* rack, uint32_t id) {
  void* record = nullptr;
  if (AsAcquireRecord(rack, id, &record) != kAsOk) return;
  PortRecord* ports = static_cast<PortRecord*>(record);
  ports->mask = 0xFFFFFFFF;
  for (uint32_t i = 0; i < ports->capacity; ++i) {
    ports->entries[i] = PortEntry{static_cast<uint8_t>(i), 0, static_cast<uint8_t>(i & 1), 1.0f};
  }
  Check(AsReleaseRecord(record) == kAsOk);
}

void Graph(const char* text) {
  Blocks blocks;
  AsHandle* core = blocks.Create(nullptr, "CORE", text);
  if (core == nullptr) {
    for (const ModuleClass* const* c = AsModuleClasses(); *c != nullptr; ++c) {
      AsHandle* alone = blocks.Create(nullptr, (*c)->name, text);
      if (alone != nullptr) Check(AsDestroyTree(alone) == kAsOk);
    }
    return;
  }
  AsHandle* buss = blocks.Create(core, "BUSS", text);
  AsHandle* racks[3] = {blocks.Create(core, "PVERB", text), blocks.Create(core, "MIXER", text),
                        blocks.Create(core, "MASTER", text)};
  if (buss != nullptr) Check(AsCoreSetBuss(core, buss) == kAsOk);
  for (AsHandle* rack : racks) {
    if (rack == nullptr) continue;
    OpenPorts(rack, kPortInputRecordId);
    OpenPorts(rack, kPortOutputRecordId);
  }
  if (racks[0] != nullptr) {
    void* record = nullptr;
    if (AsAcquireRecord(racks[0], kReverbRecordId, &record) == kAsOk) {
      static_cast<ReverbRecord*>(record)->type = 3;
      static_cast<ReverbRecord*>(record)->sendLeft = 1.0f;
      Check(AsReleaseRecord(record) == kAsOk);
    }
  }
  if (AsCoreSetRacks(core, racks, 3) == kAsOk) {
    const CoreModule* module = reinterpret_cast<const CoreModule*>(core);
    const uint64_t bytes =
        static_cast<uint64_t>(kFrames) * module->outputSampleSize * module->numChannels;
    if (bytes <= kMaxBuild) {
      // Exactly what the render may write: frames × sample size × channels.
      auto output = std::make_unique<uint8_t[]>(bytes + (bytes == 0 ? 1 : 0));
      Check(AsCoreRender(core, output.get(), kFrames) == kAsOk);
      Check(AsCoreRender(core, output.get(), kFrames / 3) == kAsOk);
    }
  }
  Check(AsDestroyTree(core) == kAsOk);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Tokens(text.c_str());
  Getters(text.c_str());
  Graph(text.c_str());
  return 0;
}
