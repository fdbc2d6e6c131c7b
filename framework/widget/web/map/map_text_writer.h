// MapTextWriter: prints the script commands of the map page.
//
// A command travels as the single-quoted string argument of a script call,
// and the page turns its "&quot;" entities into quotes before it reads the
// notation. A text inserted into a command (a popup, an image URL, a route's
// points) therefore passes through both layers. Insert() writes such a text
// so that neither layer can end early: every character that either layer
// gives a meaning (quotes, the backslash, '&', '%', control characters and
// the two script line separators) goes in as the notation's "\u00XX" escape,
// its backslash doubled for the script string. The command formats' own
// characters are written as they stand.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel::widget {

// One value for a format's placeholder.
struct MapFormatArg {
  enum Kind : uint8_t { kInt, kDouble, kInserted, kFragment };
  Kind kind;
  int32_t integer = 0;
  double real = 0.0;
  const char* text = nullptr;  // null prints as the empty text

  static MapFormatArg Int(int32_t value) { return {kInt, value, 0.0, nullptr}; }
  static MapFormatArg Int(uint32_t value) {
    return {kInt, static_cast<int32_t>(value), 0.0, nullptr};
  }
  static MapFormatArg Real(double value) { return {kDouble, 0, value, nullptr}; }
  // Outside text: escaped as described above.
  static MapFormatArg Inserted(const char* value) { return {kInserted, 0, 0.0, value}; }
  // Text this code printed already (a list of items): copied as it is.
  static MapFormatArg Fragment(const char* value) { return {kFragment, 0, 0.0, value}; }
};

class MapTextWriter {
 public:
  // A writer into a fixed region of `capacity` bytes; what does not fit is
  // dropped and remembered (see cut()). Nothing is zero-terminated.
  MapTextWriter(char* region, size_t capacity);
  // A writer into its own heap buffer that grows as needed; failed() tells
  // whether the heap ran out. The buffer is always zero-terminated.
  MapTextWriter();
  ~MapTextWriter();
  MapTextWriter(const MapTextWriter&) = delete;
  MapTextWriter& operator=(const MapTextWriter&) = delete;

  void Append(const char* bytes, size_t count);
  void Append(const char* text);
  void Insert(const char* text);
  // Prints `format`, whose placeholders are %d, %0d (an integer), %f, %0f
  // (a double with six decimals) and %s (a text or fragment), taking the
  // values in order. False when the placeholders and values do not match;
  // a failed or cut print still leaves what was written.
  bool Print(const char* format, const MapFormatArg* args, size_t count);

  // Ends a cut command with its closing quote: drops bytes so that the
  // quote fits, and one more when the kept text ends in an unpaired
  // backslash, which would escape the quote.
  void CloseCut();

  const char* data() const { return data_; }
  size_t size() const { return size_; }
  bool cut() const { return cut_; }
  bool failed() const { return failed_; }

 private:
  bool Reserve(size_t extra);

  char* data_;
  size_t size_ = 0;
  size_t capacity_;
  bool owned_;
  bool cut_ = false;
  bool failed_ = false;
};

}  // namespace qel::widget
