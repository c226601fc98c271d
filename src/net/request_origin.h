// Comparing the origins (scheme, host and port) of two addresses.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// True when both are absolute addresses with the same scheme, host and port (an omitted port
// counts as the scheme's default; letter case in scheme and host does not count). False when
// either cannot be read as an address.
bool SameOrigin(std::string_view a, std::string_view b);

// The origin of an absolute address as one text, "scheme://host:port" (lower case, the scheme's
// default port written out); empty when it cannot be read as an address.
std::string OriginKey(std::string_view address);

}  // namespace corvane
