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

// Stands in for the GPU: an override does the little work its callers can observe, then returns
// through Record, which appends the call to calls_ and passes the result code back. Where an
// override asks Failing first, a code scripted with FailCall replaces that work; for other names a
// script has no effect. Opaque handles are addresses of objects the fake owns, so they hold only
// while it lives. The constructor installs the fake as the current device and the destructor
// removes it, so code that calls the device must run in between.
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
    // Frees what the code under test left allocated. Blocks attached by name share one Memory, so
    // the base goes only with its last user and is not freed twice.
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
  // The calls so far, one a line: the name, its name argument and, for a
  // uniform's floats, their bits; no handle or address, which differ from
  // run to run. What a path asked of the GPU, to compare runs by.
  std::string Transcript() const {
    std::string text;
    for (const FakeGpuCall& call : calls_) {
      text += call.name + " " + call.text;
      // The first three arguments of a uniform call are buffer address, offset and count; the
      // floats start at index 3. The address would differ between runs, so the loop starts after
      // it. Bits print as decimal integers: 0.25f appears as 1048576000.
      if (call.name == "tovRvxSetUniformDataF") {
        for (size_t i = 3; i < call.args.size(); ++i) text += " " + std::to_string(call.args[i]);
      }
      text += "\n";
    }
    return text;
  }
  std::vector<FakeGpuCall> CallsNamed(const std::string& name) const {
    std::vector<FakeGpuCall> found;
    for (const FakeGpuCall& call : calls_) {
      if (call.name == name) found.push_back(call);
    }
    return found;
  }
  // Empties the call list only. Scripted failures, blocks, mappings, patched programs and CPU
  // write notices stay as they are.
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
      // With this bit set the call attaches to an existing block of the same name instead of
      // allocating, and the requested size is recorded but not used. Without a match it answers an
      // error and creates no id.
      if ((attribute & 0x01000000) != 0) {
        // The loop does not stop at a match, and the map is ordered by id, so among several blocks
        // of one name the newest is taken.
        for (auto& [id, block] : blocks_) {
          if (block.name == name) memory = block.memory;
        }
        if (memory == nullptr) rc = static_cast<int32_t>(0x8002000B);
      } else {
        memory = std::make_shared<Memory>();
        // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded
        // up to whole 4096-byte pages: 5000 becomes 8192. The memset below clears the same rounded
        // length.
        memory->base = std::aligned_alloc(4096, (size + 4095) & ~4095u);
        std::memset(memory->base, 0, (size + 4095) & ~4095u);
      }
      if (memory != nullptr) {
        // Counts the new block as a user on both paths, allocated or attached. Ids start at 1 and
        // are positive, which keeps them apart from the negative error codes.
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
    // The answer for an id that is unknown or already freed; it becomes 0 only when the block is
    // found.
    int32_t rc = static_cast<int32_t>(0x80020003);
    if (it != blocks_.end()) {
      // The base must be released before the erase, which may drop the last shared_ptr to the
      // Memory that holds its address. Memory itself does not free the base.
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

  // ---- Library start and the display queue: the display callback runs at
  // once, on the calling thread, with a copy of the record.
  int32_t Initialize(const TovRvxInitializeParams* params, uint32_t parameter_buffer_size,
                     uint32_t word2, uint32_t word3) override {
    int32_t rc = 0;
    // A scripted failure leaves the earlier callback and record size in place. Null params store
    // nothing either, and are recorded with an empty argument list.
    if (!Failing("tovRvxInitialize", &rc) && params != nullptr) {
      last_initialize_ = *params;
      display_callback_ = params->display_callback;
      display_record_size_ = params->display_record_size;
    }
    return Record("tovRvxInitialize",
                  params != nullptr
                      ? std::vector<uint64_t>{params->flags, params->word1,
                                              Addr(reinterpret_cast<void*>(params->display_callback)),
                                              params->display_record_size,
                                              params->parameter_buffer_size, parameter_buffer_size,
                                              word2, word3}
                      : std::vector<uint64_t>{},
                  rc);
  }
  int32_t Terminate() override {
    // Without a callback DisplayQueueAddEntry answers the uninitialized error, so queueing stops
    // working until Initialize runs again.
    display_callback_ = nullptr;
    return Record("tovRvxTerminate", {}, 0);
  }
  int32_t SyncObjectCreate(TovRvxSyncObject** sync) override {
    int32_t rc = 0;
    if (!Failing("tovRvxSyncObjectCreate", &rc)) {
      // The address of a heap int serves as the handle. It is held by unique_ptr so that the
      // address stays put when the vector grows. SyncObjectDestroy only records, so an address is
      // not reused for a later object while the fake lives.
      sync_objects_.push_back(std::make_unique<int>(0));
      *sync = reinterpret_cast<TovRvxSyncObject*>(sync_objects_.back().get());
    }
    // On failure the caller's pointer was not written, so it is not read here and 0 is recorded
    // instead.
    return Record("tovRvxSyncObjectCreate", {rc == 0 ? Addr(*sync) : 0}, rc);
  }
  int32_t SyncObjectDestroy(TovRvxSyncObject* sync) override {
    return Record("tovRvxSyncObjectDestroy", {Addr(sync)}, 0);
  }
  int32_t DisplayQueueAddEntry(TovRvxSyncObject* old_sync, TovRvxSyncObject* new_sync,
                               const void* record) override {
    // The state is tested before Failing, so a call made while uninitialized does not use up a
    // scripted failure.
    int32_t rc = display_callback_ != nullptr ? 0 : kTovRvxErrorUninitialized;
    if (rc == 0 && !Failing("tovRvxDisplayQueueAddEntry", &rc)) {
      const auto* bytes = static_cast<const uint8_t*>(record);
      // Copies as many bytes as Initialize was told a display record has, so the caller may reuse
      // or drop its record after the call. The record must be at least that long.
      queued_records_.emplace_back(bytes, bytes + display_record_size_);
    }
    // Recorded before the callback runs, so that in Calls() the entry comes ahead of any device
    // calls the callback makes.
    Record("tovRvxDisplayQueueAddEntry", {Addr(old_sync), Addr(new_sync)}, rc);
    if (rc == 0 && run_display_callback_) display_callback_(queued_records_.back().data());
    return rc;
  }
  int32_t QueryF(TovRvxContext*) override { return Record("tovRvxQueryF", {}, 0); }
  int32_t RegisterBufferA(uint32_t number, TovRvxSyncObject* sync) override {
    return Record("tovRvxRegisterBufferA", {number, Addr(sync)}, 0);
  }
  int32_t QueryA(TovRvxSyncObject* sync) override {
    return Record("tovRvxQueryA", {Addr(sync)}, 0);
  }
  int32_t RegisterBufferB(uint32_t number, TovRvxSyncObject** sync) override {
    sync_objects_.push_back(std::make_unique<int>(static_cast<int>(number)));
    *sync = reinterpret_cast<TovRvxSyncObject*>(sync_objects_.back().get());
    return Record("tovRvxRegisterBufferB", {number, Addr(*sync)}, 0);
  }
  int32_t QueryB(uint32_t number) override { return Record("tovRvxQueryB", {number}, 0); }

  const TovRvxInitializeParams& LastInitialize() const { return last_initialize_; }
  // The records of the entries queued so far, as the library copied them.
  const std::vector<std::vector<uint8_t>>& QueuedRecords() const { return queued_records_; }
  // Off: queued entries wait; RunQueuedCallback runs the oldest not yet run.
  void SetRunDisplayCallback(bool on) { run_display_callback_ = on; }
  // The index counts from 0 in QueuedRecords() and must be in range. Nothing is removed, so a
  // caller that wants queue order has to advance the index itself. A callback must still be set,
  // which is no longer so after Terminate.
  void RunQueuedCallback(size_t index) { display_callback_(queued_records_[index].data()); }

  // The handle is the address of a member, so each successful call answers the same context. The
  // params are copied for tests to inspect and must not be null unless the call is scripted to
  // fail.
  int32_t CreateContext(const TovRvxContextParams* params, TovRvxContext** context) override {
    int32_t rc = 0;
    if (!Failing("tovRvxCreateContext", &rc)) {
      last_context_params_ = *params;
      *context = reinterpret_cast<TovRvxContext*>(&context_token_);
    }
    return Record("tovRvxCreateContext", {}, rc);
  }
  int32_t DestroyContext(TovRvxContext*) override { return Record("tovRvxDestroyContext", {}, 0); }
  // The size travels in the result code, so here a positive result is the answer and not an error.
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

  // ---- Programs: ids count from 1; a program answers the parameters a test
  // gave it (AddParameter) and inputs at the locations of AddInput.
  struct FakeParameter {
    std::string name;
    int32_t resource_index = -1;
  };
  void AddParameter(const std::string& name, int32_t resource_index) {
    // Map nodes do not move, so handles already given out survive further additions, and declaring
    // a name again changes the index seen through its old handle.
    parameters_[name] = {name, resource_index};
  }
  // Handles from ProgramFindParameter point into this map, so none of them may be used after the
  // clear.
  void ClearParameters() { parameters_.clear(); }
  // The floats of each tovRvxSetUniformDataF call for a parameter, in order.
  std::vector<std::vector<float>> UniformsSent(const std::string& parameter) const {
    std::vector<std::vector<float>> sent;
    for (const FakeGpuCall& call : calls_) {
      if (call.name != "tovRvxSetUniformDataF" || call.text != parameter) continue;
      std::vector<float> values;
      for (size_t i = 3; i < call.args.size(); ++i) {
        // SetUniformDataF stored each float as its 32 bits widened to 64. Narrowing and copying
        // the bits back gives the exact value, so tests can compare with ==.
        const auto bits = static_cast<uint32_t>(call.args[i]);
        float value;
        std::memcpy(&value, &bits, 4);
        values.push_back(value);
      }
      sent.push_back(values);
    }
    return sent;
  }
  std::vector<float> LastUniformSent(const std::string& parameter) const {
    const std::vector<std::vector<float>> sent = UniformsSent(parameter);
    // A parameter that was never sent gives an empty vector, since back() must not be called on an
    // empty one.
    return sent.empty() ? std::vector<float>() : sent.back();
  }
  void AddInput(uint32_t semantic, uint32_t index, int32_t location) {
    inputs_[{semantic, index}] = {"input", location};
  }
  int32_t PatcherRegisterProgram(TovRvxShaderPatcher*, const void* blob, uint32_t* id) override {
    int32_t rc = 0;
    // Ids start at 1, which leaves 0 to mean no program, as PatcherGetProgram treats it. On
    // failure the caller's id is left unwritten.
    if (!Failing("tovRvxPatcherRegisterProgram", &rc)) *id = next_program_++;
    return Record("tovRvxPatcherRegisterProgram", {Addr(blob), rc == 0 ? *id : 0u}, rc);
  }
  int32_t PatcherUnregisterProgram(TovRvxShaderPatcher*, uint32_t id) override {
    return Record("tovRvxPatcherUnregisterProgram", {id}, 0);
  }
  TovRvxProgram* PatcherGetProgram(uint32_t id) override {
    // Only the address matters; the slot's content is not used. Ids 64 apart share a slot, for
    // example 1 and 65, so handles are distinct only within a run of 64 consecutive ids.
    return id == 0 ? nullptr : reinterpret_cast<TovRvxProgram*>(&program_token_[id % 64]);
  }
  const TovRvxParameter* ProgramFindParameter(const TovRvxProgram*, const char* name) override {
    // Recorded before the search, so a lookup of an undeclared name shows up too. The program
    // argument is ignored: all programs answer from the same set of parameters.
    Record("tovRvxProgramFindParameter", {}, 0, name);
    const auto it = parameters_.find(name);
    return it != parameters_.end() ? reinterpret_cast<const TovRvxParameter*>(&it->second)
                                   : nullptr;
  }
  const TovRvxParameter* ProgramFindParameterB(const TovRvxProgram*, uint32_t semantic,
                                               uint32_t index) override {
    // Inputs are found by semantic and index together; a pair not given to AddInput answers null.
    // This lookup leaves no entry in Calls().
    const auto it = inputs_.find({semantic, index});
    return it != inputs_.end() ? reinterpret_cast<const TovRvxParameter*>(&it->second) : nullptr;
  }
  int32_t ParameterGetResourceIndex(const TovRvxParameter* parameter) override {
    return reinterpret_cast<const FakeParameter*>(parameter)->resource_index;
  }
  int32_t ParameterQueryA(const TovRvxParameter*) override { return 0; }
  // The same inputs answer the same handle and add a reference.
  int32_t PatcherCreateVertexProgram(TovRvxShaderPatcher*, uint32_t id,
                                     const TovRvxVertexAttribute* attributes, uint32_t count,
                                     const TovRvxVertexStream* streams, uint32_t stream_count,
                                     TovRvxVertexProgram** program) override {
    // Appended piece by piece: GCC 12 at -O3 takes "literal" + string for an
    // overlapping copy (-Wrestrict).
    std::string key = "v";
    key += std::to_string(id);
    // The colon ends the digits of the id. Without it, id 1 followed by a raw byte '2' would give
    // the same key as id 12.
    key += ':';
    // The arrays enter the key as raw bytes, so two requests share a handle only if their
    // attributes and streams match byte for byte.
    key.append(reinterpret_cast<const char*>(attributes), count * sizeof(*attributes));
    key.append(reinterpret_cast<const char*>(streams), stream_count * sizeof(*streams));
    *program = reinterpret_cast<TovRvxVertexProgram*>(Patched(key));
    last_attributes_.assign(attributes, attributes + count);
    last_streams_.assign(streams, streams + stream_count);
    return Record("tovRvxPatcherCreateVertexProgram", {id, count, stream_count, Addr(*program)}, 0);
  }
  int32_t PatcherCreateFragmentProgram(TovRvxShaderPatcher*, uint32_t id, uint32_t output,
                                       uint32_t mode, const TovRvxBlendInfo* blend,
                                       const TovRvxProgram* vertex,
                                       TovRvxFragmentProgram** program) override {
    std::string key = "f";
    // The vertex program's address is part of the key, so the same fragment program patched
    // against two vertex programs gives two handles. The separators keep id 1 with output 23 apart
    // from id 12 with output 3.
    for (const uint64_t word : {uint64_t{id}, uint64_t{output}, uint64_t{mode}, Addr(vertex)}) {
      key += std::to_string(word);
      key += ':';
    }
    key.append(reinterpret_cast<const char*>(blend), sizeof(*blend));
    *program = reinterpret_cast<TovRvxFragmentProgram*>(Patched(key));
    uint32_t packed = 0;
    // Records the first four bytes of the blend info as one number, so a test can check them
    // without the struct. The blend pointer must not be null, as the key reads it as well.
    std::memcpy(&packed, blend, 4);
    return Record("tovRvxPatcherCreateFragmentProgram",
                  {id, output, mode, packed, Addr(vertex), Addr(*program)}, 0);
  }
  const TovRvxProgram* PatcherGetVertexProgram(const TovRvxVertexProgram* program) override {
    // The patched handle doubles as the program it was made from. That works because the lookups
    // that take a TovRvxProgram ignore it, and it still gives a distinct value for the fragment
    // key.
    return reinterpret_cast<const TovRvxProgram*>(program);
  }
  int32_t PatcherReleaseVertexProgram(TovRvxShaderPatcher*, TovRvxVertexProgram* p) override {
    return Unpatch("tovRvxPatcherReleaseVertexProgram", p);
  }
  int32_t PatcherReleaseFragmentProgram(TovRvxShaderPatcher*, TovRvxFragmentProgram* p) override {
    return Unpatch("tovRvxPatcherReleaseFragmentProgram", p);
  }
  // Creations minus releases over all patched programs, vertex and fragment together. Zero after
  // teardown shows that the two balance.
  int PatchedReferences() const {
    int total = 0;
    for (const auto& [key, cell] : patched_) total += cell->refs;
    return total;
  }

  int32_t SetVertexProgram(TovRvxContext*, const TovRvxVertexProgram* p) override {
    return Record("tovRvxSetVertexProgram", {Addr(p)}, 0);
  }
  int32_t SetFragmentProgram(TovRvxContext*, const TovRvxFragmentProgram* p) override {
    return Record("tovRvxSetFragmentProgram", {Addr(p)}, 0);
  }
  // Each reservation answers a buffer of its own.
  int32_t ReserveVertexDefaultUniformBuffer(TovRvxContext*, void** buffer) override {
    *buffer = reinterpret_cast<void*>(uintptr_t{0x1000} + 16 * ++reservations_);
    return Record("tovRvxReserveVertexDefaultUniformBuffer", {Addr(*buffer)}, 0);
  }
  int32_t ReserveFragmentDefaultUniformBuffer(TovRvxContext*, void** buffer) override {
    *buffer = reinterpret_cast<void*>(uintptr_t{0x1000} + 16 * ++reservations_);
    return Record("tovRvxReserveFragmentDefaultUniformBuffer", {Addr(*buffer)}, 0);
  }
  int32_t SetUniformDataF(void* buffer, const TovRvxParameter* p, uint32_t offset, uint32_t count,
                          const float* data) override {
    // Three fixed arguments, then one per float. UniformsSent and Transcript both rely on the
    // floats starting at index 3, so a new argument in front must be matched there.
    std::vector<uint64_t> args = {Addr(buffer), offset, count};
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t bits;
      // Copies the bits, because converting the value to an integer would lose the fraction: 0.25f
      // would turn into 0.
      std::memcpy(&bits, &data[i], 4);
      args.push_back(bits);
    }
    // The parameter's name goes in as the text, which UniformsSent filters on. The handle must be
    // one this fake gave out, since it is cast back and read.
    return Record("tovRvxSetUniformDataF", args, 0,
                  reinterpret_cast<const FakeParameter*>(p)->name.c_str());
  }
  int32_t SetTextureA(TovRvxContext*, uint32_t unit, const void* r) override {
    return Record("tovRvxSetTextureA", {unit, Addr(r)}, 0);
  }
  int32_t SetTextureB(TovRvxContext*, uint32_t unit, const void* r) override {
    return Record("tovRvxSetTextureB", {unit, Addr(r)}, 0);
  }
  int32_t SetVertexStream(TovRvxContext*, uint32_t stream, const void* a) override {
    return Record("tovRvxSetVertexStream", {stream, Addr(a)}, 0);
  }
  int32_t Draw(TovRvxContext*, uint32_t primitive, uint32_t format, const void* indices,
               uint32_t count) override {
    return Record("tovRvxDraw", {primitive, format, Addr(indices), count}, 0);
  }
  int32_t DrawInstanced(TovRvxContext*, uint32_t primitive, uint32_t format, const void* indices,
                        uint32_t count, uint32_t instances) override {
    return Record("tovRvxDrawInstanced", {primitive, format, Addr(indices), count, instances}, 0);
  }
  int32_t SetState(TovRvxContext*, char which, uint32_t value) override {
    // Maps the state letter to the name recorded. 'I' and 'T' do not follow the pattern of the
    // others, and at() throws for a letter outside the table, so a new state needs an entry here
    // first.
    static const std::map<char, std::string> kNames = {
        {'A', "tovRvxSetStateA"}, {'B', "tovRvxSetStateB"}, {'C', "tovRvxSetStateC"},
        {'D', "tovRvxSetStateD"}, {'E', "tovRvxSetStateE"}, {'F', "tovRvxSetStateF"},
        {'G', "tovRvxSetStateG"}, {'H', "tovRvxSetStateH"}, {'I', "tovRvxQueryI"},
        {'T', "tovRvxSetTransformB"}};
    return Record(kNames.at(which), {value}, 0);
  }
  int32_t SetViewport(TovRvxContext*, float xo, float xs, float yo, float ys, float zo,
                      float zs) override {
    // The floats are kept here and not in the recorded call, which has no arguments. A later call
    // overwrites them.
    last_viewport_ = {xo, xs, yo, ys, zo, zs};
    return Record("tovRvxSetViewport", {}, 0);
  }
  int32_t SetRegionClip(TovRvxContext*, uint32_t mode, uint32_t x0, uint32_t y0, uint32_t x1,
                        uint32_t y1) override {
    return Record("tovRvxSetRegionClip", {mode, x0, y0, x1, y1}, 0);
  }
  int32_t ColorSurfaceInit(void* record, uint32_t format, uint32_t type, uint32_t a, uint32_t b,
                           uint32_t w, uint32_t h, uint32_t stride, void* data) override {
    return Record("tovRvxColorSurfaceInit",
                  {Addr(record), format, type, a, b, w, h, stride, Addr(data)}, 0);
  }
  int32_t ColorSurfaceSetClip(void* record, uint32_t x0, uint32_t y0, uint32_t x1,
                              uint32_t y1) override {
    return Record("tovRvxColorSurfaceSetClip", {Addr(record), x0, y0, x1, y1}, 0);
  }
  int32_t DepthStencilSurfaceInit(void* record, uint32_t format, uint32_t type, uint32_t stride,
                                  void* data) override {
    return Record("tovRvxDepthStencilSurfaceInit",
                  {Addr(record), format, type, stride, Addr(data)}, 0);
  }
  int32_t TextureSetModeA(void* r, uint32_t v) override { return Setter("tovRvxTextureSetModeA", r, v); }
  int32_t TextureSetModeB(void* r, uint32_t v) override { return Setter("tovRvxTextureSetModeB", r, v); }
  // Answers the same size whatever the dimensions, so tests should not expect it to follow width
  // or height.
  int32_t GetRenderTargetMemSize(const TovRvxRenderTargetParams* p, uint32_t* size) override {
    *size = 0x4000;
    return Record("tovRvxGetRenderTargetMemSize", {p->width, p->height, p->scene_count, p->key_flags}, 0);
  }
  int32_t CreateRenderTarget(const TovRvxRenderTargetParams* p, TovRvxRenderTarget** t) override {
    // The target is a copy of its params, and the address of the copy is the handle. GetInfoA
    // casts it back to read memory_block, so it must be given a handle made here.
    targets_.push_back(std::make_unique<TovRvxRenderTargetParams>(*p));
    *t = reinterpret_cast<TovRvxRenderTarget*>(targets_.back().get());
    return Record("tovRvxCreateRenderTarget",
                  {p->width, p->height, p->scene_count, static_cast<uint64_t>(p->memory_block),
                   Addr(*t)}, 0);
  }
  int32_t GetInfoA(const TovRvxRenderTarget* t, int32_t* block) override {
    *block = reinterpret_cast<const TovRvxRenderTargetParams*>(t)->memory_block;
    return Record("tovRvxGetInfoA", {Addr(t)}, 0);
  }
  int32_t QueryC(TovRvxRenderTarget* t) override { return Record("tovRvxQueryC", {Addr(t)}, 0); }
  int32_t BeginScene(TovRvxContext*, uint32_t flags, const TovRvxRenderTarget* t, const void*,
                     const void*, void* sync, const void* color, const void* depth) override {
    return Record("tovRvxBeginScene", {flags, Addr(t), Addr(sync), Addr(color), Addr(depth)}, 0);
  }
  int32_t EndScene(TovRvxContext*, const void* a, const void* b) override {
    return Record("tovRvxEndScene", {Addr(a), Addr(b)}, 0);
  }

  // These hold the arrays of the latest PatcherCreateVertexProgram call only, also when that call
  // answered an existing handle.
  std::vector<TovRvxVertexAttribute> last_attributes_;
  std::vector<TovRvxVertexStream> last_streams_;
  std::vector<float> last_viewport_;

  void NotifyCpuWrite(const void* address, size_t size) override {
    // Kept apart from calls_: a notice does not show in Calls() or Transcript(), and ClearCalls
    // leaves it in place.
    notices_.emplace_back(address, size);
  }
  void SyncForCpu(const void*, size_t) override {}

  TovRvxContextParams last_context_params_{};
  TovRvxPatcherParams last_patcher_params_{};

 private:
  // One allocation shared by the blocks attached to it. users counts those blocks and decides when
  // base is freed; the shared_ptr only looks after this struct.
  struct Memory {
    void* base = nullptr;
    int users = 0;
  };
  struct Block {
    std::string name;
    std::shared_ptr<Memory> memory;
  };

  static uint64_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

  // Counts down the script for a name and writes rc only when the failure fires. With
  // FailCall(name, 2, code) the first call lowers 2 to 1 and passes, the second reaches 0 and
  // fails, and later calls see 0 and pass. Each call to this uses up one step, so an override must
  // ask at most once.
  bool Failing(const std::string& name, int32_t* rc) {
    auto it = failures_.find(name);
    if (it == failures_.end() || it->second.first <= 0) return false;
    if (--it->second.first != 0) return false;
    *rc = it->second.second;
    return true;
  }
  int32_t Record(const std::string& name, std::vector<uint64_t> args, int32_t rc,
                 const char* text = nullptr) {
    // A std::string must not be built from a null pointer, so a call without text is stored with
    // an empty one.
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
      // Mapping the same base again replaces its size, so MappedRanges() counts distinct bases.
      mapped_[base] = size;
      // Offsets are handed out one after another from 0x10000 and not reused after an unmap: two
      // mappings of 0x2000 bytes get 0x10000 and 0x12000. MapMemory passes null and uses up no
      // offset.
      if (offset != nullptr) {
        *offset = next_offset_;
        next_offset_ += size;
      }
    }
    return Record(name, {Addr(base), size, attribute}, rc);
  }
  int32_t Unmap(const std::string& name, void* base) {
    // erase answers how many entries it removed, so a base that is not mapped gives the mapping
    // error. The three unmap calls share one map, whichever call did the mapping.
    const int32_t rc = mapped_.erase(base) != 0 ? 0 : kTovRvxErrorMapping;
    return Record(name, {Addr(base)}, rc);
  }

  struct PatchedCell {
    int refs = 0;
  };
  void* Patched(const std::string& key) {
    // A new key starts with a null cell, which is filled once; a known key returns the same
    // address with one more reference. Cells stay in the map at zero references, so a handle is
    // not reused for another key.
    auto& cell = patched_[key];
    if (cell == nullptr) cell = std::make_unique<PatchedCell>();
    ++cell->refs;
    return cell.get();
  }
  int32_t Unpatch(const std::string& name, void* handle) {
    for (auto& [key, cell] : patched_) {
      // A handle that matches no cell changes no count, and the call is still recorded with result
      // 0.
      if (cell.get() == handle) --cell->refs;
    }
    return Record(name, {Addr(handle)}, 0);
  }

  std::map<std::string, FakeParameter> parameters_;
  std::map<std::pair<uint32_t, uint32_t>, FakeParameter> inputs_;
  std::map<std::string, std::unique_ptr<PatchedCell>> patched_;
  std::vector<std::unique_ptr<TovRvxRenderTargetParams>> targets_;
  uint32_t next_program_ = 1;
  uint64_t reservations_ = 0;
  uint64_t program_token_[64] = {};
  TovRvxInitializeParams last_initialize_{};
  TovRvxDisplayCallback display_callback_ = nullptr;
  uint32_t display_record_size_ = 0;
  bool run_display_callback_ = true;
  std::vector<std::vector<uint8_t>> queued_records_;
  std::vector<std::unique_ptr<int>> sync_objects_;
  std::vector<FakeGpuCall> calls_;
  // By call name: how many calls are left until the failure, and the code it answers. There is one
  // script per name, so a new FailCall replaces the earlier one.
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
