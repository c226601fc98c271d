// The settings window: saving writes the settings file as the command line does and applies at
// once, a bad address or an unwritable file loses nothing, the cookie is never shown, the check
// tells each site's answer, and Ctrl+, or the coupon-site notice opens the window.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <functional>
#include <iostream>

#include "support/gui_test_support.h"
#include "support/loopback_server.h"
#include "support/small_disk.h"
#include "support/temp_folder.h"
#include "ui/framework/widget_dump.h"
#include "ui/search/failure_words.h"
#include "ui/search/search_band_units.h"
#include "ui/search/search_window.h"
#include "ui/windows/settings/settings_units.h"
#include "ui/windows/settings/settings_window.h"

namespace corvane {
namespace {

using namespace settings_units;
using testing_support::PageRequests;
using testing_support::ReadFile;
using testing_support::SiteDesktop;
using testing_support::TempFolder;
using testing_support::Unwritable;
using testing_support::UnwritableFolder;
using testing_support::WaitFor;
using testing_support::WriteFile;

// Lines of other groups, a comment, CRLF line ends and a quoted value: all kept byte for byte.
constexpr const char* kFileBefore =
    "; my settings\r\n"
    "[hosts]\r\n"
    "coupon_root = http://old.example\r\n"
    "[mine]\r\n"
    "note = \"a;b\"\r\n"
    "[fetch]\r\n"
    "user_agent =   kept as typed  \r\n";

constexpr const char* kCookieInEffect = "sid=SECRET-COOKIE-VALUE-42";
constexpr const char* kProxyInEffect = "http://alice:pr0xyPass@127.0.0.1:3128";

class SettingsWindowTest : public ::testing::Test, protected SiteDesktop {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    StartSite();
    ASSERT_NE(site_, nullptr);
    desktop_.context.config.history.enabled = false;  // no search here is about the history
    desktop_.context.config.fetch.cookie = kCookieInEffect;
    desktop_.context.settings_path = folder_ / "corvane.ini";
    WriteFile(desktop_.context.settings_path, kFileBefore);
  }

  SettingsWindow* OpenSettings() {
    return qobject_cast<SettingsWindow*>(OpenWithPictures(WindowId::kSettings));
  }
  static void Type(SettingsWindow* window, std::string_view box, const QString& text) {
    window->Require<QLineEdit>(box)->setText(text);
  }
  static void Click(SettingsWindow* window, std::string_view button) {
    window->Require<QPushButton>(button)->click();
  }
  std::string FileNow() const { return ReadFile(desktop_.context.settings_path).value_or("?"); }

