// The three hooks through which widgets reach the system plugin's resources
// (templates, strings, textures). The framework installs them when it sets
// its system resource; until then each call answers its "nothing" value.
// Installed once during start-up and read afterwards.
#pragma once

#include <cstdint>

namespace qel {

// Opens the template of `id` from the system resource into `parent` (a
// widget); 0 on success.
using FindResourceHook = int32_t (*)(void* parent, uint32_t id);
// The text of a string id (UTF-16, zero-terminated).
using GetStringHook = const char16_t* (*)(uint32_t id);
// Writes a counted texture of `id` into the caller's reference slot.
using GetTextureHook = void (*)(void** output, uint32_t id);

class SystemHooks {
 public:
  // Store the hook (null removes it).
  static void SetFindResource(FindResourceHook hook);
  static void SetGetString(GetStringHook hook);
  static void SetGetTexture(GetTextureHook hook);

  // The hook's result, or -1 without a hook.
  [[nodiscard]] static int32_t FindResource(void* parent, uint32_t id);
  // The hook's text, or the empty text without a hook (or when the hook has
  // none).
  static const char16_t* GetString(uint32_t id);
  // Calls the hook, or writes null into the output without one. A null
  // output is ignored.
  static void GetTexture(void** output, uint32_t id);
};

}  // namespace qel
