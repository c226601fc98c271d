// Every window's units, as `corvane --dump-widgets` describes them, held against the windows'
// layouts written out here once more by hand.
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "support/gui_test_support.h"
#include "ui/framework/unit_widgets.h"
#include "ui/framework/unit_window.h"
#include "ui/framework/widget_dump.h"
#include "ui/program/window_registry.h"

namespace corvane {
namespace {

using testing_support::RecordingDesktop;

// One row per unit: name|kind|container|left top width height|text|font|colour|states
// font: b12 = bold 12 px, n32 = normal 32 px, d = the default user-interface font, - = none;
// colour: blue, red, black or -; states: v visible / h hidden, e enabled / x disabled, c checked.
constexpr const char* kKeywordBand = R"(
标签1|label|外形框1|10 15 55 15|商品名称:|b12|blue|ve
编辑框关键字|edit|外形框1|68 7 808 32|连衣裙|b16|red|ve
按钮搜索|button|外形框1|886 11 80 24|点击搜索|b12|-|ve)";

// The four navigation buttons sit in 外形框2. The Taobao, both coupon and Picks windows all include
// this table.
constexpr const char* kNavigationStrip = R"(
按钮搜1|button|外形框2|1 11 80 32|搜优惠券一|b12|-|ve
按钮搜2|button|外形框2|1 50 80 32|搜优惠券二|b12|-|ve
按钮搜精品|button|外形框2|1 89 80 32|精品搜索|b12|-|ve
按钮搜淘宝|button|外形框2|1 129 80 32|搜淘宝全站|b12|-|ve)";

// The Welcome window's units have no container. 标签2 starts hidden ('h'), and 标签1 overlaps the same
// area.
constexpr const char* kWelcome = R"(
标签2|label||40 16 352 72|正在下载请稍候......|b20|red|he
按钮1|button||82 93 248 40|点击直接进入|b19|-|ve
标签1|label||32 16 352 64|点击下载视频教程|n32|blue|ve)";

// 编辑框2 lies inside 标签2's run of spaces. The label spans x 211 to 309 and the box spans 241 to 289,
// so the word "页" after the gap stays visible.
constexpr const char* kTaobao = R"(
外形框1|shape||2 1 976 80||-|-|ve
按钮上|button|外形框1|67 48 58 22|上一页|b12|-|ve
按钮下|button|外形框1|136 48 58 22|下一页|b12|-|ve
标签2|label|外形框1|211 48 98 18|跳到        页|b12|red|ve
编辑框2|edit|外形框1|241 48 48 19||d|black|ve
按钮跳|button|外形框1|315 48 58 22|跳页|d|-|ve
单选框综合|radio|外形框1|382 50 74 17|综合排序|b12|blue|ve
单选框人气|radio|外形框1|462 50 86 17|按人气排序|b12|blue|ve
单选框销量|radio|外形框1|558 50 86 17|按销量排序|b12|blue|vec
单选框信用|radio|外形框1|654 50 86 17|按信用排序|b12|blue|ve
单选框低|radio|外形框1|750 50 98 17|价格从低到高|b12|blue|ve
单选框高|radio|外形框1|859 50 101 17|价格从高到低|b12|blue|ve
高级表格tb|grid||2 82 894 488||-|-|ve
外形框2|shape||896 82 83 566||-|-|ve)";

// The paging row shared by both coupon windows. It is the Taobao paging row with the jump box
// named 编辑框跳, plus a page label 标签页.
constexpr const char* kCouponPaging = R"(
按钮上|button|外形框1|67 48 58 22|上一页|b12|-|ve
按钮下|button|外形框1|136 48 58 22|下一页|b12|-|ve
标签2|label|外形框1|211 48 98 18|跳到        页|b12|red|ve
编辑框跳|edit|外形框1|241 48 48 19||b16|blue|ve
按钮跳|button|外形框1|315 48 58 22|跳页|d|-|ve
标签页|label|外形框1|743 50 160 17||b14|red|ve)";

