// The update check against a misbehaving update server and into a folder that cannot take the
// archive: every run ends within the fetch timeouts, reports a failure (never an update), keeps
// the archive already there and leaves no partial file behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>

#include "support/hostile_server.h"
#include "support/scoped_environment.h"
#include "support/small_disk.h"
#include "support/temp_folder.h"
#include "update/update_check.h"

namespace corvane {
namespace {

using testing::HostileServer;
using testing::ServerFault;
using testing_support::HandToNobody;
using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::Unwritable;
using testing_support::UnwritableFolder;
using testing_support::WriteFile;

const std::string kOldArchive = "good old archive";

// Short timeouts for the faults that wait; roomy ones for the rest, so that a busy machine does
// not turn them into timeouts.
SourceConfig UpdateConfig(const std::string& base, ServerFault fault = ServerFault::kNone) {
  const bool waits = fault == ServerFault::kNeverAnswers || fault == ServerFault::kHangs ||
                     fault == ServerFault::kDripsAByteASecond;
  SourceConfig config;
  config.update_base = base;
  config.fetch.connect_timeout_ms = waits ? 500 : 5'000;
  config.fetch.total_timeout_ms = waits ? 1'500 : 20'000;
  config.fetch.max_body_bytes = 256 * 1024;
  config.fetch.max_redirects = 3;
  config.download.max_bytes = 256 * 1024;
  config.download.stall_seconds = waits ? 1 : 20;
  return config;
}

// The network faults, and how the version check names each.
const struct NetworkCase {
  const char* what;
  ServerFault fault;
  UpdateFailure version_failure;
} kNetworkCases[] = {
    {"never answers", ServerFault::kNeverAnswers, UpdateFailure::kServerUnreachable},
    {"hangs after the request", ServerFault::kHangs, UpdateFailure::kServerUnreachable},
    {"drips a byte a second", ServerFault::kDripsAByteASecond, UpdateFailure::kServerUnreachable},
    {"cuts the body off", ServerFault::kCutsOff, UpdateFailure::kServerUnreachable},
    {"body far over the cap", ServerFault::kFarOverTheCap, UpdateFailure::kBadVersionText},
    {"redirect loop", ServerFault::kRedirectLoop, UpdateFailure::kServerUnreachable},
    {"redirect to file:", ServerFault::kRedirectToFile, UpdateFailure::kServerUnreachable},
    {"redirect to ftp:", ServerFault::kRedirectToFtp, UpdateFailure::kServerUnreachable},
    {"connection refused", ServerFault::kRefused, UpdateFailure::kServerUnreachable},
    {"404 page", ServerFault::kNotFound, UpdateFailure::kNoVersionText},
    {"500 page", ServerFault::kServerError, UpdateFailure::kNoVersionText},
};

TEST(UpdateHostileServerTest, AFaultyVersionAnswerStartsNothing) {
  for (const NetworkCase& c : kNetworkCases) {
    SCOPED_TRACE(c.what);
    HostileServer server(c.fault, "9.9");
    TempFolder dir;
    WriteFile(dir / "Corvane.rar", kOldArchive);
    const UpdateReport report = CheckForUpdate(UpdateConfig(server.BaseUrl(), c.fault), dir.path());
    EXPECT_EQ(report.outcome, UpdateOutcome::kCheckFailed);
    EXPECT_EQ(report.check.failure, c.version_failure) << report.check.detail;
    EXPECT_FALSE(report.check.detail.empty());
    EXPECT_FALSE(report.download.has_value());
    EXPECT_EQ(report.messages, std::vector{UpdateFailureMessage(c.version_failure)});
    EXPECT_EQ(ReadFile(dir / "Corvane.rar"), kOldArchive);
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"Corvane.rar"});
  }
}

