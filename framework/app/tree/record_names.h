// The names under which a plugin's style and sound records are found: a
// prefix and the widget type name in 32 bytes, and the default style key
// of a record type.
#pragma once

#include <cstdint>

#include "framework/resource/resource_id.h"

namespace qel::app {

inline constexpr char kStyleRecordPrefix[] = "style_";
inline constexpr char kSoundRecordPrefix[] = "sound_";
inline constexpr char kLayoutPrefix[] = "layout_";
inline constexpr char kTemplateRefName[] = "template_ref";
inline constexpr char kDefaultStylePrefix[] = "_common_default_";
inline constexpr uint32_t kRecordTypeSize = 32;
inline constexpr uint32_t kRecordTypeKeep = 25;  // characters of the type kept
inline constexpr uint32_t kDefaultStyleSize = 48;
inline constexpr uint32_t kDefaultStyleTypeKeep = 31;

// `prefix` and at most 25 characters of `type_name`, in `out`
// (kRecordTypeSize bytes).
void MakeRecordType(const char* prefix, const char* type_name, char* out);
// The default style key of a record type: "_common_default_" and the record
// type (at most 31 characters of it), 48 bytes in all, with its hash id.
ResourceId DefaultStyleKey(const char* record_type);
// True when `text` begins with `prefix`.
bool HasPrefix(const char* text, const char* prefix);

}  // namespace qel::app
