#include "platform/unit/unit_config.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/unit/unit_config_changes.h"
#include "platform/unit/unit_testing.h"

namespace platform {
namespace {

std::atomic<unsigned> g_changes{0};

std::string_view Trim(std::string_view s) {
  const char* ws = " \t\r";
  size_t b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

}  // namespace

void NoteUnitConfigChanged() { g_changes.fetch_add(1, std::memory_order_acq_rel); }
unsigned UnitConfigChangeCount() { return g_changes.load(std::memory_order_acquire); }
void NoteUnitConfigWrittenForTesting() { NoteUnitConfigChanged(); }

std::optional<uint32_t> ParseUnitNumber(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  uint64_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return std::nullopt;
    value = value * base + digit;
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

std::optional<std::vector<uint8_t>> ParseUnitHexBytes(std::string_view text) {
  const auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = digit(text[i]);
    const int lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  return bytes;
}

std::optional<std::array<uint32_t, 4>> ParseUnitRectangle(std::string_view text) {
  std::array<uint32_t, 4> numbers{};
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  for (size_t i = 0; i < numbers.size(); ++i) {
    while (at < end && *at == ' ') ++at;
    const auto [next, ec] = std::from_chars(at, end, numbers[i]);
    if (ec != std::errc()) return std::nullopt;
    at = next;
    while (at < end && *at == ' ') ++at;
    if (i + 1 < numbers.size()) {
      if (at == end || *at != ',') return std::nullopt;
      ++at;
    }
  }
  if (at != end) return std::nullopt;
  return numbers;
}

UnitConfig UnitConfig::Parse(std::string_view text) {
  UnitConfig config;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

    Line line{std::string(raw), {}, {}};
    std::string_view content = raw.substr(0, raw.find('#'));
    size_t eq = content.find('=');
    if (eq != std::string_view::npos) {
      line.key = std::string(Trim(content.substr(0, eq)));
      line.value = std::string(Trim(content.substr(eq + 1)));
    }
    config.lines_.push_back(std::move(line));
  }
  return config;
}

UnitConfig UnitConfig::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return UnitConfig();
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str());
}

std::optional<std::string> UnitConfig::Get(std::string_view key) const {
  // The last line of a key wins, as a reader of the file would expect.
  for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
    if (!it->key.empty() && it->key == key) return it->value;
  }
  return std::nullopt;
}

uint32_t UnitConfig::GetNumber(std::string_view key, uint32_t fallback) const {
  std::optional<std::string> value = Get(key);
  if (!value) return fallback;
  return ParseUnitNumber(*value).value_or(fallback);
}

std::vector<std::string> UnitConfig::KeysWithPrefix(std::string_view prefix) const {
  std::vector<std::string> keys;
  for (const Line& line : lines_) {
    if (!line.key.empty() && line.key.compare(0, prefix.size(), prefix) == 0) {
      keys.push_back(line.key);
    }
  }
  return keys;
}

void UnitConfig::Set(std::string_view key, std::string_view value) {
  std::string text = std::string(key) + " = " + std::string(value);
  for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
    if (it->key == key) {
      // Keep a trailing comment of the line.
      size_t hash = it->text.find('#');
      if (hash != std::string::npos) text += "  " + it->text.substr(hash);
      it->text = text;
      it->value = std::string(value);
      return;
    }
  }
  // A file whose text ended without a newline parsed into a last empty line.
  if (!lines_.empty() && lines_.back().text.empty() && lines_.back().key.empty()) {
    lines_.back() = Line{text, std::string(key), std::string(value)};
    lines_.push_back(Line{});
    return;
  }
  lines_.push_back(Line{text, std::string(key), std::string(value)});
}

std::string UnitConfig::Text() const {
  std::string text;
  for (size_t i = 0; i < lines_.size(); ++i) {
    text += lines_[i].text;
    if (i + 1 < lines_.size()) text += '\n';
  }
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

bool UnitConfig::Save(const std::string& path) const {
  const std::string temp = path + ".tmp." + std::to_string(::getpid());
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return false;
  const std::string text = Text();
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(::fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;  // the caller names the failure by it
    std::remove(temp.c_str());
    errno = error;
    return false;
  }
  // Whichever unit's file this was, the current unit's reading is renewed.
  NoteUnitConfigChanged();
  return true;
}

}  // namespace platform
