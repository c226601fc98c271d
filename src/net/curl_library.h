// The HTTP library (libcurl), loaded when the process first needs it rather than when it
// starts: the library brings some thirty shared libraries of its own, whose loading and linking
// would otherwise come before the first window.
#pragma once

#include <curl/curl.h>

#include <string>

namespace corvane {

// The library's functions that the program calls, by the library's own declarations.
struct CurlApi {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_cleanup) multi_cleanup;
  decltype(&curl_multi_setopt) multi_setopt;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_perform) multi_perform;
  decltype(&curl_multi_poll) multi_poll;
  decltype(&curl_multi_wakeup) multi_wakeup;
  decltype(&curl_multi_info_read) multi_info_read;
  decltype(&curl_url) url;
  decltype(&curl_url_cleanup) url_cleanup;
  decltype(&curl_url_set) url_set;
  decltype(&curl_url_get) url_get;
  decltype(&curl_free) free;
  // Empty when the library was loaded; otherwise why it could not be, for messages.
  std::string unavailable;
};

// The library's file name, as the dynamic loader looks it up.
inline constexpr const char* kCurlLibraryName = "libcurl.so.4";

// The library's functions, loaded and globally set up on the first call of the process (any
// thread may make it; later calls return at once). When the library cannot be loaded, every
// function fails as the library does when it cannot start (a null handle, an error code) and
// `unavailable` says why.
const CurlApi& Curl();

}  // namespace corvane
