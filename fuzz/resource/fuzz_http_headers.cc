// The header map's parser on any response block: every parsed entry must be
// found again by its name in any letter case, with values in order, in the
// map and in its copy, and the line parser must take or refuse the block
// as one line without harm, as the line check says.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/resource/http/http_header_map.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Walk {
  const qel::HttpHeaderMap* map;
  int32_t values = 0;
  std::string previous_name;
  int32_t index = 0;
};

int32_t Visit(const char* name, const char* value, void* argument) {
  auto* walk = static_cast<Walk*>(argument);
  walk->index = walk->previous_name == name ? walk->index + 1 : 0;
  walk->previous_name = name;
  ++walk->values;
  Check(*name != '\0');
  std::string upper(name);
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  const char* found = walk->map->Get(upper.c_str(), walk->index);
  Check(found != nullptr && std::strcmp(found, value) == 0);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto* text = reinterpret_cast<const char*>(data);
  const auto length = static_cast<uint32_t>(size);
  qel::HttpHeaderMap map;
  const int32_t added = map.Parse(text, length);
  Check(added >= 0 && static_cast<size_t>(added) <= size / 2 + 1);
  Walk walk;
  walk.map = &map;
  Check(map.ForEach(&Visit, &walk) == 0);
  Check(walk.values == added);

  qel::HttpHeaderMap whole;
  Check(whole.CopyFrom(map));
  Walk checked;
  checked.map = &whole;
  Check(whole.ForEach(&Visit, &checked) == 0 && checked.values == added);

  qel::HttpHeaderMap single;
  const bool taken = single.AddLine(text, length);
  Check(taken != single.IsEmpty());
  // With room enough, a line is refused only for its form.
  Check(taken == qel::HttpHeaderMap::IsHeaderLine(text, length));
  return 0;
}
