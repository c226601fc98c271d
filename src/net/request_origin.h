// Comparing the origins (scheme, host and port) of two addresses.
#pragma once

#include <string_view>

namespace corvane {

// True when both are absolute addresses with the same scheme, host and port (an omitted port
// counts as the scheme's default; letter case in scheme and host does not count). False when
// either cannot be read as an address.
bool SameOrigin(std::string_view a, std::string_view b);

}  // namespace corvane
