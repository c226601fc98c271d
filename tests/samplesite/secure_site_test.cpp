// The sample site over https: it answers a client that trusts its certificate and no other, its
// certificate names the loopback address, and the file that holds it lives as long as the site.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "net/fetch.h"
#include "samplesite/sample_site.h"

namespace corvane {
namespace {

SampleSiteOptions SecureOptions() {
  SampleSiteOptions options;
  options.tls = true;
  return options;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class SecureSiteTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(site_.Start()); }

  SampleSite site_{SecureOptions()};
};

TEST_F(SecureSiteTest, ServesHttpsWithACertificateFileOfItsOwn) {
  EXPECT_EQ(site_.BaseUrl(), "https://127.0.0.1:" + std::to_string(site_.port()));
  const std::string file = site_.CertificateFile();
  ASSERT_FALSE(file.empty());
  EXPECT_TRUE(ReadWhole(file).starts_with("-----BEGIN CERTIFICATE-----\n"));
  EXPECT_EQ(ReadWhole(file).find("PRIVATE KEY"), std::string::npos);  // the key stays in memory
  site_.Stop();
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(site_.CertificateFile().empty());

  SampleSite plain;
  ASSERT_TRUE(plain.Start());
  EXPECT_TRUE(plain.BaseUrl().starts_with("http://127.0.0.1:"));
  EXPECT_TRUE(plain.CertificateFile().empty());
}

// Certificates are always checked: the site is reached only by a client told to trust its own
// certificate, under either name the certificate gives.
TEST_F(SecureSiteTest, AnswersOnlyAClientThatTrustsItsCertificate) {
  SampleSite other(SecureOptions());
  ASSERT_TRUE(other.Start());
  const std::string port = std::to_string(site_.port());
  struct Case {
    std::string address;
    std::string ca_file;
    FetchError error;
  };
  const std::vector<Case> cases = {
      {"https://127.0.0.1:" + port, site_.CertificateFile(), FetchError::kNone},
      {"https://localhost:" + port, site_.CertificateFile(), FetchError::kNone},
      {"https://127.0.0.1:" + port, "", FetchError::kTls},  // the system's certificates
      {"https://127.0.0.1:" + port, other.CertificateFile(), FetchError::kTls},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address + " trusting [" + c.ca_file + "]");
    FetchOptions options;
    options.ca_file = c.ca_file;
    const FetchResult r = FetchRaw(c.address + "/tmp/tmp.txt", options);
    EXPECT_EQ(r.error, c.error) << r.message;
    EXPECT_EQ(r.body, c.error == FetchError::kNone ? "2.0" : "");
  }
  // Only the trusted fetches got as far as a request.
  EXPECT_EQ(site_.RequestLog().size(), 2u);
}

}  // namespace
}  // namespace corvane
