#include "sources/address_completion.h"

namespace corvane {

Text CompleteAddress(std::string_view address, std::string_view root) {
  if (address.starts_with("//")) return Text("https:").append(address);
  if (address.starts_with('/')) return Text(root).append(address);
  return Text(address);
}

}  // namespace corvane
