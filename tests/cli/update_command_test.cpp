/*
 * Runs the update command against the fixture's sample site, which announces a version through
 * SetAnnouncedVersion and serves the archive. The tests check that the two notices come in order
 * in the text output, that the saved file equals the served bytes, and the JSON fields. They also
 * check that check-only runs, versions that are not newer, and failed downloads leave no archive
 * in folder_.
 */
#include <algorithm>
#include <nlohmann/json.hpp>

#include "cli_test_support.h"
#include "net/fetch.h"

namespace corvane::cli_testing {
namespace {

// 更新提示: 发现新版本，程序将进行自动更新
const std::string kNotice =
    "\xe6\x9b\xb4\xe6\x96\xb0\xe6\x8f\x90\xe7\xa4\xba: \xe5\x8f\x91\xe7\x8e\xb0\xe6\x96\xb0\xe7"
    "\x89\x88\xe6\x9c\xac\xef\xbc\x8c\xe7\xa8\x8b\xe5\xba\x8f\xe5\xb0\x86\xe8\xbf\x9b\xe8\xa1\x8c"
    "\xe8\x87\xaa\xe5\x8a\xa8\xe6\x9b\xb4\xe6\x96\xb0";
// 更新完成: 更新完成，文件保存在本软件的根目录
const std::string kDone =
    "\xe6\x9b\xb4\xe6\x96\xb0\xe5\xae\x8c\xe6\x88\x90: \xe6\x9b\xb4\xe6\x96\xb0\xe5\xae\x8c\xe6"
    "\x88\x90\xef\xbc\x8c\xe6\x96\x87\xe4\xbb\xb6\xe4\xbf\x9d\xe5\xad\x98\xe5\x9c\xa8\xe6\x9c\xac"
    "\xe8\xbd\xaf\xe4\xbb\xb6\xe7\x9a\x84\xe6\xa0\xb9\xe7\x9b\xae\xe5\xbd\x95";

// True when the site's request log holds this exact target.
bool Requested(const SampleSite& site, const std::string& target) {
  auto log = site.RequestLog();
  return std::find(log.begin(), log.end(), target) != log.end();
}

TEST_F(CliTest, ANewVersionIsAnnouncedDownloadedAndSaved) {
  // The announced version carries a trailing CRLF, which is trimmed: the JSON below reports "2.1".
  site_->SetAnnouncedVersion("2.1\r\n");
  CliRun run = RunAgainstSite({"update", "--dir", folder_});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::size_t notice = run.out.find(kNotice);
  const std::size_t done = run.out.find(kDone);
  ASSERT_NE(notice, std::string::npos) << run.out;
  ASSERT_NE(done, std::string::npos) << run.out;
  EXPECT_LT(notice, done);
  const std::string path = folder_ + "/Corvane.rar";
  EXPECT_NE(run.out.find(path), std::string::npos) << run.out;
  const std::string archive = ReadFile(path);
  EXPECT_FALSE(archive.empty());
  // The saved archive must equal what the site serves at /tmp/Corvane.rar when fetched directly.
  EXPECT_EQ(archive, FetchRaw(site_->BaseUrl() + "/tmp/Corvane.rar").body);

  CliRun json = RunAgainstSite({"update", "--dir", folder_, "--format", "json"});
  ASSERT_EQ(json.code, 0) << json.err;
  auto doc = nlohmann::json::parse(json.out);
  EXPECT_EQ(doc["outcome"], "updated");
  EXPECT_EQ(doc["announced"], "2.1");
  EXPECT_EQ(doc["path"], path);
  EXPECT_EQ(doc["bytes"], archive.size());
  // The two messages are the announcement and the completion notice checked in the text run above.
  EXPECT_EQ(doc["messages"].size(), 2u);
}

TEST_F(CliTest, CheckOnlyAndUpToDateDownloadNothing) {
  struct Case {
    std::string version;
    std::vector<std::string> args;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"2.0", {"update", "--dir", "FOLDER"}, "No new version"},
      {"1.9", {"update", "--dir", "FOLDER"}, "No new version"},
      {"2.1", {"update", "--check-only"}, "New version 2.1 is available"},
  };
  // c is taken by value so its args can be edited without changing the table; 2.0 and 1.9 both
  // count as no new version, and 2.1 with --check-only only reports it.
  for (auto c : cases) {
    SCOPED_TRACE(c.version);
    std::replace(c.args.begin(), c.args.end(), std::string("FOLDER"), folder_);
    site_->SetAnnouncedVersion(c.version);
    CliRun run = RunAgainstSite(c.args);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(kNotice), std::string::npos);
  }
  // Every run fetched the version file /tmp/tmp.txt, but none fetched the archive or wrote it to
  // folder_.
  EXPECT_TRUE(Requested(*site_, "/tmp/tmp.txt"));
  EXPECT_FALSE(Requested(*site_, "/tmp/Corvane.rar"));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/Corvane.rar"));
}

TEST_F(CliTest, AFailedUpdateExitsWithOneAndTellsTheFailure) {
  const std::string failed_title = "\xe6\x9b\xb4\xe6\x96\xb0\xe5\xa4\xb1\xe8\xb4\xa5";  // 更新失败
  // An update server where nothing listens makes the command exit with 1 and print the failure
  // title on stderr.
  CliRun unreachable =
      RunWithSettings({"--update-base", ClosedPortAddress(), "update", "--dir", folder_});
  EXPECT_EQ(unreachable.code, 1);
  EXPECT_NE(unreachable.err.find(failed_title), std::string::npos) << unreachable.err;

  site_->SetAnnouncedVersion("2.1");
  // A newer version is announced but the archive answers not found. The JSON outcome is then
  // failed with a non-empty error, the exit code is 1, and no archive file is left behind.
  site_->SetPathMisbehaviour("/tmp/Corvane.rar", Misbehaviour::kNotFound);
  CliRun broken = RunAgainstSite({"update", "--dir", folder_, "--format", "json"});
  EXPECT_EQ(broken.code, 1);
  auto doc = nlohmann::json::parse(broken.out);
  EXPECT_EQ(doc["outcome"], "failed");
  EXPECT_FALSE(doc["error"].get<std::string>().empty());
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/Corvane.rar"));
}

}  // namespace
}  // namespace corvane::cli_testing
