#include "sources/address_completion.h"

#include <algorithm>
#include <cctype>

namespace corvane {
namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

Text CompleteAddress(std::string_view address, std::string_view root) {
  Text completed;
  if (address.starts_with("//")) {
    completed = Text("https:").append(address);
  } else if (address.starts_with('/')) {
    completed = Text(root).append(address);
  } else {
    completed = Text(address);
  }
  // Whatever a record holds may reach the browser through a row command: only web addresses.
  const bool web =
      StartsWithIgnoringCase(completed, "http://") || StartsWithIgnoringCase(completed, "https://");
  if (!web || completed.size() > kMaxAddressLength) return Text();
  return completed;
}

}  // namespace corvane
