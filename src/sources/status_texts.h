// The texts the search windows show around a search: titles, count line, messages, paging words.
// Byte for byte as the windows show them.
#pragma once

#include <cstddef>

#include "text/text.h"

namespace corvane {

// The most products the Picks window shows at a time.
inline constexpr int kDisplayLimit = 75;

enum class StatusTextId {
  kNoSearch,              // "还未进行搜索或未搜索到相关内容"
  kPagingError,           // "翻页错误"
  kBadEntry,              // "数据填写错误"
  kDisplayLimitExceeded,  // "一次最多只能显示75条数据"
  kNoProductChosen,       // "未选择商品"
  kSelectRowFirst,        // "请先点击左键选蓝一行"
  kNotSelected,           // "未选中商品"
  kNotSelectedToBuy,      // "未选中商品，请点击鼠标左键选中你需要购买的商品"
  kNoCoupon,              // "无券"
  kSeparatorBar,          // "|"
};

// The text of `id`; the empty text for a value outside the enumeration.
const Text& StatusText(StatusTextId id);

// The busy form of any window's title: `normal_title`, 7 spaces, "正在查询，请稍后......",
// and 3 more spaces for form A (`trailing_spaces`). The Taobao search window's busy titles are
// this of its normal title, " Corvane--淘宝全站搜索".
Text BusyTitle(const Text& normal_title, bool trailing_spaces);

// "共搜索到：" + the decimal digits of `count` + " 条记录 ".
Text CountLine(std::size_t count);

}  // namespace corvane
