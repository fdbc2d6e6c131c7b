#include "framework/resource/uri/uri.h"

#include <gtest/gtest.h>

#include <string>

namespace qel {
namespace {

std::string Text(const String& s) { return std::string(s.CStr(), s.Length()); }

TEST(UriTest, ComponentsOfAParsedUri) {
  const Uri uri(String("https://me:pw@www.example.com:8080/dir/file.html;type=a?x=1#frag"));
  ASSERT_TRUE(uri.IsParsed());
  const struct {
    int32_t code;
    const char* expected;
  } cases[] = {{1, "https://www.example.com"},
               {2, "www.example.com"},
               {3, ""},
               {4, ""},
               {5, "pw"},
               {6, "/dir/file.html;type=a"},
               {7, ""},
               {8, ""},
               {9, "/dir/file.html;type=a"},
               {10, "me"},
               {11, ""},
               {12, "https"},
               {0, ""},
               {13, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.expected, Text(uri.GetComponent(c.code)));
  }
  EXPECT_EQ("https://www.example.com", Text(uri.ToDisplayString()));
  EXPECT_EQ("/dir/file.html", Text(uri.GetPath()));
  EXPECT_EQ("https", Text(uri.GetScheme()));
  EXPECT_EQ(8080, uri.Parts().port);
}

TEST(UriTest, AFileUriWithAnEmptyAuthority) {
  const Uri uri(String("file:///app0/a/../b/./c.html"));
  ASSERT_TRUE(uri.IsParsed());
  EXPECT_EQ(0u, uri.Parts().opaque);
  EXPECT_EQ("", Text(uri.GetComponent(Uri::kHost)));
  EXPECT_EQ("/app0/b/c.html", Text(uri.GetComponent(Uri::kPath)));
  EXPECT_EQ("file:///", Text(uri.ToDisplayString()));
}

TEST(UriTest, ConstructionAndAssignment) {
  const Uri empty;
  EXPECT_FALSE(empty.IsParsed());
  EXPECT_EQ("", Text(empty.GetComponent(Uri::kScheme)));
  const Uri wide(WString(u"http://h\u00e9.example/p"));
  EXPECT_TRUE(wide.IsParsed());
  EXPECT_EQ("http://h\xc3\xa9.example/p", Text(wide.ToString()));
  EXPECT_EQ(std::u16string(u"http://h\u00e9.example/p"),
            std::u16string(wide.ToWString().Data(), wide.ToWString().Length()));
  Uri copy(wide);
  EXPECT_EQ(Text(wide.ToString()), Text(copy.ToString()));
  EXPECT_EQ("h", Text(copy.GetComponent(Uri::kHost)));
  copy.Assign(String("ftp://other/x"));
  EXPECT_EQ("other", Text(copy.GetComponent(Uri::kHost)));
  copy.Assign(copy);
  EXPECT_EQ("ftp", Text(copy.GetScheme()));
  Uri assigned;
  assigned = copy;
  EXPECT_EQ("/x", Text(assigned.GetPath()));
  assigned.Assign(String(""));
  EXPECT_FALSE(assigned.IsParsed());
  EXPECT_EQ("", Text(assigned.GetPath()));
}

TEST(UriTest, ExtractPartRows) {
  const struct {
    const char* text;
    int32_t row;
    const char* expected;
  } cases[] = {{"/a;p=1?q#f", Uri::kParameters, ";p=1"},
               {"/a;p=1#f?q", Uri::kParameters, ";p=1"},
               {"/a#f;p?q", Uri::kFragment, "#f"},
               {"/a?q;p#f", Uri::kQuery, "?q"},
               {"/a?q#f;p", Uri::kQuery, "?q"},
               {"x/a;type=b", Uri::kPathPart, "/a"},
               {"/a;type=b", Uri::kPathPart, "/a"},
               {"/a?b", Uri::kPathPart, "/a?b"},
               {"no delimiters", Uri::kQuery, ""},
               {"/a", 4, ""},
               {"/a", -1, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, Text(Uri::ExtractPart(String(c.text), c.row)));
  }
}

}  // namespace
}  // namespace qel
