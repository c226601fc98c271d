/*
 * Returns valid UTF-8 bytes unchanged and converts any other bytes from GBK to UTF-8.
 */
#include "samplesite/query_keyword.h"

#include "text/codepage.h"
#include "text/utf8.h"

namespace corvane {

std::string KeywordAsUtf8(std::string_view bytes) {
  if (IsWholeUtf8(bytes)) return std::string(bytes);
  return GbkToUtf8(GbkView(bytes));
}

}  // namespace corvane