// Every sort radio here is disabled ('x'), and 按钮销量排序 is the checked one.
constexpr const char* kCoupon1 = R"(
外形框1|shape||1 4 976 80||-|-|ve
单选框原价|radio|外形框1|382 50 74 17|原价排序|b12|blue|vx
单选框优惠券|radio|外形框1|456 50 86 17|优惠券排序|b12|blue|vx
单选框券后价|radio|外形框1|542 50 86 17|券后价排序|b12|blue|vx
单选框销量|radio|外形框1|630 50 86 17|按销量排序|b12|blue|vxc
高级表格1|grid||1 85 894 488||-|-|ve
外形框2|shape||895 85 83 566||-|-|ve)";

constexpr const char* kCoupon2 = R"(
外形框1|shape||1 5 976 80||-|-|ve
单选框人气|radio|外形框1|389 50 86 17|按人气排序|b12|blue|vec
单选框价格|radio|外形框1|522 50 86 17|按价格排序|b12|blue|ve
单选框销量|radio|外形框1|655 50 86 17|按销量排序|b12|blue|ve
高级表格2|grid||1 86 894 488||-|-|ve
外形框2|shape||895 86 83 566||-|-|ve)";

// 标签商品 has zero size. 标签搜索 spans x -170 to 0 and y -30 to 0 inside 外形框3, so it lies entirely
// outside its container.
constexpr const char* kPicks = R"(
外形框1|shape||1 3 976 43||-|-|ve
标签2|label||184 48 114 29|显示          条|b12|blue|ve
编辑框1|edit||212 52 65 20|75|b16|red|ve
按钮上|button||328 50 96 24|上一页|b12|-|ve
按钮下|button||448 50 96 24|下一页|b12|-|ve
标签数量|label||640 48 232 32||b14|red|ve
外形框3|shape||2 80 887 714||-|-|ve
标签商品|label|外形框3|6 0 0 0||b12|blue|ve
标签搜索|label|外形框3|-170 -30 170 30||b14|blue|ve
外形框2|shape||891 48 83 749||-|-|ve)";

// The added settings window (boxes empty: no settings in effect).
constexpr const char* kSettings = R"(
标签优惠券网站|label||16 19 120 20|优惠券网站地址|d|black|ve
编辑框优惠券网站|edit||140 16 420 26||d|black|ve
标签Cookie|label||16 57 120 20|淘宝 Cookie|d|black|ve
编辑框Cookie|edit||140 54 420 26||d|black|ve
标签代理|label||16 95 120 20|代理|d|black|ve
编辑框代理|edit||140 92 420 26||d|black|ve
标签证书文件|label||16 133 120 20|证书文件|d|black|ve
编辑框证书文件|edit||140 130 420 26||d|black|ve
标签价格历史|label||16 171 120 20|记录价格历史|d|black|ve
单选框记录|radio||140 170 80 22|记录|d|black|vec
单选框不记录|radio||236 170 96 22|不记录|d|black|ve
标签历史文件|label||16 209 120 20|价格历史文件|d|black|ve
编辑框历史文件|edit||140 206 420 26||d|black|ve
标签更新服务器|label||16 247 120 20|更新服务器地址|d|black|ve
编辑框更新服务器|edit||140 244 420 26||d|black|ve
标签检查结果|label||16 282 544 66||d|black|ve
按钮检查|button||16 360 96 30|检查|d|-|ve
按钮保存|button||356 360 96 30|保存|d|-|ve
按钮取消|button||464 360 96 30|取消|d|-|ve)";

// Text, font, colour and states stay as the raw table codes and are interpreted only when
// compared. The four numbers come from the geometry cell.
struct Expected {
  QString name, kind, container, text, font, colour, states;
  int left = 0, top = 0, width = 0, height = 0;
};

// The leading newline of each raw string leaves an empty first line, which SkipEmptyParts drops.
// Every remaining row must have eight cells and a geometry cell of four space-separated numbers.
// An empty container cell becomes an empty string, meaning a unit placed directly on the window.
std::vector<Expected> Rows(std::initializer_list<const char*> tables) {
  std::vector<Expected> rows;
  for (const char* table : tables) {
    for (const QString& line : QString::fromUtf8(table).split('\n', Qt::SkipEmptyParts)) {
      const QStringList cells = line.split('|');
      const QStringList place = cells[3].split(' ');
      rows.push_back({cells[0], cells[1], cells[2], cells[4], cells[5], cells[6], cells[7],
                      place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt()});
    }
  }
  return rows;
}

