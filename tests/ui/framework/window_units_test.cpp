// A window finds the units its code uses once, when it is made: a table that lacks one, names it
// otherwise or makes it of another kind fails at construction, naming the unit and the kind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/gui_test_support.h"
#include "ui/framework/unit_window.h"
#include "ui/program/window_registry.h"

namespace corvane {
namespace {

using testing::HasSubstr;
using testing_support::RecordingDesktop;

enum class Fault { kMissing, kMisnamed, kOtherKind };

// A copy of window `id`'s table with `fault` at the unit or popup menu named `name` (none when no
// unit or menu has that name).
class FaultyPlan {
 public:
  FaultyPlan(WindowId id, std::string_view name, Fault fault)
      : plan_(PlanOf(id)), misnamed_(std::string(name) + "x") {
    for (std::span<const UnitPlan> group : plan_.unit_groups) {
      std::vector<UnitPlan>& units = groups_.emplace_back();
      for (UnitPlan unit : group) {
        if (unit.name == name) {
          if (fault == Fault::kMissing) continue;
          if (fault == Fault::kMisnamed) unit.name = misnamed_;
          if (fault == Fault::kOtherKind) {
            unit.kind = unit.kind == UnitKind::kEdit ? UnitKind::kLabel : UnitKind::kEdit;
          }
        }
        units.push_back(unit);
      }
    }
    plan_.unit_groups.assign(groups_.begin(), groups_.end());
    for (const MenuPlan& menu : plan_.menus) {
      if (menu.title != name) menus_.push_back(menu);
    }
    plan_.menus = menus_;
  }

  FaultyPlan(const FaultyPlan&) = delete;  // the plan points into this object
  FaultyPlan& operator=(const FaultyPlan&) = delete;

  const WindowPlan& plan() const { return plan_; }

 private:
  WindowPlan plan_;
  std::string misnamed_;
  std::vector<std::vector<UnitPlan>> groups_;
  std::vector<MenuPlan> menus_;
};

TEST(WindowUnits, ATableWithoutAUnitTheWindowUsesFailsAtConstructionNamingIt) {
  struct Case {
    WindowId id;
    std::string_view name;
    Fault fault;
    std::string_view kind;  // as the message names it
  };
  const Case cases[] = {
      {WindowId::kWelcome, "标签2", Fault::kMissing, "QLabel"},
      {WindowId::kWelcome, "按钮1", Fault::kOtherKind, "QPushButton"},
      {WindowId::kTaobao, "编辑框2", Fault::kOtherKind, "QLineEdit"},
      {WindowId::kTaobao, "单选框高", Fault::kMisnamed, "QRadioButton"},
      {WindowId::kTaobao, "高级表格tb", Fault::kMissing, "ResultGrid"},
      {WindowId::kTaobao, "领券", Fault::kMissing, "popup menu"},
      // A unit the window only binds a handler to.
      {WindowId::kTaobao, "按钮跳", Fault::kMisnamed, "QAbstractButton"},
      {WindowId::kCoupon1, "单选框原价", Fault::kMissing, "QRadioButton"},
      // Every grid window has the status line.
      {WindowId::kCoupon1, "标签状态", Fault::kMissing, "QLabel"},
      {WindowId::kCoupon2, "单选框价格", Fault::kMisnamed, "QRadioButton"},
      {WindowId::kCoupon2, "标签页", Fault::kOtherKind, "QLabel"},
      {WindowId::kPicks, "编辑框关键字", Fault::kOtherKind, "QLineEdit"},
      {WindowId::kPicks, "标签商品", Fault::kMissing, "QLabel"},
      {WindowId::kSettings, "编辑框代理", Fault::kMisnamed, "QLineEdit"},
      {WindowId::kSettings, "标签检查结果", Fault::kOtherKind, "QLabel"},
  };
  RecordingDesktop desktop;
  for (const Case& c : cases) {
    const WindowEntry& entry = EntryOf(c.id);
    SCOPED_TRACE(std::string(entry.key) + " " + std::string(c.name));
    {
      // The copy itself is sound: without the fault the window is made.
      const FaultyPlan sound(c.id, {}, c.fault);
      const std::unique_ptr<UnitWindow> made(entry.make(c.id, sound.plan(), desktop.Windows()));
      std::size_t rows = 0;
      for (std::span<const UnitPlan> group : entry.plan().unit_groups) rows += group.size();
      EXPECT_EQ(made->units().units().size(), rows);
    }
    const FaultyPlan faulty(c.id, c.name, c.fault);
    try {
      delete entry.make(c.id, faulty.plan(), desktop.Windows());
      ADD_FAILURE() << "the window was made";
    } catch (const std::logic_error& error) {
      EXPECT_THAT(error.what(), HasSubstr(std::string(entry.plan().title)));
      EXPECT_THAT(error.what(), HasSubstr("\"" + std::string(c.name) + "\""));
      EXPECT_THAT(error.what(), HasSubstr(std::string(c.kind)));
    }
  }
}

}  // namespace
}  // namespace corvane
