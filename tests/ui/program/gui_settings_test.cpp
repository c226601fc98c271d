// The desktop program reads the command line's settings file; a bad one is named, with its key,
// and the defaults apply.
#include "ui/program/gui_settings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace corvane {
namespace {

// update_base holds something that is not an address. The returned problem must name both the file
// path and that key. The valid coupon_root in the same file is not applied either: the config
// keeps the default SourceConfig values.
TEST(GuiSettings, ABadFileIsNamedWithItsKeyAndTheDefaultsApply) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("corvane.ini"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[hosts]\ncoupon_root = http://127.0.0.1:1\nupdate_base = not an address\n");
  file.close();
  SourceConfig config;
  const QString problem = LoadGuiSettings(path.toStdString(), true, &config);
  EXPECT_TRUE(problem.contains(path)) << problem.toStdString();
  EXPECT_TRUE(problem.contains(QStringLiteral("update_base"))) << problem.toStdString();
  EXPECT_EQ(config.coupon_root, SourceConfig().coupon_root);
  EXPECT_EQ(config.taobao_base, SourceConfig().taobao_base);
}

TEST(GuiSettings, AGoodFileIsReadAndAMissingDefaultFileIsNoProblem) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("corvane.ini"));
  SourceConfig config;
  // The second argument decides whether a missing file counts as a problem. With false the result
  // is empty; with true it is not. Once the file exists and is valid, true gives no problem and
  // coupon_root takes the file's value.
  EXPECT_TRUE(LoadGuiSettings(path.toStdString(), false, &config).isEmpty());
  EXPECT_FALSE(LoadGuiSettings(path.toStdString(), true, &config).isEmpty());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[hosts]\ncoupon_root = http://127.0.0.1:8080\n");
  file.close();
  EXPECT_TRUE(LoadGuiSettings(path.toStdString(), true, &config).isEmpty());
  EXPECT_EQ(config.coupon_root, "http://127.0.0.1:8080");
}

}  // namespace
}  // namespace corvane
