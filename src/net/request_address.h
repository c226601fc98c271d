// Preparing an address for the HTTP library.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The GBK address as the HTTP library takes it: UTF-8, surrounding white space trimmed, spaces
// and non-ASCII bytes percent-encoded. nullopt when it is not an absolute http or https address
// with a host, or holds a control character or a byte that is not GBK.
std::optional<std::string> PrepareAddress(std::string_view gbk_address);

}  // namespace corvane
