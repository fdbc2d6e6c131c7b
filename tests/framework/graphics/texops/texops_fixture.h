// A Qgl context over the recording GPU device whose programs answer every
// parameter of the texture-operation, blur and depth-of-field programs
// (samplers at the units their sources give), and a maker of textures.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/graphics/fake_gpu_device.h"

namespace qel::test {

// Brings up graphics memory and a Qgl context on a fake GPU device, so that tests check the calls
// an operation makes rather than its pixels. SetUp registers the program parameters, then starts
// the memory before the context, whose default allocator Texture uses; TearDown undoes this in
// reverse. Uniform and Count search the call log as it stands, so calls from before the step under
// test count too unless the log was cleared.
class TexopsFakeFixture : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name :
         {"MVP", "UVtransform", "ClearColor", "SourceSize", "Alpha", "SourceDuDv", "Offset0",
          "Offset1", "Offset2", "Offset3", "FlipTexSize", "Step", "Spread", "Nmips", "NearFar",
          "Curve1", "Curve2"}) {
      gpu_.AddParameter(name, -1);
    }
    gpu_.AddParameter("Source", 0);
    // Parameters are registered by name with no program attached, so several names can share unit
    // 1.
    gpu_.AddParameter("Table", 1);
    gpu_.AddParameter("FlipTex", 1);
    gpu_.AddParameter("BlurLevels", 2);
    gpu_.AddParameter("Mask", 3);
    gpu_.AddParameter("Depth", 1);
    gpu_.AddParameter("Dob", 1);
    gpu_.AddParameter("DobBlurred", 2);
    gpu_.AddInput(11, 0, 0);
    GraphMem::Init(16u << 20, 0, false);
    const QglContextParams params{4194304, 0};
    ASSERT_GE(QglContext::Create(&params), 0);
    context_ = QglContext::Get();
    context_->GetDefaultAllocator(&allocator_);
  }
  void TearDown() override {
    // The allocator reference goes while the context that handed it out still exists.
    allocator_ = nullptr;
    QglContext::Destroy();
    GraphMem::Term();
  }

  SharedRef<QglTexture> Texture(int32_t w, int32_t h, int32_t format = 4, uint32_t flags = 0,
                                uint32_t levels = 1) {
    SharedRef<QglTexture> texture = SharedForTest<QglTextureRef>(allocator_);
    texture->InitFromPixels(w, h, format, levels, flags);
    return texture;
  }

  // The floats of the nth write of a uniform (empty when there is none).
  std::vector<float> Uniform(const std::string& name, size_t nth = 0) const {
    size_t seen = 0;
    for (const FakeGpuCall& call : gpu_.Calls()) {
      if (call.name != "tovRvxSetUniformDataF" || call.text != name) continue;
      // The count goes up after the comparison, so nth 1 skips the first match and returns the
      // second.
      if (seen++ != nth) continue;
      std::vector<float> values;
      // The values start at argument 3 and are logged as integers holding float bits, hence the
      // copy instead of a conversion.
      for (size_t i = 3; i < call.args.size(); ++i) {
        const auto bits = static_cast<uint32_t>(call.args[i]);
        float f;
        std::memcpy(&f, &bits, 4);
        values.push_back(f);
      }
      return values;
    }
    return {};
  }
  size_t Count(const std::string& name) const { return gpu_.CallsNamed(name).size(); }

  FakeGpuDevice gpu_;
  QglContext* context_ = nullptr;
  SharedRef<QglBufferAllocator> allocator_;
};

}  // namespace qel::test
