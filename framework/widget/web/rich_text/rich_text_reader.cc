/*
 * Turns markup into calls on a parser: character data is gathered in a run, and each tag, comment
 * or declaration flushes that run first, so the parser gets everything in document order. One
 * position moves through the text and is shared by all the read methods, each of which leaves it
 * just past what it took. UTF-8 input is first decoded to UTF-16 and then takes the same path. The
 * parser is told to finish once, after the last text.
 */
#include "framework/widget/web/rich_text/rich_text_reader.h"

#include <deque>
#include <string>
#include <string_view>

#include "framework/widget/web/rich_text/rich_text_parser.h"

namespace qel::widget {
namespace {

struct Reference {
  const char16_t* name;
  char16_t value;
};
constexpr Reference kReferences[] = {
    {u"lt", u'<'},      {u"gt", u'>'},       {u"amp", u'&'},
    {u"apos", u'\''},   {u"quot", u'"'},     {u"nbsp", u'\u00A0'},
    {u"reg", u'\u00AE'}, {u"copy", u'\u00A9'}, {u"trade", u'\u2122'},
};
// Length of the longest name in kReferences ("trade"). ReadReference looks no further than this,
// so a longer name in the table needs a larger value here.
constexpr size_t kLongestReference = 5;

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
bool IsNameChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}
char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

// Encodes one UTF-16 unit in one to three bytes, for example 0xE9 as 0xC3 0xA9.
void AppendUtf8(std::string* out, char16_t c) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

class Reader {
 public:
  // A null text counts as empty, so Run makes no read and still finishes the parser.
  Reader(const char16_t* text, size_t length, RichTextParser* parser)
      : text_(text), length_(text != nullptr ? length : 0), parser_(parser) {}

  void Run() {
    while (at_ < length_) {
      const char16_t c = text_[at_];
      if (c == u'<' && ReadMarkup()) continue;
      if (c == u'&') {
        // ReadReference has already moved the position, so there is no step here as there is for a
        // plain character.
        TextUnit(ReadReference());
        continue;
      }
      TextUnit(c);
      ++at_;
    }
    FlushText();
    parser_->Finish();
  }

 private:
  void TextUnit(char16_t c) {
    if (IsSpace(c)) {
      // The flag outlives a flush, so the spaces on both sides of a comment still read as one. A
      // no-break space from a reference is not white space here: it is kept and ends the run.
      if (last_space_) return;
      last_space_ = true;
      c = u' ';
    } else {
      last_space_ = false;
    }
    text_run_.push_back(c);
  }
  void FlushText() {
    if (text_run_.empty()) return;
    parser_->AppendText(text_run_.data(), text_run_.size());
    text_run_.clear();
  }

  // At "&": the referenced character (the reader moves past the
  // reference), or "&" itself (the reader moves past it only).
  char16_t ReadReference() {
    // For "&amp;" at 0 the scan stops at 4, the name is "amp" and the reader goes on at 5. Names
    // are compared with their case, so "&AMP;" stays text.
    size_t end = at_ + 1;
    while (end < length_ && end - at_ - 1 < kLongestReference && IsNameChar(text_[end])) ++end;
    if (end < length_ && text_[end] == u';') {
      const std::u16string name(text_ + at_ + 1, end - at_ - 1);
      for (const Reference& r : kReferences) {
        if (name == r.name) {
          at_ = end + 1;
          return r.value;
        }
      }
    }
    ++at_;
    return u'&';
  }

  // Skips to just past `close`, or to the end.
  void SkipPast(const char16_t* close) {
    const std::u16string_view needle(close);
    const std::u16string_view rest(text_ + at_, length_ - at_);
    const size_t found = rest.find(needle);
    at_ = found == std::u16string_view::npos ? length_ : at_ + found + needle.size();
  }

  // At "<": a comment, declaration or tag is read (true), or the "<" is
  // text (false, the reader has not moved).
  bool ReadMarkup() {
    const size_t start = at_;
    // The scan uses its own index, so that at_ is still on the "<" if no tag follows.
    size_t i = at_ + 1;
    if (i < length_ && (text_[i] == u'!' || text_[i] == u'?')) {
      FlushText();
      const bool comment = i + 2 < length_ && text_[i] == u'!' && text_[i + 1] == u'-' &&
                           text_[i + 2] == u'-';
      // The search starts after the opening dashes, so those of "<!-->" can't also serve as the
      // closing ones.
      at_ = comment ? i + 3 : i;
      SkipPast(comment ? u"-->" : u">");
      return true;
    }
    bool closing = false;
    if (i < length_ && text_[i] == u'/') {
      closing = true;
      ++i;
    }
    std::string name;
    while (i < length_ && IsNameChar(text_[i])) {
      // Characters past the limit are dropped but still consumed, or the rest of a long name would
      // be read as attributes.
      if (name.size() < kRichTextMaxNameLength) name.push_back(static_cast<char>(Lower(text_[i])));
      ++i;
    }
    // This is the case of "a < b" or "</>", where the "<" becomes text.
    if (name.empty()) {
      at_ = start;
      return false;
    }
    FlushText();
    // White space after a tag counts anew: "a <b> c" gives "a " and then " c".
    last_space_ = false;
    at_ = i;
    bool self_closing = false;
    // Runs for closing tags too, to get past the ">"; their attributes are dropped.
    ReadAttributes(&self_closing);
    const String tag(name.c_str());
    if (closing) {
      (void)parser_->CloseTag(tag);
    } else {
      (void)parser_->OpenTag(tag, attributes_);
      if (self_closing) (void)parser_->CloseTag(tag);
    }
    // The map is emptied before the strings its entries point to.
    attributes_.Clear();
    storage_.clear();
    return true;
  }

