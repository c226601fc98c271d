/*
 * Tests CheckForUpdate, DownloadTutorial and DownloadArchive against a sample site and a loopback
 * FakeUpdateServer. The announced version text alone decides whether an archive is fetched. When
 * one is fetched, the notice message comes before the archive request, and the file lands byte for
 * byte. Every failure (not configured, unreachable, bad or missing version text, failed download,
 * unwritable folder) yields a specific outcome, failure code and message list, and leaves no new
 * or changed file. The request logs of the site and the fake server prove which paths were fetched
 * and in what order.
 */
#include "update/update_check.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "fake_update_server.h"
#include "net/fetch.h"
#include "samplesite/sample_site.h"
#include "support/temp_folder.h"
#include "text/codepage.h"

namespace corvane {

// Readable failure output for the values the tests compare.
void PrintTo(UpdateOutcome outcome, std::ostream* os) {
  // Names are indexed by the enum's underlying value, so their order must follow the enum's
  // declaration order.
  constexpr const char* kNames[] = {"up to date", "updated", "not configured", "check failed",
                                    "download failed"};
  *os << kNames[static_cast<int>(outcome)];
}
void PrintTo(UpdateFailure failure, std::ostream* os) {
  constexpr const char* kNames[] = {"not configured",   "server unreachable", "no version text",
                                    "bad version text", "download failed",    "write failed"};
  *os << kNames[static_cast<int>(failure)];
}
void PrintTo(const UserMessage& message, std::ostream* os) {
  *os << message.title << " / " << message.body;
}

namespace {

using testing_support::FakeUpdateServer;
using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;
using Strings = std::vector<std::string>;

// Server paths the code under test is expected to request; the request-log checks compare against
// them.
const std::string kVersionPath = "/tmp/tmp.txt";
const std::string kUpdatePath = "/tmp/Corvane.rar";
const std::string kTutorialPath = "/tmp/corvq.rar";

// "http://127.0.0.1:PORT" for a loopback port on which nothing listens.
std::string ClosedLoopbackBase() {
  // Binding a zeroed sin_port makes the kernel pick a free loopback port; getsockname reads it
  // back, and closing the socket leaves nothing listening there, so a connect is refused.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

SourceConfig ConfigFor(std::string base) {
  SourceConfig config;
  config.update_base = std::move(base);
  // Short timeouts keep the failure cases from stalling the suite.
  config.fetch.connect_timeout_ms = 2'000;
  config.fetch.total_timeout_ms = 10'000;
  return config;
}

class UpdateCheckOnSampleSite : public ::testing::Test {
 protected:
  void SetUp() override {
    // ASSERT inside SetUp stops the test when the sample site cannot start.
    ASSERT_TRUE(site_.Start());
    config_ = ConfigFor(site_.BaseUrl());
  }
  // The archive as the server sends it, fetched independently of the code under test.
  std::string ServedBytes(const std::string& path) {
    // FetchRaw gives the reference bytes without going through CheckForUpdate, so a fault in the
    // update path cannot also shape the expected value.
    const FetchResult served = FetchRaw(site_.BaseUrl() + path);
    EXPECT_EQ(served.status, 200);
    return served.body;
  }

  SampleSite site_;
  SourceConfig config_;
};

TEST_F(UpdateCheckOnSampleSite, AnnouncedVersionDecidesWhetherToDownload) {
  struct Case {
    std::string announced;
    UpdateOutcome outcome;
  } const cases[] = {
      {"2.0", UpdateOutcome::kUpToDate},
      {"2.0.0", UpdateOutcome::kUpToDate},
      {" 2.0\r\n", UpdateOutcome::kUpToDate},
      {"1.9", UpdateOutcome::kUpToDate},
      {"2.1", UpdateOutcome::kUpdated},
      {"2.0.1\n", UpdateOutcome::kUpdated},
      {"\xEF\xBB\xBF"
       "10.0\r\n",
       UpdateOutcome::kUpdated},
      {"", UpdateOutcome::kCheckFailed},
      {"  \r\n", UpdateOutcome::kCheckFailed},
      {"<html><body><h1>404 Not Found</h1></body></html>", UpdateOutcome::kCheckFailed},
      {"3.0 beta", UpdateOutcome::kCheckFailed},
  };
  // This fetch itself lands in the site's request log, which is why the log is cleared for each
  // case below.
  const std::string archive = ServedBytes(kUpdatePath);
  ASSERT_FALSE(archive.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE("announced \"" + c.announced + "\"");
    TempFolder dir;
    site_.SetAnnouncedVersion(c.announced);
    site_.ClearRequestLog();
    int notices = 0;
    Strings requests_at_notice;
    // The log is captured at notice time, which proves the notice is shown before the archive is
    // requested.
    const UpdateReport report = CheckForUpdate(config_, dir.path(), [&](const UserMessage& m) {
      ++notices;
      EXPECT_EQ(m, UpdateNoticeMessage());
      requests_at_notice = site_.RequestLog();
    });
    EXPECT_EQ(report.outcome, c.outcome);

    if (c.outcome == UpdateOutcome::kUpdated) {
      // The notice comes before the archive is requested; the archive lands byte for byte.
      EXPECT_EQ(notices, 1);
      // At notice time only the version text has been fetched.
      EXPECT_EQ(requests_at_notice, Strings{kVersionPath});
      EXPECT_EQ(site_.RequestLog(), (Strings{kVersionPath, kUpdatePath}));
      EXPECT_EQ(report.messages, (std::vector{UpdateNoticeMessage(), UpdateDoneMessage()}));
      ASSERT_TRUE(report.download.has_value());
      EXPECT_EQ(report.download->path, dir.path() + "/Corvane.rar");
      EXPECT_EQ(report.download->bytes, archive.size());
      EXPECT_EQ(ReadFile(dir / "Corvane.rar"), archive);
      EXPECT_EQ(dir.Entries(), std::set<std::string>{"Corvane.rar"});
      continue;
    }
    // Anything else: no notice, no archive request, nothing on disk.
    EXPECT_EQ(notices, 0);
    // The version text is still fetched once, even when nothing else is.
    EXPECT_EQ(site_.RequestLog(), Strings{kVersionPath});
    EXPECT_FALSE(report.download.has_value());
    EXPECT_TRUE(dir.Entries().empty());
    if (c.outcome == UpdateOutcome::kUpToDate) {
      EXPECT_TRUE(report.messages.empty());
    } else {
      // On the sample site every failing case (empty, blank, an HTML page, "3.0 beta") is classed
      // as bad version text, not as missing text.
      EXPECT_EQ(report.check.failure, UpdateFailure::kBadVersionText);
      EXPECT_EQ(report.messages, std::vector{UpdateFailureMessage(UpdateFailure::kBadVersionText)});
    }
  }
}

TEST_F(UpdateCheckOnSampleSite, NewArchiveReplacesTheOldOne) {
  TempFolder dir;
  WriteFile(dir / "Corvane.rar", "the previous release");
  site_.SetAnnouncedVersion("2.5");
  // The base URL gains a trailing slash and the folder below gets one too, yet the saved path
  // still has a single slash.
  config_.update_base += "/";  // a trailing slash in the setting does no harm
  const UpdateReport report = CheckForUpdate(config_, dir.path() + "/");
  ASSERT_TRUE(report.download.has_value());
  ASSERT_EQ(report.outcome, UpdateOutcome::kUpdated) << report.download->detail;
  EXPECT_EQ(report.download->path, dir.path() + "/Corvane.rar");
  EXPECT_EQ(ReadFile(dir / "Corvane.rar"), ServedBytes(kUpdatePath));
  EXPECT_EQ(site_.RequestLog().front(), kVersionPath);
}

TEST_F(UpdateCheckOnSampleSite, TutorialIsSavedBesideTheProgramWithoutAVersionCheck) {
  TempFolder dir;
  WriteFile(dir / "corvq.rar", "an older tutorial");
  // The tutorial is fetched directly: the request log below holds only its path, with no version
  // request.
  const DownloadResult result = DownloadTutorial(config_, dir.path());
  ASSERT_TRUE(result.ok) << result.detail;
  EXPECT_EQ(result.path, dir.path() + "/corvq.rar");
  EXPECT_EQ(result.message, TutorialDoneMessage());
  EXPECT_EQ(site_.RequestLog(), Strings{kTutorialPath});
  const std::string served = ServedBytes(kTutorialPath);
  EXPECT_EQ(result.bytes, served.size());
  EXPECT_EQ(ReadFile(dir / "corvq.rar"), served);
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"corvq.rar"});
}

// A folder that cannot take the file fails before anything is fetched, after the notice.
TEST_F(UpdateCheckOnSampleSite, UnwritableFolderFailsWithoutDownloading) {
  TempFolder dir;
  WriteFile(dir / "plain", "a regular file");
  site_.SetAnnouncedVersion("3.0");
  // The folder lies below a regular file, so saving must fail; the test checks that this happens
  // after the notice and before the archive request.
  const UpdateReport report = CheckForUpdate(config_, dir / "plain/sub");
  EXPECT_EQ(report.outcome, UpdateOutcome::kDownloadFailed);
  ASSERT_TRUE(report.download.has_value());
  EXPECT_EQ(report.download->failure, UpdateFailure::kWriteFailed);
  EXPECT_EQ(report.messages, (std::vector{UpdateNoticeMessage(),
                                          UpdateFailureMessage(UpdateFailure::kWriteFailed)}));
  EXPECT_EQ(site_.RequestLog(), Strings{kVersionPath});
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"plain"});
}

