#include "tools/container_compiler/container_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/resource/container/container_result.h"
#include "framework/resource/cxml/cxml_attribute.h"
#include "framework/resource/cxml/cxml_document.h"
#include "framework/resource/cxml/cxml_result.h"
#include "framework/resource/container/resource_container.h"
#include "framework/runtime/hash/sha1.h"
#include "platform/kernel/utf16_text.h"
#include "tests/support/tool_process.h"

namespace tools {
namespace {

using qel::CxmlAttribute;
using qel::CxmlDocument;
using qel::CxmlElement;
using qel::CxmlFileRef;

uint32_t Id(const char* name) { return qel::HashIdFromString(name); }

std::string Source(const std::string& documents) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<container-source>\n" + documents +
         "</container-source>\n";
}

bool Compile(const std::string& text, std::vector<uint8_t>* out, std::string* error,
             NameFileWriter* names = nullptr, const std::string& base_dir = ".") {
  ContainerSource source;
  return source.Parse(text, base_dir, error) && source.Compile(out, names, error);
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qrt_cc_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string path = path_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Every value kind, compiled from source and read back through the
// framework's reader.
TEST(ContainerSourceTest, EveryValueKindRoundTrips) {
  TempDir dir;
  dir.Write("blob.bin", std::string("\x01\x02\x03", 3));
  const std::string text = Source(R"(
  <document name="main" magic="RCOF" version="0x100">
    <root i="int:-12" x="int:0xFFFFFFFF" f="float:2.5" s="string:a:b/c" empty="string:"
          w="wstring:Grüße 😀" h="hash:item" hn="hash:#0x1234" is="ints:1, -2 ,3" none="ints:"
          fs="floats:0.5,-1e3" file="file:blob.bin" t="text:hello" hx="hex:de ad be ef"
          z="ztext:aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
          ids="id:self" n="idint:node">
      <child r="idref:self" far="idref:other" nr="idintref:node" nfar="idintref:#7" d="doc:inner"/>
    </root>
  </document>
  <document name="inner" magic="RCSF">
    <stringset/>
  </document>
)");
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(Compile(text, &bytes, &error, nullptr, dir.path())) << error;
  CxmlDocument doc;
  ASSERT_EQ(qel::kCxmlOk, doc.LoadFromMemory(bytes.data(), bytes.size(), false));
  EXPECT_EQ(0, std::memcmp(doc.GetHeader().magic, "RCOF", 4));
  EXPECT_EQ(0x100u, doc.GetVersion());
  const CxmlElement root = doc.GetRootElement();
  ASSERT_TRUE(root.NameIs("root"));

  int32_t i = 0;
  ASSERT_EQ(0, root.GetIntAttribute("i", &i));
  EXPECT_EQ(-12, i);
  ASSERT_EQ(0, root.GetIntAttribute("x", &i));
  EXPECT_EQ(-1, i);
  float f = 0;
  ASSERT_EQ(0, root.GetFloatAttribute("f", &f));
  EXPECT_EQ(2.5f, f);
  const char* s = nullptr;
  uint32_t n = 0;
  ASSERT_EQ(0, root.GetStringAttribute("s", &s, &n));
  EXPECT_STREQ("a:b/c", s);
  ASSERT_EQ(0, root.GetStringAttribute("empty", &s, &n));
  EXPECT_EQ(0u, n);
  const char16_t* w = nullptr;
  ASSERT_EQ(0, root.GetWStringAttribute("w", &w, &n));
  std::u16string expected;
  ASSERT_TRUE(platform::Utf8ToUtf16("Grüße 😀", &expected));
  EXPECT_EQ(expected, std::u16string(w, n));
  EXPECT_EQ(8u, n);  // the emoji takes a surrogate pair
  uint32_t u = 0;
  ASSERT_EQ(0, root.GetHashAttribute("h", &u));
  EXPECT_EQ(Id("item"), u);
  ASSERT_EQ(0, root.GetHashAttribute("hn", &u));
  EXPECT_EQ(0x1234u, u);
  const int32_t* is = nullptr;
  ASSERT_EQ(0, root.GetIntArrayAttribute("is", &is, &n));
  ASSERT_EQ(3u, n);
  EXPECT_EQ(-2, is[1]);
  ASSERT_EQ(0, root.GetIntArrayAttribute("none", &is, &n));
  EXPECT_EQ(0u, n);
  const float* fs = nullptr;
  ASSERT_EQ(0, root.GetFloatArrayAttribute("fs", &fs, &n));
  ASSERT_EQ(2u, n);
  EXPECT_EQ(-1000.0f, fs[1]);
  auto file_bytes = [&](const CxmlElement& e, const char* name) {
    CxmlFileRef ref;
    EXPECT_EQ(0, e.GetFileAttribute(name, &ref)) << name;
    const uint8_t* data = doc.GetFileData(ref);
    return data != nullptr ? std::string(reinterpret_cast<const char*>(data), ref.size) : "?";
  };
  EXPECT_EQ(std::string("\x01\x02\x03", 3), file_bytes(root, "file"));
  EXPECT_EQ("hello", file_bytes(root, "t"));
  EXPECT_EQ("\xde\xad\xbe\xef", file_bytes(root, "hx"));
  EXPECT_TRUE(root.IsOn("compress"));
  ASSERT_EQ(0, root.GetIntAttribute("origsize", &i));
  EXPECT_EQ(72, i);
  const std::string packed = file_bytes(root, "z");
  EXPECT_LT(packed.size(), 72u);
  EXPECT_EQ(0x78, static_cast<uint8_t>(packed[0]));  // a zlib header
  CxmlAttribute a;
  ASSERT_EQ(0, root.FindAttribute("ids", &a));
  ASSERT_EQ(0, a.GetIdString(&s));
  EXPECT_STREQ("self", s);
  ASSERT_EQ(0, root.GetIdIntAttribute("n", &u));
  EXPECT_EQ(Id("node"), u);

  const CxmlElement child = root.GetFirstChild();
  CxmlElement target;
  ASSERT_EQ(0, child.GetIdRefAttribute("r", &s, &target));
  EXPECT_EQ(root, target);
  ASSERT_EQ(0, child.GetIdRefAttribute("far", &s, &target));
  EXPECT_STREQ("other", s);
  EXPECT_TRUE(target.IsEmpty());
  ASSERT_EQ(0, child.GetIdIntRefAttribute("nr", &u, &target));
  EXPECT_EQ(root, target);
  ASSERT_EQ(0, child.GetIdIntRefAttribute("nfar", &u, &target));
  EXPECT_EQ(7u, u);
  EXPECT_TRUE(target.IsEmpty());
  EXPECT_TRUE(doc.HasIdInt(Id("node")));

  const std::string inner = file_bytes(child, "d");
  CxmlDocument embedded;
  ASSERT_EQ(qel::kCxmlOk, embedded.LoadFromMemory(inner.data(), inner.size(), true));
  EXPECT_EQ(0, std::memcmp(embedded.GetHeader().magic, "RCSF", 4));
  EXPECT_TRUE(embedded.GetRootElement().NameIs("stringset"));
}

TEST(ContainerSourceTest, ContainerWithCompressedLocalesOpensFromMemory) {
  const std::string text = Source(R"(
  <document name="main" magic="RCOF">
    <resource>
      <stringtable>
        <locale id="id:en" src="zdoc:en"/>
        <locale id="id:ja" src="doc:ja"/>
      </stringtable>
    </resource>
  </document>
  <document name="en" magic="RCSF"><stringset><string id="idint:msg" src="wstring:Hello"/></stringset></document>
  <document name="ja" magic="RCSF"><stringset><string id="idint:msg" src="wstring:こんにちは"/></stringset></document>
)");
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(Compile(text, &bytes, &error)) << error;
  qel::ResourceContainer c(bytes.data(), static_cast<uint32_t>(bytes.size()),
                           qel::ResourceContainerOptions{});
  ASSERT_EQ(0, c.GetLoadError());
  struct Case {
    int32_t locale;
    const char16_t* text;
  };
  for (const Case& k : {Case{1, u"Hello"}, Case{0, u"こんにちは"}}) {
    ASSERT_EQ(qel::kContainerOk, c.LoadStrings(k.locale, nullptr));
    const char16_t* got = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(qel::kContainerOk, c.GetString(Id("msg"), &got, &length));
    EXPECT_EQ(std::u16string(k.text), std::u16string(got, length));
  }
}

TEST(ContainerSourceTest, ErrorsNameTheLine) {
  struct Case {
    const char* name;
    std::string text;
    const char* fragment;
  };
  const Case cases[] = {
      {"not xml", "<container-source>", "line 1"},
      {"wrong root", "<other/>", "container-source"},
      {"no documents", Source(""), "no document"},
      {"unnamed document", Source("<document><r/></document>"), "needs a name"},
      {"two roots", Source("<document name=\"a\"><r/><s/></document>"), "exactly one"},
      {"bad magic", Source("<document name=\"a\" magic=\"RC\"><r/></document>"), "four"},
      {"no kind", Source("<document name=\"a\">\n<r x=\"5\"/></document>"), "line 4"},
      {"unknown kind", Source("<document name=\"a\"><r x=\"long:5\"/></document>"),
       "unknown value kind"},
      {"bad int", Source("<document name=\"a\"><r x=\"int:5x\"/></document>"), "bad int"},
      {"int too large", Source("<document name=\"a\"><r x=\"int:0x100000000\"/></document>"),
       "bad int"},
      {"bad float", Source("<document name=\"a\"><r x=\"float:\"/></document>"), "bad float"},
      {"bad wide text", Source("<document name=\"a\"><r x=\"wstring:\xC3\"/></document>"), ""},
      {"missing file", Source("<document name=\"a\"><r x=\"file:none.bin\"/></document>"),
       "cannot read"},
      {"bad hex", Source("<document name=\"a\"><r x=\"hex:abc\"/></document>"), "bad hex"},
      {"unknown document", Source("<document name=\"a\"><r x=\"doc:b\"/></document>"),
       "no document named"},
      {"self embedding", Source("<document name=\"a\"><r x=\"doc:a\"/></document>"),
       "embeds itself"},
      {"id defined twice",
       Source("<document name=\"a\"><r x=\"id:q\"><s y=\"id:q\"/></r></document>"), "twice"},
      {"two compressed files",
       Source("<document name=\"a\"><r x=\"ztext:a\" y=\"ztext:b\"/></document>"),
       "one compressed"},
      {"text content", Source("<document name=\"a\"><r>words</r></document>"), "text content"},
      {"hash of zero", Source("<document name=\"a\"><r x=\"hash:#0\"/></document>"),
       "hash value 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(Compile(c.text, &bytes, &error));
    EXPECT_NE(std::string::npos, error.find(c.fragment)) << error;
  }
}

TEST(ContainerSourceTest, NameFileOfNamedIds) {
  const std::string text = Source(R"(
  <document name="main" magic="RCOF">
    <resource id="idint:fixture">
      <texturetable>
        <texture id="idint:tex_bg" src="text:png" type="string:texture/png"/>
      </texturetable>
      <pagetable><page id="idint:page_main"><plane id="hash:title" style="idintref:#5"/></page></pagetable>
      <stringtable><locale id="id:en" src="doc:en"/></stringtable>
    </resource>
  </document>
  <document name="en" magic="RCSF"><stringset><string id="idint:msg" src="wstring:x"/></stringset></document>
)");
  std::vector<uint8_t> bytes;
  std::string error;
  NameFileWriter names;
  ASSERT_TRUE(Compile(text, &bytes, &error, &names)) << error;
  const std::string lines = names.Text();
  char line[80];
  std::snprintf(line, sizeof(line), "k 0x%08X => id:tex_bg,src:png,type:texture/png\n",
                Id("tex_bg"));
  EXPECT_NE(std::string::npos, lines.find(line)) << lines;
  std::snprintf(line, sizeof(line), "k 0x%08X => id:title\n", Id("title"));
  EXPECT_NE(std::string::npos, lines.find(line)) << lines;
  std::snprintf(line, sizeof(line), "k 0x%08X => id:msg\n", Id("msg"));
  EXPECT_NE(std::string::npos, lines.find(line)) << lines;
  EXPECT_EQ(std::string::npos, lines.find("0x00000005"));
}

// The built tool writes the container, its name file and an embedding
// source.
TEST(ContainerSourceTest, ToolWritesItsOutputs) {
  TempDir dir;
  const std::string source = dir.Write("s.xml", Source(R"(
  <document name="main" magic="RCOF"><resource id="idint:fixture"/></document>
)"));
  const std::string tool = std::string(QRT_TOOLS_DIR) + "/container_compiler/container-compiler";
  const std::string command = tool + " --name-file " + dir.path() + "/s.rcd --embed-cc " +
                              dir.path() + "/s.cc --symbol kRes --namespace demo " + source + " " +
                              dir.path() + "/s.rco";
  ASSERT_EQ(0, std::system(command.c_str()));
  const std::string rco = dir.Read("s.rco");
  ASSERT_GE(rco.size(), 80u);
  EXPECT_EQ("RCOF", rco.substr(0, 4));
  EXPECT_NE(std::string::npos, dir.Read("s.rcd").find("id:fixture"));
  const std::string cc = dir.Read("s.cc");
  EXPECT_NE(std::string::npos, cc.find("alignas(64) const uint8_t kRes[]"));
  EXPECT_NE(std::string::npos, cc.find("const uint32_t kRes_size = " + std::to_string(rco.size())));
  EXPECT_NE(std::string::npos, cc.find("namespace demo"));
  EXPECT_NE(std::string::npos, cc.find("= {\n    0x52, 0x43, 0x4f, 0x46,"));  // "RCOF"

}

std::string ToolPath() { return qrt_test::ToolPath("container_compiler/container-compiler"); }

// The tool as a user runs it: every refused source or command line gets one
// line naming the file (and the line and the rule) and an exit code, and no
// output is written.
TEST(ContainerSourceTest, ToolRefusesBadInputWithOneLineNamingTheFile) {
  TempDir dir;
  const std::string bad_value = dir.Write("value.xml", Source(R"(
  <document name="main" magic="RCOF">
    <resource version="int:abc"/>
  </document>
)"));
  const std::string bad_embedded = dir.Write("embedded.xml", Source(R"(
  <document name="main" magic="RCOF"><resource src="zdoc:strings"/></document>
  <document name="strings" magic="RCSF">
    <stringset><string id="idint:a" src="floats:1,x"/></stringset>
  </document>
)"));
  const std::string twice = dir.Write("twice.xml", Source(R"(
  <document name="main" magic="RCOF">
    <resource id="idint:tex_bg">
      <texture id="idint:tex_bg"/>
    </resource>
  </document>
)"));
  const std::string twice_text = dir.Write("twice_text.xml", Source(R"(
  <document name="main" magic="RCOF">
    <resource id="id:page"><page id="id:page"/></resource>
  </document>
)"));
  const std::string structure = dir.Write("structure.xml", "<container-source/>\n");
  const std::string out = dir.path() + "/o.rco";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exit_code;
    std::string message;
  };
  const Case cases[] = {
      {"a bad value", {bad_value, out}, 1, bad_value + ": line 5: attribute \"version\": bad int"},
      {"a bad value in an embedded document", {bad_embedded, out}, 1,
       bad_embedded + ": line 6: attribute \"src\": bad floats"},
      {"an idint defined twice", {twice, out}, 1,
       twice + ": line 6: attribute \"id\": idint:tex_bg is defined twice; the first is on line 5"},
      {"an id defined twice", {twice_text, out}, 1, "id:page is defined twice"},
      {"a structure error", {structure, out}, 1, structure + ": "},
      {"a missing source", {dir.path() + "/none.xml", out}, 1, "cannot read"},
      {"no arguments", {}, 2, "a source and an output file are needed"},
      {"an option without its value", {"--symbol"}, 2, "--symbol needs a value"},
      {"an unknown option", {"--colour", bad_value, out}, 2, "unknown option --colour"},
      {"an embedding without a symbol", {"--embed-cc", "x.cc", bad_value, out}, 2,
       "--embed-cc and --symbol go together"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> argv = {ToolPath()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const qrt_test::ToolRun run = qrt_test::RunTool(argv);
    EXPECT_EQ(c.exit_code, run.exit_code);
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
    if (c.exit_code == 1) {
      EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

TEST(ContainerSourceTest, ToolHelpPointsAtTheFormat) {
  const qrt_test::ToolRun run = qrt_test::RunTool({ToolPath(), "--help"});
  EXPECT_EQ(0, run.exit_code);
  EXPECT_NE(std::string::npos, run.out.find("tools/container_compiler/FORMAT.md")) << run.out;
  EXPECT_EQ("", run.err);
}

// The example of FORMAT.md compiles, and its name file is the one the
// document shows.
TEST(ContainerSourceTest, TheFormatDocumentsExampleIsWhatTheToolWrites) {
  std::ifstream in(std::string(QRT_SOURCE_DIR) + "/tools/container_compiler/FORMAT.md");
  const std::string format((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto block = [&format](const std::string& fence, size_t from) {
    const size_t start = format.find(fence, from);
    if (start == std::string::npos) return std::string();
    const size_t body = start + fence.size();
    return format.substr(body, format.find("```", body) - body);
  };
  const std::string example = block("```xml\n", 0);
  ASSERT_FALSE(example.empty());
  const std::string names = block("```\nk ", 0);
  ASSERT_FALSE(names.empty());
  TempDir dir;
  std::filesystem::create_directories(dir.path() + "/images");
  dir.Write("images/bg.png", "PNG bytes");
  const std::string source = dir.Write("example.xml", example);
  const qrt_test::ToolRun run = qrt_test::RunTool(
      {ToolPath(), "--name-file", dir.path() + "/example.rcd", source, dir.path() + "/example.rco"});
  ASSERT_EQ(0, run.exit_code) << run.err;
  EXPECT_EQ("k " + names, dir.Read("example.rcd"));
}

}  // namespace
}  // namespace tools
