// Escaping for the sample site's pages: script strings, HTML text and query values.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// A double-quoted script string as the product search writes its page data: '"' and '\' get a
// backslash, '/' becomes "\/", '<' '>' '&' '=' '\'' and control bytes become "\u00XX"; other bytes
// (UTF-8 included) stay as they are.
std::string ScriptString(std::string_view utf8);

// Text for HTML content and attribute values: & < > " ' become character references and control
// bytes (line ends included) become spaces.
std::string HtmlText(std::string_view utf8);

// A query value: the UTF-8 bytes percent-encoded (letters and digits stay).
std::string QueryValue(std::string_view utf8);

}  // namespace corvane
