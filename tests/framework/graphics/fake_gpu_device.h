// A deterministic GPU device for the Qgl layer's tests: memory blocks are
// real zeroed host memory (attached by name with the share attribute),
// mappings and texture records are only recorded. Every call lands in
// Calls() with its arguments; FailCall makes the Nth call of a name answer
// a code.
#pragma once

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/arl/rvx/gpu_device.h"

namespace qel::test {

struct FakeGpuCall {
  std::string name;
  std::vector<uint64_t> args;
  std::string text;  // a name argument
  int32_t result = 0;
};

class FakeGpuDevice : public GpuDevice {
 public:
  FakeGpuDevice() { SetGpuDevice(this); }
  ~FakeGpuDevice() override {
    SetGpuDevice(nullptr);
    for (auto& [id, block] : blocks_) {
      if (--block.memory->users == 0) std::free(block.memory->base);
    }
  }

  // The nth call (1 = the next) of `name` from now answers `code`.
  void FailCall(const std::string& name, int nth, int32_t code) { failures_[name] = {nth, code}; }
  const std::vector<FakeGpuCall>& Calls() const { return calls_; }
  std::vector<std::string> CallNames() const {
    std::vector<std::string> names;
    for (const FakeGpuCall& call : calls_) names.push_back(call.name);
    return names;
  }
  std::vector<FakeGpuCall> CallsNamed(const std::string& name) const {
    std::vector<FakeGpuCall> found;
    for (const FakeGpuCall& call : calls_) {
      if (call.name == name) found.push_back(call);
    }
    return found;
  }
  void ClearCalls() { calls_.clear(); }
  size_t LiveBlocks() const { return blocks_.size(); }
  size_t MappedRanges() const { return mapped_.size(); }
  std::vector<std::pair<const void*, size_t>> Notices() const { return notices_; }

  int32_t SysmemAllocBlock(const char* name, uint32_t type, uint32_t size,
                           const SysmemBlockOptions* options) override {
    const uint32_t attribute = options != nullptr ? options->attribute : 0;
    int32_t rc = 0;
    if (!Failing("tovSysmemAllocBlock", &rc)) {
      std::shared_ptr<Memory> memory;
      if ((attribute & 0x01000000) != 0) {
        for (auto& [id, block] : blocks_) {
          if (block.name == name) memory = block.memory;
        }
        if (memory == nullptr) rc = static_cast<int32_t>(0x8002000B);
      } else {
        memory = std::make_shared<Memory>();
        memory->base = std::aligned_alloc(4096, (size + 4095) & ~4095u);
        std::memset(memory->base, 0, (size + 4095) & ~4095u);
      }
      if (memory != nullptr) {
        ++memory->users;
        rc = next_id_++;
        blocks_[rc] = {name, memory};
      }
    }
    return Record("tovSysmemAllocBlock", {type, size, attribute}, rc, name);
  }
  int32_t SysmemGetBlockBase(int32_t id, void** base) override {
    int32_t rc = 0;
    if (!Failing("tovSysmemGetBlockBase", &rc)) {
      auto it = blocks_.find(id);
      if (it == blocks_.end()) {
        rc = static_cast<int32_t>(0x80020003);
      } else {
        *base = it->second.memory->base;
      }
    }
    return Record("tovSysmemGetBlockBase", {static_cast<uint64_t>(id)}, rc);
  }
  int32_t SysmemFreeBlock(int32_t id) override {
    auto it = blocks_.find(id);
    int32_t rc = static_cast<int32_t>(0x80020003);
    if (it != blocks_.end()) {
      if (--it->second.memory->users == 0) std::free(it->second.memory->base);
      blocks_.erase(it);
      rc = 0;
    }
    return Record("tovSysmemFreeBlock", {static_cast<uint64_t>(id)}, rc);
  }

  int32_t MapMemory(void* base, uint32_t size, uint32_t attribute) override {
    return Map("tovRvxMapMemory", base, size, attribute, nullptr);
  }
  int32_t MapMemoryE(void* base, uint32_t size, uint32_t* offset) override {
    return Map("tovRvxMapMemoryE", base, size, 0, offset);
  }
  int32_t MapMemoryD(void* base, uint32_t size, uint32_t* offset) override {
    return Map("tovRvxMapMemoryD", base, size, 0, offset);
  }
  int32_t UnmapMemory(void* base) override { return Unmap("tovRvxUnmapMemory", base); }
  int32_t UnmapMemoryD(void* base) override { return Unmap("tovRvxUnmapMemoryD", base); }
  int32_t UnmapMemoryE(void* base) override { return Unmap("tovRvxUnmapMemoryE", base); }

