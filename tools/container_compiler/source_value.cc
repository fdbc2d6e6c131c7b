/*
 * Turns one "kind:text" string into a typed value. `SourceValue::Parse` splits the string at the
 * colon, and the helpers above it read numbers, lists, hex digits and files. The scalar, array and
 * id kinds return as soon as they are read. The file kinds run on to a shared tail that checks the
 * size and, for the "z" forms, deflates the bytes. Failures report their reason through `error`
 * and answer false.
 */
#include "tools/container_compiler/source_value.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "framework/resource/cxml/cxml_format.h"
#include "framework/runtime/hash/sha1.h"
#include "platform/kernel/utf16_text.h"
#include "tools/container_compiler/png_to_pik.h"
#include "tools/container_compiler/zlib_deflate.h"

namespace tools {
namespace {

bool Fail(std::string* error, const std::string& why) {
  if (error != nullptr) *error = why;
  return false;
}

std::string Trim(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return "";
  const size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

// A 32-bit number in decimal or 0x hex; negative numbers as their two's
// complement. The whole text must be the number.
bool ParseNumber(const std::string& raw, int64_t minimum, int64_t maximum, int64_t* out) {
  // Trimmed first, because strtoll stops at trailing white space and the end-of-text test below
  // would then refuse "12 ".
  const std::string text = Trim(raw);
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 0);
  if (errno != 0 || end == nullptr || *end != '\0' || value < minimum || value > maximum) {
    return false;
  }
  *out = value;
  return true;
}

bool ParseFloat(const std::string& raw, float* out) {
  const std::string text = Trim(raw);
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  if (errno == ERANGE || end == nullptr || *end != '\0') return false;
  *out = value;
  return true;
}

// Splits at commas without trimming the parts; the number parsers do that. A blank text is an
// empty list, not a list of one empty part.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> parts;
  if (Trim(text).empty()) return parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, ',')) parts.push_back(part);
  // getline reports no empty part after a final comma. Adding it makes "1,2," three parts, so the
  // number parser refuses the empty last one.
  if (!text.empty() && text.back() == ',') parts.push_back("");
  return parts;
}