  static bool EndsName(char16_t c) { return c == u'=' || IsSpace(c) || c == u'/' || c == u'>'; }

  // Attributes up to and past ">" (or the end of the text).
  void ReadAttributes(bool* self_closing) {
    // When the text ends inside a tag, the loop just stops and ReadMarkup still hands the tag over
    // with the attributes read so far.
    while (at_ < length_) {
      const char16_t c = text_[at_];
      if (c == u'>') {
        ++at_;
        return;
      }
      if (IsSpace(c)) {
        ++at_;
        continue;
      }
      if (c == u'/') {
        ++at_;
        if (at_ < length_ && text_[at_] == u'>') *self_closing = true;
        continue;
      }
      std::string name;
      while (at_ < length_ && !EndsName(text_[at_])) {
        if (name.size() < kRichTextMaxNameLength) AppendUtf8(&name, Lower(text_[at_]));
        ++at_;
      }
      if (name.empty()) {  // a stray "="
        ++at_;
        continue;
      }
      std::string value;
      // White space is allowed before the "=", so this looks ahead without moving at_. With no "="
      // found, the attribute is a flag with an empty value.
      size_t j = at_;
      while (j < length_ && IsSpace(text_[j])) ++j;
      if (j < length_ && text_[j] == u'=') {
        at_ = j + 1;
        while (at_ < length_ && IsSpace(text_[at_])) ++at_;
        ReadValue(&value);
      }
      // Attributes past the limit are still parsed, to find the end of the tag, but not stored.
      if (attributes_.Size() < kRichTextMaxAttributes) {
        storage_.push_back(std::move(name));
        storage_.push_back(std::move(value));
        const std::string& v = storage_.back();
        const std::string& n = storage_[storage_.size() - 2];
        (void)attributes_.Insert(n.c_str(), v.c_str());
      }
    }
  }

  void ValueUnit(std::string* value, char16_t c) {
    // The size in bytes is tested before the character is added, so a character is never cut in
    // half, and a value of 2047 bytes can still grow to 2050.
    if (value->size() < kRichTextMaxValueLength) AppendUtf8(value, c);
  }

  void ReadValue(std::string* value) {
    if (at_ >= length_) return;
    const char16_t quote = text_[at_];
    if (quote == u'"' || quote == u'\'') {
      ++at_;
      // Inside quotes ">" and "/" are part of the value; only the same quote or the end of the
      // text stops it.
      while (at_ < length_ && text_[at_] != quote) {
        if (text_[at_] == u'&') {
          ValueUnit(value, ReadReference());
        } else {
          ValueUnit(value, text_[at_++]);
        }
      }
      if (at_ < length_) ++at_;
      return;
    }
    while (at_ < length_ && !IsSpace(text_[at_]) && text_[at_] != u'>') {
      // Leaves "/>" for ReadAttributes, which needs to see it to mark the tag as self-closing. A
      // "/" elsewhere belongs to the value: a/b/> gives "a/b".
      if (text_[at_] == u'/' && at_ + 1 < length_ && text_[at_ + 1] == u'>') return;
      if (text_[at_] == u'&') {
        ValueUnit(value, ReadReference());
      } else {
        ValueUnit(value, text_[at_++]);
      }
    }
  }

  // Borrowed, so the text must stay in place until Run returns.
  const char16_t* text_;
  size_t length_;
  size_t at_ = 0;
  RichTextParser* parser_;
  std::u16string text_run_;
  bool last_space_ = false;
  RichTextAttributeMap attributes_;
  // The attribute map points into these: a deque keeps them in place.
  std::deque<std::string> storage_;
};

}  // namespace

void ReadRichTextMarkup(const char16_t* text, size_t length, RichTextParser* parser) {
  if (parser == nullptr) return;
  Reader(text, length, parser).Run();
}

void ReadRichTextMarkupUtf8(const char* text, size_t length, RichTextParser* parser) {
  std::u16string units;
  units.reserve(length);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  size_t i = 0;
  while (text != nullptr && i < length) {
    const unsigned char b = bytes[i];
    uint32_t cp = 0xFFFD;
    size_t need = 0;
    // The smallest code point that needs this many bytes; a lower result is an overlong form and
    // is refused, such as 0xE0 0x80 0x80.
    uint32_t min = 0;
    if (b < 0x80) {
      cp = b;
    } else if (b >= 0xC2 && b < 0xE0) {
      cp = b & 0x1F, need = 1, min = 0x80;
    } else if (b >= 0xE0 && b < 0xF0) {
      cp = b & 0x0F, need = 2, min = 0x800;
    } else if (b >= 0xF0 && b < 0xF5) {
      cp = b & 0x07, need = 3, min = 0x10000;
    }
    size_t used = 1;
    if (need > 0) {
      bool ok = i + need < length;
      for (size_t k = 1; ok && k <= need; ++k) {
        if ((bytes[i + k] & 0xC0) != 0x80) ok = false;
        else cp = (cp << 6) | (bytes[i + k] & 0x3F);
      }
      if (ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
        used = need + 1;
      } else {
        // Only the first byte of a bad sequence is used up and the next one is read afresh: 0xE2
        // 0x82 "a" gives U+FFFD twice and then "a".
        cp = 0xFFFD;
      }
    } else if (b >= 0x80) {
      cp = 0xFFFD;
    }
    // Splits the code point into a surrogate pair: U+1F600 leaves 0xF600, which gives 0xD83D and
    // 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(cp));
    }
    i += used;
  }
  ReadRichTextMarkup(units.data(), units.size(), parser);
}

}  // namespace qel::widget
