#include "sources/keyword_encoding.h"

#include "text/codepage.h"
#include "text/percent.h"

namespace corvane {

Text EncodeKeyword(std::string_view gbk_keyword, KeywordCharset charset) {
  switch (charset) {
    case KeywordCharset::kGbk:
      return PercentEncode(gbk_keyword);
    case KeywordCharset::kUtf8:
      break;
  }
  return PercentEncode(GbkToUtf8(GbkView(gbk_keyword)));
}

}  // namespace corvane