  TempFolder folder_;
};

TEST_F(SettingsWindowTest, SavingWritesTheFileAndTheNextSearchGoesToTheNewSite) {
  // A second site with a certificate of its own: the window must change the address and the
  // certificate file together for the next search to reach it.
  SourceConfig other_config;
  const std::unique_ptr<SampleSite> other = StartInProcessDemoSite(other_config);
  ASSERT_NE(other, nullptr);
  auto* coupon = qobject_cast<SearchWindow*>(OpenWithPictures(WindowId::kCoupon2));
  ASSERT_NE(coupon, nullptr);
  SettingsWindow* settings = OpenSettings();
  ASSERT_NE(settings, nullptr);
  const QString other_root = QString::fromStdString(other_config.coupon_root);
  Type(settings, kCouponRoot, other_root);
  Type(settings, kCaFile, QString::fromStdString(other_config.fetch.ca_file));
  Click(settings, kSave);

  EXPECT_TRUE(desktop_.messages.empty()) << desktop_.Bodies().join('\n').toStdString();
  EXPECT_EQ(desktop_.Windows().Find(WindowId::kSettings), nullptr) << "saved: the window closes";
  EXPECT_EQ(FileNow(),
            "; my settings\r\n"
            "[hosts]\r\n"
            "coupon_root=" +
                other_config.coupon_root +
                "\r\n"
                "[mine]\r\n"
                "note = \"a;b\"\r\n"
                "[fetch]\r\n"
                "user_agent =   kept as typed  \r\n"
                "ca_file=" +
                other_config.fetch.ca_file + "\r\n");
  struct stat info {};
  ASSERT_EQ(::stat(desktop_.context.settings_path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);

  const std::size_t before = PageRequests(*site_).size();
  QSignalSpy shown(coupon, &SearchWindow::searchShown);
  coupon->Require<QPushButton>(band_units::kSearch)->click();
  ASSERT_TRUE(WaitFor([&] { return shown.count() == 1; }));
  EXPECT_EQ(PageRequests(*other).size(), 1u) << "the open window searched the new site";
  EXPECT_EQ(PageRequests(*site_).size(), before) << "and not the old one";
  EXPECT_FALSE(coupon->Require<QLabel>(band_units::kStatus)->text().contains("无法"));
}

TEST_F(SettingsWindowTest, ABadAddressIsRefusedNamingItsBoxAndNothingIsWritten) {
  const std::string root_before = desktop_.context.config.coupon_root;
  for (const char* bad : {"ftp://example.com", "http://", "http://exa mple.com", " http://a.com",
                          "http://a.com/path", "example.com"}) {
    SCOPED_TRACE(bad);
    desktop_.messages.clear();
    SettingsWindow* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    Type(settings, kCouponRoot, QString::fromUtf8(bad));
    Type(settings, kProxy, QStringLiteral("http://127.0.0.1:3128"));  // good, but not written
    Click(settings, kSave);
    ASSERT_EQ(desktop_.messages.size(), 1u);
    EXPECT_TRUE(desktop_.messages[0].body.contains(QStringLiteral("“优惠券网站地址”")));
    EXPECT_TRUE(desktop_.messages[0].body.contains(QStringLiteral("设置没有保存")));
    EXPECT_EQ(FileNow(), kFileBefore);
    EXPECT_EQ(desktop_.context.config.coupon_root, root_before);
    EXPECT_EQ(desktop_.context.config.fetch.proxy, "");
    EXPECT_EQ(desktop_.Windows().Find(WindowId::kSettings), settings) << "the window stays open";
    settings->close();
  }
}

// The update server's address is set here as the other hosts are; a history file where the user
// cannot make files is refused naming its box; the demo saves nothing and says so.
TEST_F(SettingsWindowTest, TheUpdateServerIsSavedAndUnsavableValuesAreRefused) {
  WriteFile(folder_ / "a-file", "not a folder");
  const struct {
    std::string_view box;
    std::string value;
    QString named;
  } refused[] = {
      {kUpdateServer, "ftp://127.0.0.1/updates", QStringLiteral("“更新服务器地址”")},
      {kHistoryPath, folder_ / "a-file/history.sqlite3", QStringLiteral("“价格历史文件”")},
      {kHistoryPath, "/proc/corvane/history.sqlite3", QStringLiteral("“价格历史文件”")},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.value);
    desktop_.messages.clear();
    SettingsWindow* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    Type(settings, r.box, QString::fromStdString(r.value));
    Click(settings, kSave);
    ASSERT_EQ(desktop_.messages.size(), 1u);
    EXPECT_TRUE(desktop_.messages[0].body.contains(r.named))
        << desktop_.messages[0].body.toStdString();
    EXPECT_TRUE(desktop_.messages[0].body.contains(QStringLiteral("设置没有保存")));
    EXPECT_EQ(FileNow(), kFileBefore);
    EXPECT_EQ(desktop_.Windows().Find(WindowId::kSettings), settings) << "the window stays open";
    settings->close();
  }

  desktop_.messages.clear();
  desktop_.context.demo = true;
  SettingsWindow* settings = OpenSettings();
  ASSERT_NE(settings, nullptr);
  Type(settings, kUpdateServer, QStringLiteral("http://127.0.0.1:9"));
  Click(settings, kSave);
  ASSERT_EQ(desktop_.messages.size(), 1u);
  EXPECT_TRUE(
      desktop_.messages[0].body.contains(QStringLiteral("示例模式（--demo）下设置不会保存")));
  EXPECT_EQ(FileNow(), kFileBefore);
  EXPECT_NE(desktop_.context.config.update_base, "http://127.0.0.1:9");
  settings->close();

  desktop_.messages.clear();
  desktop_.context.demo = false;
  settings = OpenSettings();
  ASSERT_NE(settings, nullptr);
  Type(settings, kUpdateServer, QStringLiteral("http://127.0.0.1:9"));
  Type(settings, kHistoryPath, QString::fromStdString(folder_ / "new/h.sqlite3"));
  Click(settings, kSave);
  EXPECT_TRUE(desktop_.messages.empty()) << desktop_.Bodies().join('\n').toStdString();
  EXPECT_NE(FileNow().find("update_base=http://127.0.0.1:9"), std::string::npos) << FileNow();
  EXPECT_EQ(desktop_.context.config.update_base, "http://127.0.0.1:9");
}

// A disk that is full or read-only (see UnwritableFolder for how each is made where the test
// runs): the user is told, the window stays with what was typed and nothing applies.
TEST_F(SettingsWindowTest, AFileThatCannotBeWrittenIsToldAndTheTypingKept) {
  for (const Unwritable kind : {Unwritable::kFull, Unwritable::kReadOnly}) {
    SCOPED_TRACE(kind == Unwritable::kFull ? "full disk" : "read-only folder");
    desktop_.messages.clear();
    TempFolder disk_folder;
    const std::string path = disk_folder / "corvane.ini";
    UnwritableFolder disk(disk_folder.path(), kind, std::string(kFileBefore).size());
    WriteFile(path, kFileBefore);
    desktop_.context.settings_path = path;
    SettingsWindow* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    const QString typed = QStringLiteral("http://127.0.0.1:9999");
    Type(settings, kProxy, typed);
    ASSERT_TRUE(disk.Break());
    Click(settings, kSave);
    disk.Mend();
    ASSERT_EQ(desktop_.messages.size(), 1u);
    EXPECT_TRUE(desktop_.messages[0].body.contains(QStringLiteral("无法保存设置")));
    EXPECT_TRUE(desktop_.messages[0].body.contains(QStringLiteral("无法写入设置文件")));
    EXPECT_TRUE(desktop_.messages[0].body.contains(QString::fromStdString(path)));
    EXPECT_EQ(desktop_.Windows().Find(WindowId::kSettings), settings);
    EXPECT_EQ(settings->Require<QLineEdit>(kProxy)->text(), typed);
    EXPECT_EQ(desktop_.context.config.fetch.proxy, "");
    EXPECT_EQ(ReadFile(path).value_or("?"), kFileBefore);
    settings->close();
  }
}

TEST_F(SettingsWindowTest, TheCookieAndTheProxyPasswordAreNeverShownDumpedNorTold) {
  desktop_.context.config.fetch.proxy = kProxyInEffect;
  QStringList logged;
  static QStringList* sink = nullptr;
  sink = &logged;
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& text) { sink->append(text); });
  SettingsWindow* settings = OpenSettings();
  ASSERT_NE(settings, nullptr);
  auto* box = settings->Require<QLineEdit>(kCookie);
  EXPECT_EQ(box->echoMode(), QLineEdit::Password);
  EXPECT_EQ(box->text(), QString::fromUtf8(kCookieInEffect))
      << "the cookie in effect is in the box";
  // A refused save and a check, with a new cookie typed, say nothing of either.
  const QString typed = QStringLiteral("sid=TYPED-COOKIE-7");
  Type(settings, kCookie, typed);
  Type(settings, kCouponRoot, QStringLiteral("nonsense"));
  Click(settings, kSave);
  QSignalSpy finished(settings, &SettingsWindow::checkFinished);
  Click(settings, kCheck);
  ASSERT_TRUE(WaitFor([&] { return finished.count() >= 1; }));
  const QString dump = QString::fromUtf8(QJsonDocument(DumpWindow(*settings)).toJson());
  qInstallMessageHandler(previous);

  ASSERT_EQ(desktop_.messages.size(), 1u);
  QStringList told = desktop_.Bodies();
  told << dump << settings->Require<QLabel>(kCheckResult)->text() << logged;
  told << settings->Require<QLineEdit>(kProxy)->text();
  for (const QString& text : told) {
    EXPECT_FALSE(text.contains(QStringLiteral("COOKIE"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("pr0xyPass"))) << text.toStdString();
  }
  EXPECT_TRUE(dump.contains(QStringLiteral("alice:●●●●●●@127.0.0.1:3128"))) << dump.toStdString();
}