// White space may stand anywhere, even inside a pair: "DE a d" gives the bytes 0xDE and 0xAD. An
// odd number of digits is refused.
bool ParseHex(const std::string& raw, std::vector<uint8_t>* out) {
  std::string digits;
  for (char c : raw) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') digits += c;
  }
  if (digits.size() % 2 != 0) return false;
  out->clear();
  for (size_t i = 0; i < digits.size(); i += 2) {
    int64_t byte = 0;
    // With the prefix in front, a pair that is not two hex digits leaves characters unread, and
    // ParseNumber refuses it.
    if (!ParseNumber("0x" + digits.substr(i, 2), 0, 255, &byte)) return false;
    out->push_back(static_cast<uint8_t>(byte));
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

// Call this on a fresh SourceValue: only `value` is reset here, and the other fields are written
// just by the kinds that use them.
bool SourceValue::Parse(const std::string& text, const std::string& base_dir,
                        const DocumentResolver& resolver, std::string* error) {
  // Only the first colon separates, so the value itself may hold more: "string:a:b" has the text
  // "a:b".
  const size_t colon = text.find(':');
  if (colon == std::string::npos) {
    return Fail(error,
                "value \"" + text + "\" has no kind (write kind:value, e.g. string:" + text + ")");
  }
  std::string kind = text.substr(0, colon);
  const std::string rest = text.substr(colon + 1);
  value = CxmlValue();
  if (kind == "int") {
    int64_t n = 0;
    // The range covers signed and unsigned spellings of the same 32 bits: -1 and 4294967295 are
    // both stored as -1.
    if (!ParseNumber(rest, INT32_MIN, UINT32_MAX, &n))
      return Fail(error, "bad int \"" + rest + "\"");
    value.type = qel::kCxmlTypeInt;
    value.number = static_cast<int32_t>(static_cast<uint32_t>(n));
    return true;
  }
  if (kind == "float") {
    value.type = qel::kCxmlTypeFloat;
    if (!ParseFloat(rest, &value.real)) return Fail(error, "bad float \"" + rest + "\"");
    return true;
  }
  if (kind == "string") {
    value.type = qel::kCxmlTypeString;
    value.text = rest;
    return true;
  }
  if (kind == "wstring") {
    value.type = qel::kCxmlTypeWString;
    if (!platform::Utf8ToUtf16(rest, &value.wide)) return Fail(error, "wstring is not valid UTF-8");
    return true;
  }
  if (kind == "hash" || kind == "idint" || kind == "idintref") {
    value.type = kind == "hash"    ? qel::kCxmlTypeHash
                 : kind == "idint" ? qel::kCxmlTypeIdInt
                                   : qel::kCxmlTypeIdIntRef;
    // "#" gives the number itself, so "#0x10" is id 16 and `id_name` stays empty. Without it the
    // text is a name, and its hash becomes the id.
    if (!rest.empty() && rest[0] == '#') {
      int64_t n = 0;
      if (!ParseNumber(rest.substr(1), 0, UINT32_MAX, &n)) {
        return Fail(error, "bad " + kind + " number \"" + rest + "\"");
      }
      value.id = static_cast<uint32_t>(n);
    } else {
      id_name = rest;
      value.id = qel::HashIdFromString(rest.data(), rest.size());
    }
    // The test covers both ways to a zero, "#0" and a name that hashes to 0, but leaves the idint
    // and idintref kinds alone.
    if (value.type == qel::kCxmlTypeHash && value.id == 0) {
      return Fail(error, "hash value 0 cannot be read back");
    }
    return true;
  }
  if (kind == "ints") {
    value.type = qel::kCxmlTypeIntArray;
    for (const std::string& part : SplitList(rest)) {
      int64_t n = 0;
      if (!ParseNumber(part, INT32_MIN, UINT32_MAX, &n))
        return Fail(error, "bad ints \"" + rest + "\"");
      value.ints.push_back(static_cast<int32_t>(static_cast<uint32_t>(n)));
    }
    return true;
  }
  if (kind == "floats") {
    value.type = qel::kCxmlTypeFloatArray;
    for (const std::string& part : SplitList(rest)) {
      float f = 0;
      if (!ParseFloat(part, &f)) return Fail(error, "bad floats \"" + rest + "\"");
      value.floats.push_back(f);
    }
    return true;
  }
  if (kind == "id" || kind == "idref") {
    value.type = kind == "id" ? qel::kCxmlTypeIdString : qel::kCxmlTypeIdRef;
    value.text = rest;
    return true;
  }
  // The other kinds have returned by now, so the prefix works for file kinds only: "zfile" goes on
  // as "file", while "zint" becomes "int" and ends as an unknown kind. A lone "z" is not stripped.
  if (kind.size() > 1 && kind[0] == 'z') {
    compressed = true;
    kind = kind.substr(1);
  }
  value.type = qel::kCxmlTypeFile;
  file_source = rest;
  if (kind == "file") {
    // A relative path is joined to `base_dir`; an absolute one, or any path when `base_dir` is
    // empty, is used as written.
    const std::string path =
        !rest.empty() && rest[0] != '/' && !base_dir.empty() ? base_dir + "/" + rest : rest;
    if (!ReadWholeFile(path, &value.bytes)) return Fail(error, "cannot read file \"" + path + "\"");
  } else if (kind == "text") {
    value.bytes.assign(rest.begin(), rest.end());
  } else if (kind == "hex") {
    if (!ParseHex(rest, &value.bytes)) return Fail(error, "bad hex \"" + rest + "\"");
  } else if (kind == "pik") {
    const std::string path =
        !rest.empty() && rest[0] != '/' && !base_dir.empty() ? base_dir + "/" + rest : rest;
    std::vector<uint8_t> png;
    if (!ReadWholeFile(path, &png)) return Fail(error, "cannot read file \"" + path + "\"");
    std::string why;
    if (!PngToPik(png, &value.bytes, &why)) return Fail(error, "\"" + path + "\": " + why);
  } else if (kind == "doc") {
    // Calling an empty std::function would throw, so a missing resolver is reported as an ordinary
    // error.
    if (!resolver) return Fail(error, "no documents to embed \"" + rest + "\" from");
    // The resolver gets `error` itself, so its own message is passed on without a second one.
    if (!resolver(rest, &value.bytes, error)) return false;
  } else {
    // Quotes the kind from `text`, since `kind` may have lost its "z".
    return Fail(error, "unknown value kind \"" + text.substr(0, colon) + "\"");
  }
  // Checked before compression, because `original_size` has only 32 bits for the uncompressed
  // length.
  if (value.bytes.size() > UINT32_MAX) return Fail(error, "file larger than 4 GiB");
  if (compressed) {
    // Must come before the next line, which replaces the bytes whose size is wanted.
    original_size = static_cast<uint32_t>(value.bytes.size());
    value.bytes = ZlibDeflate(value.bytes);
  }
  return true;
}

}  // namespace tools
