// Link detection over 10,000 characters of words with a URL or a mail
// address now and then: the text widget's scanners (URLs under the default
// schemes "http://" and "https://", then mail addresses), beside what a user
// would otherwise write, std::regex with the same rules over the same text
// (as bytes: the text is ASCII). Goal: at most 0.1x std::regex.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <regex>
#include <string>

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

void BM_StdRegexLinks(benchmark::State& state) {
  const std::u16string text16 = MakeText();
  const std::string text(text16.begin(), text16.end());
  // The prefixes in table order, then the URL characters; a mail address is
  // the run of mail characters on both sides of an "@".
  const std::regex url("(http://|https://)[!#-;=?-Z_a-z~]*");
  const std::regex mail("[-.0-9A-Za-z_]*@[-.0-9A-Za-z_]*");
  size_t links = 0;
  for (auto _ : state) {
    links = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), url);
         it != std::sregex_iterator(); ++it) {
      ++links;
    }
    for (auto it = std::sregex_iterator(text.begin(), text.end(), mail);
         it != std::sregex_iterator(); ++it) {
      ++links;
    }
    benchmark::DoNotOptimize(links);
  }
  state.counters["links"] = static_cast<double>(links);
  state.SetItemsProcessed(state.iterations() * kLength);
}

BENCHMARK(BM_TextLinkScanners)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StdRegexLinks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
