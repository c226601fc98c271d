/*
 * Exercises ResultGrid under both GridKind settings. Each test starts from a fresh grid, sized to
 * kRecordGridWidth by 488 and shown. The grid is filled through ShowRecords with MakeRecords,
 * whose cells read "商品N列M", with N the row counting from one and M the column index. The tests
 * drive the grid by mouse, keyboard and direct calls. They then read back the current record, the
 * selection, the column widths, the model data and colours, the painted pixels, the accessibility
 * interfaces and the tooltips.
 */
#include "ui/grid/result_grid.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "support/grid_test_support.h"
#include "support/gui_test_support.h"
#include "ui/grid/grid_delegate.h"

namespace corvane {
namespace {

using testing::CellCentre;
using testing::CellInGrab;
using testing::CellOf;
using testing::CellText;
using testing::Click;
using testing::CountColour;
using testing::MakeRecord;
using testing::MakeRecords;
using testing_support::WaitFor;

// The two kinds of grid: an ordinary header with 24-pixel rows, a fixed one with 20-pixel rows.
struct GridKind {
  // Suffix used in the test names and printed for the parameter.
  const char* name;
  GridSettings settings;
};

// Lets gtest print the parameter by its name in failure messages rather than as raw bytes.
void PrintTo(const GridKind& kind, std::ostream* out) {
  *out << kind.name;
}

class ResultGridTest : public ::testing::TestWithParam<GridKind> {
 protected:
  // The grid is shown and exposed because the tests click it, grab its pixels and check its
  // visibility. Each of these needs a mapped window, and if exposure fails the ASSERT stops the
  // test here.
  void SetUp() override {
    grid_ = std::make_unique<ResultGrid>(GetParam().settings);
    grid_->resize(kRecordGridWidth, 488);
    grid_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid_.get()));
  }
  // True only for the FixedHeader instance.
  bool Fixed() const { return GetParam().settings.fixed_header_row; }
  // The row height of the instance, which the header height must also match.
  int Height() const { return GetParam().settings.row_height; }
  // All column widths in column order, so that a comparison with one array catches a change in any
  // column.
  std::array<int, kFieldCount> Widths() const {
    std::array<int, kFieldCount> shown{};
    for (int column = 0; column < kFieldCount; ++column) {
      shown[static_cast<std::size_t>(column)] = grid_->columnWidth(column);
    }
    return shown;
  }

  std::unique_ptr<ResultGrid> grid_;
};

