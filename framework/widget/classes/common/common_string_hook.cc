/*
 * Forwards string lookups to one replaceable global function, substituting an empty static text so
 * that Get never answers null.
 */
#include "framework/widget/classes/common/common_string_hook.h"

namespace qel::widget {
namespace {

CommonStringHook g_hook = nullptr;

}  // namespace

void CommonStrings::SetHook(CommonStringHook hook) { g_hook = hook; }

const char16_t* CommonStrings::Get(const ResourceId& id) {
  const char16_t* text = g_hook != nullptr ? g_hook(id) : nullptr;
  return text != nullptr ? text : u"";
}

}  // namespace qel::widget
