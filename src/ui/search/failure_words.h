// Plain Chinese words for the user about a fetch that went wrong.
#pragma once

#include <QString>

#include "net/fetch.h"
#include "sources/coupon_quick_query.h"
#include "sources/search_result.h"

namespace corvane {

// What went wrong, e.g. "无法连接到网站"; empty for FetchError::kNone.
QString FetchFailureWords(FetchError error);
// A site that refused (429, 503) and named a wait: "网站繁忙（429），请 30 秒后再试"; without a
// wait (0 s), "网站繁忙（429），请稍后再试".
QString BusyWords(long status, long wait_s);
// What an HTTP error status means to the user, e.g. "网站返回错误 503"; empty below 400.
QString HttpStatusWords(long status);
// What the site asked for in place of a result page, e.g. "网站要求登录"; empty for a result
// page.
QString AskedForWords(const AnswerPage& answer);
// What a search ran into: the fetch failure, else a login or check the site asked for, else an
// error status that came with no records, else a page that is no result page; empty when the
// search went through.
QString SearchFailureWords(const SearchResult& result);
// The same for a coupon quick query.
QString QuickQueryFailureWords(const QuickQueryResult& result);

}  // namespace corvane
