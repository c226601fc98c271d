// Translation of the HTTP library's result codes into fetch errors.
#pragma once

#include <curl/curl.h>

#include "net/fetch.h"

namespace corvane {

// The fetch error that a finished transfer's result code stands for; kNone for CURLE_OK and
// kOther for a code with no closer match.
FetchError ClassifyCurlError(CURLcode code);

}  // namespace corvane
