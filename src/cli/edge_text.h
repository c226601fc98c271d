// Addresses on the command line: made fit for a request, and shown in messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// `address` with every byte from 0x80 up written as '%' and two hex digits: the address becomes
// ASCII, and its bytes go out as they were given, well-formed UTF-8 or not.
std::string PercentEncodeNonAscii(std::string_view address);

// `address` as a message shows it: whole up to kShownAddressCharacters characters; longer, its
// first kShownAddressCharacters characters, "…" and its length ("… (10064 characters)"), so a
// huge keyword does not flood the terminal.
inline constexpr std::size_t kShownAddressCharacters = 80;
std::string AddressForMessage(std::string_view address);

}  // namespace corvane