// A fresh desktop and window are built for each dump and destroyed on return, so only the JSON
// outlives the call. Dumps taken from separate calls therefore never share a window.
QJsonObject Dump(WindowId id) {
  RecordingDesktop desktop;
  return DumpWindow(*desktop.Windows().MakePrepared(id));
}

// Menus and menu items are left out because the hand-written tables hold only placed units. Units
// are keyed by name, so a repeated name keeps only the last one dumped.
std::map<QString, QJsonObject> UnitsByName(const QJsonObject& dump) {
  std::map<QString, QJsonObject> units;
  for (const QJsonValue& unit : dump["units"].toArray()) {
    if (unit["kind"] != "menu" && unit["kind"] != "menuitem")
      units[unit["name"].toString()] = unit.toObject();
  }
  return units;
}

// Only "blue" and "red" map to distinct RGB triples. "black" and any other name give 0,0,0; the
// caller never passes "-".
QJsonArray Colour(const QString& name) {
  if (name == "blue") return {0, 0, 255};
  if (name == "red") return {255, 0, 0};
  return {0, 0, 0};
}

struct WindowCase {
  WindowId id;
  const char* title;
  int width, height;
  std::vector<Expected> units;
  int added;  // units this program adds to the layout
};

class WindowLayoutTest : public testing::TestWithParam<WindowId> {};

// Each window's rows are the concatenation of its own table with the shared tables it reuses. A
// unit name must be unique across the tables combined for one window, since lookups are by name.
std::vector<WindowCase> Cases() {
  return {
      {WindowId::kWelcome, " Corvane V2.0", 410, 173, Rows({kWelcome}), 0},
      {WindowId::kTaobao, " Corvane--淘宝全站搜索", 990, 708,
       Rows({kTaobao, kKeywordBand, kNavigationStrip}), 1},
      {WindowId::kCoupon1, " Corvane--搜优惠券一", 990, 812,
       Rows({kCoupon1, kCouponPaging, kKeywordBand, kNavigationStrip}), 1},
      {WindowId::kCoupon2, " Corvane--搜优惠券二", 990, 812,
       Rows({kCoupon2, kCouponPaging, kKeywordBand, kNavigationStrip}), 1},
      {WindowId::kPicks, " 精品搜索 ", 990, 830, Rows({kPicks, kKeywordBand, kNavigationStrip}), 0},
      {WindowId::kSettings, " Corvane--设置", 586, 442, Rows({kSettings}), 0},
  };
}

TEST_P(WindowLayoutTest, EveryUnitStandsAsTheLayoutSays) {
  const std::vector<WindowCase> cases = Cases();
  const auto found = std::find_if(cases.begin(), cases.end(),
                                  [](const WindowCase& c) { return c.id == GetParam(); });
  // A registered window with no case here fails at this point instead of passing silently.
  ASSERT_NE(found, cases.end()) << "no layout written out here for window "
                                << EntryOf(GetParam()).key;
  const WindowCase& c = *found;
  const QJsonObject dump = Dump(c.id);
  EXPECT_EQ(dump["title"].toString(), QString::fromUtf8(c.title));
  EXPECT_EQ(dump["width"].toInt(), c.width);
  EXPECT_EQ(dump["height"].toInt(), c.height);
  const auto units = UnitsByName(dump);
  // The count guards against units that exist but were never written out. For the Taobao window
  // this is 14 + 3 + 4 table rows plus 1 added unit, giving 22.
  EXPECT_EQ(units.size(), c.units.size() + c.added);
  for (const Expected& want : c.units) {
    SCOPED_TRACE(want.name.toStdString());
    ASSERT_TRUE(units.count(want.name));
    const QJsonObject& got = units.at(want.name);
    EXPECT_EQ(got["kind"].toString(), want.kind);
    EXPECT_EQ(got["container"].toString(), want.container);
    EXPECT_EQ(got["left"].toInt(), want.left);
    EXPECT_EQ(got["top"].toInt(), want.top);
    EXPECT_EQ(got["width"].toInt(), want.width);
    EXPECT_EQ(got["height"].toInt(), want.height);
    // Only the shown height may exceed the stored one, because edit boxes grow to fit their font.
    EXPECT_GE(got["shown_height"].toInt(), want.height);
    EXPECT_EQ(got["text"].toString(), want.text);
    // "b12" expects font_px 12 and bold, and "n32" expects 32 and not bold. "d" checks only
    // default_font, and "-" checks no font at all.
    if (want.font.startsWith('b') || want.font.startsWith('n')) {
      EXPECT_EQ(got["font_px"].toInt(), want.font.mid(1).toInt());
      EXPECT_EQ(got["bold"].toBool(), want.font.startsWith('b'));
    } else if (want.font == "d") {
      EXPECT_TRUE(got["default_font"].toBool());
    }
    // A "-" colour skips the check, which is used for shapes, grids and buttons.
    if (want.colour != "-") {
      EXPECT_EQ(got["color"].toArray(), Colour(want.colour));
    }
    // Each state letter is checked both ways: an absent 'c' requires checked to be false, and a
    // missing 'v' requires the unit to be hidden.
    EXPECT_EQ(got["visible"].toBool(), want.states.contains('v'));
    EXPECT_EQ(got["enabled"].toBool(), want.states.contains('e'));
    EXPECT_EQ(got["checked"].toBool(), want.states.contains('c'));
    // Labels and shapes must not take focus; only these four kinds may.
    const bool focusable =
        want.kind == "button" || want.kind == "edit" || want.kind == "radio" || want.kind == "grid";
    EXPECT_EQ(got["focusable"].toBool(), focusable);
  }
}

