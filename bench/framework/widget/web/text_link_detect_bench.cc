// Link detection over 10,000 characters of words with a URL or a mail
// address now and then: the text widget's scanners (URLs under the default
// schemes "http://" and "https://", then mail addresses), beside what a user
// would otherwise write or pick for the same rules over the same UTF-16
// text: a hand-written scan (std::u16string_view::find for each prefix and
// for "@", then a run over the allowed characters), and PCRE2 compiled with
// its JIT (the 16-bit library, so that it reads the text as it stands).
// std::regex (a backtracking interpreter, here over the text as bytes: it
// is ASCII) is shown for comparison. Every side must find the same links;
// a side that finds another number fails loudly.
// Goals: within 1.5x of the hand-written scan, and at most PCRE2's time.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <benchmark/benchmark.h>

#include <pcre2.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

#include "framework/widget/web/text/text_link.h"

namespace {

constexpr int kLength = 10000;

std::u16string MakeText() {
  std::u16string text;
  uint32_t seed = 115;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  const auto word = [&] {
    const int letters = 2 + static_cast<int>(next() % 8);
    for (int i = 0; i < letters; ++i) text.push_back(static_cast<char16_t>(u'a' + next() % 26));
  };
  while (text.size() < kLength) {
    const uint32_t kind = next() % 40;
    if (kind == 0) {
      text += next() % 2 == 0 ? u"http://" : u"https://";
      word();
      text += u".example/";
      word();
    } else if (kind == 1) {
      word();
      text += u".";
      word();
      text += u"@";
      word();
      text += u".jp";
    } else {
      word();
    }
    text.push_back(next() % 9 == 0 ? u',' : u' ');
  }
  text.resize(kLength);
  return text;
}

// What a side found: how many links, and a sum over their places, so that
// the same count of other links does not pass.
struct Found {
  size_t links = 0;
  size_t places = 0;
  void Add(size_t start, size_t end) {
    ++links;
    places += start * 31 + end;
  }
  bool operator==(const Found&) const = default;
};

// What the widget's scanners find, for the other sides to match.
Found OurLinks(const std::u16string& text) {
  const auto n = static_cast<uint32_t>(text.size());
  Found found;
  qel::widget::TextLinkMatch m;
  for (uint32_t i = 0;
       qel::widget::FindNextUrlLink(text.data(), n, i, qel::widget::kTextDefaultUrlSchemes, &m);
       i = m.start + m.length) {
    found.Add(m.start, m.start + m.length);
  }
  for (uint32_t i = 0; qel::widget::FindNextMailLink(text.data(), n, i, &m);
       i = m.start + m.length) {
    found.Add(m.start, m.start + m.length);
  }
  return found;
}

void CheckLinks(benchmark::State& state, const std::u16string& text, const Found& found) {
  state.counters["links"] = static_cast<double>(found.links);
  if (!(found == OurLinks(text))) state.SkipWithError("found other links than the scanners");
}

void BM_TextLinkScanners(benchmark::State& state) {
  const std::u16string text = MakeText();
  const auto n = static_cast<uint32_t>(text.size());
  size_t links = 0;
  for (auto _ : state) {
    links = 0;
    qel::widget::TextLinkMatch m;
    for (uint32_t i = 0;
         qel::widget::FindNextUrlLink(text.data(), n, i, qel::widget::kTextDefaultUrlSchemes, &m);
         i = m.start + m.length) {
      ++links;
    }
    for (uint32_t i = 0; qel::widget::FindNextMailLink(text.data(), n, i, &m);
         i = m.start + m.length) {
      ++links;
    }
    benchmark::DoNotOptimize(links);
  }
  state.counters["links"] = static_cast<double>(links);
  state.SetItemsProcessed(state.iterations() * kLength);
}

bool IsUrlCharacter(char16_t c) {
  return c == u'!' || (c >= u'#' && c <= u';') || c == u'=' || (c >= u'?' && c <= u'Z') ||
         c == u'_' || (c >= u'a' && c <= u'z') || c == u'~';
}

bool IsMailCharacter(char16_t c) {
  return c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
         (c >= u'a' && c <= u'z') || c == u'_';
}

// The scan a user would write: the nearest of the two prefixes, then the
// run of URL characters; each "@" with the mail characters around it.
void BM_HandWrittenLinkScan(benchmark::State& state) {
  const std::u16string text = MakeText();
  const std::u16string_view view(text);
  constexpr std::u16string_view kPrefixes[] = {u"http://", u"https://"};
  Found found;
  for (auto _ : state) {
    found = Found();
    size_t at[2] = {view.find(kPrefixes[0]), view.find(kPrefixes[1])};
    while (at[0] != std::u16string_view::npos || at[1] != std::u16string_view::npos) {
      const int k = at[0] <= at[1] ? 0 : 1;
      size_t end = at[k] + kPrefixes[k].size();
      while (end < view.size() && IsUrlCharacter(view[end])) ++end;
      found.Add(at[k], end);
      for (int j = 0; j < 2; ++j) {
        if (at[j] != std::u16string_view::npos && at[j] < end) at[j] = view.find(kPrefixes[j], end);
      }
    }
    for (size_t a = view.find(u'@'); a != std::u16string_view::npos;) {
      size_t start = a;
      while (start > 0 && IsMailCharacter(view[start - 1])) --start;
      size_t end = a + 1;
      while (end < view.size() && IsMailCharacter(view[end])) ++end;
      found.Add(start, end);
      a = view.find(u'@', end);
    }
    benchmark::DoNotOptimize(found);
  }
  CheckLinks(state, text, found);
  state.SetItemsProcessed(state.iterations() * kLength);
}

// PCRE2's JIT over the UTF-16 text, with the same two patterns as the
// std::regex side.
class Pcre2Pattern {
 public:
  explicit Pcre2Pattern(const char16_t* pattern) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, 0, &error,
                          &offset, nullptr);
    if (code_ == nullptr || pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE) != 0) return;
    match_ = pcre2_match_data_create_from_pattern(code_, nullptr);
    ok_ = match_ != nullptr;
  }
  ~Pcre2Pattern() {
    pcre2_match_data_free(match_);
    pcre2_code_free(code_);
  }
  Pcre2Pattern(const Pcre2Pattern&) = delete;
  Pcre2Pattern& operator=(const Pcre2Pattern&) = delete;

  bool ok() const { return ok_; }
  void Find(const std::u16string& text, Found* found) {
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
    PCRE2_SIZE from = 0;
    while (pcre2_jit_match(code_, subject, text.size(), from, 0, match_, nullptr) > 0) {
      const PCRE2_SIZE* span = pcre2_get_ovector_pointer(match_);
      found->Add(span[0], span[1]);
      from = span[1];
    }
  }

 private:
  pcre2_code* code_ = nullptr;
  pcre2_match_data* match_ = nullptr;
  bool ok_ = false;
};

