// What a source's answer is: a result page (with products or without), or a page that asks for
// something else first: a login, a check in the browser, or a page of another kind altogether.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

enum class PageKind {
  kResults,     // a result page: its products, or none
  kLogin,       // the site asks the shopper to log in (its login page, or a redirect to one)
  kCheck,       // the site asks for a check in the browser (a slider page) before it answers
  kNotResults,  // some other page: no result data in it, or a redirect to another path
};

// What a source's answer was, beside what it held.
struct AnswerPage {
  PageKind kind = PageKind::kResults;
  std::string address;  // where the answer came from, after redirects; empty when none came
  // The site asked is the one the cookie setting is sent to (RequestOptions), so that a login
  // there is what the cookie stands for.
  bool cookie_site = false;
};

// True when the answer asked for a login or a check in place of results.
inline bool AsksForLoginOrCheck(const AnswerPage& answer) {
  return answer.kind == PageKind::kLogin || answer.kind == PageKind::kCheck;
}

// The kind of the answer `page` (UTF-8) to a request for `asked`, which came from `answered`
// (where redirects led; empty: from `asked`). `result_marker` is text that every result page of
// the source holds, with products or without. A page that held records is a result page
// (`held_records`). Otherwise: a redirect to another host or path is no result page, a login
// page when its path or text says so; a page without the marker is a login page when it asks
// for one, a check page when it asks for that, else no result page. An empty `result_marker`
// (a source whose empty answer has no mark of its own) makes such a page a result page.
PageKind KindOfAnswer(std::string_view asked, std::string_view answered, std::string_view page,
                      std::string_view result_marker, bool held_records);

// A short English text for the command line that says what the site asked for, e.g. "the site
// asks for a login"; empty for kResults.
std::string_view DescribePageKind(PageKind kind);

}  // namespace corvane
