#include "tools/make_unit/index_file_writer.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "platform/unit/unit_config.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

constexpr size_t kDigestSize = 32;
constexpr size_t kCipherBlock = 16;
constexpr uint32_t kDefaultFirmwareVersion = 0x03600011;

bool Fail(std::string* error, const std::string& message) {
  *error = message;
  return false;
}

std::vector<uint8_t> ByteRun(uint8_t first, size_t count) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(first + i);
  return bytes;
}

std::string_view KeyOf(std::string_view line) {
  const size_t colon = line.find(": ");
  return colon == std::string_view::npos ? line : line.substr(0, colon);
}

bool Sha256(const uint8_t* data, size_t size, uint8_t* digest) {
  unsigned int length = 0;
  return EVP_Digest(data, size, digest, &length, EVP_sha256(), nullptr) == 1 &&
         length == kDigestSize;
}

struct CipherDeleter {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

}  // namespace

std::vector<uint8_t> IndexChainingValue() { return ByteRun(0x00, 16); }

std::vector<uint8_t> IndexKeyBlock(int key_block) {
  return ByteRun(static_cast<uint8_t>(key_block == 1 ? 0x30 : 0x10), 32);
}

IndexLines DefaultIndexLines(uint32_t firmware_version) {
  char release[16];
  std::snprintf(release, sizeof(release), "0x%08x", firmware_version);
  return {
      std::string("release: ") + release,
      "sys-repository-path: //depot/sys/release/3.60",
      "sys-revision: 81234",
      "sys-build-number: 4321",
      "kis-repository-path: //depot/kis/release/3.60",
      "kis-revision: 77110",
      "kis-build-number: 1234",
  };
}

std::string IndexText(const IndexLines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

void SetIndexLine(IndexLines* lines, std::string_view key, std::string_view value) {
  std::string line = std::string(key) + ": " + std::string(value);
  for (std::string& existing : *lines) {
    if (KeyOf(existing) == key) {
      existing = std::move(line);
      return;
    }
  }
  lines->push_back(std::move(line));
}

IndexLines ParseIndexLines(std::string_view file_text) {
  IndexLines lines;
  while (!file_text.empty()) {
    const size_t end = file_text.find('\n');
    std::string_view line = file_text.substr(0, end);
    file_text = end == std::string_view::npos ? std::string_view() : file_text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() == '#') continue;
    lines.emplace_back(line);
  }
  return lines;
}

bool EncryptIndexFile(std::string_view text, const std::vector<uint8_t>& seed, int key_block,
                      IndexPadding padding, std::vector<uint8_t>* file, std::string* error) {
  // Zero fill makes digest and text a whole number of cipher blocks.
  size_t fill = 0;
  if (padding == IndexPadding::kZeroFill) {
    fill = (kCipherBlock - (kDigestSize + text.size()) % kCipherBlock) % kCipherBlock;
  }
  std::vector<uint8_t> body(text.size() + fill, 0);
  std::copy(text.begin(), text.end(), body.begin());
  std::vector<uint8_t> plain(kDigestSize);
  if (!Sha256(body.data(), body.size(), plain.data())) return Fail(error, "SHA-256 failed");
  plain.insert(plain.end(), body.begin(), body.end());

  const std::vector<uint8_t> chaining = IndexChainingValue();
  std::vector<uint8_t> material = seed;
  material.insert(material.end(), chaining.begin(), chaining.end());
  const std::vector<uint8_t> block = IndexKeyBlock(key_block);
  material.insert(material.end(), block.begin(), block.end());
  uint8_t key[kDigestSize];
  const bool derived = Sha256(material.data(), material.size(), key);
  OPENSSL_cleanse(material.data(), material.size());
  if (!derived) return Fail(error, "SHA-256 failed");

  const size_t whole = plain.size() / kCipherBlock * kCipherBlock;
  file->assign(plain.begin(), plain.end());
  std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter> context(EVP_CIPHER_CTX_new());
  int written = 0;
  int final_written = 0;
  const bool encrypted =
      context != nullptr &&
      EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key, chaining.data()) == 1 &&
      EVP_CIPHER_CTX_set_padding(context.get(), 0) == 1 &&
      EVP_EncryptUpdate(context.get(), file->data(), &written, plain.data(),
                        static_cast<int>(whole)) == 1 &&
      EVP_EncryptFinal_ex(context.get(), file->data() + written, &final_written) == 1 &&
      static_cast<size_t>(written + final_written) == whole;
  OPENSSL_cleanse(key, sizeof(key));
  OPENSSL_cleanse(plain.data(), plain.size());
  if (!encrypted) return Fail(error, "AES-256-CBC failed");
  return true;
}

bool ParseIndexKeySeed(std::string_view hex, std::vector<uint8_t>* seed) {
  std::optional<std::vector<uint8_t>> bytes = platform::ParseUnitHexBytes(hex);
  *seed = bytes.value_or(std::vector<uint8_t>());
  return bytes.has_value();
}

bool BuildIndexFile(const platform::UnitConfig& config, const IndexSpec& spec,
                    std::vector<uint8_t>* bytes, std::string* error) {
  std::vector<uint8_t> seed;
  if (!ParseIndexKeySeed(config.Get("index_key_seed").value_or(""), &seed)) {
    return Fail(error, "index_key_seed is not an even number of hex digits");
  }
  IndexLines lines;
  if (spec.file.empty()) {
    lines = DefaultIndexLines(config.GetNumber("firmware_version", kDefaultFirmwareVersion));
  } else {
    std::ifstream in(spec.file, std::ios::binary);
    if (!in || !fs::is_regular_file(spec.file)) return Fail(error, "cannot read " + spec.file);
    std::ostringstream text;
    text << in.rdbuf();
    lines = ParseIndexLines(text.str());
  }
  for (const auto& [key, value] : spec.sets) SetIndexLine(&lines, key, value);
  return EncryptIndexFile(IndexText(lines), seed, spec.key_block, IndexPadding::kZeroFill, bytes,
                          error);
}

bool WriteIndexFile(const std::string& unit_dir, const IndexSpec& spec, std::string* error) {
  if (!spec.write) return true;
  const platform::UnitConfig config =
      platform::UnitConfig::Load((fs::path(unit_dir) / "unit.conf").string());
  std::vector<uint8_t> bytes;
  if (!BuildIndexFile(config, spec, &bytes, error)) return false;
  const fs::path path = fs::path(unit_dir) / "vs0" / "kis" / "etc" / "index.dat";
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) return Fail(error, "cannot create " + path.parent_path().string() + ": " + ec.message());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) return Fail(error, "cannot write " + path.string());
  return true;
}

}  // namespace tools