void BM_Pcre2JitLinks(benchmark::State& state) {
  const std::u16string text = MakeText();
  Pcre2Pattern url(u"(http://|https://)[!#-;=?-Z_a-z~]*");
  Pcre2Pattern mail(u"[-.0-9A-Za-z_]*@[-.0-9A-Za-z_]*");
  if (!url.ok() || !mail.ok()) return state.SkipWithError("PCRE2 has no JIT here");
  Found found;
  for (auto _ : state) {
    found = Found();
    url.Find(text, &found);
    mail.Find(text, &found);
    benchmark::DoNotOptimize(found);
  }
  CheckLinks(state, text, found);
  state.SetItemsProcessed(state.iterations() * kLength);
}

void BM_StdRegexLinks(benchmark::State& state) {
  const std::u16string text16 = MakeText();
  const std::string text(text16.begin(), text16.end());
  // The prefixes in table order, then the URL characters; a mail address is
  // the run of mail characters on both sides of an "@".
  const std::regex url("(http://|https://)[!#-;=?-Z_a-z~]*");
  const std::regex mail("[-.0-9A-Za-z_]*@[-.0-9A-Za-z_]*");
  Found found;
  for (auto _ : state) {
    found = Found();
    for (const std::regex* pattern : {&url, &mail}) {
      for (auto it = std::sregex_iterator(text.begin(), text.end(), *pattern);
           it != std::sregex_iterator(); ++it) {
        const auto start = static_cast<size_t>(it->position(0));
        found.Add(start, start + static_cast<size_t>(it->length(0)));
      }
    }
    benchmark::DoNotOptimize(found);
  }
  CheckLinks(state, text16, found);
  state.SetItemsProcessed(state.iterations() * kLength);
}

BENCHMARK(BM_TextLinkScanners)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandWrittenLinkScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pcre2JitLinks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StdRegexLinks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
