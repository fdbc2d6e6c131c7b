// HttpHeaderMap: request or response headers. Each name holds a list of
// values in the order they were added; names are ordered and compared
// without regard to ASCII letter case, so "content-range" finds the entry
// stored as "Content-Range".
#pragma once

#include <cstdint>
#include <map>
#include <string_view>

#include "framework/runtime/containers/array.h"
#include "framework/runtime/string/string.h"

namespace qel {

// Called for each value by HttpHeaderMap::ForEach; a non-zero answer stops
// the walk.
using HttpHeaderCallback = int32_t (*)(const char* name, const char* value, void* argument);

class HttpHeaderMap {
 public:
  HttpHeaderMap() = default;
  // No copy constructor or assignment: a copy needs room for every name and
  // value, and a constructor could not say that one found none (a request
  // would then go out without a header it was given). CopyFrom copies, and
  // answers. Moving takes the entries over whole.
  HttpHeaderMap(const HttpHeaderMap& other) = delete;
  HttpHeaderMap& operator=(const HttpHeaderMap& other) = delete;
  HttpHeaderMap(HttpHeaderMap&& other) noexcept = default;
  HttpHeaderMap& operator=(HttpHeaderMap&& other) noexcept = default;

  // Makes this map a copy of `other`; false (and this map empty) when a
  // name or a value could not be copied.
  [[nodiscard]] bool CopyFrom(const HttpHeaderMap& other);

  void Clear() { entries_.clear(); }
  bool IsEmpty() const { return entries_.empty(); }

  // Appends `value` to the list of `name` (a new name gets a list), or, with
  // `replace`, makes it the list's one value. False when out of memory (the
  // value is then not in the list).
  bool Set(const char* name, const char* value, bool replace);
  // True when the name existed and was removed. Lookups allocate nothing,
  // so they answer the same when the heap is full.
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
  // line that IsHeaderLine refuses, and when out of memory.
  bool AddLine(const char* text, uint32_t length);
  // Whether AddLine takes the line when memory allows: it has a colon, a
  // name before it, and no white space, control characters or bytes above
  // 127 in the name.
  static bool IsHeaderLine(const char* text, uint32_t length);
  // Replaces the contents with the header lines of a response block (lines
  // end in CR LF; a CR LF followed by a space or tab continues the line, and
  // stays in its value). Answers the number of lines added; the status line
  // is not a header line. A header line that IsHeaderLine takes and that
  // finds no room leaves the map empty and answers kFileNoMemory: a map
  // without one of the response's headers would answer a later lookup as
  // if the server had not sent it.
  [[nodiscard]] int32_t Parse(const char* block, uint32_t length);

 private:
  using Values = Array<String>;
  // Orders names without regard to ASCII letter case; it compares a name
  // with a plain text too, so that a lookup needs no String of its own.
  struct NameLess {
    using is_transparent = void;
    static bool Less(std::string_view a, std::string_view b);
    static std::string_view View(const String& s) { return {s.CStr(), s.Length()}; }
    bool operator()(const String& a, const String& b) const { return Less(View(a), View(b)); }
    bool operator()(const String& a, std::string_view b) const { return Less(View(a), b); }
    bool operator()(std::string_view a, const String& b) const { return Less(a, View(b)); }
  };
  using Entries = std::map<String, Values, NameLess>;

  // The list of `name`, made (empty) when there is none; null when the name
  // could not be copied.
  Values* ListOf(const char* name, uint32_t length);
  // Set and AddLine: false when out of memory, and then a name without
  // values is not in the map.
  bool AddValue(const char* name, uint32_t name_length, const char* value, uint32_t value_length,
                bool replace);
  // Appends a copy of the `length` bytes at `value`; false when it found no
  // room (the list is then as it was).
  static bool Append(Values* list, const char* value, uint32_t length);
  // The length of the name of a line IsHeaderLine takes, or 0.
  static uint32_t NameLength(const char* text, uint32_t length);

  Entries entries_;
};

}  // namespace qel
