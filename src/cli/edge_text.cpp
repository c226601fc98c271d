/*
 * Prepares command-line addresses: percent-encodes every byte from 0x80 up for requests, and
 * shortens long ones for messages by counting UTF-8 characters.
 */
#include "cli/edge_text.h"

namespace corvane {

std::string PercentEncodeNonAscii(std::string_view address) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += '%';
      // The high four bits pick the first digit and the low four the second: 0xE4 becomes "%E4".
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

std::string AddressForMessage(std::string_view address) {
  // Characters start at every byte that is not a UTF-8 continuation byte.
  const auto starts_character = [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  };
  std::size_t characters = 0;
  std::size_t cut = address.size();
  for (std::size_t i = 0; i < address.size(); ++i) {
    if (!starts_character(address[i])) continue;
    // Cut marks where character 81 starts, so the kept prefix ends on a whole character.
    if (characters == kShownAddressCharacters) cut = i;
    ++characters;
  }
  if (characters <= kShownAddressCharacters) return std::string(address);
  return std::string(address.substr(0, cut)) + "\xe2\x80\xa6 (" + std::to_string(characters) +
         " characters)";
}

}  // namespace corvane
