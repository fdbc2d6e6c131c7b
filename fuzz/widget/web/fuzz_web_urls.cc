// Any bytes of any length through the page core's URL paths: LoadUrl,
// OnUrlChanged, OnPageInfo and OnOpenUrl. Input: byte 0 picks the path
// (0 load, 1 engine URL, 2 page info, 3 open URL), byte 1 splits the page
// info's URL from its title, the rest is the text, handed over in a block of
// exactly its length (so a read past the length is an overrun). Checks:
// whatever a file URI maps to lies inside the content folder (a separator
// right after the folder's name and no ".." segment, plain or
// percent-encoded), what the engine is told has the length it was given,
// and a refused URI loads nothing.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "framework/widget/web/core/web_view_core.h"
#include "framework/widget/web/engine/web_page_client.h"
#include "framework/widget/web/engine/web_result.h"

namespace {

using qel::String;
using qel::Uri;
using qel::widget::WebViewCore;

void Check(bool condition) {
  if (!condition) std::abort();
}

bool IsDotDot(std::string_view segment) {
  std::string plain;
  for (size_t i = 0; i < segment.size(); ++i) {
    if (segment[i] == '%' && i + 2 < segment.size() &&
        segment[i + 1] == '2' && (segment[i + 2] == 'e' || segment[i + 2] == 'E')) {
      plain += '.';
      i += 2;
    } else {
      plain += segment[i];
    }
  }
  return plain == "..";
}

// A mapped file URL stays below the folder.
void CheckInsideFolder(std::string_view mapped) {
  const std::string_view root = qel::widget::kWebContentRoot;
  if (mapped.substr(0, root.size()) != root) return;
  const std::string_view rest = mapped.substr(root.size());
  Check(rest.empty() || rest[0] == '/');
  size_t start = 0;
  while (start < rest.size()) {
    const size_t end = std::min(rest.find('/', start + 1), rest.size());
    Check(!IsDotDot(rest.substr(start + 1, end - start - 1)));
    start = end;
  }
}

class CheckingView : public qel::widget::WebEngineView {
 public:
  int32_t AttachClient(qel::widget::WebEngineClient*) override { return 0; }
  void Destroy() override {}
  int32_t LoadUrl(const char* text, uint32_t length) override {
    ++loads;
    const std::string copy(text, length);  // an overrun shows here
    CheckInsideFolder(copy);
    return 0;
  }
  int32_t GoBack() override { return 0; }
  int32_t GoForward() override { return 0; }
  int32_t Reload() override { return 0; }
  int32_t SetFlag(uint8_t) override { return 0; }
  void SetViewSize(int32_t, int32_t) override {}
  void AnswerAlert(uint32_t) override {}
  void AnswerConfirm(uint8_t, uint32_t) override {}
  void AnswerPrompt(uint8_t, const char*, uint32_t, uint32_t) override {}
  void AnswerNavigationCheck(uint8_t, uint32_t) override {}
  void AnswerConfirmRequest(uint8_t, uint32_t) override {}
  void AnswerCertificateRequest(uint8_t, uint32_t) override {}
  void AnswerBadCertificate(uint8_t, uint32_t) override {}
  void AnswerNavigationWarning(uint8_t, uint32_t) override {}
  void AnswerAuthentication(uint8_t, const char*, uint32_t, const char*, uint32_t, uint8_t,
                            uint32_t) override {}
  void AnswerTextPair(const char*, uint32_t, const char*, uint32_t, uint32_t) override {}
  void SetRenderClient(WebViewCore*) override {}
  void AnswerSelect(int32_t, uint32_t) override {}
  void Notice(uint32_t, uint32_t, uint32_t) override {}
  void StartTouchAction(int32_t, int32_t, int32_t) override {}
  void AnswerLoadError(int32_t, uint32_t) override {}
  void AnswerPlugin(uint8_t, uint32_t, uint32_t) override {}

  int32_t loads = 0;
};

class Core : public WebViewCore {
 public:
  void ReplyDialog(uint8_t) override {}
  void ReplyNavigationWarning(uint8_t) override {}
  void ReplyLoadError(int32_t) override {}
  void ReplyCertificate(uint8_t, uint8_t) override {}
  void ReplyBasicAuthentication(uint8_t) override {}
  void ReplyPermission(uint8_t) override {}
};

// Every URI the page client sees is read whole.
class ReadingClient : public qel::widget::WebPageClient {
 public:
  void OnUrlChanged(const Uri* uri) override { Read(*uri); }
  void OnOpenUrl(const Uri* uri) override { Read(*uri); }
  void OnPageInfo(const Uri* uri, const qel::DualString* title) override {
    Read(*uri);
    sink += title->ToWString().Length();
  }
  void Read(const Uri& uri) {
    const String text = uri.ToString();
    for (uint32_t i = 0; i < text.Length(); ++i) sink += static_cast<uint8_t>(text[i]);
  }
  uint64_t sink = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 4096) return 0;
  const uint8_t path = data[0] % 4;
  const size_t length = size - 2;
  std::unique_ptr<char[]> text(new char[length == 0 ? 1 : length]);
  if (length != 0) std::memcpy(text.get(), data + 2, length);
  const auto text_length = static_cast<uint32_t>(length);

  Core core;
  CheckingView view;
  ReadingClient client;
  core.SetPageClient(&client);
  Check(core.OnViewCreated(&view) == 0);
  switch (path) {
    case 0: {
      const Uri uri(String(text.get(), text_length));
      const int32_t before = view.loads;
      String mapped;
      const int32_t mapped_result = WebViewCore::MapToEngine(uri, &mapped);
      const int32_t result = core.LoadUrl(&uri);
      Check(result == mapped_result);
      if (result != 0) Check(view.loads == before);
      if (mapped_result == 0) {
        CheckInsideFolder(std::string_view(mapped.Data(), mapped.Length()));
      }
      break;
    }
    case 1:
      core.OnUrlChanged(text.get(), text_length);
      client.Read(core.GetUri());
      break;
    case 2: {
      const uint32_t split = data[1] <= text_length ? data[1] : text_length;
      core.OnPageInfo(text.get(), split, text.get() + split, text_length - split);
      break;
    }
    default:
      core.OnOpenUrl(text.get(), text_length, data[1]);
      break;
  }
  core.Shutdown();
  return 0;
}