TEST(UpdateHostileServerTest, AFaultyArchiveDownloadKeepsTheOldArchive) {
  for (const NetworkCase& c : kNetworkCases) {
    // A server that answers nobody or is not there fails the version check already.
    if (c.fault == ServerFault::kNeverAnswers || c.fault == ServerFault::kRefused) continue;
    SCOPED_TRACE(c.what);
    HostileServer server(c.fault, std::string(100'000, 'R'));
    server.Serve("/tmp/tmp.txt", "9.9\r\n");
    TempFolder dir;
    WriteFile(dir / "Corvane.rar", kOldArchive);
    const UpdateReport report = CheckForUpdate(UpdateConfig(server.BaseUrl(), c.fault), dir.path());
    EXPECT_EQ(report.outcome, UpdateOutcome::kDownloadFailed);
    ASSERT_TRUE(report.download.has_value());
    EXPECT_FALSE(report.download->ok);
    EXPECT_EQ(report.download->failure, UpdateFailure::kDownloadFailed);
    EXPECT_FALSE(report.download->detail.empty());
    EXPECT_EQ(report.messages, (std::vector{UpdateNoticeMessage(),
                                            UpdateFailureMessage(UpdateFailure::kDownloadFailed)}));
    EXPECT_EQ(ReadFile(dir / "Corvane.rar"), kOldArchive);
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"Corvane.rar"});
  }
}

// Runs the update check into `folder` with an archive bigger than what the disk has left.
UpdateReport UpdateInto(const std::string& folder) {
  HostileServer server(ServerFault::kNone, std::string(256 * 1024, 'N'));
  server.Serve("/tmp/tmp.txt", "9.9");
  SourceConfig config = UpdateConfig(server.BaseUrl());
  config.download.max_bytes = 1 << 20;
  return CheckForUpdate(config, folder);
}

void ExpectWriteFailedAndOldArchiveKept(const UpdateReport& report, const std::string& folder) {
  EXPECT_EQ(report.outcome, UpdateOutcome::kDownloadFailed);
  ASSERT_TRUE(report.download.has_value());
  EXPECT_FALSE(report.download->ok);
  EXPECT_EQ(report.download->failure, UpdateFailure::kWriteFailed);
  EXPECT_EQ(report.messages, (std::vector{UpdateNoticeMessage(),
                                          UpdateFailureMessage(UpdateFailure::kWriteFailed)}));
  EXPECT_EQ(ReadFile(folder + "/Corvane.rar"), kOldArchive);
}

// Full and read-only disks: see UnwritableFolder for how each is made where the test runs.
TEST(UpdateFolderFaultTest, AFullDiskKeepsTheOldArchiveAndReportsNoSuccess) {
  TempFolder dir;
  UnwritableFolder disk(dir.path(), Unwritable::kFull, 64 << 10);
  WriteFile(dir / "Corvane.rar", kOldArchive);
  ASSERT_TRUE(disk.Break());
  const UpdateReport report = UpdateInto(dir.path());
  disk.Mend();
  ExpectWriteFailedAndOldArchiveKept(report, dir.path());
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"Corvane.rar"});
}

// A program folder that is not the user's to write gives way to the user's download folder: the
// old archive stays as it was and the message names where the new one lies.
TEST(UpdateFolderFaultTest, AReadOnlyFolderKeepsTheOldArchiveAndSavesInTheDownloadFolder) {
  TempFolder dir;
  TempFolder home;
  const testing::ScopedEnvironment home_variable("HOME", home.path());
  const testing::ScopedEnvironment config_variable("XDG_CONFIG_HOME", home / ".config");
  UnwritableFolder disk(dir.path(), Unwritable::kReadOnly, 1 << 20);
  WriteFile(dir / "Corvane.rar", kOldArchive);
  ASSERT_TRUE(HandToNobody(home.path()));  // the home of whoever the check runs as
  ASSERT_TRUE(disk.Break());
  const UpdateReport report = UpdateInto(dir.path());
  EXPECT_EQ(report.outcome, UpdateOutcome::kUpdated);
  ASSERT_TRUE(report.download.has_value());
  EXPECT_EQ(report.download->path, home / "Downloads/Corvane.rar");
  EXPECT_EQ(report.messages, (std::vector{UpdateNoticeMessage(),
                                          UpdateDoneElsewhereMessage(report.download->path)}));
  EXPECT_EQ(ReadFile(home / "Downloads/Corvane.rar"), std::string(256 * 1024, 'N'));
  EXPECT_EQ(ReadFile(dir / "Corvane.rar"), kOldArchive);
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"Corvane.rar"});
}

}  // namespace
}  // namespace corvane
