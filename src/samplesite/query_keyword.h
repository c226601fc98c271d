// Keywords as they arrive in a query: the decoded bytes may be UTF-8 or GBK.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The keyword as UTF-8: valid UTF-8 stays as it is; anything else is read as GBK.
std::string KeywordAsUtf8(std::string_view bytes);

}  // namespace corvane
