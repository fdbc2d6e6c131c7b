// The page core's URL maps: program URIs to what the engine loads, and the
// engine's URLs back to what the program shows.
#include <gtest/gtest.h>

#include "framework/widget/web/engine/web_result.h"
#include "tests/framework/widget/web/core/web_core_test_support.h"

namespace qel::widget::test {
namespace {

// Checks the page core's two URL maps, first as plain functions over tables and then in a core
// that loads a URI and receives URLs from the engine. Going in, a file URI is resolved and placed
// below the content folder, or refused when it would leave it; coming back, the folder is taken
// off again. Both maps treat one built-in page as "about:". The table tests need no engine, so
// they use no fixture.
TEST(WebViewCoreUrlsTest, ProgramUrisMapToTheContentFolderAndTheBuiltInPage) {
  struct Case {
    const char* name;
    const char* uri;
    int32_t result;
    const char* mapped;
  };
  // Segments are resolved before the folder is put in front. In docs/%2e%2E/b.html the encoded
  // segment counts as dot-dot and removes docs, which leaves b.html. In docs/../../x the first
  // dot-dot returns to the folder and the second would leave it, so the URI is refused. Dots are
  // special just when they make up the whole segment, so ...b and a..html stay names. Other
  // schemes pass as written, dot segments included.
  const Case cases[] = {
      {"a file below the folder", "file:///index.html", kWebOk,
       "file:///app0/etc/contents/index.html"},
      {"a file in a sub-folder", "file:///docs/a.html", kWebOk,
       "file:///app0/etc/contents/docs/a.html"},
      {"the folder itself", "file:///", kWebOk, "file:///app0/etc/contents/"},
      {"dot segments resolve", "file:///docs/./x/../b.html", kWebOk,
       "file:///app0/etc/contents/docs/b.html"},
      {"empty segments go", "file:///docs//b.html", kWebOk,
       "file:///app0/etc/contents/docs/b.html"},
      {"a trailing dot-dot keeps the slash", "file:///docs/x/..", kWebOk,
       "file:///app0/etc/contents/docs/"},
      {"encoded dots are dots", "file:///docs/%2e%2E/b.html", kWebOk,
       "file:///app0/etc/contents/b.html"},
      {"a name with dots is a name", "file:///docs/...b/a..html", kWebOk,
       "file:///app0/etc/contents/docs/...b/a..html"},
      {"query and fragment stay behind", "file:///a.html?x=1#top", kWebOk,
       "file:///app0/etc/contents/a.html"},
      {"climbing out is refused", "file:///../etc/passwd", kWebErrorBadArgument, ""},
      {"climbing out later is refused", "file:///docs/../../x", kWebErrorBadArgument, ""},
      {"encoded climbing is refused", "file:///%2e%2e/x", kWebErrorBadArgument, ""},
      {"the about page", "about:", kWebOk, "file:///app0/etc/contents/webcore/about.html"},
      {"another about URI passes", "about:blank", kWebOk, "about:blank"},
      {"another scheme passes", "http://example.com/a/../b", kWebOk, "http://example.com/a/../b"},
      {"an empty URI", "", kWebErrorNoObject, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh string for each row, so a result left over from the row before cannot pass for this
    // one.
    String mapped;
    EXPECT_EQ(c.result, WebViewCore::MapToEngine(MakeUri(c.uri), &mapped));
    // On a refusal just the result code is checked; the empty mapped text in those rows is a
    // filler.
    if (c.result == kWebOk) {
      EXPECT_STREQ(c.mapped, mapped.CStr());
    }
  }
}

TEST(WebViewCoreUrlsTest, EngineUrlsMapBackToWhatTheProgramShows) {
  struct Case {
    const char* name;
    const char* engine;
    const char* shown;
  };
  // The folder matches with its closing slash and at the start of a file URL. So contentsX is not
  // cut, nor is the bare folder name, nor the same path inside an http URL.
  const Case cases[] = {
      {"a content file", "file:///app0/etc/contents/docs/a.html", "file:///docs/a.html"},
      {"the about page", "file:///app0/etc/contents/webcore/about.html", "about:"},
      {"no slash after the folder name", "file:///app0/etc/contentsX/a.html",
       "file:///app0/etc/contentsX/a.html"},
      {"the folder without a slash", "file:///app0/etc/contents", "file:///app0/etc/contents"},
      {"another file", "file:///app0/other/a.html", "file:///app0/other/a.html"},
      {"another scheme", "http://example.com/app0/etc/contents/a",
       "http://example.com/app0/etc/contents/a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(c.shown, WebViewCore::MapFromEngine(MakeUri(c.engine)).CStr());
  }
}

class WebViewCoreUrlFlowTest : public WebCoreTest {};

TEST_F(WebViewCoreUrlFlowTest, AClimbingPathLoadsNothingAndKeepsTheCurrentUri) {
  TestCore core;
  Drain();
  const Uri first = MakeUri("file:///index.html");
  ASSERT_EQ(kWebOk, core.LoadUrl(&first));
  // Counted after the good load, so the check below shows that the refused URI did not reach the
  // engine at all.
  const size_t lines = Log().size();
  const Uri bad = MakeUri("file:///docs/../../secret");
  EXPECT_EQ(kWebErrorBadArgument, core.LoadUrl(&bad));
  EXPECT_EQ(lines, Log().size()) << engine_.Log().Joined();
  // The refusal must come before the core stores the URI, or the core would name a page that it
  // never loaded.
  EXPECT_EQ("file:///index.html", UriText(core.GetUri()));
}

TEST_F(WebViewCoreUrlFlowTest, AnEngineUrlIsShownInTheProgramsFormAndTheAboutPageAsAbout) {
  TestCore core;
  RecordingPageClient client;
  core.SetPageClient(&client);
  Drain();
  const std::string engine_url = "file:///app0/etc/contents/docs/a.html";
  core.OnUrlChanged(engine_url.data(), static_cast<uint32_t>(engine_url.size()));
  EXPECT_EQ("file:///docs/a.html", UriText(core.GetUri()));
  const std::string about = "file:///app0/etc/contents/webcore/about.html";
  core.OnUrlChanged(about.data(), static_cast<uint32_t>(about.size()));
  EXPECT_EQ("about:", UriText(core.GetUri()));
  // Only the given bytes count: the tail after the length is not read.
  const std::string longer = "file:///app0/etc/contents/b.htmlXYZ";
  // The length leaves out the three characters XYZ.
  core.OnUrlChanged(longer.data(), static_cast<uint32_t>(longer.size() - 3));
  EXPECT_EQ("file:///b.html", UriText(core.GetUri()));
  // The client gets the same mapped form the core keeps. The list starts with OnViewCreated
  // because it was not cleared after the drain, and it has no progress because nothing was loaded.
  EXPECT_EQ((std::vector<std::string>{"OnViewCreated", "OnUrlChanged file:///docs/a.html",
                                      "OnUrlChanged about:", "OnUrlChanged file:///b.html"}),
            client.calls);
}

}  // namespace
}  // namespace qel::widget::test
