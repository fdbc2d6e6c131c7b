// RenderCall: a queued call of a member function on a target object with
// arguments bound by value, built in place in a render pass's command
// buffer (RenderState::QueueCall). Invoking it calls the member on the
// target with references to the stored arguments (a virtual member goes to
// the target's own override); destroying it destroys the stored arguments
// and so releases whatever references they hold. The memory belongs to the
// command buffer and is never freed by the record.
//
// Every kind of queued call is an instance of this one template, named
// beside its target's class, e.g.
//   using WaveRenderCall = RenderCall<WaveRenderer, void (WaveRenderer::*)()>;
#pragma once

#include <cstdint>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "framework/runtime/call/bound_call.h"

namespace qel {

template <typename Target, typename Member, typename... Args>
class RenderCall final : public BoundCall {
 public:
  // A pass need not run the destructor of a call whose copied arguments
  // need none.
  static constexpr bool kNothingToDestroy = (std::is_trivially_destructible_v<Args> && ...);

  RenderCall(Member member, Target* target, const Args&... args)
      : member_(member), target_(target), args_(args...) {}
  ~RenderCall() override = default;

  // The further words are not used; the answer is always 0.
  intptr_t Invoke(uintptr_t = 0, uintptr_t = 0, uintptr_t = 0) override {
    if (target_ == nullptr || member_ == nullptr) return 0;
    std::apply([this](Args&... args) { std::invoke(member_, target_, args...); }, args_);
    return 0;
  }

  Target* GetTarget() const { return target_; }
  const std::tuple<Args...>& GetArgs() const { return args_; }

 private:
  Member member_;
  Target* target_;
  std::tuple<Args...> args_;
};

}  // namespace qel
