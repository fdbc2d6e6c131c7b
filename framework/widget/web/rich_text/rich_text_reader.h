// The rich text's markup reader: splits the text into character data and
// tags and hands them to a RichTextParser, then flushes what is pending.
//
// - Character data: the references "&lt;", "&gt;", "&amp;", "&apos;",
//   "&quot;", "&nbsp;", "&reg;", "&copy;" and "&trade;" become their
//   characters; any other "&" stays as it is. Line feeds, carriage returns
//   and tabs count as spaces and a run of white space reads as one space.
// - Tags: "<name attr=value attr='v' attr="v" flag>" and "</name>"; names
//   are read in lower case; a "/" right before ">" closes the tag at once.
//   Attribute names end at "=", white space, "/" or ">"; a bare value ends
//   at white space or ">". The first of two equal attribute names counts.
// - "<!-- ... -->" comments and "<!...>", "<?...>" declarations are
//   skipped; a "<" that starts no tag is text.
//
// Any input is accepted: every step moves forward, names and values are
// cut at fixed lengths and an unterminated tag or comment ends the text.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel::widget {

class RichTextParser;

inline constexpr size_t kRichTextMaxNameLength = 32;
inline constexpr size_t kRichTextMaxValueLength = 2048;
inline constexpr size_t kRichTextMaxAttributes = 16;

void ReadRichTextMarkup(const char16_t* text, size_t length, RichTextParser* parser);
// UTF-8 text; a byte that starts no valid sequence reads as U+FFFD.
void ReadRichTextMarkupUtf8(const char* text, size_t length, RichTextParser* parser);

}  // namespace qel::widget
