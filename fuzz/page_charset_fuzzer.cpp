// The charset recognition of a fetched page over an arbitrary Content-Type header and body: the
// declared name is lower-case and the page always decodes to UTF-8 that GBK can write.
#include <cctype>

#include "fuzz_input.h"
#include "net/page_charset.h"
#include "text/gbk_tables.h"

using corvane::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::FuzzInput input(data, size);
  const std::string_view content_type = input.Text();
  const std::string_view body = input.Rest();
  const std::string charset = corvane::DeclaredCharset(content_type, body);
  for (char c : charset) {
    Require(!std::isupper(static_cast<unsigned char>(c)), "the declared charset is lower-case");
  }
  const std::string page = corvane::DecodePage(content_type, body);
  Require(corvane::Utf8ReadsBackExactly(page), "the page is UTF-8 that GBK can write");
  return 0;
}
