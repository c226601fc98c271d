#include "sources/status_texts.h"

#include <array>
#include <string>
#include <string_view>

#include "text/codepage.h"

namespace corvane {
namespace {

constexpr std::string_view kNormalTitle = " Corvane--淘宝全站搜索";
constexpr std::string_view kBusyWords = "       正在查询，请稍后......";

// UTF-8 source of every text, in the order of StatusTextId.
constexpr std::array<std::string_view, 19> kTexts = {
    "",  // the three titles are joined below
    "",
    "",
    "还未进行搜索或未搜索到相关内容",
    "翻页错误",
    "数据填写错误",
    "一次最多只能显示75条数据",
    "未选择商品",
    "请先点击左键选蓝一行",
    "未选中商品",
    "未选中商品，请点击鼠标左键选中你需要购买的商品",
    "无券",
    "75",
    "上",
    "下",
    "---",
    "|",
    ",",
    "/",
};

using TextTable = std::array<Text, kTexts.size()>;

TextTable BuildTable() {
  TextTable table;
  for (std::size_t i = 0; i < kTexts.size(); ++i) table[i] = Utf8ToGbk(kTexts[i]).bytes();
  const Text normal = Utf8ToGbk(kNormalTitle).bytes();
  table[static_cast<std::size_t>(StatusTextId::kNormalTitle)] = normal;
  table[static_cast<std::size_t>(StatusTextId::kBusyTitleB)] = BusyTitle(normal, false);
  table[static_cast<std::size_t>(StatusTextId::kBusyTitleA)] = BusyTitle(normal, true);
  return table;
}

}  // namespace

const Text& StatusText(StatusTextId id) {
  static const TextTable table = BuildTable();
  static const Text kNone;
  const auto index = static_cast<std::size_t>(id);
  return index < table.size() ? table[index] : kNone;
}

Text BusyTitle(const Text& normal_title, bool trailing_spaces) {
  static const Text words = Utf8ToGbk(kBusyWords).bytes();
  return normal_title + words + (trailing_spaces ? "   " : "");
}

Text CountLine(std::size_t count) {
  static const Text head = Utf8ToGbk("共搜索到：").bytes();
  static const Text tail = Utf8ToGbk(" 条记录 ").bytes();
  return head + std::to_string(count) + tail;
}

}  // namespace corvane