// The proxy box shows its password as dots, and keeps it while the dots stay: saving another box
// leaves the proxy as it was, and a new port under the dots keeps the password.
TEST_F(SettingsWindowTest, TheProxyBoxKeepsThePasswordItHides) {
  desktop_.context.config.fetch.proxy = kProxyInEffect;
  SettingsWindow* settings = OpenSettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->Require<QLineEdit>(kProxy)->text(),
            QStringLiteral("http://alice:●●●●●●@127.0.0.1:3128"));
  Type(settings, kCaFile, QStringLiteral("/etc/mine.pem"));
  Click(settings, kSave);
  EXPECT_TRUE(desktop_.messages.empty()) << desktop_.Bodies().join('\n').toStdString();
  EXPECT_EQ(FileNow().find("proxy"), std::string::npos) << FileNow();
  EXPECT_EQ(desktop_.context.config.fetch.proxy, kProxyInEffect);

  settings = OpenSettings();
  ASSERT_NE(settings, nullptr);
  Type(settings, kProxy, QStringLiteral("http://alice:●●●●●●@127.0.0.1:3129"));
  Click(settings, kSave);
  EXPECT_TRUE(desktop_.messages.empty()) << desktop_.Bodies().join('\n').toStdString();
  EXPECT_NE(FileNow().find("proxy=http://alice:pr0xyPass@127.0.0.1:3129\r\n"), std::string::npos)
      << FileNow();
  EXPECT_EQ(desktop_.context.config.fetch.proxy, "http://alice:pr0xyPass@127.0.0.1:3129");
}

