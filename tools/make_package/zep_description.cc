/*
 * Turns the text of a description into the header fields and segments of a ZepBuilder, line by
 * line. ParseZepDescription hands each line that has words to a DescriptionReader, which picks a
 * handler by the first word. The handler passes the other words to ReadWord, which checks them and
 * stores numbers through a table of NumberField. Segment and image lines both end in Add, which
 * keeps the used ids and the running package size across lines. The first error ends the parse,
 * and what earlier lines gave the builder stays in it.
 */
#include "tools/make_package/zep_description.h"

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>

#include "tools/common/tool_number.h"
#include "tools/make_package/image_tree.h"
#include "updater/package_format/zep_format.h"

namespace tools {
namespace {

// Returns false so that a caller can set the message and leave in one statement.
bool Fail(std::string* error, const std::string& message) {
  *error = message;
  return false;
}

// One key=N of a line: the largest value it takes and where it goes.
struct NumberField {
  const char* key;
  // Checked before `store` runs, so the narrowing casts in the tables below lose nothing.
  uint64_t max;
  std::function<void(uint64_t)> store;
};

// The result points into `fields` and is null for a key that the line's kind does not have.
const NumberField* FindField(const std::vector<NumberField>& fields, std::string_view key) {
  for (const NumberField& field : fields) {
    if (key == field.key) return &field;
  }
  return nullptr;
}

// 255 gives "0xFF". Also used to print segment ids, not only limits.
std::string MaxText(uint64_t max) {
  std::ostringstream text;
  text << "0x" << std::hex << std::uppercase << max;
  return text.str();
}

// Reads one key=value word into the field of that key. `flags` are the
// words that stand alone; `values` the keys that take a text (data=, tree=),
// which *text receives.
enum class WordKind { kNumber, kFlag, kText };

// Sets *kind to tell the caller what is left to do: a number is already stored, while a flag or a
// text is the caller's to apply.
bool ReadWord(const std::string& word, const std::vector<NumberField>& fields,
              const std::vector<std::string_view>& flags,
              const std::vector<std::string_view>& texts, WordKind* kind, std::string* key,
              std::string* text, std::string* error) {
  // Only the first '=' splits the word, so data=text:a=b has the key "data" and the text
  // "text:a=b". Without a '=' the whole word is the key.
  const size_t eq = word.find('=');
  *key = word.substr(0, eq);
  const bool is_flag = std::find(flags.begin(), flags.end(), *key) != flags.end();
  const bool is_text = std::find(texts.begin(), texts.end(), *key) != texts.end();
  const NumberField* field = FindField(fields, *key);
  if (!is_flag && !is_text && field == nullptr) return Fail(error, "unknown key: " + *key);
  if (is_flag) {
    if (eq != std::string::npos) return Fail(error, *key + " is a flag and takes no value");
    *kind = WordKind::kFlag;
    return true;
  }
  if (eq == std::string::npos) return Fail(error, *key + " needs a value (" + *key + "=...)");
  *text = word.substr(eq + 1);
  if (is_text) {
    *kind = WordKind::kText;
    return true;
  }
  // On failure the text is parsed again without the field's limit, only to choose the message:
  // kind=256 is a number above 0xFF and gets "out of range", kind=abc gets "bad number".
  const std::optional<uint64_t> value = ParseToolNumber(*text, field->max);
  if (!value) {
    const bool is_number = ParseToolNumber(*text).has_value();
    return Fail(error, is_number ? *key + "=" + *text + " is out of range (at most " +
                                       MaxText(field->max) + ")"
                                 : "bad number: " + word);
  }
  // Reached only after every check, so a refused word leaves its field unchanged. A number key
  // given twice keeps the later value.
  field->store(*value);
  *kind = WordKind::kNumber;
  return true;
}

// An empty path stays empty instead of becoming the base folder, which lets Image treat "tree="
// like a missing tree.
std::string FullPath(const std::string& base_dir, const std::string& path) {
  return !path.empty() && path[0] != '/' ? base_dir + "/" + path : path;
}

// SIZE:REST of fill: and pattern:, the size checked before anything is made.
bool ReadSizedForm(const std::string& spec, size_t prefix, uint64_t size_max, uint64_t rest_max,
                   uint64_t* size, uint64_t* rest, std::string* error) {
  // The search starts behind the form's own colon. In "fill:16:255" the prefix is 5 and the colon
  // is found at 7, which gives the size "16" and the value "255".
  const size_t colon = spec.find(':', prefix);
  if (colon == std::string::npos) return Fail(error, "bad data: " + spec + " (SIZE:VALUE)");
  const std::string size_text = spec.substr(prefix, colon - prefix);
  const std::optional<uint64_t> parsed_size = ParseToolNumber(size_text, size_max);
  if (!parsed_size) {
    return Fail(error, "bad size: " + spec + " (a segment holds at most " + MaxText(size_max) +
                           " bytes)");
  }
  const std::optional<uint64_t> parsed_rest = ParseToolNumber(spec.substr(colon + 1), rest_max);
  if (!parsed_rest) {
    return Fail(error, "bad value: " + spec + " (at most " + MaxText(rest_max) + ")");
  }
  *size = *parsed_size;
  *rest = *parsed_rest;
  return true;
}

// Makes a segment's data from the text of data=. The form is chosen by how the text begins, and
// the size is compared with `size_max` before a file is read or a buffer is filled.
bool ReadData(const std::string& spec, const std::string& base_dir, uint64_t size_max,
              std::vector<uint8_t>* data, std::string* error) {
  if (spec.rfind("@", 0) == 0) {
    const std::string path = FullPath(base_dir, spec.substr(1));
    std::error_code ec;
    // The error_code overload reports a bad path as false instead of throwing. Folders and devices
    // are refused here too.
    if (!std::filesystem::is_regular_file(path, ec)) return Fail(error, "cannot read " + path);
    const uintmax_t size = std::filesystem::file_size(path, ec);
    // `ec` is needed as well as the size, because file_size gives the largest uintmax_t on
    // failure, which would pass if the limit were that large.
    if (ec || size > size_max) {
      return Fail(error,
                  "bad size: " + path + " (a segment holds at most " + MaxText(size_max) + " bytes)");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot read " + path);
    data->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
  }
  uint64_t size = 0;
  uint64_t value = 0;
  if (spec.rfind("fill:", 0) == 0) {
    if (!ReadSizedForm(spec, 5, size_max, kMaxU8, &size, &value, error)) return false;
    data->assign(size, static_cast<uint8_t>(value));
    return true;
  }
  if (spec.rfind("pattern:", 0) == 0) {  // a repeatable byte pattern
    if (!ReadSizedForm(spec, 8, size_max, kMaxU32, &size, &value, error)) return false;
    data->resize(size);
    // Unsigned arithmetic wraps the same way everywhere, so one value gives the same bytes on each
    // run. The + 1 makes value 0 start at state 1; from state 0 the shifts below would yield
    // nothing but zeros.
    uint32_t x = static_cast<uint32_t>(value) * 2654435761u + 1;
    for (uint8_t& b : *data) {
      // From state 1 the three steps give 0x2001, 0x2001 and 0x42021, so the first byte is 0x21.
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      b = static_cast<uint8_t>(x);
    }
    return true;
  }
  // The size is not looked at here; Add compares it with the limit. The text cannot hold blanks or
  // a '#', as the line was cut at those before. An empty text is accepted and gives an empty
  // segment.
  if (spec.rfind("text:", 0) == 0) {
    data->assign(spec.begin() + 5, spec.end());
    return true;
  }
  return Fail(error, "unknown data form: " + spec + " (@FILE, fill:, pattern: or text:)");
}

// The lambdas keep the pointer `h`, so the struct must outlive the table. The same holds for the
// two tables below.
std::vector<NumberField> HeaderFields(ZepHeaderFields* h) {
  return {
      {"kind", kMaxU8, [h](uint64_t n) { h->kind = static_cast<uint8_t>(n); }},
      {"word_a", kMaxU32, [h](uint64_t n) { h->word_a = static_cast<uint32_t>(n); }},
      {"word_b", kMaxU32, [h](uint64_t n) { h->word_b = static_cast<uint32_t>(n); }},
      {"size_a", kMaxU64, [h](uint64_t n) { h->size_a = n; }},
      {"size_b", kMaxU64, [h](uint64_t n) { h->size_b = n; }},
      {"flags", kMaxU8, [h](uint64_t n) { h->flags = static_cast<uint8_t>(n); }},
      {"required_firmware", kMaxU32,
       [h](uint64_t n) { h->required_firmware = static_cast<uint32_t>(n); }},
      {"required_build", kMaxU32,
       [h](uint64_t n) { h->required_build = static_cast<uint32_t>(n); }},
      {"count", kMaxU64,
       [h](uint64_t n) {
         // A separate flag, so that count=0 is written as zero instead of being taken for no
         // count= at all.
         h->override_count = true;
         h->count = n;
       }},
  };
}

// An align of 0 or 1 means no alignment when the package is built, and a records_offset below the
// segment header's size is raised to it there.
std::vector<NumberField> SegmentFields(ZepSegment* s) {
  return {
      {"id", kMaxU64, [s](uint64_t n) { s->id = n; }},
      {"type", kMaxU32, [s](uint64_t n) { s->record_type = static_cast<uint32_t>(n); }},
      {"target", kMaxU64, [s](uint64_t n) { s->target = n; }},
      {"part", kMaxU64, [s](uint64_t n) { s->part = n; }},
      {"version1", kMaxU32, [s](uint64_t n) { s->version1 = static_cast<uint32_t>(n); }},
      {"version2", kMaxU32, [s](uint64_t n) { s->version2 = static_cast<uint32_t>(n); }},
      {"device", kMaxU32, [s](uint64_t n) { s->device = static_cast<uint32_t>(n); }},
      {"align", kMaxSegmentPlacement, [s](uint64_t n) { s->align = static_cast<uint32_t>(n); }},
      {"misalign", kMaxSegmentPlacement,
       [s](uint64_t n) { s->misalign = static_cast<uint32_t>(n); }},
      {"records_offset", kMaxSegmentPlacement, [s](uint64_t n) { s->records_offset = n; }},
  };
}

// `part_max` is the limit for one segment's data, so a part_size that no segment could hold is
// refused at its own word.
std::vector<NumberField> ImageFields(ImageSegmentOptions* o, uint64_t part_max) {
  return {
      {"type", kMaxU32, [o](uint64_t n) { o->type = static_cast<uint32_t>(n); }},
      {"target", kMaxU64, [o](uint64_t n) { o->target = n; }},
      {"serial", kMaxU32, [o](uint64_t n) { o->serial = static_cast<uint32_t>(n); }},
      {"id", kMaxU64, [o](uint64_t n) { o->main_id = n; }},
      {"part_id", kMaxU64, [o](uint64_t n) { o->first_part_id = n; }},
      {"device", kMaxU32, [o](uint64_t n) { o->device = static_cast<uint32_t>(n); }},
      {"version1", kMaxU32, [o](uint64_t n) { o->version1 = static_cast<uint32_t>(n); }},
      {"version2", kMaxU32, [o](uint64_t n) { o->version2 = static_cast<uint32_t>(n); }},
      {"part_size", part_max, [o](uint64_t n) { o->part_size = static_cast<size_t>(n); }},
  };
}

// What the lines so far hold: the line of each segment id, the header's
// line, and the bytes of the package they make.
class DescriptionReader {
 public:
  DescriptionReader(const std::string& base_dir, const DescriptionLimits& limits,
                    ZepBuilder* builder)
      : base_dir_(base_dir), limits_(limits), builder_(builder) {}

  // `words` has already given up its first word, `kind`, so the handlers start at the first key.
  bool Line(int number, std::istringstream& words, const std::string& kind, std::string* error) {
    if (kind == "header") return Header(number, words, error);
    if (kind == "segment") return Segment(number, words, error);
    if (kind == "image") return Image(number, words, error);
    return Fail(error, "expected 'header', 'segment' or 'image', not '" + kind + "'");
  }

  int header_line() const { return header_line_; }

 private:
  bool Header(int number, std::istringstream& words, std::string* error) {
    // Lines are numbered from 1, so 0 can stand for no header so far.
    if (header_line_ != 0) {
      return Fail(error, "a second header (the first is on line " +
                             std::to_string(header_line_) + ")");
    }
    header_line_ = number;
    // These fields write straight into the builder's header, so keys ahead of a bad word have
    // already taken effect when the line is refused.
    const std::vector<NumberField> fields = HeaderFields(&builder_->header());
    std::string word;
    while (words >> word) {
      WordKind kind;
      std::string key;
      std::string text;
      if (!ReadWord(word, fields, {}, {}, &kind, &key, &text, error)) return false;
    }
    return true;
  }

  bool Segment(int number, std::istringstream& words, std::string* error) {
    ZepSegment segment;
    // The table points into `segment`, so the segment may be moved away only after the last word
    // has been read.
    const std::vector<NumberField> fields = SegmentFields(&segment);
    bool has_data = false;
    std::string word;
    while (words >> word) {
      WordKind kind;
      std::string key;
      std::string text;
      if (!ReadWord(word, fields, {"packed"}, {"data"}, &kind, &key, &text, error)) return false;
      if (kind == WordKind::kFlag) segment.packed = true;
      if (kind == WordKind::kText) {
        // Unlike a repeated number, a second data= is an error and does not replace the first.
        if (has_data) return Fail(error, "a segment has one data=");
        if (!ReadData(text, base_dir_, limits_.segment_data, &segment.data, error)) return false;
        has_data = true;
      }
    }
    if (!has_data) return Fail(error, "a segment needs data=@FILE, fill:, pattern: or text:");
    // A packed part that unpacks to nothing is what a damaged size field
    // looks like, and the updater refuses it.
    if (segment.packed && segment.data.empty()) return Fail(error, "a packed segment needs data");
    // Add takes a list because an image line makes several segments; here it has one.
    std::vector<ZepSegment> segments;
    segments.push_back(std::move(segment));
    return Add(number, std::move(segments), error);
  }

  // One line becomes a manifest segment and one segment for each archive of the tree. The whole
  // tree is read into memory before Add checks sizes.
  bool Image(int number, std::istringstream& words, std::string* error) {
    ImageSegmentOptions options;
    const std::vector<NumberField> fields = ImageFields(&options, limits_.segment_data);
    std::string tree;
    std::string word;
    while (words >> word) {
      WordKind kind;
      std::string key;
      std::string text;
      if (!ReadWord(word, fields, {"packed"}, {"tree"}, &kind, &key, &text, error)) return false;
      if (kind == WordKind::kFlag) options.packed = true;
      if (kind == WordKind::kText) tree = FullPath(base_dir_, text);
      if (key == "part_size" && options.part_size == 0) return Fail(error, "part_size is at least 1");
    }
    if (tree.empty()) return Fail(error, "an image needs tree=DIR");
    ImageTree image;
    if (!ImageTree::FromFolder(tree, &image, error)) return false;
    return Add(number, image.Segments(options), error);
  }

  // Adds the segments of one line once their ids are free and their bytes fit.
  bool Add(int number, std::vector<ZepSegment> segments, std::string* error) {
    // The first loop only checks and sums up. Nothing is recorded until the whole line has passed,
    // so a refused line adds no segment, id or size.
    uint64_t bytes = 0;
    for (const ZepSegment& segment : segments) {
      const auto used = id_lines_.find(segment.id);
      if (used != id_lines_.end()) {
        return Fail(error, "segment id " + MaxText(segment.id) + " is already used on line " +
                               std::to_string(used->second));
      }
      // Needed although ReadData has its own check: text: data and the archives of an image get
      // here unchecked, and a file larger than part_size makes an archive above that size.
      if (segment.data.size() > limits_.segment_data) {
        return Fail(error, "bad size: a segment of " + std::to_string(segment.data.size()) +
                               " bytes (at most " + MaxText(limits_.segment_data) + ")");
      }
      // The segment with its entry, records and placement, its data as stored
      // (zlib may grow it a little): a bound, not the exact size.
      const uint64_t stored = segment.data.size() + (segment.packed ? segment.data.size() / 1000 + 64 : 0);
      // The whole of `align` is added because the real padding depends on where the previous
      // segment ends, and it is always less than that. A plain segment of 1000 bytes with the
      // defaults counts 32 + 64 + 128 + 1000 + 512 = 1736; packed, it counts 65 more.
      bytes += updater::kZepEntrySize + std::max<uint64_t>(segment.records_offset, 48) +
               2 * updater::kSegmentRecordSize + stored + segment.align + segment.misalign;
    }
    // Compares with the room left instead of adding, since the sum could wrap. The first test
    // guards the subtraction: with a limit of 100 and 128 bytes already counted, the difference
    // would be a huge number.
    if (package_bytes_ > limits_.package || bytes > limits_.package - package_bytes_) {
      return Fail(error,
                  "the package would be larger than " + MaxText(limits_.package) + " bytes");
    }
    package_bytes_ += bytes;
    for (ZepSegment& segment : segments) {
      // All segments of an image get the number of its one line, which a later clash then names.
      id_lines_[segment.id] = number;
      builder_->AddSegment(std::move(segment));
    }
    return true;
  }

  // This and the limits are references, so the caller's objects must outlive the reader.
  const std::string& base_dir_;
  const DescriptionLimits& limits_;
  ZepBuilder* builder_;
  std::map<uint64_t, int> id_lines_;
  // Starts at the header's size, which a package has even without segments.
  uint64_t package_bytes_ = updater::kZepHeaderSize;
  int header_line_ = 0;
};

}  // namespace

// True when every line was taken. On failure *error begins with the line's number, and `warnings`
// gets nothing.
bool ParseZepDescription(const std::string& text, const std::string& base_dir, ZepBuilder* builder,
                         std::string* error, std::vector<std::string>* warnings,
                         const DescriptionLimits& limits) {
  DescriptionReader reader(base_dir, limits, builder);
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  bool any = false;
  while (std::getline(lines, line)) {
    ++number;
    // Cuts at the first '#' wherever it stands, even inside a value. Without one, find returns
    // npos and the line stays whole.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string kind;
    // Blank and comment-only lines are skipped but already counted, so messages give the number an
    // editor shows.
    if (!(words >> kind)) continue;
    any = true;
    if (!reader.Line(number, words, kind, error)) {
      *error = "line " + std::to_string(number) + ": " + *error;
      return false;
    }
  }
  // A missing header is allowed and only warned about. The pointer may be null when the caller
  // does not want warnings.
  if (warnings != nullptr && reader.header_line() == 0) {
    warnings->push_back(any ? "no header line: the package header is all zeros but its count"
                            : "no lines: the package is an empty header");
  }
  return true;
}

}  // namespace tools
