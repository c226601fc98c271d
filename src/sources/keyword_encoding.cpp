/*
 * Percent-encodes a keyword's UTF-8 bytes, or, when the source asks for GBK, the GBK bytes
 * converted from them.
 */
#include "sources/keyword_encoding.h"

#include "text/codepage.h"
#include "text/percent.h"

namespace corvane {

Text EncodeKeyword(std::string_view keyword, KeywordCharset charset) {
  switch (charset) {
    case KeywordCharset::kGbk:
      return PercentEncode(Utf8ToGbk(keyword).bytes());
    case KeywordCharset::kUtf8:
      break;
  }
  return PercentEncode(keyword);
}

}  // namespace corvane
