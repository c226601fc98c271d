// The sample site: a real HTTP server on 127.0.0.1 that serves, for any keyword, pages of every
// source (product search, coupon listing, coupon keyword search, quick query), product pictures
// and the update server's files. Content is deterministic for a keyword, sort and page. With
// SampleSiteOptions::tls it serves https, with a self-signed certificate made when it starts.
//
// Paths (one server plays every host):
//   /search?q=KW&sort=S&s=N            product search page (item JSON inside a page script)
//   /dtk/?r=l&kw=KW&cid=0&s=S&page=N   coupon listing page
//   /?m=search&a=index&k=KW&p=N        coupon keyword search page
//   /?m=q&a=index&k=KW                 quick query answer
//   /img/NAME.jpg, /img/NAME.png       product pictures (real JPEG / PNG bytes)
//   /item?id=N, /quan/jump/id/N.html, /item/index/id/N.html   simple product and coupon pages
//   /tmp/tmp.txt, /tmp/Corvane.rar, /tmp/corvq.rar             the update server's files
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace corvane {

// How the server misbehaves, for reliability tests. Applies to every route (pages, pictures and
// the update server's files); the two charset faults change HTML pages only, the two picture
// faults change pictures only.
enum class Misbehaviour {
  kNone,
  kSlowDrip,        // sends the body a few bytes at a time with pauses
  kCutOff,          // announces a length, sends part of the body, then closes
  kOversized,       // answers with a body of SampleSiteOptions::oversized_bytes
  kWrongCharset,    // GBK bytes declared as UTF-8
  kMissingCharset,  // no charset declared anywhere
  kNotFound,        // 404 with an HTML error page
  kServerError,     // 500 with an HTML error page
  kNeverAnswers,    // holds the request without a byte of answer until the site stops
  kRedirectLoop,    // redirects every request to itself
  kRedirectToFile,  // redirects every request to a file: address
  kNotAPicture,     // pictures: text bytes under the picture's content type
  kPictureBomb,     // pictures: a small PNG that declares a huge picture
  kAsksLogin,       // 302 to the login page (/member/login.jhtml?redirectURL=...), as a site
                    // does for a search without a logged-in cookie
  kAsksCheck,       // 200 with a page that asks for a slider to be dragged in the browser
};

struct SampleSiteOptions {
  int port = 0;  // 0: a free port
  // https with a certificate made at start (see SampleSite::CertificateFile) instead of http.
  // The pictures of the coupon keyword search then come from a second port that serves the same
  // site over http, as that page's pictures must have http addresses.
  bool tls = false;
  // One round trip of a modelled network: every request waits it once before it is answered, and
  // the first request of a connection waits one more for the TCP handshake and, with tls, one more
  // for the TLS handshake (a cold https request costs 3, a request on a kept-alive connection 1).
  std::chrono::milliseconds latency{0};
  std::string announced_version = "2.0";  // body of /tmp/tmp.txt
  Misbehaviour misbehaviour = Misbehaviour::kNone;
  std::size_t oversized_bytes = 64u << 20;
  int pages_per_keyword = 5;  // how many result pages every source offers
  // Seconds a kept-alive connection may stay idle before the site closes it, as a real site's
  // does (tests of requests after a pause set 1, so as not to wait the default out).
  int keep_alive_seconds = 5;
  // Requests the log keeps (0: none): past this many the oldest are dropped, so that a site
  // that serves for hours holds no more than a few MiB of log.
  std::size_t request_log_limit = 10'000;
  // The site's clock, which drifting prices follow (kSampleDriftStep): unset, every price is the
  // catalog's, as at step 0; the demonstration sets the system clock, tests a clock of their own.
  std::function<std::chrono::system_clock::time_point()> clock;
};

class SampleSite {
 public:
  explicit SampleSite(SampleSiteOptions options = {});
  ~SampleSite();  // stops the server
  SampleSite(const SampleSite&) = delete;
  SampleSite& operator=(const SampleSite&) = delete;

  // Binds 127.0.0.1 and serves on a thread of its own. Returns false when the port cannot be
  // bound, when the certificate cannot be made or written (tls), or on a second call (a stopped
  // site does not start again).
  bool Start();
  // Stops serving and removes the certificate file.
  void Stop();

  int port() const;
  // "http://127.0.0.1:PORT", or "https://127.0.0.1:PORT" with tls.
  std::string BaseUrl() const;
  // With tls, while the site runs: the path of a file holding its certificate (PEM), for a client
  // to trust (FetchOptions::ca_file). Empty without tls or before Start.
  std::string CertificateFile() const;
  // Connections accepted since Start (each serves any number of requests while kept alive).
  std::uint64_t ConnectionsAccepted() const;
  // Connections the site has finished with since Start: closed by the client, after their
  // keep-alive time or by Stop.
  std::uint64_t ConnectionsClosed() const;
  // Round trips of the latency model charged to the requests answered so far (counted with no
  // latency set as well): 1 a request, plus 1 or, with tls, 2 for a connection's first request.
  std::uint64_t RoundTripsModelled() const;

  // Request targets received so far (path and query exactly as sent), oldest first; the newest
  // request_log_limit of them.
  std::vector<std::string> RequestLog() const;
  // The Cookie header of each request in RequestLog (empty when it had none).
  std::vector<std::string> CookieLog() const;
  void ClearRequestLog();  // and the cookie log

  // Changes applied to later requests.
  void SetMisbehaviour(Misbehaviour m);
  void SetAnnouncedVersion(std::string version);
  void SetLatency(std::chrono::milliseconds latency);
  // Misbehaviour for requests whose path is exactly `path` (e.g. "/tmp/Corvane.rar"), in place of
  // the one for every route; kNone there serves that path normally.
  void SetPathMisbehaviour(std::string path, Misbehaviour m);
  void ClearPathMisbehaviours();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace corvane
