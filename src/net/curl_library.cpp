#include "net/curl_library.h"

#include <dlfcn.h>

namespace corvane {
namespace {

// Stand-ins for a library that could not be loaded: each fails the way the library itself does
// when it cannot start, so that callers need no path of their own for it.
CURLcode NoGlobalInit(long) {
  return CURLE_FAILED_INIT;
}
CURL* NoEasyInit() {
  return nullptr;
}
void NoEasyCleanup(CURL*) {}
CURLcode NoEasySetopt(CURL*, CURLoption, ...) {
  return CURLE_FAILED_INIT;
}
CURLcode NoEasyGetinfo(CURL*, CURLINFO, ...) {
  return CURLE_FAILED_INIT;
}
CURLcode NoEasyPerform(CURL*) {
  return CURLE_FAILED_INIT;
}
const char* NoEasyStrerror(CURLcode) {
  return "the HTTP library is not available";
}
CURLM* NoMultiInit() {
  return nullptr;
}
CURLMcode NoMultiCleanup(CURLM*) {
  return CURLM_BAD_HANDLE;
}
CURLMcode NoMultiSetopt(CURLM*, CURLMoption, ...) {
  return CURLM_BAD_HANDLE;
}
CURLMcode NoMultiHandle(CURLM*, CURL*) {
  return CURLM_BAD_HANDLE;
}
CURLMcode NoMultiPerform(CURLM*, int*) {
  return CURLM_BAD_HANDLE;
}
CURLMcode NoMultiPoll(CURLM*, curl_waitfd[], unsigned int, int, int*) {
  return CURLM_BAD_HANDLE;
}
CURLMcode NoMultiWakeup(CURLM*) {
  return CURLM_BAD_HANDLE;
}
CURLMsg* NoMultiInfoRead(CURLM*, int*) {
  return nullptr;
}
CURLU* NoUrl() {
  return nullptr;
}
void NoUrlCleanup(CURLU*) {}
CURLUcode NoUrlSet(CURLU*, CURLUPart, const char*, unsigned int) {
  return CURLUE_BAD_HANDLE;
}
CURLUcode NoUrlGet(CURLU*, CURLUPart, char**, unsigned int) {
  return CURLUE_BAD_HANDLE;
}
void NoFree(void*) {}

CurlApi Unavailable(std::string why) {
  return CurlApi{NoGlobalInit,    NoEasyInit,     NoEasyCleanup,  NoEasySetopt,   NoEasyGetinfo,
                 NoEasyPerform,   NoEasyStrerror, NoMultiInit,    NoMultiCleanup, NoMultiSetopt,
                 NoMultiHandle,   NoMultiHandle,  NoMultiPerform, NoMultiPoll,    NoMultiWakeup,
                 NoMultiInfoRead, NoUrl,          NoUrlCleanup,   NoUrlSet,       NoUrlGet,
                 NoFree,          std::move(why)};
}

// Sets `*slot` to the library's function `name`; false when the library lacks it.
template <typename Function>
bool Resolve(void* library, const char* name, Function* slot) {
  void* address = dlsym(library, name);
  if (address == nullptr) return false;
  *slot = reinterpret_cast<Function>(address);
  return true;
}

CurlApi Load() {
  // Never closed: the library's global state lives as long as the process.
  void* library = dlopen(kCurlLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    return Unavailable(std::string("cannot load ") + kCurlLibraryName + ": " +
                       (why != nullptr ? why : "unknown reason"));
  }
  CurlApi api;
  const bool complete = Resolve(library, "curl_global_init", &api.global_init) &&
                        Resolve(library, "curl_easy_init", &api.easy_init) &&
                        Resolve(library, "curl_easy_cleanup", &api.easy_cleanup) &&
                        Resolve(library, "curl_easy_setopt", &api.easy_setopt) &&
                        Resolve(library, "curl_easy_getinfo", &api.easy_getinfo) &&
                        Resolve(library, "curl_easy_perform", &api.easy_perform) &&
                        Resolve(library, "curl_easy_strerror", &api.easy_strerror) &&
                        Resolve(library, "curl_multi_init", &api.multi_init) &&
                        Resolve(library, "curl_multi_cleanup", &api.multi_cleanup) &&
                        Resolve(library, "curl_multi_setopt", &api.multi_setopt) &&
                        Resolve(library, "curl_multi_add_handle", &api.multi_add_handle) &&
                        Resolve(library, "curl_multi_remove_handle", &api.multi_remove_handle) &&
                        Resolve(library, "curl_multi_perform", &api.multi_perform) &&
                        Resolve(library, "curl_multi_poll", &api.multi_poll) &&
                        Resolve(library, "curl_multi_wakeup", &api.multi_wakeup) &&
                        Resolve(library, "curl_multi_info_read", &api.multi_info_read) &&
                        Resolve(library, "curl_url", &api.url) &&
                        Resolve(library, "curl_url_cleanup", &api.url_cleanup) &&
                        Resolve(library, "curl_url_set", &api.url_set) &&
                        Resolve(library, "curl_url_get", &api.url_get) &&
                        Resolve(library, "curl_free", &api.free);
  if (!complete) {
    return Unavailable(std::string(kCurlLibraryName) + " lacks a function the program needs");
  }
  if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    return Unavailable(std::string(kCurlLibraryName) + " could not be set up");
  }
  return api;
}

}  // namespace

const CurlApi& Curl() {
  // The library's global set-up is not thread-safe on its own; a local static is made once,
  // with every other thread waiting for it. Never destroyed: threads that end after main may
  // still fetch.
  static const CurlApi& api = *new CurlApi(Load());
  return api;
}

}  // namespace corvane
