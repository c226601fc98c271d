// The frame every sample page shares: doctype, a head that declares UTF-8, a title and a body.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// `title` is HTML-escaped; `head_extra` and `body` are inserted as they are.
std::string HtmlPage(std::string_view title, std::string_view head_extra, std::string_view body);

}  // namespace corvane
