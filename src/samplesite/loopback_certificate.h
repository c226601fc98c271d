// A key and a self-signed certificate for the loopback address, made in memory, so that the sample
// site can serve https with nothing secret on disk.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <optional>
#include <string>

namespace corvane {

struct X509Free {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
struct EvpPkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

struct LoopbackCertificate {
  std::unique_ptr<EVP_PKEY, EvpPkeyFree> key;  // a P-256 key
  // Self-signed, valid from an hour ago for 30 days, for IP 127.0.0.1 and DNS localhost.
  std::unique_ptr<X509, X509Free> certificate;
  std::string pem;  // the certificate alone, PEM: what a client is given to trust
};

// Makes a fresh key and certificate. Returns nullopt when OpenSSL fails at any step.
std::optional<LoopbackCertificate> MakeLoopbackCertificate();

}  // namespace corvane