TEST_F(SettingsWindowTest, TheDumpMarksTheWindowAndEveryUnitAdded) {
  SettingsWindow* settings = OpenSettings();
  ASSERT_NE(settings, nullptr);
  const QJsonObject dump = DumpWindow(*settings);
  EXPECT_TRUE(dump["added"].toBool());
  for (const QJsonValue& unit : dump["units"].toArray()) {
    EXPECT_TRUE(unit["added"].toBool()) << unit["name"].toString().toStdString();
  }
}

TEST_F(SettingsWindowTest, TheCheckTellsEachSiteWithTheBoxesValues) {
  const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(testing::ClosedLoopbackPort());
  const QString refused = FetchFailureWords(FetchError::kRefused);
  const QString tls = FetchFailureWords(FetchError::kTls);
  const std::string certificate = desktop_.context.config.fetch.ca_file;
  struct Case {
    QString ca_file;      // in the box
    QString coupon_root;  // in the box
    QString product_words;
    QString coupon_words;
    Misbehaviour search = Misbehaviour::kNone;  // how the product search answers
    QString proxy = {};                         // in the box
  };
  const std::string no_proxy = desktop_.context.config.fetch.no_proxy;
  const QString closed_proxy = QStringLiteral("127.0.0.1:%1").arg(testing::ClosedLoopbackPort());
  const QString proxy_words =
      QStringLiteral("无法连接代理 http://%1（代理没有应答）").arg(closed_proxy);
  const Case cases[] = {
      // The product search is checked with a search: a cookie missing or out of date shows.
      {QString::fromStdString(certificate), QString(), QStringLiteral("网站要求登录"),
       QStringLiteral("优惠券网站：没有设置"), Misbehaviour::kAsksLogin},
      {QString::fromStdString(certificate), QString(), QStringLiteral("网站要求在浏览器中完成验证"),
       QStringLiteral("优惠券网站：没有设置"), Misbehaviour::kAsksCheck},
      {QString::fromStdString(certificate), closed, QStringLiteral("网站有应答"), refused},
      // The certificate box emptied: the sample site's certificate is no longer trusted.
      {QString(), QString::fromStdString(desktop_.context.config.coupon_root), tls, tls},
      {QString::fromStdString(certificate), QString(), QStringLiteral("网站有应答"),
       QStringLiteral("优惠券网站：没有设置")},
      // A proxy that does not answer is named, for each site that goes through it.
      {QString::fromStdString(certificate),
       QString::fromStdString(desktop_.context.config.coupon_root), proxy_words, proxy_words,
       Misbehaviour::kNone, QStringLiteral("http://") + closed_proxy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coupon_root.toStdString() + " " + c.ca_file.toStdString());
    site_->SetPathMisbehaviour("/search", c.search);
    SettingsWindow* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    Type(settings, kCaFile, c.ca_file);
    Type(settings, kCouponRoot, c.coupon_root);
    Type(settings, kProxy, c.proxy);
    // The sample site is reached without a proxy; a case with one goes through it.
    desktop_.context.config.fetch.no_proxy = c.proxy.isEmpty() ? no_proxy : std::string();
    QSignalSpy finished(settings, &SettingsWindow::checkFinished);
    Click(settings, kCheck);
    ASSERT_TRUE(WaitFor([&] { return finished.count() == 1; }));
    const QStringList lines = settings->Require<QLabel>(kCheckResult)->text().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(
        lines[0].startsWith(QStringLiteral("商品搜索（%1）：")
                                .arg(QString::fromStdString(desktop_.context.config.taobao_base))));
    EXPECT_TRUE(lines[0].contains(c.product_words)) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(c.coupon_words)) << lines[1].toStdString();
    EXPECT_EQ(desktop_.context.config.fetch.ca_file, certificate) << "a check saves nothing";
    settings->close();
  }
  EXPECT_EQ(FileNow(), kFileBefore);
}

