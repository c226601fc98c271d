#include "net/network_init.h"

#include <curl/curl.h>

#include <mutex>

namespace corvane {

void InitNetwork() {
  // The library's global set-up is not thread-safe on its own: made once, every other caller
  // waiting for it. Its failure shows in each fetch's own error.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace corvane
