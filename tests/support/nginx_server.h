// A real web server nobody here wrote, for tests of how the program meets one: Debian's nginx
// (nginx-light), started by the test on 127.0.0.1 with a temporary configuration, over https
// with HTTP/2 (and plain HTTP/1.1 on a second port), closing connections after a few requests and
// after a short idle time as busy sites do. Its locations:
//   /page/NAME           a small text page ("page /page/NAME")
//   /busy/NAME           429 with "Retry-After: 1", always
//   /unavailable/NAME    503 with "Retry-After: 60", always
//   anything else        passed to `upstream` when one is given (the sample site), else 404
// Its access log tells which connection carried each request.
#pragma once

#include <openssl/pem.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "samplesite/loopback_certificate.h"
#include "support/eventually.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"

namespace corvane::testing {

struct NginxSettings {
  std::string upstream;        // "http://127.0.0.1:PORT": where other paths go; empty: none
  int keepalive_requests = 3;  // requests a connection carries before the server closes it
  int keepalive_seconds = 2;   // idle time after which the server closes a connection
};

class NginxServer {
 public:
  // Where Debian installs it.
  static constexpr char kProgram[] = "/usr/sbin/nginx";

  // Starts nginx; Ready() is false (with Why()) when it is not installed or did not come up.
  explicit NginxServer(NginxSettings settings = {}) : settings_(std::move(settings)) {
    why_ = Start();
    ready_ = why_.empty();
  }

  ~NginxServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);  // a fast shutdown of the master and its worker
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  bool Ready() const { return ready_; }
  const std::string& Why() const { return why_; }

  // "https://127.0.0.1:PORT" (HTTP/2) followed by `path`.
  std::string Url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(https_port_) + path;
  }
  // "http://127.0.0.1:PORT" (HTTP/1.1) followed by `path`.
  std::string PlainUrl(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(http_port_) + path;
  }
  int port() const { return https_port_; }
  int plain_port() const { return http_port_; }
  // The certificate to trust (FetchOptions::ca_file).
  std::string CertificateFile() const { return folder_ / "cert.pem"; }

  struct Logged {
    long connection;    // nginx's serial number of the connection that carried it
    std::string uri;    // the request's target
    std::string proto;  // "HTTP/2.0", "HTTP/1.1"
    int status;
  };
  // The requests answered so far, in the order nginx logged them.
  std::vector<Logged> Log() const {
    std::vector<Logged> lines;
    std::istringstream in(testing_support::ReadFile(folder_ / "access.log").value_or(""));
    Logged line;
    while (in >> line.connection >> line.status >> line.proto >> line.uri) lines.push_back(line);
    return lines;
  }
  // Requests logged whose target starts with `prefix`.
  int Requests(const std::string& prefix) const {
    int count = 0;
    for (const Logged& line : Log()) count += line.uri.starts_with(prefix) ? 1 : 0;
    return count;
  }
  // The connections that carried the requests whose target starts with `prefix`.
  std::set<long> Connections(const std::string& prefix = "/") const {
    std::set<long> connections;
    for (const Logged& line : Log()) {
      if (line.uri.starts_with(prefix)) connections.insert(line.connection);
    }
    return connections;
  }

 private:
  // Starts nginx; the reason when it did not come up, empty when it did.
  std::string Start() {
    if (folder_.path().empty()) return "no temporary folder";
    if (::access(kProgram, X_OK) != 0) return "nginx is not installed (nginx-light)";
    if (!WriteCertificate()) return "cannot make a certificate";
    https_port_ = ClosedLoopbackPort();
    http_port_ = ClosedLoopbackPort();
    testing_support::WriteFile(folder_ / "nginx.conf", Configuration());
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl(kProgram, kProgram, "-p", folder_.path().c_str(), "-e",
              (folder_ / "error.log").c_str(), "-c", (folder_ / "nginx.conf").c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (pid_ < 0) return "cannot start nginx";
    bool ended = false;
    const bool up = testing_support::Eventually([&] {
      int status = 0;
      ended = ::waitpid(pid_, &status, WNOHANG) == pid_;
      return ended || (Accepts(https_port_) && Accepts(http_port_));
    });
    if (ended) {
      pid_ = -1;
      return "nginx ended at start: " +
             testing_support::ReadFile(folder_ / "error.log").value_or("");
    }
    if (!up) return "nginx did not come up";
    return {};
  }

  static bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return ok;
  }

  bool WriteCertificate() {
    std::optional<LoopbackCertificate> made = MakeLoopbackCertificate();
    if (!made) return false;
    testing_support::WriteFile(folder_ / "cert.pem", made->pem);
    BIO* bio = BIO_new(BIO_s_mem());
    if (bio == nullptr) return false;
    const bool written =
        PEM_write_bio_PrivateKey(bio, made->key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    if (written && size > 0)
      testing_support::WriteFile(folder_ / "key.pem", std::string(data, size));
    BIO_free(bio);
    return written && size > 0;
  }

  std::string Configuration() const {
    const std::string prefix = folder_.path();
    std::string upstream_location;
    if (!settings_.upstream.empty()) {
      upstream_location = "    location / {\n      proxy_pass " + settings_.upstream +
                          ";\n      proxy_http_version 1.1;\n"
                          "      proxy_set_header Connection \"\";\n    }\n";
    }
    const std::string locations =
        "    location /page/ { default_type text/plain; return 200 \"page $uri\"; }\n"
        "    location /busy/ {\n"
        "      add_header Retry-After 1 always;\n"
        "      default_type text/plain;\n"
        "      return 429 \"busy\";\n"
        "    }\n"
        "    location /unavailable/ {\n"
        "      add_header Retry-After 60 always;\n"
        "      default_type text/plain;\n"
        "      return 503 \"unavailable\";\n"
        "    }\n" +
        upstream_location;
    // As root the worker would drop to a user that cannot read the temporary folder.
    const std::string user = ::geteuid() == 0 ? "user root root;\n" : "";
    return user + "worker_processes 1;\ndaemon off;\npid " + prefix + "/nginx.pid;\nerror_log " +
           prefix + "/error.log warn;\nevents { worker_connections 256; }\nhttp {\n" +
           "  log_format lines '$connection $status $server_protocol $request_uri';\n" +
           "  access_log " + prefix + "/access.log lines;\n" + "  client_body_temp_path " + prefix +
           "/body;\n  proxy_temp_path " + prefix + "/proxy;\n  fastcgi_temp_path " + prefix +
           "/fastcgi;\n  uwsgi_temp_path " + prefix + "/uwsgi;\n  scgi_temp_path " + prefix +
           "/scgi;\n" + "  keepalive_requests " + std::to_string(settings_.keepalive_requests) +
           ";\n" + "  keepalive_timeout " + std::to_string(settings_.keepalive_seconds) + "s;\n" +
           "  server {\n    listen 127.0.0.1:" + std::to_string(https_port_) + " ssl http2;\n" +
           "    ssl_certificate " + prefix + "/cert.pem;\n    ssl_certificate_key " + prefix +
           "/key.pem;\n" + locations + "  }\n" +
           "  server {\n    listen 127.0.0.1:" + std::to_string(http_port_) + ";\n" + locations +
           "  }\n}\n";
  }

  NginxSettings settings_;
  testing_support::TempFolder folder_;
  int https_port_ = 0;
  int http_port_ = 0;
  pid_t pid_ = -1;
  bool ready_ = false;
  std::string why_;
};

}  // namespace corvane::testing
