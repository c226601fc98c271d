#include "net/network_init.h"

#include "net/curl_library.h"

namespace corvane {

void InitNetwork() {
  Curl();
}

}  // namespace corvane
