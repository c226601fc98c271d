// Recognising and applying the character set of a fetched page.
#pragma once

#include <string>
#include <string_view>

#include "text/text.h"

namespace corvane {

// The character set a page declares, lower-cased: the charset parameter of `content_type`, else a
// byte-order mark, else a <meta charset=...> or <meta http-equiv content="...charset=..."> within
// the first 4096 bytes of the body. Empty when nothing is declared.
std::string DeclaredCharset(std::string_view content_type, std::string_view body);

// The body as UTF-8 that holds only what GBK can write (Utf8ThroughGbk of text/codepage.h),
// decoded by the declared charset; read as UTF-8 where none is declared or the declared one is
// unknown. A byte-order mark is dropped.
std::string DecodePage(std::string_view content_type, std::string_view body);

}  // namespace corvane
