#include "sources/answer_page.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <string>

namespace corvane {
namespace {

// Words of the pages a site shows in place of its results. A login page asks the shopper to log
// in; a check page asks for a slider to be dragged, or a code to be typed, in the browser.
constexpr std::array<std::string_view, 3> kLoginWords = {"请登录", "登录页", "login.jhtml"};
constexpr std::array<std::string_view, 4> kCheckWords = {"滑块", "验证码", "拖动", "安全验证"};

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Host (lower case) and path of an absolute address; nullopt when it cannot be read as one.
std::optional<std::string> HostAndPath(std::string_view address) {
  const std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url ||
      curl_url_set(url.get(), CURLUPART_URL, std::string(address).c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  char* host = nullptr;
  char* path = nullptr;
  std::optional<std::string> out;
  if (curl_url_get(url.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK &&
      curl_url_get(url.get(), CURLUPART_PATH, &path, 0) == CURLUE_OK) {
    out = Lower(host) + std::string(path);
  }
  curl_free(host);
  curl_free(path);
  return out;
}

template <std::size_t N>
bool HoldsAny(std::string_view text, const std::array<std::string_view, N>& words) {
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view word) { return text.find(word) != text.npos; });
}

}  // namespace

PageKind KindOfAnswer(std::string_view asked, std::string_view answered, std::string_view page,
                      std::string_view result_marker, bool held_records) {
  if (held_records) return PageKind::kResults;
  if (!answered.empty() && answered != asked) {
    const std::optional<std::string> from = HostAndPath(asked);
    const std::optional<std::string> to = HostAndPath(answered);
    if (!from || !to || *from != *to) {
      if ((to && to->find("login") != std::string::npos) || HoldsAny(page, kLoginWords)) {
        return PageKind::kLogin;
      }
      return HoldsAny(page, kCheckWords) ? PageKind::kCheck : PageKind::kNotResults;
    }
  }
  if (!result_marker.empty() && page.find(result_marker) != page.npos) return PageKind::kResults;
  // A login page may hold a slider or a code of its own: its login words go first.
  if (HoldsAny(page, kLoginWords)) return PageKind::kLogin;
  if (HoldsAny(page, kCheckWords)) return PageKind::kCheck;
  // A source without a marker of its own answers "nothing found" with a page we cannot tell
  // from any other: only a login or a check counts against it.
  return result_marker.empty() ? PageKind::kResults : PageKind::kNotResults;
}

std::string_view DescribePageKind(PageKind kind) {
  switch (kind) {
    case PageKind::kResults:
      break;
    case PageKind::kLogin:
      return "the site asks for a login";
    case PageKind::kCheck:
      return "the site asks for a check in the browser";
    case PageKind::kNotResults:
      return "the site answered with a page that is not a result page";
  }
  return {};
}

}  // namespace corvane
