// The one fetch step every source shares: a source's request is an address, the options to ask
// it with and how to read the answer, so that it can be performed here (blocking) or on the
// transfer engine, and read the same way after either.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "net/fetch.h"
#include "net/page_charset.h"
#include "net/request_origin.h"
#include "sources/answer_page.h"
#include "sources/pattern_matches.h"
#include "text/text.h"

namespace corvane {

// The longest request address a search sends. Web servers commonly refuse request lines over
// 8 KiB with an error page, which would read as a search that found nothing; a keyword that long
// is a mistake the user should hear about.
inline constexpr std::size_t kMaxRequestAddressBytes = 8000;

template <typename Result>
struct SourceRequest {
  Text address;
  FetchOptions options;
  // Fills a default Result from the answer's page (UTF-8, as DecodePage gives it); the body of
  // an error answer is read like any other.
  std::function<void(std::string_view page, Result& result)> parse;
  // Text every result page of the source holds, with products or without (KindOfAnswer); empty:
  // any page that comes is a result page.
  std::string_view result_marker = {};
};

// The result for a request that must not be sent (an address over kMaxRequestAddressBytes:
// error kAddressTooLong); nullopt when it may go out.
template <typename Result>
std::optional<Result> RefuseBeforeSending(const SourceRequest<Result>& request) {
  if (request.address.size() <= kMaxRequestAddressBytes) return std::nullopt;
  Result result;
  result.error = FetchError::kAddressTooLong;
  return result;
}

// The result of a fetched answer: when the fetch failed, no parse and the reason in `error`;
// otherwise the page decoded by its declared charset, parsed, and its kind told (KindOfAnswer:
// a page that asks for a login or a check, or is no result page, is not an empty result). Either
// way `http_status` is the answer's status, so an error answer can be told from an empty result.
// Result has an AnswerPage `answer`, and HeldRecords(result) says whether it holds any.
template <typename Result>
Result ReadAnswer(const SourceRequest<Result>& request, const FetchResult& fetched) {
  Result result;
  if (fetched.error != FetchError::kNone) {
    result.error = fetched.error;
    result.wait_s = fetched.wait_s;
  } else {
    const std::string page = DecodePage(fetched.content_type, fetched.body);
    request.parse(page, result);
    result.answer.kind = KindOfAnswer(request.address, fetched.address, page, request.result_marker,
                                      HeldRecords(result));
    result.answer.address = fetched.address.empty() ? request.address : fetched.address;
    result.answer.cookie_site = SameOrigin(request.address, request.options.cookie_origin);
  }
  result.http_status = static_cast<int>(fetched.status);
  return result;
}

// Sends the request, blocking, and reads its answer.
template <typename Result>
Result Perform(const SourceRequest<Result>& request) {
  if (std::optional<Result> refused = RefuseBeforeSending(request)) return std::move(*refused);
  return ReadAnswer(request, FetchRaw(request.address, request.options));
}

}  // namespace corvane
