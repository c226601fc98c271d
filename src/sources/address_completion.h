// Completing the addresses that pages give without a scheme or host.
#pragma once

#include <string_view>

#include "text/text.h"

namespace corvane {

// "https:" in front of an address that begins with "//", `root` in front of one that begins with
// a single "/"; any other address (and the empty text) comes back unchanged.
Text CompleteAddress(std::string_view address, std::string_view root);

}  // namespace corvane
