// Preparing an address for the HTTP library.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The address (UTF-8) as the HTTP library takes it: surrounding white space trimmed, spaces and
// non-ASCII bytes percent-encoded. nullopt when it is not an absolute http or https address with
// a host, or holds a control character or is not well-formed UTF-8.
std::optional<std::string> PrepareAddress(std::string_view address);

}  // namespace corvane
