// HttpHeaderMap: request or response headers. Each name holds a list of
// values in the order they were added; names are ordered and compared
// without regard to ASCII letter case, so "content-range" finds the entry
// stored as "Content-Range".
#pragma once

#include <cstdint>
#include <map>

#include "framework/runtime/containers/array.h"
#include "framework/runtime/string/string.h"

namespace qel {

// Called for each value by HttpHeaderMap::ForEach; a non-zero answer stops
// the walk.
using HttpHeaderCallback = int32_t (*)(const char* name, const char* value, void* argument);

class HttpHeaderMap {
 public:
  HttpHeaderMap() = default;
  HttpHeaderMap(const HttpHeaderMap& other) = default;
  HttpHeaderMap& operator=(const HttpHeaderMap& other) = default;

  void Clear() { entries_.clear(); }
  bool IsEmpty() const { return entries_.empty(); }

  // Appends `value` to the list of `name` (a new name gets a list), or, with
  // `replace`, makes it the list's one value. False when out of memory.
  bool Set(const char* name, const char* value, bool replace);
  // True when the name existed and was removed.
  bool Remove(const char* name);
  // The index-th value of `name`, or null when the name is missing or the
  // index is past its list. Valid until the map changes.
  const char* Get(const char* name, int32_t index = 0) const;
  // Calls `callback` (name, value, argument) for every value of every name,
  // names in map order and values in list order; answers the first non-zero
  // result of the callback, else 0; kFileInvalidArgument for a null callback.
  [[nodiscard]] int32_t ForEach(HttpHeaderCallback callback, void* argument) const;

  // Parses one header line of `length` bytes ("Name: value"; the value is the
  // rest of the line after the white space behind the colon). False for a
  // line without a colon, with an empty name, or with white space, control
  // characters or bytes above 127 in its name.
  bool AddLine(const char* text, uint32_t length);
  // Replaces the contents with the header lines of a response block (lines
  // end in CR LF; a CR LF followed by a space or tab continues the line, and
  // stays in its value). Answers the number of lines added; the status line
  // is not a header line.
  [[nodiscard]] int32_t Parse(const char* block, uint32_t length);

 private:
  struct NameLess {
    bool operator()(const String& a, const String& b) const;
  };
  std::map<String, Array<String>, NameLess> entries_;
};

}  // namespace qel