// The parameters come from the registry, so each new window becomes a test case and must have a
// matching entry in Cases().
std::vector<WindowId> RegisteredWindows() {
  std::vector<WindowId> ids;
  for (const WindowEntry& entry : AllWindows()) ids.push_back(entry.id);
  return ids;
}

INSTANTIATE_TEST_SUITE_P(AllWindows, WindowLayoutTest, testing::ValuesIn(RegisteredWindows()),
                         [](const auto& info) { return std::string(EntryOf(info.param).key); });

// Menu title items are never shown; their items keep their order, separators included.
// Buttons in the common colours draw with the program's one palette rather than a copy each: the
// style keeps what it draws for a palette in the process's picture cache, so copies would leave
// pictures behind there with every window that comes and goes.
TEST(WindowLayout, ButtonsShareTheProgramsPalette) {
  // Equal cache keys show that a button shares the application palette rather than holding a
  // detached copy of it.
  RecordingDesktop desktop;
  for (const WindowEntry& entry : AllWindows()) {
    const auto window = desktop.Windows().MakePrepared(entry.id);
    for (const QPushButton* button : window->findChildren<QPushButton*>()) {
      EXPECT_EQ(button->palette().cacheKey(), QApplication::palette().cacheKey())
          << entry.key << " " << button->objectName().toStdString();
    }
  }
}

TEST(WindowLayout, PopupMenusKeepTheirItemsInOrder) {
  struct MenuCase {
    WindowId id;
    std::vector<std::pair<QString, QStringList>> menus;
  };
  // Every row menu ends with the item this program adds, marked "added" as such (a "+" here).
  const std::vector<MenuCase> cases = {
      {WindowId::kTaobao,
       {{"查优惠价",
         {"查询选择商品优惠券", "-", "查询全部商品优惠券", "-", "点击查看商品", "+复制商品网址"}},
        {"领券", {"领券购买", "+复制商品网址"}}}},
      {WindowId::kCoupon1, {{"商品查询", {"立即领卷购买", "+复制商品网址"}}}},
      {WindowId::kCoupon2, {{"商品查询", {"立即领券购买", "+复制商品网址"}}}},
      {WindowId::kWelcome, {}},
      {WindowId::kPicks, {}},
  };
  // A menu unit must come before its items in the dump, which the ASSERT enforces. Each item's
  // position must equal the number of items already collected, so positions run 0, 1, 2 and so on,
  // with separators ("-") taking a position. Windows listed with an empty list must dump no menu
  // at all.
  for (const MenuCase& c : cases) {
    std::vector<std::pair<QString, QStringList>> got;
    for (const QJsonValue& unit : Dump(c.id)["units"].toArray()) {
      if (unit["kind"] == "menu") {
        EXPECT_FALSE(unit["visible"].toBool());
        got.push_back({unit["text"].toString(), {}});
      } else if (unit["kind"] == "menuitem") {
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(unit["menu"].toString(), got.back().first);
        EXPECT_EQ(unit["position"].toInt(), got.back().second.size());
        ASSERT_TRUE(unit["added"].isBool());
        got.back().second.append((unit["added"].toBool() ? "+" : "") + unit["text"].toString());
      }
    }
    EXPECT_EQ(got, c.menus);
  }
}

