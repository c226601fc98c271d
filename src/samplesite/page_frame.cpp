/*
 * Builds a sample page by appending its fixed markup and the caller's parts, in document order, to
 * one string.
 */
#include "samplesite/page_frame.h"

#include "samplesite/markup.h"
#include "samplesite/page_generators.h"

namespace corvane {

std::string HtmlPage(std::string_view title, std::string_view head_extra, std::string_view body) {
  std::string page;
  page.reserve(body.size() + head_extra.size() + 512);
  page += "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n    ";
  // The exact kCharsetMeta text goes in here, so the missing-charset fault can find and remove it.
  page += kCharsetMeta;
  page += "\n    <meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">\n    <title>";
  page += HtmlText(title);
  page += "</title>\n";
  page += head_extra;
  page += "</head>\n<body>\n";
  page += body;
  page += "\n</body>\n</html>\n";
  return page;
}

}  // namespace corvane
