// The result grid's columns as data: which record field each shows, its header, its width and how
// its cells draw. Adding a column is one row in RecordColumns() (and the record's field).
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "results/product_record.h"

namespace corvane {

// How the cells of a column draw. Addresses draw as text: a cell shows them, the row commands
// open them.
enum class CellKind {
  kText,     // one line of the field's text, cut with "…" where the column is too narrow
  kPicture,  // the picture at the field's address, fitted to the cell
};

struct GridColumn {
  Field field;
  std::string_view header;  // UTF-8, as the header shows it
  int width = 0;            // pixels, in a grid of kRecordGridWidth
  CellKind kind = CellKind::kText;
  bool takes_extra_width = false;  // the column that a wider grid gives its extra width to
};

// The columns of every result grid, left to right.
std::span<const GridColumn> RecordColumns();

// The width of the grid unit the column widths are made for (its frame and scroll bar take the
// rest); a wider grid gives what it has beyond this to the column that takes extra width. A
// payment count such as "8.8万+人付款" takes 72 pixels in the program's font, its column 76 with
// the cell margins.
inline constexpr int kRecordGridWidth = 894;

// The column that shows `field`; nullopt when no column does.
std::optional<int> ColumnOf(std::span<const GridColumn> columns, Field field);

}  // namespace corvane
