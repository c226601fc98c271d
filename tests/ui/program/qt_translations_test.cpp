// Qt's own words in the user's language: with Chinese loaded its standard buttons read 确定 and
// 取消, as the message boxes show them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <memory>

#include "ui/program/qt_translations.h"

namespace corvane {
namespace {

TEST(QtTranslationsTest, MessageBoxButtonsSpeakChinese) {
  QObject owner;
  QTranslator* translator = LoadQtTranslations(QLocale(QStringLiteral("zh_CN")), &owner);
  ASSERT_NE(translator, nullptr) << "Qt's translations (qt6-translations-l10n) are not installed";
  QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("正文"),
                  QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
  QCoreApplication::removeTranslator(translator);

  // A language Qt has no words for leaves it as it was.
  EXPECT_EQ(LoadQtTranslations(QLocale(QLocale::Zulu), &owner), nullptr);
}

}  // namespace
}  // namespace corvane