TEST(UpdateCheck, NotConfiguredIsReportedPlainly) {
  TempFolder dir;
  int notices = 0;
  const UpdateReport report =
      CheckForUpdate(ConfigFor(""), dir.path(), [&](const UserMessage&) { ++notices; });
  EXPECT_EQ(report.outcome, UpdateOutcome::kNotConfigured);
  EXPECT_EQ(report.messages, std::vector{UpdateFailureMessage(UpdateFailure::kNotConfigured)});
  EXPECT_EQ(notices, 0);

  const DownloadResult tutorial = DownloadTutorial(ConfigFor(""), dir.path());
  EXPECT_FALSE(tutorial.ok);
  EXPECT_EQ(tutorial.message, TutorialFailureMessage(UpdateFailure::kNotConfigured));
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(UpdateCheck, UnreachableServerIsAFailureNotAnUpToDate) {
  TempFolder dir;
  const SourceConfig config = ConfigFor(ClosedLoopbackBase());
  const UpdateReport report = CheckForUpdate(config, dir.path());
  EXPECT_EQ(report.outcome, UpdateOutcome::kCheckFailed);
  EXPECT_EQ(report.check.failure, UpdateFailure::kServerUnreachable);
  EXPECT_FALSE(report.check.detail.empty());
  EXPECT_EQ(report.messages, std::vector{UpdateFailureMessage(UpdateFailure::kServerUnreachable)});

  const DownloadResult tutorial = DownloadTutorial(config, dir.path());
  EXPECT_FALSE(tutorial.ok);
  // For the tutorial an unreachable server is reported as a download failure, not as server
  // unreachable.
  EXPECT_EQ(tutorial.message, TutorialFailureMessage(UpdateFailure::kDownloadFailed));
  EXPECT_TRUE(dir.Entries().empty());
}

// A version text behind an error status, or one too long to be a version, starts nothing.
TEST(UpdateCheck, VersionAnswerFaultsStartNoDownload) {
  struct Case {
    const char* what;
    FakeUpdateServer::Answer answer;
    UpdateFailure failure;
  } const cases[] = {
      {"404 whose body reads as a version", {404, "3.0"}, UpdateFailure::kNoVersionText},
      {"500 error page",
       {500, "<html>Internal Server Error</html>"},
       UpdateFailure::kNoVersionText},
      {"oversized answer", {200, "3." + std::string(8'000, '0')}, UpdateFailure::kBadVersionText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh server per case keeps its request log free of earlier cases.
    FakeUpdateServer server;
    ASSERT_TRUE(server.started());
    server.Set(kVersionPath, c.answer);
    // The archive path does answer, so a download started by mistake would show up in Requests.
    server.Set(kUpdatePath, {200, "archive"});
    TempFolder dir;
    const UpdateReport report = CheckForUpdate(ConfigFor(server.BaseUrl()), dir.path());
    EXPECT_EQ(report.outcome, UpdateOutcome::kCheckFailed);
    EXPECT_EQ(report.check.failure, c.failure);
    EXPECT_EQ(report.messages, std::vector{UpdateFailureMessage(c.failure)});
    EXPECT_EQ(server.Requests(), Strings{kVersionPath});
    EXPECT_TRUE(dir.Entries().empty());
  }
}

// A failed archive download never replaces the file already there and never reports completion,
// for the update archive and the tutorial alike.
TEST(UpdateCheck, FailedArchiveDownloadKeepsTheExistingFile) {
  struct Case {
    const char* what;
    FakeUpdateServer::Answer answer;
  } const cases[] = {
      {"404 error page", {404, "<html><body>404 Not Found</body></html>"}},
      {"500 error page", {500, "<html><body>500 Internal Server Error</body></html>"}},
      {"empty body", {200, ""}},
      {"transfer cut off", {200, std::string(100'000, 'R'), FakeUpdateServer::Delivery::kCutOff}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeUpdateServer server;
    ASSERT_TRUE(server.started());
    server.Set(kVersionPath, {200, "2.1\r\n"});
    server.Set(kUpdatePath, c.answer);
    // The tutorial gets the same faulty answer as the update archive.
    server.Set(kTutorialPath, c.answer);
    const SourceConfig config = ConfigFor(server.BaseUrl());
    TempFolder dir;
    WriteFile(dir / "Corvane.rar", "good old archive");
    WriteFile(dir / "corvq.rar", "good old tutorial");

    const UpdateReport report = CheckForUpdate(config, dir.path());
    EXPECT_EQ(report.outcome, UpdateOutcome::kDownloadFailed);
    ASSERT_TRUE(report.download.has_value());
    EXPECT_EQ(report.download->failure, UpdateFailure::kDownloadFailed);
    EXPECT_FALSE(report.download->detail.empty());
    EXPECT_EQ(report.messages, (std::vector{UpdateNoticeMessage(),
                                            UpdateFailureMessage(UpdateFailure::kDownloadFailed)}));

    const DownloadResult tutorial = DownloadTutorial(config, dir.path());
    EXPECT_FALSE(tutorial.ok);
    EXPECT_EQ(tutorial.message, TutorialFailureMessage(UpdateFailure::kDownloadFailed));

    // One request each, in call order: version, update archive, tutorial.
    EXPECT_EQ(server.Requests(), (Strings{kVersionPath, kUpdatePath, kTutorialPath}));
    EXPECT_EQ(ReadFile(dir / "Corvane.rar"), "good old archive");
    EXPECT_EQ(ReadFile(dir / "corvq.rar"), "good old tutorial");
    EXPECT_EQ(dir.Entries(), (std::set<std::string>{"Corvane.rar", "corvq.rar"}));
  }
}

// Archives are files: a download is held to the download limits (a large cap, a stall timeout),
// not to the page limits, and still never leaves a partial file.
TEST(UpdateCheck, ArchiveDownloadsHaveFileLimits) {
  using Delivery = FakeUpdateServer::Delivery;
  // Worked size: 6 × 65536 = 393216 bytes, with a byte pattern such as i=9 giving 279 % 253 = 26.
  std::string archive(6 * FakeUpdateServer::kPiece, '\0');
  for (std::size_t i = 0; i < archive.size(); ++i) archive[i] = static_cast<char>(i * 31 % 253);
  struct Case {
    const char* what;
    Delivery delivery;
    std::size_t max_bytes;
    bool ok;
  } const cases[] = {
      // Slower than the page timeout and larger than the page cap.
      {"slow archive larger than a page", Delivery::kDrip, 1u << 20, true},
      {"stalled", Delivery::kStall, 1u << 20, false},
      {"over the download cap", Delivery::kWhole, archive.size() - 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeUpdateServer server;
    ASSERT_TRUE(server.started());
    server.Set(kUpdatePath, {200, archive, c.delivery});
    server.Set(kTutorialPath, {200, archive, c.delivery});
    SourceConfig config = ConfigFor(server.BaseUrl());
    // The page limits are 300 ms and one piece. The drip sends six pieces with 100 ms pauses, at
    // least 600 ms and 393216 bytes, so the slow case passes only if downloads ignore the page
    // limits.
    config.fetch.total_timeout_ms = 300;
    config.fetch.max_body_bytes = FakeUpdateServer::kPiece;
    config.download.max_bytes = c.max_bytes;
    // kStall waits up to 1000 × 10 ms, far past this 1-second stall limit, so only the stall
    // timeout can end that case in time.
    config.download.stall_seconds = 1;
    for (const ArchiveKind kind : {ArchiveKind::kUpdate, ArchiveKind::kTutorial}) {
      TempFolder dir;
      const DownloadResult result = DownloadArchive(config, kind, dir.path());
      EXPECT_EQ(result.ok, c.ok) << result.detail;
      if (c.ok) {
        EXPECT_EQ(ReadFile(dir / std::string(ArchiveFileName(kind))), archive);
      } else {
        EXPECT_EQ(result.failure, UpdateFailure::kDownloadFailed);
        // A failed download leaves the folder empty, with no partial or temporary file.
        EXPECT_TRUE(dir.Entries().empty());
      }
    }
  }
}

}  // namespace
}  // namespace corvane
