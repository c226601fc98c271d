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
#include "sources/coupon_keyword_search.h"
#include "sources/coupon_listing.h"
#include "sources/coupon_quick_query.h"
#include "sources/taobao_search.h"
#include "text/codepage.h"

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

// Every source reads the site's pages over https. The coupon keyword search's pictures have http
// addresses, as its item pattern requires: they come from the site's http port.
TEST_F(SecureSiteTest, SourcesReadItsPagesAndPictures) {
  SourceConfig config;
  config.taobao_base = site_.BaseUrl();
  config.coupon_root = site_.BaseUrl();
  config.fetch.ca_file = site_.CertificateFile();
  const Text keyword = "茶";

  const SearchResult taobao = Perform(TaobaoRequest(config, keyword, TaobaoSort::kPriceAsc, 1));
  EXPECT_EQ(taobao.records.size(), 42u) << DescribeFetchError(taobao.error);
  EXPECT_FALSE(Perform(ListingRequest(config, keyword, ListingSort::kSell, 1)).records.empty());
  const SearchResult search = Perform(KeywordRequest(config, keyword, 1));
  ASSERT_FALSE(search.records.empty()) << DescribeFetchError(search.error);
  EXPECT_FALSE(QuickQuery(config, keyword).matches.empty());

  const std::string secure_picture(taobao.records.at(0)[Field::kImageUrl]);
  const std::string plain_picture(search.records[0][Field::kImageUrl]);
  EXPECT_TRUE(secure_picture.starts_with(site_.BaseUrl() + "/img/")) << secure_picture;
  EXPECT_TRUE(plain_picture.starts_with("http://127.0.0.1:")) << plain_picture;
  for (const std::string& picture : {secure_picture, plain_picture}) {
    const FetchResult r = FetchRaw(picture, config.fetch);
    EXPECT_EQ(r.status, 200) << picture << ": " << r.message;
    EXPECT_EQ(r.content_type, "image/jpeg") << picture;
  }
}

}  // namespace
}  // namespace corvane
