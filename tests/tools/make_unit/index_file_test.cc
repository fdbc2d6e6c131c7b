// make-unit's system index file, decrypted here with OpenSSL from the key
// rule alone: SHA-256(seed, the bytes 0x00..0x0F, the key block) as the key,
// the bytes 0x00..0x0F as the first chaining block, the digest in front.
#include <openssl/evp.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tools/make_unit/index_file_writer.h"
#include "tools/make_unit/unit_maker.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Sha256(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> digest(32);
  unsigned int length = 0;
  EXPECT_EQ(1, EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr));
  return digest;
}

// The text behind a valid digest, or "<bad digest>".
std::string Decrypt(const std::string& file, const std::vector<uint8_t>& seed, uint8_t block_start) {
  std::vector<uint8_t> material = seed;
  for (uint8_t b = 0; b < 16; ++b) material.push_back(b);
  for (uint8_t b = 0; b < 32; ++b) material.push_back(static_cast<uint8_t>(block_start + b));
  const std::vector<uint8_t> key = Sha256(material);
  uint8_t iv[16];
  for (uint8_t b = 0; b < 16; ++b) iv[b] = b;

  const size_t whole = file.size() / 16 * 16;
  std::vector<uint8_t> plain(file.begin(), file.end());
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                          &EVP_CIPHER_CTX_free);
  int written = 0;
  EXPECT_EQ(1, EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv));
  EXPECT_EQ(1, EVP_CIPHER_CTX_set_padding(context.get(), 0));
  EXPECT_EQ(1, EVP_DecryptUpdate(context.get(), plain.data(),
                                 &written, reinterpret_cast<const uint8_t*>(file.data()),
                                 static_cast<int>(whole)));
  if (plain.size() < 32) return "<short>";
  const std::vector<uint8_t> text(plain.begin() + 32, plain.end());
  if (Sha256(text) != std::vector<uint8_t>(plain.begin(), plain.begin() + 32)) return "<bad digest>";
  return std::string(text.begin(), text.end());
}

class IndexFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qrt_index_XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
    scratch_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(scratch_, ec);
  }

  // Parses the arguments after the unit folder and makes the unit; answers
  // the error message, empty on success.
  std::string Make(std::vector<std::string> args) {
    args.insert(args.begin(), {"make-unit", Unit().string()});
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    UnitSpec spec;
    std::string error;
    if (!ParseMakeUnitArgs(static_cast<int>(argv.size()), argv.data(), &spec, &error)) {
      return "args: " + error;
    }
    std::string note;
    if (!MakeUnit(spec, &error, &note)) return "make: " + error;
    return "";
  }

  fs::path Unit() const { return scratch_ / "unit"; }
  std::string IndexBytes() const {
    std::ifstream in(Unit() / "vs0/kis/etc/index.dat", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string WriteScratch(const std::string& name, const std::string& text) const {
    std::ofstream(scratch_ / name, std::ios::binary) << text;
    return (scratch_ / name).string();
  }

  fs::path scratch_;
};

std::string WithFill(std::string text) {
  while ((32 + text.size()) % 16 != 0) text.push_back('\0');
  return text;
}

TEST_F(IndexFileTest, TheDefaultIndexNamesTheUnitsFirmwareUnderKeyBlockZero) {
  ASSERT_EQ("", Make({"--index"}));
  const std::string file = IndexBytes();
  EXPECT_EQ(0u, file.size() % 16);
  EXPECT_EQ(WithFill("release: 0x03600011\r\n"
                     "sys-repository-path: //depot/sys/release/3.60\r\n"
                     "sys-revision: 81234\r\n"
                     "sys-build-number: 4321\r\n"
                     "kis-repository-path: //depot/kis/release/3.60\r\n"
                     "kis-revision: 77110\r\n"
                     "kis-build-number: 1234\r\n"),
            Decrypt(file, {}, 0x10));
  EXPECT_EQ("<bad digest>", Decrypt(file, {}, 0x30));
}

TEST_F(IndexFileTest, SetLinesSeedAndSecondKeyBlock) {
  ASSERT_EQ("", Make({"--set", "firmware_version=0x03650000", "--set", "index_key_seed=A1b2",
                      "--index-set", "kis-build-number=99", "--index-set", "extra=a: b",
                      "--index-key-block", "1"}));
  const std::string text = Decrypt(IndexBytes(), {0xA1, 0xB2}, 0x30);
  EXPECT_EQ(0u, text.find("release: 0x03650000\r\n")) << text;
  EXPECT_NE(std::string::npos, text.find("\r\nkis-build-number: 99\r\nextra: a: b\r\n")) << text;
  EXPECT_EQ("<bad digest>", Decrypt(IndexBytes(), {}, 0x30)) << "the seed is part of the key";
}

TEST_F(IndexFileTest, LinesOfAGivenFile) {
  const std::string lines = WriteScratch("index.txt", "# made by hand\r\nrelease: 0x1\n\nk: v\n");
  ASSERT_EQ("", Make({"--index-file", lines, "--index-set", "release=0x2"}));
  EXPECT_EQ(WithFill("release: 0x2\r\n\r\nk: v\r\n"), Decrypt(IndexBytes(), {}, 0x10));
}

TEST_F(IndexFileTest, NoIndexUnlessAskedFor) {
  ASSERT_EQ("", Make({}));
  EXPECT_FALSE(fs::exists(Unit() / "vs0/kis/etc/index.dat"));
}

TEST_F(IndexFileTest, BadIndexOptions) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--index-key-block", "2"},
           {"--index-key-block"},
           {"--index-set", "no-value"},
           {"--index-set", "a: b=c"},
           {"--index-file", (scratch_ / "missing.txt").string()},
           {"--index", "--set", "index_key_seed=abc"},
       }) {
    SCOPED_TRACE(args[0]);
    EXPECT_NE("", Make(args));
  }
}

TEST(IndexFileWriterTest, WithoutFillThePartialLastBlockStaysPlain) {
  std::vector<uint8_t> file;
  std::string error;
  const std::string text = "release: 0x03600011\r\nx";
  ASSERT_TRUE(EncryptIndexFile(text, {}, 0, IndexPadding::kNone, &file, &error)) << error;
  ASSERT_EQ(32 + text.size(), file.size());
  const size_t tail = file.size() % 16;
  ASSERT_NE(0u, tail);
  EXPECT_EQ(text.substr(text.size() - tail),
            std::string(file.end() - static_cast<long>(tail), file.end()));
  EXPECT_EQ(text, Decrypt(std::string(file.begin(), file.end()), {}, 0x10));
}

}  // namespace
}  // namespace tools
