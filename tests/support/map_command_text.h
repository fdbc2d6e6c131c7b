// Reading a map command URL back the way the map page does: the script
// string argument of jscallnativebinder('...'); with its escapes, then the
// "&quot;" entities, then the quoted values of the notation.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace qel::widget::testing_map {

inline std::string Entities(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

inline std::string Wrapped(const std::string& command_text) {
  return "javascript:jscallnativebinder(" + command_text + ");";
}

inline void AppendUtf8(uint32_t code, std::string* out) {
  if (code < 0x80) {
    *out += static_cast<char>(code);
  } else if (code < 0x800) {
    *out += static_cast<char>(0xC0 | (code >> 6));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out += static_cast<char>(0xE0 | (code >> 12));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of the script string literal that starts at `text[0]` (a
// quote) and must end at the text's last character; false when it ends
// elsewhere, is not closed or holds a raw line break.
inline bool ScriptStringValue(const std::string& text, std::string* value) {
  if (text.size() < 2 || text.front() != '\'') return false;
  value->clear();
  for (size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\'') return i == text.size() - 1;
    if (c == '\n' || c == '\r') return false;
    if (c == '\\') {
      if (++i >= text.size()) return false;
      const char e = text[i];
      switch (e) {
        case 'n': *value += '\n'; break;
        case 't': *value += '\t'; break;
        case 'r': *value += '\r'; break;
        default: *value += e; break;
      }
      continue;
    }
    *value += c;
  }
  return false;
}

inline bool SplitUrl(const std::string& url, std::string* literal) {
  static const std::string kPrefix = "javascript:jscallnativebinder(";
  if (url.rfind(kPrefix, 0) != 0 || url.size() < kPrefix.size() + 2) return false;
  if (url.compare(url.size() - 2, 2, ");") != 0) return false;
  *literal = url.substr(kPrefix.size(), url.size() - kPrefix.size() - 2);
  return true;
}

inline bool ScriptStringIsClosedOnlyAtItsEnd(const std::string& url) {
  std::string literal, value;
  return SplitUrl(url, &literal) && ScriptStringValue(literal, &value);
}

struct DecodedCommand {
  std::string notation;  // after the entities
  std::string quotes;    // the notation with every quoted value emptied
  std::map<std::string, std::string> values;  // first value of each key

  std::string Value(const std::string& key) const {
    auto it = values.find(key);
    return it != values.end() ? it->second : std::string("<missing>");
  }
};

// Reads a quoted value starting at notation[*at] == '"'; false when it is
// not closed.
inline bool ReadQuoted(const std::string& n, size_t* at, std::string* value) {
  value->clear();
  for (size_t i = *at + 1; i < n.size(); ++i) {
    const char c = n[i];
    if (c == '"') {
      *at = i + 1;
      return true;
    }
    if (c == '\\') {
      if (i + 1 >= n.size()) return false;
      const char e = n[++i];
      if (e == 'u') {
        if (i + 4 >= n.size()) return false;
        uint32_t code = 0;
        for (int k = 1; k <= 4; ++k) {
          const int d = HexDigit(n[i + k]);
          if (d < 0) return false;
          code = code * 16 + static_cast<uint32_t>(d);
        }
        AppendUtf8(code, value);
        i += 4;
      } else {
        *value += e;
      }
      continue;
    }
    *value += c;
  }
  return false;
}

inline bool DecodeCommand(const std::string& url, DecodedCommand* out) {
  std::string literal, script_value;
  if (!SplitUrl(url, &literal) || !ScriptStringValue(literal, &script_value)) return false;
  std::string& n = out->notation;
  n.clear();
  for (size_t i = 0; i < script_value.size();) {
    if (script_value.compare(i, 6, "&quot;") == 0) {
      n += '"';
      i += 6;
    } else {
      n += script_value[i++];
    }
  }
  out->quotes.clear();
  out->values.clear();
  std::string pending_key;
  bool after_colon = false;
  for (size_t i = 0; i < n.size();) {
    if (n[i] == '"') {
      std::string value;
      if (!ReadQuoted(n, &i, &value)) return false;
      out->quotes += "\"\"";
      if (after_colon && !pending_key.empty()) {
        out->values.emplace(pending_key, value);
        pending_key.clear();
      } else {
        pending_key = value;
      }
      after_colon = false;
      continue;
    }
    if (n[i] == ':') {
      after_colon = true;
    } else if (n[i] != ' ') {
      if (n[i] != ':') after_colon = false;
      if (n[i] == '{' || n[i] == ',' || n[i] == '[') pending_key.clear();
    }
    out->quotes += n[i++];
  }
  return true;
}

}  // namespace qel::widget::testing_map
