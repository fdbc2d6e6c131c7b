#include "updater/update_context.h"

namespace updater {
namespace {
UpdateContext* g_context = nullptr;
}  // namespace

UpdateContext* GetUpdateContext() { return g_context; }
void SetUpdateContext(UpdateContext* context) { g_context = context; }

void SetContextResult(UpdateContext* context, int32_t code) {
  if (context != nullptr && context->result == kResultNotSet) context->result = code;
}

int32_t ContextFailure(const UpdateContext* context) {
  return context == nullptr || context->result == kResultNotSet ? 0 : context->result;
}

void SetUnitWriteFailure(UpdateContext* context, int32_t code) {
  if (context != nullptr && context->unitWriteFailure == 0) context->unitWriteFailure = code;
}

}  // namespace updater
