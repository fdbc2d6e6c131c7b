// Passes for the schedule tests: each queued call writes "<pass>:<label>"
// into one shared log when it runs, and may hold a counted token so that a
// test sees when the record's destroy has run.
#pragma once

#include <string>
#include <vector>

#include "framework/drawobj/pass/render_call.h"
#include "framework/drawobj/pass/render_state.h"
#include "framework/effects/scene/effect_scene_lists.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel::test {

struct Token {
  int value = 0;
};

class CallLog {
 public:
  void Note(const std::string& label, SharedRef<Token>) { entries.push_back(label); }
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(entries);
    return taken;
  }
  std::vector<std::string> entries;
};

using LoggedCall = RenderCall<CallLog, void (CallLog::*)(const std::string&, SharedRef<Token>),
                              std::string, SharedRef<Token>>;

inline void Queue(RenderState* state, CallLog* log, const std::string& label, uint32_t key1 = 0,
                  uint32_t key2 = 0, const SharedRef<Token>& token = SharedRef<Token>()) {
  (void)state->QueueCall<LoggedCall>(key1, key2, &CallLog::Note, log, label, token);
}

}  // namespace qel::test