// Each value fills GridSettings as row height, then fixed header, matching what Height and Fixed
// read back.
INSTANTIATE_TEST_SUITE_P(Grids, ResultGridTest,
                         ::testing::Values(GridKind{"OrdinaryHeader", {24, false}},
                                           GridKind{"FixedHeader", {20, true}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ResultGridTest, StartsWithTheHeaderAloneAndNoCurrentRow) {
  EXPECT_EQ(grid_->RecordCount(), 0);
  EXPECT_EQ(grid_->model()->rowCount(), 0);
  EXPECT_FALSE(grid_->CurrentRecord());
  const QHeaderView* header = grid_->horizontalHeader();
  EXPECT_TRUE(header->isVisible());
  // With no rows, the header alone shows, at the same height as a row.
  EXPECT_EQ(header->height(), Height());
  const char* const headers[] = {"商品图片", "商品名称", "原价格", "优惠券",  "券后价",
                                 "付款笔数", "商品地区", "原地址", "优惠地址"};
  ASSERT_EQ(grid_->model()->columnCount(), kFieldCount);
  for (int column = 0; column < kFieldCount; ++column) {
    EXPECT_EQ(grid_->model()->headerData(column, Qt::Horizontal).toString(),
              QString::fromUtf8(headers[column]));
  }
  // The designed widths, with the name column by far the widest at 314 pixels.
  EXPECT_EQ(Widths(), (std::array<int, kFieldCount>{64, 314, 64, 56, 64, 76, 80, 86, 70}));
  EXPECT_FALSE(grid_->showGrid());
  EXPECT_EQ(grid_->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(grid_->frameShadow(), QFrame::Sunken);
}

TEST_P(ResultGridTest, ShowsOneRowPerRecordAndReplacesThePreviousPage) {
  grid_->ShowRecords(MakeRecords(10));
  ASSERT_EQ(grid_->RecordCount(), 10);
  // Every row takes the kind's height: 24 pixels for the ordinary header, 20 for the fixed one.
  for (int row = 0; row < 10; ++row) EXPECT_EQ(grid_->rowHeight(row), Height()) << row;
  EXPECT_EQ(CellText(*grid_, 0, Field::kName), QStringLiteral("商品1列1"));
  EXPECT_EQ(CellText(*grid_, 9, Field::kCouponUrl), QStringLiteral("商品10列8"));
  EXPECT_TRUE(CellText(*grid_, 0, Field::kImageUrl).isEmpty())
      << "the picture column shows no address";

  // A failure mark and a current row set before the new page must not carry over to it.
  grid_->MarkFailure(1, Field::kCoupon, QStringLiteral("查询失败"));
  Click(*grid_, Qt::LeftButton, 1, 1);
  grid_->ShowRecords({MakeRecord(7), MakeRecord(8)});
  ASSERT_EQ(grid_->RecordCount(), 2);
  EXPECT_FALSE(grid_->CurrentRecord()) << "a new page has no current row";
  EXPECT_EQ(CellText(*grid_, 0, Field::kName), QStringLiteral("商品7列1"));
  EXPECT_EQ(CellText(*grid_, 1, Field::kCoupon), QStringLiteral("商品8列3")) << "no mark remains";
  for (int row = 0; row < 2; ++row) EXPECT_EQ(grid_->rowHeight(row), Height());

  // An empty list leaves only the header, still titled.
  grid_->ShowRecords({});
  EXPECT_EQ(grid_->RecordCount(), 0);
  EXPECT_EQ(grid_->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("商品名称"));
}

// A right click makes the row under the cursor current, as a left click does, so that the row
// menu acts on the row the user sees it opened on; below the rows the current row stays.
TEST_P(ResultGridTest, LeftAndRightClicksMakeTheRowUnderTheCursorCurrent) {
  const auto records = MakeRecords(6);
  grid_->ShowRecords(records);
  QSignalSpy right(grid_.get(), &ResultGrid::rightButtonPressed);

  // Clicks the cell in row 2, column 2.
  Click(*grid_, Qt::LeftButton, 2, 2);
  auto current = grid_->CurrentRecord();
  ASSERT_TRUE(current);
  EXPECT_EQ(current->first, 2);
  EXPECT_EQ(current->second, records[2]);
  EXPECT_TRUE(grid_->selectionModel()->isRowSelected(2, {}));
  // A click selects the whole row, one index per column.
  EXPECT_EQ(grid_->selectionModel()->selectedIndexes().size(), kFieldCount);
  EXPECT_EQ(grid_->currentIndex().column(), 2) << "the clicked cell is the focus cell";

  // Even with Ctrl and Shift held, the right click replaces the selection, so row 2 is no longer
  // selected.
  Click(*grid_, Qt::RightButton, 4, 4, Qt::ControlModifier | Qt::ShiftModifier);
  current = grid_->CurrentRecord();
  ASSERT_TRUE(current);
  EXPECT_EQ(current->first, 4);
  EXPECT_EQ(current->second, records[4]);
  EXPECT_TRUE(grid_->selectionModel()->isRowSelected(4, {}));
  EXPECT_FALSE(grid_->selectionModel()->isRowSelected(2, {}));
  ASSERT_EQ(right.count(), 1);
  // The signal carries the click position mapped from viewport to grid coordinates, together with
  // the modifiers held.
  const QPoint expected = grid_->viewport()->mapTo(grid_.get(), CellCentre(*grid_, 4, 4));
  EXPECT_EQ(right.at(0).at(0).toPoint(), expected);
  EXPECT_EQ(right.at(0).at(1).value<Qt::KeyboardModifiers>(),
            Qt::ControlModifier | Qt::ShiftModifier);

  // Six rows take at most 144 pixels of the 488-pixel grid, so a point 5 pixels above the
  // viewport's bottom lies on no row.
  const QPoint below(10, grid_->viewport()->height() - 5);
  ASSERT_FALSE(grid_->indexAt(below).isValid());
  // A right click on no row still raises the signal for the window.
  QTest::mouseClick(grid_->viewport(), Qt::RightButton, {}, below);
  EXPECT_EQ(right.count(), 2);
  EXPECT_EQ(grid_->CurrentRecord()->first, 4);
  QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, below);
  EXPECT_EQ(grid_->CurrentRecord()->first, 4);
}

// The header is the view's header, not a row: it stays in view, a click in it changes nothing,
// and a right click in it still reaches the window.
TEST_P(ResultGridTest, TheHeaderIsNoRowAndStaysInView) {
  grid_->ShowRecords(MakeRecords(30));
  QHeaderView* header = grid_->horizontalHeader();
  ASSERT_TRUE(header->isVisible());
  // x = 100 lies in the name column, which spans 64 to 378 in the header.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(100, Height() / 2));
  EXPECT_FALSE(grid_->CurrentRecord());
  Click(*grid_, Qt::LeftButton, 3, 1);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(100, Height() / 2));
  EXPECT_EQ(grid_->CurrentRecord()->first, 3);
  QSignalSpy right(grid_.get(), &ResultGrid::rightButtonPressed);
  QTest::mouseClick(header->viewport(), Qt::RightButton, {}, QPoint(100, 5));
  EXPECT_EQ(right.count(), 1);
  EXPECT_EQ(grid_->CurrentRecord()->first, 3);
  // Thirty rows overflow the viewport, so scrolled to the end the top visible row is past the
  // first.
  grid_->verticalScrollBar()->setValue(grid_->verticalScrollBar()->maximum());
  EXPECT_GT(grid_->rowAt(0), 0);
  EXPECT_TRUE(header->isVisible());
}

TEST_P(ResultGridTest, ColumnWidthsDragOnlyAtAFixedHeadersDividers) {
  grid_->ShowRecords(MakeRecords(3));
  QHeaderView* header = grid_->horizontalHeader();
  // The last pixel of column 2, where a drag resizes the column.
  const int divider = header->sectionViewportPosition(2) + header->sectionSize(2) - 1;
  QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(divider, Height() / 2));
  QTest::mouseMove(header->viewport(), QPoint(divider + 40, Height() / 2));
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(divider + 40, Height() / 2));
  // Only the fixed header lets the drag through, giving 64 + 40 = 104 pixels; the ordinary header
  // keeps the designed 64.
  EXPECT_EQ(grid_->columnWidth(2), Fixed() ? 104 : 64);
}