// A one-line edit box stored lower than a line of its font grows downward; others keep their
// stored height. The tutorial label shows the hand pointer, nothing else on the Welcome window.
TEST(WindowLayout, EditBoxesGrowToTheirFontAndPointersFollowTheLayout) {
  const auto coupon = UnitsByName(Dump(WindowId::kCoupon1));
  // 编辑框跳 is stored 19 px tall with a b16 font, so it has to grow. 编辑框关键字 is stored 32 px tall with
  // the same font, so it must keep exactly 32.
  EXPECT_GT(coupon.at("编辑框跳")["shown_height"].toInt(), 19);
  EXPECT_EQ(coupon.at("编辑框关键字")["shown_height"].toInt(), 32);
  const auto welcome = UnitsByName(Dump(WindowId::kWelcome));
  EXPECT_EQ(welcome.at("标签1")["pointer"].toString(), "hand");
  EXPECT_EQ(welcome.at("按钮1")["pointer"].toString(), "arrow");
  // The title-bar buttons differ per window. Taobao has a maximize button, Coupon1 has none, and
  // Picks must have a minimize button.
  const QJsonObject taobao = Dump(WindowId::kTaobao);
  EXPECT_TRUE(taobao["maximize_button"].toBool());
  EXPECT_FALSE(Dump(WindowId::kCoupon1)["maximize_button"].toBool());
  EXPECT_TRUE(Dump(WindowId::kPicks)["minimize_button"].toBool());
}

// Units inside a shape box are its children, clipped to it: the search label of the picks area
// lies wholly outside the area and shows nothing.
TEST(WindowLayout, ShapeBoxesHoldTheirUnits) {
  RecordingDesktop desktop;
  auto window = desktop.Windows().MakePrepared(WindowId::kPicks);
  QWidget* area = window->Require<QWidget>("外形框3");
  QWidget* search_label = window->Require<QWidget>("标签搜索");
  EXPECT_EQ(search_label->parentWidget(), area);
  // area->rect() is in the area's own coordinates, and the child's geometry is in its parent's
  // coordinates, which is the same space. The label's rectangle (-170,-30,170,30) ends before 0,0,
  // so the two do not intersect.
  EXPECT_FALSE(area->rect().intersects(search_label->geometry()));
  EXPECT_EQ(window->Require<QLineEdit>("编辑框关键字")->parentWidget(),
            window->Require<QWidget>("外形框1"));
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The box laid over a label's gap of spaces covers the gap, not the word after it.
TEST(WindowLayout, TheWordAfterAGapStaysInView) {
  struct GapCase {
    WindowId id;
    const char* label;
    const char* box;
  };
  // Each label and its box share a container, either 外形框1 or the window itself, so their x
  // coordinates are in the same space.
  for (const GapCase& c : {GapCase{WindowId::kTaobao, "标签2", "编辑框2"},
                           GapCase{WindowId::kCoupon2, "标签2", "编辑框跳"},
                           GapCase{WindowId::kPicks, "标签2", "编辑框1"}}) {
    RecordingDesktop desktop;
    auto window = desktop.Windows().MakePrepared(c.id);
    auto* label = window->Require<UnitLabel>(c.label);
    QWidget* box = window->Require<QWidget>(c.box);
    const QString text = label->text();
    // For Taobao, the box's right edge is 241 + 48 - 1 = 288. The last character therefore has to
    // start at least 77 px into the label, which begins at x 211.
    const int last_word_left = label->x() + label->TextOffset(text.size() - 1);
    EXPECT_GE(last_word_left, box->geometry().right()) << c.box;
    // The offset past the last character marks where the text ends, which must fit within the
    // label's width.
    EXPECT_LE(label->TextOffset(text.size()), label->width()) << c.label;
  }
}

}  // namespace
}  // namespace corvane
