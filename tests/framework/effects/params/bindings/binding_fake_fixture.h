// A Qgl context over the recording GPU device for the effect bindings: its
// programs answer the parameters a test names (samplers at their units),
// and a binding's vertex or fragment instance is created and bound through
// the real program instances.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/graphics/fake_gpu_device.h"

namespace qel::test {

class BindingFakeFixture : public testing::Test {
 protected:
  void SetUp() override {
    GraphMem::Init(16u << 20, 0, false);
    const QglContextParams params{4194304, 0};
    ASSERT_GE(QglContext::Create(&params), 0);
    context_ = QglContext::Get();
    context_->GetDefaultAllocator(&allocator_);
    QglVertexLayout::Lookup(&layout_, context_->LayoutCache(), 2, 0);
  }
  void TearDown() override {
    layout_ = nullptr;
    allocator_ = nullptr;
    QglContext::Destroy();
    GraphMem::Term();
  }

  SharedRef<QglTexture> Texture(int32_t w = 4, int32_t h = 4) {
    SharedRef<QglTexture> texture = SharedForTest<QglTextureRef>(allocator_);
    texture->InitFromPixels(w, h, 4, 1, 0);
    return texture;
  }

  // The parameter names of the calls of `name`, in order.
  std::vector<std::string> Texts(const std::string& name) const {
    std::vector<std::string> texts;
    for (const FakeGpuCall& call : gpu_.CallsNamed(name)) texts.push_back(call.text);
    return texts;
  }
  // What a BindAll (or any stretch of calls) sent: "Name:n" for a uniform
  // write of n floats, "A<unit>" / "B<unit>" for a vertex / fragment texture.
  std::vector<std::string> Sent() const {
    std::vector<std::string> sent;
    for (const FakeGpuCall& call : gpu_.Calls()) {
      if (call.name == "tovRvxSetUniformDataF") {
        sent.push_back(call.text + ":" + std::to_string(call.args[2]));
      } else if (call.name == "tovRvxSetTextureA") {
        sent.push_back("A" + std::to_string(call.args[0]));
      } else if (call.name == "tovRvxSetTextureB") {
        sent.push_back("B" + std::to_string(call.args[0]));
      }
    }
    return sent;
  }
  size_t Count(const std::string& name) const { return gpu_.CallsNamed(name).size(); }

  FakeGpuDevice gpu_;
  QglContext* context_ = nullptr;
  SharedRef<QglBufferAllocator> allocator_;
  SharedRef<QglVertexLayout> layout_;
};

}  // namespace qel::test
