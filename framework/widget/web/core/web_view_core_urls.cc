// How the page core maps URLs between the program and the engine.
//
// A `file` URI of the program names a file below the content folder: its
// path goes behind "file:///app0/etc/contents". The path is resolved first
// (empty and "." segments dropped, ".." taking back the segment before it,
// percent-encoded dots counted as dots, since the engine decodes them before
// it opens a file), so that no URI can name a file outside the folder; one
// that would climb above it is refused.
#include <string>
#include <string_view>
#include <vector>

#include "framework/widget/web/core/web_view_core.h"
#include "framework/widget/web/engine/web_result.h"

namespace qel::widget {
namespace {

constexpr std::string_view kFileScheme = "file";
constexpr std::string_view kAboutScheme = "about";

std::string_view View(const String& text) { return std::string_view(text.Data(), text.Length()); }

// "." or ".." with any of their dots written as %2e or %2E; 0 for neither.
int32_t DotSegmentLength(std::string_view segment) {
  int32_t dots = 0;
  size_t i = 0;
  while (i < segment.size()) {
    if (segment[i] == '.') {
      ++i;
    } else if (segment.size() - i >= 3 && segment[i] == '%' && segment[i + 1] == '2' &&
               (segment[i + 2] == 'e' || segment[i + 2] == 'E')) {
      i += 3;
    } else {
      return 0;
    }
    if (++dots > 2) return 0;
  }
  return dots;
}

// The path with its dot segments resolved, always starting with "/" unless
// empty; false when it would climb above its root.
bool ResolvePath(std::string_view path, std::string* out) {
  std::vector<std::string_view> segments;
  bool trailing_slash = false;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, end - start);
    const bool last = end == path.size();
    const int32_t dots = DotSegmentLength(segment);
    if (dots == 2) {
      if (segments.empty()) return false;
      segments.pop_back();
      trailing_slash = last;
    } else if (dots == 1 || segment.empty()) {
      trailing_slash = last && !segments.empty();
    } else {
      segments.push_back(segment);
      trailing_slash = false;
    }
    start = end + 1;
  }
  out->clear();
  for (const std::string_view segment : segments) {
    out->push_back('/');
    out->append(segment);
  }
  if (trailing_slash || (out->empty() && !path.empty())) out->push_back('/');
  return true;
}

// The path as the text writes it, before any parsing tidied it: after the
// scheme's colon and an authority ("//" up to the next "/"), up to the first
// ";", "?" or "#".
std::string_view RawPath(std::string_view text) {
  size_t start = text.find(':');
  if (start == std::string_view::npos) return {};
  ++start;
  if (text.substr(start, 2) == "//") {
    start = text.find('/', start + 2);
    if (start == std::string_view::npos) return {};
  }
  const size_t end = text.find_first_of(";?#", start);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

}  // namespace

int32_t WebViewCore::MapToEngine(const Uri& uri, String* out) {
  const String text = uri.ToString();
  if (text.IsEmpty()) return kWebErrorNoObject;
  const String scheme = uri.GetScheme();
  if (View(scheme) == kFileScheme) {
    // The parser drops a ".." that would climb above the root; the text is
    // checked as written, so such a URI is refused rather than moved.
    std::string resolved;
    if (!ResolvePath(RawPath(View(text)), &resolved) ||
        !ResolvePath(View(uri.GetPath()), &resolved)) {
      return kWebErrorBadArgument;
    }
    std::string mapped(kWebContentRoot);
    mapped += resolved;
    *out = String(mapped.data(), static_cast<uint32_t>(mapped.size()));
    return kWebOk;
  }
  if (View(scheme) == kAboutScheme && View(text) == kWebAboutUri) {
    *out = String(kWebAboutPage);
    return kWebOk;
  }
  *out = text;
  return kWebOk;
}

String WebViewCore::MapFromEngine(const Uri& engine_uri) {
  const String text = engine_uri.ToString();
  if (View(engine_uri.GetScheme()) != kFileScheme) return text;
  const String path_text = engine_uri.GetPath();
  const std::string_view path = View(path_text);
  const std::string_view folder = kWebContentPath;
  if (path.size() <= folder.size() || path.substr(0, folder.size()) != folder ||
      path[folder.size()] != '/') {
    return text;
  }
  const std::string_view rest = path.substr(folder.size());
  if (rest == kWebAboutPagePath) return String(kWebAboutUri);
  std::string shown = "file://";
  shown += rest;
  return String(shown.data(), static_cast<uint32_t>(shown.size()));
}

}  // namespace qel::widget
