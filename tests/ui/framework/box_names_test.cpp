// Every edit box of every window is named after its label, as a screen reader reads it through
// the accessibility interface; the label is tied to the box.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <map>
#include <memory>

#include "support/gui_test_support.h"
#include "ui/framework/unit_labels.h"
#include "ui/framework/unit_window.h"
#include "ui/windows/price_history/price_history_window.h"

namespace corvane {
namespace {

using testing_support::RecordingDesktop;

QString AccessibleName(QWidget* widget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  return face != nullptr ? face->text(QAccessible::Name) : QString();
}

TEST(BoxNamesTest, EveryBoxOfEveryWindowIsNamedAfterItsLabel) {
  // window key -> box -> the name it reads as.
  const std::map<std::string, std::map<QString, QString>> named = {
      {"taobao", {{"编辑框关键字", "商品名称"}, {"编辑框2", "跳到 页"}}},
      {"coupon1", {{"编辑框关键字", "商品名称"}, {"编辑框跳", "跳到 页"}}},
      {"coupon2", {{"编辑框关键字", "商品名称"}}},
      {"picks", {{"编辑框关键字", "商品名称"}, {"编辑框1", "显示 条"}}},
      {"settings",
       {{"编辑框代理", "代理"},
        {"编辑框历史文件", "价格历史文件"},
        {"编辑框更新服务器", "更新服务器地址"}}},
  };
  RecordingDesktop desktop;
  int boxes = 0;
  for (const WindowEntry& entry : AllWindows()) {
    SCOPED_TRACE(std::string(entry.key));
    const std::unique_ptr<UnitWindow> window = desktop.Windows().MakePrepared(entry.id);
    const auto wanted = named.find(std::string(entry.key));
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
      SCOPED_TRACE(box->objectName().toStdString());
      ++boxes;
      const QString name = AccessibleName(box);
      EXPECT_FALSE(name.isEmpty());
      if (wanted != named.end()) {
        const auto it = wanted->second.find(box->objectName());
        if (it != wanted->second.end()) {
          EXPECT_EQ(name, it->second);
        }
      }
      // The label that gives the name is tied to the box, as a screen reader's "labelled by".
      bool tied = false;
      for (QLabel* label : window->findChildren<QLabel*>()) tied = tied || label->buddy() == box;
      EXPECT_TRUE(tied);
    }
  }
  EXPECT_GE(boxes, 12);

  const std::unique_ptr<PriceHistoryWindow> history(new PriceHistoryWindow({}, {}));
  auto* target = history->findChild<QLineEdit*>(QStringLiteral("编辑框目标价"));
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(AccessibleName(target), QStringLiteral("目标价"));
}

TEST(BoxNamesTest, ALabelsTextMakesAShortName) {
  EXPECT_EQ(BoxNameFromLabel(QStringLiteral("跳到        页")), QStringLiteral("跳到 页"));
  EXPECT_EQ(BoxNameFromLabel(QStringLiteral("商品名称:")), QStringLiteral("商品名称"));
  EXPECT_EQ(BoxNameFromLabel(QStringLiteral(" 代理： ")), QStringLiteral("代理"));
}

}  // namespace
}  // namespace corvane