TEST_P(ResultGridTest, TheNameColumnTakesTheWidthBeyondTheDesignedSize) {
  grid_->ShowRecords(MakeRecords(3));
  const auto designed = Widths();
  // Wider, back to the designed size, narrower, wider again: only the name column changes, and
  // only by what the grid has beyond its designed width.
  for (const int grid_width : {1280, kRecordGridWidth, 700, 1000}) {
    auto expected = designed;
    // At 1280 the name column grows by 1280 - kRecordGridWidth. At 700 the difference is negative
    // and max clamps it to 0, so no column shrinks below its designed width.
    expected[1] += std::max(0, grid_width - kRecordGridWidth);
    grid_->resize(grid_width, 488);
    // WaitFor polls until the widths match or it gives up.
    EXPECT_TRUE(WaitFor([&] { return Widths() == expected; }))
        << grid_width << ": name column " << grid_->columnWidth(1);
  }
}

// WCAG's contrast ratio of two colours, from 1 (none) to 21 (black on white).
double Contrast(const QColor& a, const QColor& b) {
  // Relative luminance: each sRGB channel is linearised, then the channels are weighted for the
  // eye's sensitivity to green over red over blue.
  const auto luminance = [](const QColor& colour) {
    const auto linear = [](double c) {
      return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  // The lighter colour's luminance goes on top, so the order of arguments does not matter. Black
  // on white gives (1 + 0.05) / (0 + 0.05) = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_P(ResultGridTest, DrawsSelectionFocusCellAndHeaderInTheirColours) {
  grid_->ShowRecords(MakeRecords(5));
  // Clicking row 2, column 4 makes that cell the focus cell and selects row 2.
  Click(*grid_, Qt::LeftButton, 2, 4);
  const QImage image = grid_->grab().toImage();

  // The selected row keeps its bright blue, and its text reads on it.
  EXPECT_EQ(kSelectedBackground, QColor(51, 153, 255));
  // 4.5 is WCAG's minimum contrast for normal text.
  EXPECT_GE(Contrast(kSelectedText, kSelectedBackground), 4.5);
  const QRect selected = CellInGrab(*grid_, 2, 3);
  // More than ten full lines of the cell are in the selection blue.
  EXPECT_GT(CountColour(image, selected, kSelectedBackground), selected.width() * 10);
  EXPECT_GT(CountColour(image, selected, kSelectedText), 0) << "its text is drawn";

  const QRect focus = CellInGrab(*grid_, 2, 4);
  // The focus cell is drawn white, not in the selection blue, even though its row is selected.
  EXPECT_EQ(CountColour(image, focus, kSelectedBackground), 0);
  EXPECT_GT(CountColour(image, focus.adjusted(1, 1, -1, -1), Qt::white), focus.width() * 8);
  // A one-pixel black frame all round, black text inside.
  EXPECT_EQ(CountColour(image, QRect(focus.topLeft(), QSize(focus.width(), 1)), Qt::black),
            focus.width());
  EXPECT_EQ(CountColour(image, QRect(focus.left(), focus.top(), 1, focus.height()), Qt::black),
            focus.height());
  // Inset by two pixels, the frame is excluded, so the black found here is the cell's text.
  EXPECT_GT(CountColour(image, focus.adjusted(2, 2, -2, -2), Qt::black), 0);

  const QRect plain = CellInGrab(*grid_, 4, 3);
  EXPECT_EQ(CountColour(image, plain, kSelectedBackground), 0);
  EXPECT_GT(CountColour(image, plain, Qt::white), plain.width() * 10);

  QHeaderView* header = grid_->horizontalHeader();
  const QRect cell(header->mapTo(grid_.get(), QPoint(header->sectionViewportPosition(2), 0)),
                   QSize(header->sectionSize(2), header->height()));
  // The fixed header is drawn in the palette's button colour, the ordinary one in white. Either
  // fills all but about eight lines of the section.
  const QColor face = Fixed() ? grid_->palette().color(QPalette::Button) : QColor(Qt::white);
  EXPECT_GT(CountColour(image, cell, face), cell.width() * (Height() - 8));
  EXPECT_GT(CountColour(image, cell, Qt::black), 0) << "the header's text";
}

TEST_P(ResultGridTest, RewriteRowAndFailureMarksChangeOneRowOnly) {
  const auto records = MakeRecords(4);
  grid_->ShowRecords(records);
  ProductRecord changed = records[1];
  // Only the coupon field differs from the shown record.
  changed[Field::kCoupon] = ToText(QStringLiteral("无券"));
  // Only the cell whose text changed is announced to the view (and so repainted).
  QSignalSpy announced(grid_->model(), &QAbstractItemModel::dataChanged);
  grid_->RewriteRow(1, changed);
  ASSERT_EQ(announced.size(), 1);
  // The change is announced with the single coupon cell as both corners of the range.
  EXPECT_EQ(announced[0][0].toModelIndex(), CellOf(*grid_, 1, Field::kCoupon));
  EXPECT_EQ(announced[0][1].toModelIndex(), CellOf(*grid_, 1, Field::kCoupon));
  EXPECT_EQ(CellText(*grid_, 1, Field::kCoupon), QStringLiteral("无券"));
  EXPECT_EQ(CellText(*grid_, 2, Field::kCoupon), QStringLiteral("商品3列3"));
  // Clicking the row shows that the stored record was replaced, not just the text on screen.
  Click(*grid_, Qt::LeftButton, 1, 1);
  EXPECT_EQ(grid_->CurrentRecord()->second, changed);

  // A mark shows in red in place of the text, the record unchanged, until the row is rewritten.
  ASSERT_TRUE(grid_->MarkFailure(2, Field::kCoupon, QStringLiteral("查询失败")));
  EXPECT_EQ(CellText(*grid_, 2, Field::kCoupon), QStringLiteral("查询失败"));
  // The red foreground applies only to the marked cell; the row's other cells stay black.
  EXPECT_EQ(CellOf(*grid_, 2, Field::kCoupon).data(Qt::ForegroundRole).value<QColor>(),
            QColor(255, 0, 0));
  EXPECT_EQ(CellOf(*grid_, 2, Field::kName).data(Qt::ForegroundRole).value<QColor>(),
            QColor(Qt::black));
  // Rewriting with the original record clears the mark and restores the black text.
  grid_->RewriteRow(2, records[2]);
  EXPECT_EQ(CellText(*grid_, 2, Field::kCoupon), QStringLiteral("商品3列3"));
  EXPECT_EQ(CellOf(*grid_, 2, Field::kCoupon).data(Qt::ForegroundRole).value<QColor>(),
            QColor(Qt::black));

  // Row -1 and row 4, one past the last of four, are ignored. RewriteRow changes nothing and
  // MarkFailure returns false.
  for (const int row : {-1, 4}) {
    grid_->RewriteRow(row, MakeRecord(99));
    EXPECT_FALSE(grid_->MarkFailure(row, Field::kCoupon, QStringLiteral("x")));
  }
  EXPECT_EQ(grid_->RecordCount(), 4);
}

// As a screen reader reads the grid: the headers as column headers, then one row per product,
// cell by cell, a picture by its product's name.
TEST_P(ResultGridTest, AssistiveToolsReadTheHeaderAndTheRowsCellByCell) {
  grid_->ShowRecords(MakeRecords(3));
  QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(grid_.get());
  ASSERT_NE(grid, nullptr);
  QAccessibleTableInterface* table = grid->tableInterface();
  ASSERT_NE(table, nullptr);
  // The accessible table has three rows, matching the three records shown.
  EXPECT_EQ(table->rowCount(), 3) << "no row for the header";
  EXPECT_EQ(table->columnCount(), kFieldCount);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < kFieldCount; ++column) {
      QAccessibleInterface* cell = table->cellAt(row, column);
      ASSERT_NE(cell, nullptr);
      const QString name = cell->text(QAccessible::Name);
      // The picture column has no text of its own, so it is read by column 1's product name.
      if (column == 0) {
        EXPECT_EQ(name, QStringLiteral("商品%1列1").arg(row + 1)) << "the product's name";
      } else {
        EXPECT_EQ(name, QStringLiteral("商品%1列%2").arg(row + 1).arg(column));
      }
      // Header cells come new on each call, for the caller to let go of.
      const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
      ASSERT_EQ(headers.size(), 1);
      EXPECT_EQ(headers[0]->text(QAccessible::Name),
                grid_->model()->headerData(column, Qt::Horizontal).toString());
      // Registering gives the header interface an id, which deleteAccessibleInterface then frees.
      QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(headers[0]));
    }
  }
}

