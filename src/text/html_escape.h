// Escaping text for HTML and the XML-like markup of desktop notifications.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// `text` with the five characters markup gives meaning to written as references: & < > " ' become
// "&amp;" "&lt;" "&gt;" "&quot;" "&#39;". Every other byte (UTF-8, line ends) stays as it is, so
// the result is safe in element content and in quoted attribute values.
std::string EscapeHtml(std::string_view text);

}  // namespace corvane
