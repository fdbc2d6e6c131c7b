// Uri: the text of a URI and its parts, parsed once when the text is set.
//
// The text is kept as a DualString, so that it can be handed out 8-bit or
// 16-bit. A text that does not parse (or an empty one) leaves the URI
// unparsed: every component is then empty, while the text stays available.
#pragma once

#include <cstdint>

#include "framework/resource/file/dual_string.h"
#include "framework/resource/uri/parse_uri.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/string/string.h"
#include "framework/runtime/string/wstring.h"

namespace qel {

class Uri : public GlobalHeapObject {
 public:
  // The components GetComponent answers.
  enum Component : int32_t {
    kSchemeAndHost = 1,  // scheme "://" host, or scheme ":///" without a host
    kHost = 2,
    kPassword = 5,
    kPath = 6,
    kPathAgain = 9,
    kUser = 10,
    kScheme = 12,
  };
  // The rows of ExtractPart.
  enum Part : int32_t {
    kParameters = 0,  // from ";" up to "#" or "?"
    kFragment = 1,    // from "#" up to ";" or "?"
    kQuery = 2,       // from "?" up to ";" or "#"
    kPathPart = 3,    // from "/" up to ";"
  };

  Uri() = default;
  explicit Uri(const String& text);
  explicit Uri(const WString& text);
  Uri(const Uri& other);
  Uri& operator=(const Uri& other);
  virtual ~Uri();

  // Parses the new text into this object.
  void Assign(const String& text);
  void Assign(const Uri& other);

  String ToString() const { return text_.ToString(); }
  WString ToWString() const { return text_.ToWString(); }
  bool IsParsed() const { return parsed_ != 0; }
  const UriParts& Parts() const { return parts_; }

  // Empty for an unparsed URI and for codes not listed in Component.
  String GetComponent(int32_t code) const;
  String ToDisplayString() const { return GetComponent(kSchemeAndHost); }
  // The path up to its first ";".
  String GetPath() const { return ExtractPart(GetComponent(kPath), kPathPart); }
  String GetScheme() const { return GetComponent(kScheme); }

  // One delimited part of `text`: from the row's first character (included)
  // up to, but not including, its second, then its third; empty when the
  // first does not occur.
  static String ExtractPart(const String& text, int32_t row);

 private:
  void SetText(const String& text);
  void FreeBuffer();

  UriParts parts_;
  char* buffer_ = nullptr;  // Owned; holds every part.
  uint8_t parsed_ = 0;
  DualString text_;
};

}  // namespace qel