TEST_F(SettingsWindowTest, CtrlCommaOpensItFromEveryWindow) {
  for (const WindowEntry& entry : AllWindows()) {
    SCOPED_TRACE(std::string(entry.key));
    UnitWindow* window = OpenWithPictures(entry.id);
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    UnitWindow* settings = desktop_.Windows().Find(WindowId::kSettings);
    ASSERT_NE(settings, nullptr);
    settings->close();
    if (window != settings) window->close();
  }
}

TEST_F(SettingsWindowTest, TheCouponSiteNoticeOpensIt) {
  struct Told {
    QString body;
    QString action;
    std::function<void()> act;
  };
  std::vector<Told> told;
  desktop_.context.show_action_message = [&told](QWidget*, const QString&, const QString& body,
                                                 const QString& action, std::function<void()> act) {
    told.push_back({body, action, std::move(act)});
  };
  desktop_.context.config.coupon_root.clear();
  UnitWindow* coupon = OpenWithPictures(WindowId::kCoupon1);
  ASSERT_NE(coupon, nullptr);
  coupon->Require<QPushButton>(band_units::kSearch)->click();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].body.startsWith(QStringLiteral("没有设置优惠券网站的地址")));
  EXPECT_EQ(told[0].action, QStringLiteral("打开设置"));
  EXPECT_EQ(desktop_.Windows().Find(WindowId::kSettings), nullptr);
  told[0].act();
  EXPECT_NE(desktop_.Windows().Find(WindowId::kSettings), nullptr);
}

}  // namespace
}  // namespace corvane
