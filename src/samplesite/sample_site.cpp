#include "samplesite/sample_site.h"

#include <httplib.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "samplesite/connections.h"
#include "samplesite/loopback_certificate.h"
#include "samplesite/misbehaviour.h"
#include "samplesite/sample_products.h"
#include "samplesite/site_content.h"

namespace corvane {
namespace {

// Writes `bytes` to a new file in the temporary folder. Returns its path, or an empty string when
// it cannot be written (nothing is left behind then).
std::string WriteTemporaryFile(const std::string& bytes) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) return {};
  std::string path = (folder / "corvane-site-XXXXXX.pem").string();
  const int fd = ::mkstemps(path.data(), 4);
  if (fd < 0) return {};
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    ok = wrote > 0;
    if (ok) done += static_cast<std::size_t>(wrote);
  }
  ok = ::close(fd) == 0 && ok;
  if (!ok) ::unlink(path.c_str());
  return ok ? path : std::string();
}

}  // namespace

struct SampleSite::Impl {
  // One listening server of the site.
  struct Endpoint {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    socket_t listener = INVALID_SOCKET;  // once bound
    int port = 0;
  };

  explicit Impl(SampleSiteOptions o) : options(std::move(o)), content(options.pages_per_keyword) {}

  // Waits `time` unless the server stops or the client of the calling thread's connection goes
  // away first (as a real server notices a closed connection, so that a request the client
  // cancelled does not hold a thread for the whole latency); false when it ended early.
  bool Pause(std::chrono::milliseconds time) {
    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::milliseconds kLookEvery{20};
    const Clock::time_point end = Clock::now() + time;
    std::unique_lock lock(mutex);
    while (!stopping) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
      if (left.count() <= 0) return true;
      stopped.wait_for(lock, std::min(left, kLookEvery), [this] { return stopping; });
      if (connections.ClientGone()) return false;
    }
    return false;
  }

  void Handle(const httplib::Request& request, httplib::Response& response, bool secure) {
    // Round trips before the answer: the request's own, and for a new connection its TCP
    // handshake and, over https, its TLS handshake.
    int round_trips = 1;
    if (connections.FirstRequest(request)) round_trips += secure ? 2 : 1;
    round_trips_modelled.fetch_add(static_cast<std::uint64_t>(round_trips),
                                   std::memory_order_relaxed);
    std::chrono::milliseconds latency{0};
    Misbehaviour misbehaviour = Misbehaviour::kNone;
    std::string version;
    {
      std::lock_guard lock(mutex);
      if (options.request_log_limit > 0) {
        if (log.size() >= options.request_log_limit) log.pop_front();
        log.push_back({request.target, request.get_header_value("Cookie")});
      }
      latency = options.latency;
      const auto it = path_misbehaviours.find(request.path);
      misbehaviour = it != path_misbehaviours.end() ? it->second : options.misbehaviour;
      version = options.announced_version;
    }
    if (!Pause(latency * round_trips)) {
      response.status = 503;
      return;
    }
    std::map<std::string, std::string> params;
    for (const auto& [key, value] : request.params) params.emplace(key, value);  // first wins
    const std::int64_t drift_step = options.clock ? SampleDriftStepAt(options.clock()) : 0;
    SiteAnswer answer =
        content.Answer(request.path, params, base_url, http_base_url, version, drift_step);
    FillResponse(
        std::move(answer), misbehaviour, options.oversized_bytes,
        [this](std::chrono::milliseconds t) { return Pause(t); }, request.target, response);
  }

  // Configures `endpoint.server` and binds it to 127.0.0.1:`wanted_port` (0: a free port), with
  // `threads` threads for its connections. Returns false when the port cannot be bound.
  bool Bind(Endpoint& endpoint, int wanted_port, bool secure, std::size_t threads) {
    httplib::Server& server = *endpoint.server;
    // A thread serves one connection for as long as it is kept alive.
    server.new_task_queue = connections.TaskQueueFactory(threads);
    // A connection stays open across a page's look-ups and pictures and the next page a few
    // seconds later, as a real site's would (Stop cuts quiet connections rather than wait this
    // long).
    server.set_keep_alive_timeout(options.keep_alive_seconds);
    server.set_keep_alive_max_count(1000);
    // Headers and body go out at once, not 40 ms apart (small writes and delayed
    // acknowledgements).
    server.set_tcp_nodelay(true);
    server.set_read_timeout(2, 0);
    // SO_REUSEADDR only: the library's default also shares the port with another listener, which
    // would let a second site start silently on a port that is taken.
    server.set_socket_options([&endpoint](socket_t sock) {
      int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
      endpoint.listener = sock;
    });
    server.Get(".*", [this, secure](const httplib::Request& request, httplib::Response& response) {
      Handle(request, response, secure);
    });
    int port = wanted_port;
    if (port == 0) {
      port = server.bind_to_any_port("127.0.0.1");
    } else if (!server.bind_to_port("127.0.0.1", port)) {
      port = 0;
    }
    if (port <= 0) return false;
    // The library listens with a backlog of 5: a burst of connections (a page of pictures) would
    // see its connection requests dropped and retried a second later. Listening again sets it.
    if (endpoint.listener != INVALID_SOCKET) ::listen(endpoint.listener, 128);
    endpoint.port = port;
    return true;
  }

  // Serves a bound endpoint on a thread of its own.
  static void Run(Endpoint& endpoint) {
    httplib::Server& server = *endpoint.server;
    endpoint.thread = std::thread([&server] { server.listen_after_bind(); });
    // The socket listens already; wait for the loop so that an early Stop() reaches it.
    for (int i = 0; i < 5000 && !server.is_running(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  void RemoveCertificateFile() {
    if (!certificate_file.empty()) ::unlink(certificate_file.c_str());
    certificate_file.clear();
  }

  SampleSiteOptions options;  // latency, misbehaviour and version change under `mutex`
  const SiteContent content;
  Connections connections;  // declared first: it outlives the servers, whose pools refer to it
  // The site itself (an SSLServer with tls) and, with tls, the same site over http on a port of
  // its own, for the pictures that must have http addresses.
  Endpoint site;
  Endpoint http_twin;
  bool started = false;
  std::string base_url;
  std::string http_base_url;     // base_url without tls
  std::string certificate_file;  // with tls, while running
  std::atomic<std::uint64_t> round_trips_modelled{0};

  mutable std::mutex mutex;
  std::condition_variable stopped;
  bool stopping = false;
  struct Logged {
    std::string target;
    std::string cookie;  // empty when the request had none
  };
  std::deque<Logged> log;  // oldest first, at most options.request_log_limit
  std::map<std::string, Misbehaviour> path_misbehaviours;
};

SampleSite::SampleSite(SampleSiteOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

SampleSite::~SampleSite() {
  Stop();
}

bool SampleSite::Start() {
  Impl& impl = *impl_;
  if (impl.started) return false;  // the server runs once
  impl.started = true;
  const bool tls = impl.options.tls;
  if (tls) {
    // The key stays in memory: the server takes the key and certificate themselves, and only the
    // certificate, which clients need, goes to a file.
    std::optional<LoopbackCertificate> made = MakeLoopbackCertificate();
    if (!made) return false;
    auto server =
        std::make_unique<httplib::SSLServer>(made->certificate.get(), made->key.get(), nullptr);
    if (!server->is_valid()) return false;
    impl.certificate_file = WriteTemporaryFile(made->pem);
    if (impl.certificate_file.empty()) return false;
    impl.site.server = std::move(server);
    impl.http_twin.server = std::make_unique<httplib::Server>();
  } else {
    impl.site.server = std::make_unique<httplib::Server>();
  }
  // Enough threads for a page of pictures fetched at once (the picture loader keeps up to 48
  // connections to a host) and the coupon look-ups of that page (44 at once) right after them.
  // The http twin serves only pictures.
  if (!impl.Bind(impl.site, impl.options.port, tls, 128) ||
      (tls && !impl.Bind(impl.http_twin, 0, false, 64))) {
    // A server that never ran does not close its listening socket itself.
    if (impl.site.port > 0) ::close(impl.site.listener);
    impl.RemoveCertificateFile();
    return false;
  }
  impl.base_url =
      (tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(impl.site.port);
  impl.http_base_url =
      tls ? "http://127.0.0.1:" + std::to_string(impl.http_twin.port) : impl.base_url;
  {
    std::lock_guard lock(impl.mutex);
    impl.stopping = false;
  }
  Impl::Run(impl.site);
  if (tls) Impl::Run(impl.http_twin);
  return true;
}

void SampleSite::Stop() {
  Impl& impl = *impl_;
  if (!impl.site.thread.joinable()) return;
  {
    std::lock_guard lock(impl.mutex);
    impl.stopping = true;
  }
  impl.stopped.notify_all();
  for (Impl::Endpoint* endpoint : {&impl.site, &impl.http_twin}) {
    if (endpoint->server) endpoint->server->stop();
  }
  // Idle kept-alive connections would hold the stop for their whole keep-alive time.
  impl.connections.CutAll();
  for (Impl::Endpoint* endpoint : {&impl.site, &impl.http_twin}) {
    if (endpoint->thread.joinable()) endpoint->thread.join();
  }
  impl.RemoveCertificateFile();
}

int SampleSite::port() const {
  return impl_->site.port;
}

std::string SampleSite::BaseUrl() const {
  return impl_->base_url;
}

std::string SampleSite::CertificateFile() const {
  return impl_->certificate_file;
}

std::uint64_t SampleSite::ConnectionsAccepted() const {
  return impl_->connections.Accepted();
}

std::uint64_t SampleSite::ConnectionsClosed() const {
  return impl_->connections.Closed();
}

std::uint64_t SampleSite::RoundTripsModelled() const {
  return impl_->round_trips_modelled.load(std::memory_order_relaxed);
}

std::vector<std::string> SampleSite::RequestLog() const {
  std::lock_guard lock(impl_->mutex);
  std::vector<std::string> targets;
  targets.reserve(impl_->log.size());
  for (const Impl::Logged& entry : impl_->log) targets.push_back(entry.target);
  return targets;
}

std::vector<std::string> SampleSite::CookieLog() const {
  std::lock_guard lock(impl_->mutex);
  std::vector<std::string> cookies;
  cookies.reserve(impl_->log.size());
  for (const Impl::Logged& entry : impl_->log) cookies.push_back(entry.cookie);
  return cookies;
}

void SampleSite::ClearRequestLog() {
  std::lock_guard lock(impl_->mutex);
  impl_->log.clear();
}

void SampleSite::SetMisbehaviour(Misbehaviour m) {
  std::lock_guard lock(impl_->mutex);
  impl_->options.misbehaviour = m;
}

void SampleSite::SetAnnouncedVersion(std::string version) {
  std::lock_guard lock(impl_->mutex);
  impl_->options.announced_version = std::move(version);
}

void SampleSite::SetLatency(std::chrono::milliseconds latency) {
  std::lock_guard lock(impl_->mutex);
  impl_->options.latency = latency;
}

void SampleSite::SetPathMisbehaviour(std::string path, Misbehaviour m) {
  std::lock_guard lock(impl_->mutex);
  impl_->path_misbehaviours[std::move(path)] = m;
}

void SampleSite::ClearPathMisbehaviours() {
  std::lock_guard lock(impl_->mutex);
  impl_->path_misbehaviours.clear();
}

}  // namespace corvane
