// The records the web views hand to hosts, handlers and page clients.
#include "framework/widget/web/engine/web_view_records.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/widget/web/engine/web_page_client.h"
#include "framework/widget/web/engine/web_result.h"

namespace qel::widget {
namespace {

std::string Text(const String& s) { return std::string(s.Data(), s.Length()); }

TEST(WebViewRecordsTest, TheEleventhOptionGrowsTheListByTenAndKeepsTheOrder) {
  WebSelectGroup group;
  ASSERT_TRUE(group.options.Reserve(10));
  for (int i = 0; i < 11; ++i) {
    ASSERT_TRUE(group.options.PushBack(WebSelectOption(String(std::to_string(i).c_str()))));
    EXPECT_EQ(i < 10 ? 10 : 20, group.options.Capacity());
  }
  for (int i = 0; i < 11; ++i) EXPECT_EQ(std::to_string(i), Text(group.options[i].text));
}

TEST(WebViewRecordsTest, ACopiedListHasItsOwnTextsAndTheSourcesCapacity) {
  WebSelectList list;
  WebSelectGroup group;
  group.label = String("fruit");
  group.flag = 1;
  WebSelectOption option(String("apple"));
  option.flag1 = 1;
  ASSERT_TRUE(group.options.Reserve(30));
  ASSERT_TRUE(group.options.PushBack(option));
  ASSERT_TRUE(list.groups.PushBack(group));
  const WebSelectList copy(list);
  list.groups[0].options[0].text = String("pear");
  list.groups[0].label = String("veg");
  ASSERT_EQ(1, copy.groups.Count());
  EXPECT_EQ("fruit", Text(copy.groups[0].label));
  EXPECT_EQ(1, copy.groups[0].flag);
  EXPECT_EQ(30, copy.groups[0].options.Capacity());
  EXPECT_EQ("apple", Text(copy.groups[0].options[0].text));
  EXPECT_EQ(1, copy.groups[0].options[0].flag1);
  EXPECT_EQ(0, copy.groups[0].options[0].flag0);
}

TEST(WebViewRecordsTest, AFocusReportAddsAnItemPerNonEmptyText) {
  struct Case {
    const char* name;
    const char* first;
    const char* second;
    std::vector<uint32_t> kinds;
  };
  const Case cases[] = {
      {"both texts", "http://a/", "mailto:b@c", {1, 2}},
      {"only the second", "", "http://b/", {2}},
      {"only the first", "http://a/", "", {1}},
      {"neither", "", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WebFocusInfo info(Rect(1.0f, 2.0f, 30.0f, 40.0f), 5.0f, 6.0f);
    const int32_t first = info.AddItem(1, String(c.first));
    const int32_t second = info.AddItem(2, String(c.second));
    EXPECT_EQ(*c.first == 0 ? kWebErrorBadTarget : kWebOk, first);
    EXPECT_EQ(*c.second == 0 ? kWebErrorBadTarget : kWebOk, second);
    ASSERT_EQ(static_cast<int32_t>(c.kinds.size()), info.items.Count());
    for (int32_t i = 0; i < info.items.Count(); ++i) {
      EXPECT_EQ(c.kinds[static_cast<size_t>(i)], info.items[i].kind);
      EXPECT_TRUE(info.items[i].label.IsEmpty());
      EXPECT_EQ(c.kinds[static_cast<size_t>(i)] == 1 ? c.first : c.second,
                Text(info.items[i].target.ToString()));
    }
    EXPECT_FLOAT_EQ(30.0f, info.rect.GetWidth());
    EXPECT_FLOAT_EQ(6.0f, info.actionY);
  }
}

TEST(WebViewRecordsTest, ResettingADialogRequestClearsEveryWordAndText) {
  WebDialogRequest request;
  request.responder = reinterpret_cast<WebDialogResponder*>(&request);
  request.category = 2;
  request.kind = 3;
  request.reserved0 = 4;
  request.subCategory = 1;
  request.reserved1 = 5;
  request.firstText = DualString("a");
  request.secondText = DualString(u"b");
  request.thirdText = DualString("c");
  request.Reset();
  EXPECT_EQ(nullptr, request.responder);
  EXPECT_EQ(0u, request.category + request.kind + request.reserved0 + request.subCategory +
                    request.reserved1);
  EXPECT_TRUE(request.firstText.ToString().IsEmpty());
  EXPECT_TRUE(request.secondText.ToWString().IsEmpty());
  EXPECT_TRUE(request.thirdText.ToString().IsEmpty());
}

TEST(WebViewRecordsTest, APageClientThatOverridesNothingTakesEveryCall) {
  WebPageClient client;
  WebPageClient* base = &client;
  const DualString text("t");
  const Uri uri(String("file:///a"));
  base->OnLoadStarted();
  base->OnLoadFinished();
  base->OnLoadState(1);
  base->OnLoadError(18, &text);
  base->OnPageBegin();
  base->OnViewCreated();
  base->OnProgress(30);
  base->OnTitleChanged(&text);
  base->OnUrlChanged(&uri);
  EXPECT_EQ(0u, base->OnStatusValue(9));
  base->OnDocumentOffset(0.0f, 1.0f);
  base->OnPageImage(nullptr);
  base->OnFocusInfo(nullptr);
  base->OnOpenUrl(&uri);
  base->OnNavigationBlocked();
  base->OnPageInfo(&uri, &text);
  base->OnAlert(&text);
  base->OnConfirm(&text);
  base->OnNotice(1);
  base->OnDismiss();
  base->OnHistoryChanged(1, 0);
  base->OnTextAreaActive(1, 0);
  base->OnTextAreaInactive(1, 0);
}

}  // namespace
}  // namespace qel::widget
