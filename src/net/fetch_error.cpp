/*
 * Maps each libcurl result code to one of a few FetchError kinds, and gives each kind a short
 * message for people. Elsewhere in the program, FailedFetch starts its message with the
 * DescribeFetchError text and adds any detail after it. Transfer::DiedOnKeptConnection relies on
 * ClassifyCurlError to spot a broken transfer.
 */
#include "net/curl_error.h"
#include "net/fetch.h"

namespace corvane {

// Only CURLE_OK gives kNone; any code not listed below becomes kOther.
FetchError ClassifyCurlError(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return FetchError::kNone;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return FetchError::kBadAddress;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return FetchError::kHostNotFound;
    case CURLE_COULDNT_CONNECT:
      return FetchError::kRefused;
    case CURLE_OPERATION_TIMEDOUT:
      return FetchError::kTimedOut;
    case CURLE_FILESIZE_EXCEEDED:
      return FetchError::kTooLarge;
    // Handshake, certificate, key and engine failures all become kTls; the library's own error
    // text supplies the detail.
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
      return FetchError::kTls;
    case CURLE_TOO_MANY_REDIRECTS:
      return FetchError::kTooManyRedirects;
    // Changing this group also changes which failures get a second try:
    // Transfer::DiedOnKeptConnection resends a request on a fresh connection only for kBroken
    // codes, and only when nothing of the answer had arrived.
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WRITE_ERROR:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
      return FetchError::kBroken;
    default:
      return FetchError::kOther;
  }
}

// kAddressTooLong, kRedirectRefused and kBusy come from no library code; the fetch code sets them
// itself.
std::string_view DescribeFetchError(FetchError error) {
  switch (error) {
    case FetchError::kNone:
      return "no error";
    case FetchError::kBadAddress:
      return "not a valid http or https address";
    case FetchError::kHostNotFound:
      return "host not found";
    case FetchError::kRefused:
      return "connection refused or host unreachable";
    case FetchError::kTimedOut:
      return "timed out";
    case FetchError::kTooLarge:
      return "answer too large";
    case FetchError::kTls:
      return "secure connection failed";
    case FetchError::kTooManyRedirects:
      return "too many redirects";
    case FetchError::kBroken:
      return "transfer broke off";
    case FetchError::kAddressTooLong:
      return "request address too long: use a shorter keyword";
    case FetchError::kRedirectRefused:
      return "the site redirected to an address that is not http or https; not followed";
    case FetchError::kBusy:
      return "the site is busy and refused the request";
    case FetchError::kOther:
      // kOther, and any value outside the listed kinds, gets the general text below.
      break;
  }
  return "fetch failed";
}

}  // namespace corvane
