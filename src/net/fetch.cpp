#include "net/fetch.h"

#include <curl/curl.h>

#include <memory>
#include <new>
#include <optional>

#include "net/curl_request.h"
#include "net/network_init.h"
#include "net/page_charset.h"
#include "net/request_address.h"

namespace corvane {
namespace {

struct EasyHandleDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyHandleDeleter>;

FetchResult Failure(FetchError error, std::string_view detail = {}) {
  FetchResult result;
  result.error = error;
  result.message = std::string(DescribeFetchError(error));
  if (!detail.empty()) {
    result.message += ": ";
    result.message += detail;
  }
  return result;
}

}  // namespace

FetchResult FetchRaw(std::string_view address, const FetchOptions& options) {
  try {
    const std::optional<std::string> url = PrepareAddress(address);
    if (!url) return Failure(FetchError::kBadAddress);
    if (HasUnsafeSetting(options)) {
      return Failure(FetchError::kOther, "a request setting holds a line break");
    }

    InitNetwork();
    const EasyHandle handle(curl_easy_init());
    if (!handle) return Failure(FetchError::kOther, "the HTTP library could not start a request");

    BodySink sink;
    char error_buffer[CURL_ERROR_SIZE] = {};
    if (const CURLcode rc = ConfigureGet(handle.get(), *url, options, sink, error_buffer);
        rc != CURLE_OK) {
      return Failure(FetchError::kOther, curl_easy_strerror(rc));
    }
    const CURLcode rc = curl_easy_perform(handle.get());

    const FetchError error = TransferError(rc, sink);
    FetchResult result;
    if (sink.out_of_memory) {
      result = Failure(FetchError::kOther, "out of memory");
    } else if (error != FetchError::kNone) {
      result = Failure(error, error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(rc));
    }
    if (result.error != FetchError::kTooLarge) result.body = std::move(sink.body);

    long status = 0;
    if (curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) {
      result.status = status;
    }
    const char* content_type = nullptr;
    if (curl_easy_getinfo(handle.get(), CURLINFO_CONTENT_TYPE, &content_type) == CURLE_OK &&
        content_type != nullptr) {
      result.content_type = content_type;
    }
    return result;
  } catch (const std::bad_alloc&) {
    return Failure(FetchError::kOther, "out of memory");
  }
}

Text FetchPage(std::string_view address, const FetchOptions& options, FetchError* why,
               long* status) {
  const FetchResult result = FetchRaw(address, options);
  if (why != nullptr) *why = result.error;
  if (status != nullptr) *status = result.status;
  if (result.error != FetchError::kNone) return {};
  return DecodePage(result.content_type, result.body);
}

std::string FetchBytes(std::string_view address, const FetchOptions& options, FetchError* why) {
  FetchResult result = FetchRaw(address, options);
  if (why != nullptr) *why = result.error;
  // A transfer that broke off keeps what had arrived; every other failure gives nothing.
  if (result.error != FetchError::kNone && result.error != FetchError::kBroken) return {};
  return std::move(result.body);
}

}  // namespace corvane
