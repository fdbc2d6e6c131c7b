#include "framework/runtime/system_hooks.h"

#include <atomic>

namespace qel {
namespace {

std::atomic<FindResourceHook> g_find_resource{nullptr};
std::atomic<GetStringHook> g_get_string{nullptr};
std::atomic<GetTextureHook> g_get_texture{nullptr};

}  // namespace

void SystemHooks::SetFindResource(FindResourceHook hook) { g_find_resource.store(hook); }
void SystemHooks::SetGetString(GetStringHook hook) { g_get_string.store(hook); }
void SystemHooks::SetGetTexture(GetTextureHook hook) { g_get_texture.store(hook); }

int32_t SystemHooks::FindResource(void* parent, uint32_t id) {
  const FindResourceHook hook = g_find_resource.load();
  return hook != nullptr ? hook(parent, id) : -1;
}

const char16_t* SystemHooks::GetString(uint32_t id) {
  const GetStringHook hook = g_get_string.load();
  const char16_t* text = hook != nullptr ? hook(id) : nullptr;
  return text != nullptr ? text : u"";
}

void SystemHooks::GetTexture(void** output, uint32_t id) {
  if (output == nullptr) return;
  const GetTextureHook hook = g_get_texture.load();
  if (hook == nullptr) {
    *output = nullptr;
    return;
  }
  hook(output, id);
}

}  // namespace qel
