// The desktop's browser opener: a failure of xdg-open after it started (a desktop without a
// browser) and an xdg-open that is not there both reach the caller in words.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "support/gui_test_support.h"
#include "ui/framework/app_context.h"

namespace corvane {
namespace {

using testing_support::WaitFor;

// Puts `folder` alone on PATH while it lives.
class PathOnly {
 public:
  explicit PathOnly(const QString& folder) : old_(qgetenv("PATH")) {
    qputenv("PATH", folder.toLocal8Bit());
  }
  ~PathOnly() { qputenv("PATH", old_); }

 private:
  QByteArray old_;
};

TEST(BrowserOpenerTest, TellsWhyTheBrowserDidNotOpen) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const struct {
    const char* script;  // the xdg-open on PATH; nullptr: none
    QString told;
  } cases[] = {
      {"#!/bin/sh\necho 'xdg-open: no method available' >&2\nexit 3\n",
       QStringLiteral("xdg-open: no method available")},
      {"#!/bin/sh\nexit 4\n", QStringLiteral("xdg-open 以代码 4 结束")},
      {nullptr, QStringLiteral("找不到打开网址的程序 xdg-open")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told.toStdString());
    QFile script(folder.filePath(QStringLiteral("xdg-open")));
    script.remove();
    if (c.script != nullptr) {
      ASSERT_TRUE(script.open(QIODevice::WriteOnly));
      script.write(c.script);
      script.close();
      script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const PathOnly path(folder.path());
    std::optional<QString> told;
    OpenInBrowser(QUrl(QStringLiteral("https://127.0.0.1/item?id=1")),
                  [&told](const QString& why) { told = why; });
    ASSERT_TRUE(WaitFor([&told] { return told.has_value(); }));
    EXPECT_EQ(*told, c.told);
  }
}

}  // namespace
}  // namespace corvane
