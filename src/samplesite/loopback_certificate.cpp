#include "samplesite/loopback_certificate.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

namespace corvane {
namespace {

struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct BignumFree {
  void operator()(BIGNUM* number) const { BN_free(number); }
};

// A random positive serial number, so that a client that remembers an earlier run's certificate
// never sees two different certificates under one issuer and serial.
bool SetRandomSerial(X509* certificate) {
  std::unique_ptr<BIGNUM, BignumFree> serial(BN_new());
  return serial && BN_rand(serial.get(), 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
         BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate)) != nullptr;
}

bool AddExtension(X509* certificate, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (extension == nullptr) return false;
  const bool added = X509_add_ext(certificate, extension, -1) == 1;
  X509_EXTENSION_free(extension);
  return added;
}

bool AddName(X509_NAME* name, const char* field, const char* value) {
  return X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8,
                                    reinterpret_cast<const unsigned char*>(value), -1, -1, 0) == 1;
}

std::optional<std::string> ToPem(X509* certificate) {
  std::unique_ptr<BIO, BioFree> memory(BIO_new(BIO_s_mem()));
  if (!memory || PEM_write_bio_X509(memory.get(), certificate) != 1) return std::nullopt;
  char* data = nullptr;
  const long size = BIO_get_mem_data(memory.get(), &data);
  if (size <= 0 || data == nullptr) return std::nullopt;
  return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

std::optional<LoopbackCertificate> MakeLoopbackCertificate() {
  LoopbackCertificate made;
  // P-256 rather than RSA: made in well under a millisecond, where an RSA key takes tens.
  made.key.reset(EVP_EC_gen("P-256"));
  made.certificate.reset(X509_new());
  X509* cert = made.certificate.get();
  if (!made.key || cert == nullptr) return std::nullopt;

  constexpr long kHour = 3600;
  X509_NAME* name = X509_get_subject_name(cert);
  // The certificate is its own issuer: as a client's only trusted certificate it is the anchor,
  // hence CA:TRUE and keyCertSign beside the server use.
  const bool built = X509_set_version(cert, X509_VERSION_3) == 1 && SetRandomSerial(cert) &&
                     X509_gmtime_adj(X509_getm_notBefore(cert), -kHour) != nullptr &&
                     X509_gmtime_adj(X509_getm_notAfter(cert), 30 * 24 * kHour) != nullptr &&
                     X509_set_pubkey(cert, made.key.get()) == 1 &&
                     AddName(name, "O", "Corvane sample site") &&
                     AddName(name, "CN", "127.0.0.1") && X509_set_issuer_name(cert, name) == 1 &&
                     AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE") &&
                     AddExtension(cert, NID_key_usage, "critical,digitalSignature,keyCertSign") &&
                     AddExtension(cert, NID_ext_key_usage, "serverAuth") &&
                     AddExtension(cert, NID_subject_key_identifier, "hash") &&
                     AddExtension(cert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") &&
                     X509_sign(cert, made.key.get(), EVP_sha256()) > 0;
  if (!built) return std::nullopt;
  std::optional<std::string> pem = ToPem(cert);
  if (!pem) return std::nullopt;
  made.pem = std::move(*pem);
  return made;
}

}  // namespace corvane
