// Addresses on the command line (UTF-8): made fit for the core's GBK texts, and shown in messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// `address` with every byte from 0x80 up written as '%' and two hex digits: a UTF-8 address
// becomes ASCII, which reads the same as GBK, and a character GBK lacks goes out as its UTF-8
// bytes.
std::string PercentEncodeNonAscii(std::string_view address);

// `address` as a message shows it: whole up to kShownAddressCharacters characters; longer, its
// first kShownAddressCharacters characters, "…" and its length ("… (10064 characters)"), so a
// huge keyword does not flood the terminal.
inline constexpr std::size_t kShownAddressCharacters = 80;
std::string AddressForMessage(std::string_view address);

}  // namespace corvane
