#include "framework/app/tree/template_expansion.h"

#include "framework/app/tree/resource_node.h"
#include "platform/kernel/tov_kernel.h"

namespace qel::app {
namespace {

// Per thread: fast-open templates are resolved on the job worker that
// creates a plugin while the main thread may open others.
thread_local uint32_t g_stack[kMaxTemplateDepth];
thread_local int32_t g_depth = 0;

}  // namespace

TemplateExpansion::TemplateExpansion(uint32_t template_id) {
  if (g_depth >= kMaxTemplateDepth) {
    tovKernelPrintf("Plugin: template 0x%08x nests deeper than %d templates\n", template_id,
                    kMaxTemplateDepth);
    return;
  }
  for (int32_t i = 0; i < g_depth; ++i) {
    if (g_stack[i] == template_id) {
      tovKernelPrintf("Plugin: template 0x%08x refers to itself\n", template_id);
      return;
    }
  }
  g_stack[g_depth++] = template_id;
  entered_ = true;
}

TemplateExpansion::~TemplateExpansion() {
  if (entered_) --g_depth;
}

int32_t TemplateExpansion::Depth() { return g_depth; }

}  // namespace qel::app
