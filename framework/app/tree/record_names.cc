#include "framework/app/tree/record_names.h"

#include <cstdio>
#include <cstring>

namespace qel::app {

void MakeRecordType(const char* prefix, const char* type_name, char* out) {
  std::snprintf(out, kRecordTypeSize, "%s%.*s", prefix, static_cast<int>(kRecordTypeKeep),
                type_name != nullptr ? type_name : "");
}

ResourceId DefaultStyleKey(const char* record_type) {
  char key[kDefaultStyleSize];
  std::snprintf(key, sizeof(key), "%s%.*s", kDefaultStylePrefix,
                static_cast<int>(kDefaultStyleTypeKeep), record_type != nullptr ? record_type : "");
  return ResourceId(key);
}

bool HasPrefix(const char* text, const char* prefix) {
  return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace qel::app