  int32_t CreateContext(const TovRvxContextParams* params, TovRvxContext** context) override {
    int32_t rc = 0;
    if (!Failing("tovRvxCreateContext", &rc)) {
      last_context_params_ = *params;
      *context = reinterpret_cast<TovRvxContext*>(&context_token_);
    }
    return Record("tovRvxCreateContext", {}, rc);
  }
  int32_t DestroyContext(TovRvxContext*) override { return Record("tovRvxDestroyContext", {}, 0); }
  int32_t GetContextSize() override { return Record("tovRvxGetContextSize", {}, 2048); }
  int32_t Finish(TovRvxContext*) override { return Record("tovRvxFinish", {}, 0); }
  int32_t PatcherCreate(const TovRvxPatcherParams* params,
                        TovRvxShaderPatcher** patcher) override {
    int32_t rc = 0;
    if (!Failing("tovRvxPatcherCreate", &rc)) {
      last_patcher_params_ = *params;
      *patcher = reinterpret_cast<TovRvxShaderPatcher*>(&patcher_token_);
    }
    return Record("tovRvxPatcherCreate", {}, rc);
  }
  int32_t PatcherDestroy(TovRvxShaderPatcher*) override {
    return Record("tovRvxPatcherDestroy", {}, 0);
  }

  int32_t TextureInitA(void* record, const void* address, uint32_t format, uint32_t width,
                       uint32_t height, uint32_t levels, uint32_t row_length) override {
    return Record("tovRvxTextureInitA", {Addr(record), Addr(address), format, width, height, levels,
                                         row_length}, 0);
  }
  int32_t TextureInitB(void* record, const void* address, uint32_t format, uint32_t width,
                       uint32_t height, uint32_t levels) override {
    return Record("tovRvxTextureInitB", {Addr(record), Addr(address), format, width, height, levels},
                  0);
  }
  int32_t TextureInitD(void* record, const void* address, uint32_t format, uint32_t width,
                       uint32_t height, uint32_t levels) override {
    return Record("tovRvxTextureInitD", {Addr(record), Addr(address), format, width, height, levels},
                  0);
  }
  int32_t TextureInitG(void* record, const void* address, uint32_t format, uint32_t width,
                       uint32_t height, uint32_t stride) override {
    return Record("tovRvxTextureInitG", {Addr(record), Addr(address), format, width, height, stride},
                  0);
  }
  int32_t TextureSetMipMode(void* r, uint32_t v) override { return Setter("tovRvxTextureSetMipMode", r, v); }
  int32_t TextureSetFilterA(void* r, uint32_t v) override { return Setter("tovRvxTextureSetFilterA", r, v); }
  int32_t TextureSetFilterB(void* r, uint32_t v) override { return Setter("tovRvxTextureSetFilterB", r, v); }
  int32_t TextureSetAddrModeA(void* r, uint32_t v) override { return Setter("tovRvxTextureSetAddrModeA", r, v); }
  int32_t TextureSetAddrModeB(void* r, uint32_t v) override { return Setter("tovRvxTextureSetAddrModeB", r, v); }
  int32_t TextureSetLodBias(void* r, uint32_t v) override { return Setter("tovRvxTextureSetLodBias", r, v); }
  int32_t TextureSetPalette(void* r, const void* palette) override {
    return Record("tovRvxTextureSetPalette", {Addr(r), Addr(palette)}, 0);
  }

  void NotifyCpuWrite(const void* address, size_t size) override {
    notices_.emplace_back(address, size);
  }
  void SyncForCpu(const void*, size_t) override {}

  TovRvxContextParams last_context_params_{};
  TovRvxPatcherParams last_patcher_params_{};

 private:
  struct Memory {
    void* base = nullptr;
    int users = 0;
  };
  struct Block {
    std::string name;
    std::shared_ptr<Memory> memory;
  };

  static uint64_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

  bool Failing(const std::string& name, int32_t* rc) {
    auto it = failures_.find(name);
    if (it == failures_.end() || it->second.first <= 0) return false;
    if (--it->second.first != 0) return false;
    *rc = it->second.second;
    return true;
  }
  int32_t Record(const std::string& name, std::vector<uint64_t> args, int32_t rc,
                 const char* text = nullptr) {
    calls_.push_back({name, std::move(args), text != nullptr ? text : "", rc});
    return rc;
  }
  int32_t Setter(const std::string& name, void* record, uint32_t value) {
    return Record(name, {Addr(record), value}, 0);
  }
  int32_t Map(const std::string& name, void* base, uint32_t size, uint32_t attribute,
              uint32_t* offset) {
    int32_t rc = 0;
    if (!Failing(name, &rc)) {
      mapped_[base] = size;
      if (offset != nullptr) {
        *offset = next_offset_;
        next_offset_ += size;
      }
    }
    return Record(name, {Addr(base), size, attribute}, rc);
  }
  int32_t Unmap(const std::string& name, void* base) {
    const int32_t rc = mapped_.erase(base) != 0 ? 0 : kTovRvxErrorMapping;
    return Record(name, {Addr(base)}, rc);
  }

  std::vector<FakeGpuCall> calls_;
  std::map<std::string, std::pair<int, int32_t>> failures_;
  std::map<int32_t, Block> blocks_;
  std::map<void*, uint32_t> mapped_;
  std::vector<std::pair<const void*, size_t>> notices_;
  int32_t next_id_ = 1;
  uint32_t next_offset_ = 0x10000;
  int context_token_ = 0;
  int patcher_token_ = 0;
};

}  // namespace qel::test
