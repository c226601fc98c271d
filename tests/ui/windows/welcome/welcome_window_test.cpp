// The Welcome window's update check and tutorial download against the sample site.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>

#include "support/gui_test_support.h"
#include "support/in_process_demo.h"
#include "ui/windows/welcome/welcome_units.h"
#include "ui/windows/welcome/welcome_window.h"

namespace corvane {
namespace {

using testing_support::RecordingDesktop;
using testing_support::WaitFor;

// Each test gets a fresh temporary folder as the program folder, so downloads land there and Saved
// checks that folder.
class WelcomeWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    desktop_.context.program_folder = folder_.path().toStdString();
  }
  void TearDown() override {
    // Windows are destroyed and pending events settled while the temporary folder still exists.
    desktop_.windows.reset();
    RecordingDesktop::Settle();
  }
  WelcomeWindow* Open() {
    return qobject_cast<WelcomeWindow*>(desktop_.Windows().Open(WindowId::kWelcome));
  }
  bool Saved(const char* name) const { return QFileInfo::exists(folder_.filePath(name)); }
  QLabel* BusyLabel(WelcomeWindow* window) const {
    return window->Require<QLabel>(welcome_units::kDownloading);
  }

  QTemporaryDir folder_;
  RecordingDesktop desktop_;
};

TEST_F(WelcomeWindowTest, ANewerVersionIsAnnouncedDownloadedAndReported) {
  auto site = StartInProcessDemoSite(desktop_.context.config);
  ASSERT_NE(site, nullptr);
  // A newer version with 200 ms latency keeps checking() true right after Open. The busy label
  // stays hidden until the archive download begins.
  site->SetAnnouncedVersion("2.1");
  site->SetLatency(std::chrono::milliseconds(200));
  WelcomeWindow* welcome = Open();
  ASSERT_TRUE(welcome->checking());
  EXPECT_TRUE(BusyLabel(welcome)->isHidden());
  ASSERT_TRUE(WaitFor([&] { return !desktop_.messages.empty(); }));
  EXPECT_EQ(desktop_.messages[0].title, QStringLiteral("更新提示"));
  EXPECT_EQ(desktop_.messages[0].body, QStringLiteral("发现新版本，程序将进行自动更新"));
  // The red label stands over the tutorial text while the archive downloads.
  EXPECT_TRUE(welcome->downloading());
  EXPECT_TRUE(BusyLabel(welcome)->isVisible());
  // Checking ends only once the download has finished and its second message has been shown.
  ASSERT_TRUE(WaitFor([&] { return !welcome->checking(); }));
  ASSERT_EQ(desktop_.messages.size(), 2u);
  EXPECT_EQ(desktop_.messages[1].title, QStringLiteral("更新完成"));
  EXPECT_EQ(desktop_.messages[1].body, QStringLiteral("更新完成，文件保存在本软件的根目录"));
  EXPECT_TRUE(Saved("Corvane.rar"));
  EXPECT_TRUE(BusyLabel(welcome)->isHidden());
}

TEST_F(WelcomeWindowTest, TheSameVersionOrAFailedCheckStaysQuiet) {
  auto site = StartInProcessDemoSite(desktop_.context.config);
  ASSERT_NE(site, nullptr);
  WelcomeWindow* welcome = Open();  // the site announces "2.0"
  ASSERT_TRUE(WaitFor([&] { return !welcome->checking(); }));
  welcome->close();
  RecordingDesktop::Settle();

  site.reset();  // the update server is gone
  welcome = Open();
  ASSERT_TRUE(WaitFor([&] { return !welcome->checking(); }));
  // Neither an equal version nor an unreachable server produces a message, a file or the busy
  // label.
  EXPECT_TRUE(desktop_.messages.empty());
  EXPECT_FALSE(Saved("Corvane.rar"));
  EXPECT_TRUE(BusyLabel(welcome)->isHidden());
}

TEST_F(WelcomeWindowTest, TheUpdateReportsEvenAfterTheUserHasEntered) {
  auto site = StartInProcessDemoSite(desktop_.context.config);
  ASSERT_NE(site, nullptr);
  site->SetAnnouncedVersion("3.0");
  site->SetLatency(std::chrono::milliseconds(200));
  WelcomeWindow* welcome = Open();
  ASSERT_TRUE(WaitFor([&] { return !desktop_.messages.empty(); }));
  // Giving the Enter button focus and pressing Space enters the program by keyboard. The window
  // then closes, yet the download still reports when it is done.
  welcome->Require<QWidget>(welcome_units::kEnter)->setFocus();
  QTest::keyClick(welcome->Require<QWidget>(welcome_units::kEnter),
                  Qt::Key_Space);  // enter the program
  RecordingDesktop::Settle();
  EXPECT_EQ(desktop_.Windows().Find(WindowId::kWelcome), nullptr);
  ASSERT_TRUE(WaitFor([&] { return desktop_.messages.size() == 2; }));
  EXPECT_EQ(desktop_.messages[1].title, QStringLiteral("更新完成"));
}

TEST_F(WelcomeWindowTest, TheTutorialLabelDownloadsTheTutorial) {
  WelcomeWindow* welcome = Open();
  QTest::mousePress(welcome->Require<QLabel>(welcome_units::kTutorialLink), Qt::LeftButton);
  ASSERT_EQ(desktop_.messages.size(), 1u);  // no update server set: told so plainly
  EXPECT_EQ(desktop_.messages[0].title, QStringLiteral("下载失败"));
  welcome->close();
  RecordingDesktop::Settle();

  // With a site running, the same click downloads the tutorial, showing the busy label until it is
  // saved.
  auto site = StartInProcessDemoSite(desktop_.context.config);
  ASSERT_NE(site, nullptr);
  desktop_.messages.clear();
  welcome = Open();
  // The update check is waited out first, so the only message expected is the one from the
  // download.
  ASSERT_TRUE(WaitFor([&] { return !welcome->checking(); }));
  QTest::mousePress(welcome->Require<QLabel>(welcome_units::kTutorialLink), Qt::LeftButton);
  EXPECT_TRUE(BusyLabel(welcome)->isVisible());
  ASSERT_TRUE(WaitFor([&] { return !desktop_.messages.empty(); }));
  EXPECT_EQ(desktop_.messages[0].title, QStringLiteral("下载完成"));
  EXPECT_TRUE(Saved("corvq.rar"));
  EXPECT_TRUE(BusyLabel(welcome)->isHidden());
}

}  // namespace
}  // namespace corvane