// A cut cell shows its whole text as a tooltip; a cell whose text fits shows none.
TEST_P(ResultGridTest, ACutCellShowsItsWholeTextAsATooltip) {
  ProductRecord record = MakeRecord(1);
  // The address is far wider than the 86-pixel address column, so it is cut; "9.90" fits the
  // 64-pixel price column.
  const QString address =
      QStringLiteral("https://127.0.0.1/item.htm?id=1234567890&spm=a230r.1.14.1&ns=1#detail");
  record[Field::kOriginalUrl] = ToText(address);
  record[Field::kOriginalPrice] = "9.90";
  grid_->ShowRecords({record});
  const auto tooltip_over = [this](Field field) {
    const QPoint at = grid_->visualRect(CellOf(*grid_, 0, field)).center();
    // Sends the tooltip help event that Qt raises on hover, straight to the viewport at the cell's
    // centre.
    QHelpEvent event(QEvent::ToolTip, at, grid_->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid_->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  // A tooltip left over from an earlier test would be read as this cell's tooltip, so wait until
  // none is showing.
  ASSERT_TRUE(WaitFor([] { return !QToolTip::isVisible(); }));
  EXPECT_TRUE(tooltip_over(Field::kOriginalPrice).isEmpty()) << "9.90 fits its column";
  const QString shown = tooltip_over(Field::kOriginalUrl);
  // The tooltip may break the long text over lines, so line breaks are removed before comparing.
  EXPECT_EQ(QString(shown).remove(QLatin1Char('\n')), address);
  // Hidden, and awaited, so that the next test starts with no tooltip showing.
  QToolTip::hideText();
  EXPECT_TRUE(WaitFor([] { return !QToolTip::isVisible(); }));
}

TEST_P(ResultGridTest, NoCellCanBeEdited) {
  grid_->ShowRecords(MakeRecords(2));
  // A double click and F2, both usual edit triggers, are tried in turn.
  QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, CellCentre(*grid_, 1, 1));
  QTest::keyClick(grid_->viewport(), Qt::Key_F2);
  EXPECT_EQ(grid_->viewport()->findChild<QLineEdit*>(), nullptr) << "no editor opened";
  // The model flags carry no editable bit either.
  EXPECT_EQ(grid_->model()->flags(grid_->model()->index(1, 1)) & Qt::ItemIsEditable, 0);
}

TEST_P(ResultGridTest, FocusByKeyboardMakesNoRowCurrent) {
  grid_->ShowRecords(MakeRecords(3));
  grid_->clearFocus();
  // A focus-in of the kind Tab brings, sent straight to the grid.
  QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(grid_.get(), &focus);
  EXPECT_FALSE(grid_->CurrentRecord());
}

}  // namespace
}  // namespace corvane
