/*
 * Holds the search windows' fixed texts as string views and hands them out as Text: StatusText
 * indexes a table built on first use, while BusyTitle and CountLine build a new Text on each call.
 */
#include "sources/status_texts.h"

#include <array>
#include <string>
#include <string_view>

namespace corvane {
namespace {

constexpr std::string_view kBusyWords = "       正在查询，请稍后......";

// Every text, in the order of StatusTextId.
constexpr std::array<std::string_view, 10> kTexts = {
    "还未进行搜索或未搜索到相关内容",
    "翻页错误",
    "数据填写错误",
    "一次最多只能显示75条数据",
    "未选择商品",
    "请先点击左键选蓝一行",
    "未选中商品",
    "未选中商品，请点击鼠标左键选中你需要购买的商品",
    "无券",
    "|",
};

using TextTable = std::array<Text, kTexts.size()>;

TextTable BuildTable() {
  TextTable table;
  for (std::size_t i = 0; i < kTexts.size(); ++i) table[i] = kTexts[i];
  return table;
}

}  // namespace

const Text& StatusText(StatusTextId id) {
  // Built once, on the first call; C++ makes this static's initialization thread-safe.
  static const TextTable table = BuildTable();
  static const Text kNone;
  const auto index = static_cast<std::size_t>(id);
  // An id cast from 10 or more falls outside the table and gets the shared empty kNone instead.
  return index < table.size() ? table[index] : kNone;
}

Text BusyTitle(const Text& normal_title, bool trailing_spaces) {
  return normal_title + Text(kBusyWords) + (trailing_spaces ? "   " : "");
}

Text CountLine(std::size_t count) {
  return "共搜索到：" + std::to_string(count) + " 条记录 ";
}

}  // namespace corvane
