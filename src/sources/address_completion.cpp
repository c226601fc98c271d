#include "sources/address_completion.h"

#include <algorithm>

namespace corvane {
namespace {

// `prefix` is lower-case ASCII; the letters of `text` are compared in either case.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lower, char c) {
           return lower == (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
         });
}

}  // namespace

Text CompleteAddress(std::string_view address, std::string_view root) {
  const std::string_view head = address.starts_with("//")  ? std::string_view("https:")
                                : address.starts_with('/') ? root
                                                           : std::string_view();
  Text completed;
  completed.reserve(head.size() + address.size());
  completed.append(head).append(address);
  // Whatever a record holds may reach the browser through a row command: only web addresses.
  const bool web =
      StartsWithIgnoringCase(completed, "http://") || StartsWithIgnoringCase(completed, "https://");
  if (!web || completed.size() > kMaxAddressLength) return Text();
  return completed;
}

}  // namespace corvane
