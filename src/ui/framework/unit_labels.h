// Ties each edit box of a window to the label that captions it, so that a screen reader names the
// box after its label ("商品名称", "跳到 页", "优惠券网站地址").
#pragma once

#include <QString>

#include "ui/framework/unit_builder.h"

namespace corvane {

// The name a box gets from its label's text: runs of white space made one space, a trailing
// colon dropped ("跳到        页" -> "跳到 页", "商品名称:" -> "商品名称").
QString BoxNameFromLabel(const QString& label_text);

// For every edit box of `units` without an accessible name: the nearest label in the same
// container that starts at or left of the box on the box's row becomes its buddy, and its text
// (BoxNameFromLabel) the box's accessible name. A box without such a label is left as it is.
void TieLabelsToBoxes(const UnitSet& units);

}  // namespace corvane
