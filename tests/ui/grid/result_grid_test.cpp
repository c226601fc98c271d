#include "ui/grid/result_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <array>
#include <memory>

#include "support/grid_test_support.h"
#include "support/gui_test_support.h"
#include "ui/grid/grid_delegate.h"

namespace corvane {
namespace {

using testing::CellCentre;
using testing::CellInGrab;
using testing::Click;
using testing::CountColour;
using testing::MakeRecord;
using testing::MakeRecords;
using testing_support::WaitFor;

// The two kinds of grid: row 0 ordinary with 24-pixel rows, and row 0 fixed with 20-pixel rows.
struct GridKind {
  const char* name;
  GridSettings settings;
};

void PrintTo(const GridKind& kind, std::ostream* out) {
  *out << kind.name;
}

class ResultGridTest : public ::testing::TestWithParam<GridKind> {
 protected:
  void SetUp() override {
    grid_ = std::make_unique<ResultGrid>(GetParam().settings);
    grid_->resize(894, 488);
    grid_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid_.get()));
  }
  bool Fixed() const { return GetParam().settings.fixed_header_row; }
  int Height() const { return GetParam().settings.row_height; }

  std::unique_ptr<ResultGrid> grid_;
};

INSTANTIATE_TEST_SUITE_P(Grids, ResultGridTest,
                         ::testing::Values(GridKind{"OrdinaryRow0", {24, false}},
                                           GridKind{"FixedRow0", {20, true}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ResultGridTest, StartsWithOneRowNineColumnsAndNoCurrentRow) {
  EXPECT_EQ(grid_->RowCount(), 1);
  EXPECT_EQ(grid_->ColumnCount(), kFieldCount);
  EXPECT_EQ(grid_->RecordCount(), 0);
  EXPECT_EQ(grid_->CurrentRow(), -1);
  EXPECT_FALSE(grid_->CurrentRecord());
  for (int column = 0; column < kFieldCount; ++column) EXPECT_EQ(grid_->ColumnWidth(column), 60);
  EXPECT_FALSE(grid_->showGrid());
  EXPECT_EQ(grid_->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(grid_->frameShadow(), QFrame::Sunken);
}

TEST_P(ResultGridTest, ShowsRecordsUnderTheHeaderRowAndReplacesThePreviousPage) {
  grid_->ShowRecords(MakeRecords(10));
  ASSERT_EQ(grid_->RowCount(), 11);
  EXPECT_EQ(grid_->RecordCount(), 10);
  for (int row = 0; row < 11; ++row) EXPECT_EQ(grid_->RowHeight(row), Height()) << row;
  for (int column = 0; column < kFieldCount; ++column) {
    EXPECT_EQ(grid_->CellText(0, column),
              ToQString(HeaderTexts()[static_cast<std::size_t>(column)]));
  }
  EXPECT_EQ(grid_->CellText(0, 0), QStringLiteral("商品图片"));
  EXPECT_EQ(grid_->CellText(1, 1), QStringLiteral("商品1列1"));
  EXPECT_EQ(grid_->CellText(10, 8), QStringLiteral("商品10列8"));
  EXPECT_EQ(grid_->ColumnTypeOf(0), ColumnType::kPicture);
  EXPECT_TRUE(grid_->CellText(1, 0).isEmpty()) << "the picture column shows no address";

  grid_->SetCellText(1, 1, QStringLiteral("extra"));
  grid_->ShowRecords({MakeRecord(7), MakeRecord(8)});
  ASSERT_EQ(grid_->RowCount(), 3);
  EXPECT_EQ(grid_->CellText(1, 1), QStringLiteral("商品7列1"));
  EXPECT_EQ(grid_->CellText(2, 5), QStringLiteral("商品8列5"));
  EXPECT_TRUE(grid_->CellText(3, 1).isEmpty());
  for (int row = 0; row < 3; ++row) EXPECT_EQ(grid_->RowHeight(row), Height());

  grid_->ShowRecords({});
  EXPECT_EQ(grid_->RowCount(), 1);
  EXPECT_EQ(grid_->RecordCount(), 0);
  EXPECT_EQ(grid_->CellText(0, 1), QStringLiteral("商品名称"));
}

TEST_P(ResultGridTest, RowCountGivesEveryRowTheGridsHeightAgain) {
  grid_->ShowRecords(MakeRecords(5));
  ASSERT_TRUE(grid_->SetRowHeight(3, 50));
  ASSERT_TRUE(grid_->SetRowHeight(0, 40));
  EXPECT_EQ(grid_->RowHeight(3), 50);
  EXPECT_EQ(grid_->RowHeight(0), 40);
  ASSERT_TRUE(grid_->SetRowCount(8));
  for (int row = 0; row < 8; ++row) EXPECT_EQ(grid_->RowHeight(row), Height()) << row;
  EXPECT_EQ(grid_->RecordCount(), 7);
}

TEST_P(ResultGridTest, LeftClickMakesTheRowCurrentAndRightClickNeverSelects) {
  const auto records = MakeRecords(6);
  grid_->ShowRecords(records);
  QSignalSpy right(grid_.get(), &ResultGrid::rightButtonPressed);

  Click(*grid_, Qt::RightButton, 2, 1);
  EXPECT_EQ(grid_->CurrentRow(), -1) << "a right click before any left click finds no row";
  EXPECT_FALSE(grid_->selectionModel()->hasSelection());

  Click(*grid_, Qt::LeftButton, 3, 2);
  EXPECT_EQ(grid_->CurrentRow(), 3);
  const auto current = grid_->CurrentRecord();
  ASSERT_TRUE(current);
  EXPECT_EQ(current->first, 3);
  EXPECT_EQ(current->second, records[2]);
  EXPECT_TRUE(grid_->selectionModel()->isRowSelected(3, {}));
  EXPECT_EQ(grid_->selectionModel()->selectedIndexes().size(), kFieldCount);
  EXPECT_EQ(grid_->currentIndex().column(), 2) << "the clicked cell is the focus cell";

  Click(*grid_, Qt::RightButton, 5, 4, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(grid_->CurrentRow(), 3);
  EXPECT_TRUE(grid_->selectionModel()->isRowSelected(3, {}));
  EXPECT_FALSE(grid_->selectionModel()->isRowSelected(5, {}));
  ASSERT_EQ(right.count(), 2);
  const QPoint expected = grid_->viewport()->mapTo(grid_.get(), CellCentre(*grid_, 5, 4));
  EXPECT_EQ(right.at(1).at(0).toPoint(), expected);
  EXPECT_EQ(right.at(1).at(1).value<Qt::KeyboardModifiers>(),
            Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(right.at(0).at(1).value<Qt::KeyboardModifiers>(), Qt::NoModifier);
}

TEST_P(ResultGridTest, HeaderRowClickFollowsTheFixedRowRule) {
  grid_->ShowRecords(MakeRecords(30));
  if (Fixed()) {
    QHeaderView* header = grid_->horizontalHeader();
    ASSERT_TRUE(header->isVisible());
    EXPECT_EQ(header->height(), Height());
    EXPECT_TRUE(grid_->isRowHidden(0)) << "row 0 is shown by the header that stays in view";
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(100, Height() / 2));
    EXPECT_EQ(grid_->CurrentRow(), -1);
    Click(*grid_, Qt::LeftButton, 4, 1);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(100, Height() / 2));
    EXPECT_EQ(grid_->CurrentRow(), 4) << "a click in the fixed row leaves the current row";
    // Scrolled to the bottom, the header row is still at the top.
    grid_->verticalScrollBar()->setValue(grid_->verticalScrollBar()->maximum());
    EXPECT_GT(grid_->rowAt(0), 1);
    EXPECT_TRUE(header->isVisible());
    QSignalSpy right(grid_.get(), &ResultGrid::rightButtonPressed);
    QTest::mouseClick(header->viewport(), Qt::RightButton, {}, QPoint(100, 5));
    EXPECT_EQ(right.count(), 1);
    EXPECT_EQ(grid_->CurrentRow(), 4);
  } else {
    EXPECT_FALSE(grid_->horizontalHeader()->isVisible());
    Click(*grid_, Qt::LeftButton, 0, 3);
    EXPECT_EQ(grid_->CurrentRow(), 0);
    EXPECT_FALSE(grid_->CurrentRecord()) << "the header row is never a record";
    EXPECT_TRUE(grid_->selectionModel()->isRowSelected(0, {}));
  }
}

TEST_P(ResultGridTest, ColumnWidthsDragOnlyAtTheFixedRowsDividers) {
  QHeaderView* header = grid_->horizontalHeader();
  if (!Fixed()) {
    EXPECT_FALSE(header->isVisible());
    EXPECT_EQ(header->sectionResizeMode(1), QHeaderView::Fixed);
    return;
  }
  grid_->ShowRecords(MakeRecords(3));
  const int divider = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
  QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(divider, Height() / 2));
  QTest::mouseMove(header->viewport(), QPoint(divider + 40, Height() / 2));
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(divider + 40, Height() / 2));
  EXPECT_EQ(grid_->ColumnWidth(1), 100);
}

TEST_P(ResultGridTest, TheNameColumnTakesTheWidthBeyondTheDesignedSize) {
  grid_->ShowRecords(MakeRecords(3));
  grid_->UseRecordColumnWidths();
  const auto widths = [this] {
    std::array<int, kFieldCount> shown{};
    for (int column = 0; column < kFieldCount; ++column) {
      shown[static_cast<std::size_t>(column)] = grid_->ColumnWidth(column);
    }
    return shown;
  };
  EXPECT_EQ(widths(), kRecordColumnWidths);
  // Wider, back to the designed size, narrower, wider again: only the name column changes, and
  // only by what the grid has beyond its designed width.
  for (const int grid_width : {1280, kRecordGridWidth, 700, 1000}) {
    auto expected = kRecordColumnWidths;
    expected[1] += std::max(0, grid_width - kRecordGridWidth);
    grid_->resize(grid_width, 488);
    EXPECT_TRUE(WaitFor([&] { return widths() == expected; }))
        << grid_width << ": name column " << grid_->ColumnWidth(1);
  }
  grid_->Reset();
  grid_->resize(1280, 488);
  EXPECT_TRUE(WaitFor([&] { return grid_->width() == 1280; }));
  EXPECT_EQ(grid_->ColumnWidth(1), kDefaultColumnWidth) << "a reset ends the following";
}

TEST_P(ResultGridTest, DrawsSelectionFocusCellAndFixedRowInTheirColours) {
  grid_->ShowRecords(MakeRecords(5));
  grid_->SetCellText(2, 3, QStringLiteral("WWWW"));
  grid_->SetCellText(2, 4, QStringLiteral("WWWW"));
  grid_->SetFontHeight({2, 3, 2, 4}, 16);
  Click(*grid_, Qt::LeftButton, 2, 4);
  const QImage image = grid_->grab().toImage();

  const QRect selected = CellInGrab(*grid_, 2, 3);
  EXPECT_GT(CountColour(image, selected, kSelectedBackground), selected.width() * 10);
  EXPECT_GT(CountColour(image, selected, kSelectedText), 0) << "selected text is blue";

  const QRect focus = CellInGrab(*grid_, 2, 4);
  EXPECT_EQ(CountColour(image, focus, kSelectedBackground), 0);
  EXPECT_EQ(CountColour(image, focus, kSelectedText), 0);
  EXPECT_GT(CountColour(image, focus.adjusted(1, 1, -1, -1), Qt::white), focus.width() * 8);
  // A one-pixel black frame all round, black text inside.
  EXPECT_EQ(CountColour(image, QRect(focus.topLeft(), QSize(focus.width(), 1)), Qt::black),
            focus.width());
  EXPECT_EQ(CountColour(image, QRect(focus.left(), focus.top(), 1, focus.height()), Qt::black),
            focus.height());
  EXPECT_GT(CountColour(image, focus.adjusted(2, 2, -2, -2), Qt::black), 0);

  const QRect plain = CellInGrab(*grid_, 4, 3);
  EXPECT_EQ(CountColour(image, plain.adjusted(0, 0, 0, 0), kSelectedBackground), 0);
  EXPECT_GT(CountColour(image, plain, Qt::white), plain.width() * 10);

  if (Fixed()) {
    QHeaderView* header = grid_->horizontalHeader();
    const QRect cell(header->mapTo(grid_.get(), QPoint(header->sectionViewportPosition(2), 0)),
                     QSize(header->sectionSize(2), header->height()));
    EXPECT_GT(CountColour(image, cell, grid_->palette().color(QPalette::Button)), cell.width() * 5);
  } else {
    EXPECT_GT(CountColour(image, CellInGrab(*grid_, 0, 2), Qt::white), 100);
  }
}

TEST_P(ResultGridTest, RewriteRowChangesOneRecordRowOnly) {
  const auto records = MakeRecords(4);
  grid_->ShowRecords(records);
  ProductRecord changed = records[1];
  changed[Field::kCoupon] = ToText(QStringLiteral("无券"));
  // Only the cell whose text changed is announced to the view (and so repainted).
  QSignalSpy announced(grid_->model(), &QAbstractItemModel::dataChanged);
  grid_->RewriteRow(2, changed);
  ASSERT_EQ(announced.size(), 1);
  EXPECT_EQ(announced[0][0].toModelIndex(), grid_->model()->index(2, 3));
  EXPECT_EQ(announced[0][1].toModelIndex(), grid_->model()->index(2, 3));
  EXPECT_EQ(grid_->CellText(2, 3), QStringLiteral("无券"));
  EXPECT_EQ(grid_->CellText(3, 3), QStringLiteral("商品3列3"));
  Click(*grid_, Qt::LeftButton, 2, 1);
  EXPECT_EQ(grid_->CurrentRecord()->second, changed);

  for (const int row : {0, 5, -1}) grid_->RewriteRow(row, MakeRecord(99));
  EXPECT_EQ(grid_->CellText(0, 1), QStringLiteral("商品名称"));
  EXPECT_EQ(grid_->RowCount(), 5);
}

TEST_P(ResultGridTest, ResetRestoresTheSettingsAndKeepsTheCounts) {
  grid_->ShowRecords(MakeRecords(4));
  grid_->UseRecordColumnWidths();
  EXPECT_EQ(grid_->ColumnWidth(1), kRecordColumnWidths[1]);
  grid_->SetRowHeight(2, 44);
  grid_->SetFixedColumnCount(1);
  grid_->SetTextColour({1, 1}, Qt::red);
  Click(*grid_, Qt::LeftButton, 2, 2);
  ASSERT_EQ(grid_->CurrentRow(), 2);

  grid_->Reset();
  EXPECT_EQ(grid_->RowCount(), 5);
  EXPECT_EQ(grid_->ColumnCount(), kFieldCount);
  EXPECT_EQ(grid_->CurrentRow(), -1);
  EXPECT_FALSE(grid_->CurrentRecord());
  EXPECT_EQ(grid_->FixedRowCount(), Fixed() ? 1 : 0);
  EXPECT_EQ(grid_->FixedColumnCount(), 0);
  for (int column = 0; column < kFieldCount; ++column) {
    EXPECT_EQ(grid_->ColumnWidth(column), 60);
    EXPECT_EQ(grid_->ColumnTypeOf(column), ColumnType::kText);
  }
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(grid_->RowHeight(row), Height());
    for (int column = 0; column < kFieldCount; ++column) {
      EXPECT_TRUE(grid_->CellText(row, column).isEmpty());
    }
  }
  EXPECT_EQ(grid_->Cells().data(grid_->model()->index(1, 1), Qt::ForegroundRole).value<QColor>(),
            QColor(Qt::black));
}

TEST_P(ResultGridTest, WritesOutsideTheGridAndCountsBelowOneChangeNothing) {
  grid_->ShowRecords(MakeRecords(2));  // 3 rows, 9 columns
  EXPECT_FALSE(grid_->SetRowCount(0));
  EXPECT_FALSE(grid_->SetRowCount(-4));
  EXPECT_FALSE(grid_->SetColumnCount(0));
  EXPECT_EQ(grid_->RowCount(), 3);
  EXPECT_EQ(grid_->ColumnCount(), kFieldCount);
  for (const auto& [row, column] :
       std::vector<std::pair<int, int>>{{-1, 0}, {3, 0}, {0, -1}, {0, kFieldCount}, {100, 100}}) {
    EXPECT_FALSE(grid_->SetCellText(row, column, QStringLiteral("x")));
    if (row < 0 || row >= 3) {
      EXPECT_FALSE(grid_->SetRowHeight(row, 30));
    }
    EXPECT_FALSE(grid_->SetTextColour({row, column, 2, 2}, Qt::red));
  }
  EXPECT_FALSE(grid_->SetColumnWidth(kFieldCount, 10));
  EXPECT_FALSE(grid_->SetColumnWidth(-1, 10));
  EXPECT_EQ(grid_->CellText(3, 0), QString());
  EXPECT_EQ(grid_->RowHeight(3), -1);
  EXPECT_EQ(grid_->ColumnWidth(kFieldCount), -1);
}

TEST_P(ResultGridTest, RectangleOperationsAreCutToTheGrid) {
  grid_->ShowRecords(MakeRecords(3));  // rows 0..3, columns 0..8
  const auto colour = [&](int row, int column) { return grid_->Cells().Cell(row, column)->colour; };
  const QColor red(Qt::red);
  // Only the first cell without a last row and column.
  ASSERT_TRUE(grid_->SetTextColour({1, 1}, red));
  EXPECT_EQ(colour(1, 1), red);
  EXPECT_FALSE(colour(1, 2).isValid());
  EXPECT_FALSE(colour(2, 1).isValid());
  // Past the last row and column: cut.
  ASSERT_TRUE(grid_->SetAlignment({2, 7, 50, 50}, TextAlignment::kRight));
  EXPECT_EQ(grid_->Cells().Cell(3, 8)->alignment, TextAlignment::kRight);
  EXPECT_EQ(grid_->Cells().Cell(1, 8)->alignment, TextAlignment::kLeft);
  EXPECT_EQ(grid_->Cells().Cell(2, 6)->alignment, TextAlignment::kLeft);
  // Last before first, or starting outside: nothing.
  EXPECT_FALSE(grid_->SetFontHeight({2, 2, 1, 3}, 20));
  EXPECT_FALSE(grid_->SetFontHeight({2, 2, 3, 1}, 20));
  EXPECT_FALSE(grid_->SetFontHeight({4, 0, 5, 5}, 20));
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < kFieldCount; ++column) {
      EXPECT_EQ(grid_->Cells().Cell(row, column)->font_px, 0);
    }
  }
  ASSERT_TRUE(grid_->SetFontHeight({0, 0, 3, 8}, 20));
  EXPECT_EQ(grid_->Cells().Cell(3, 8)->font_px, 20);
}

TEST_P(ResultGridTest, PictureColumnHoldsPicturesNotTexts) {
  grid_->SetRowCount(3);
  grid_->SetCellText(1, 0, QStringLiteral("http://127.0.0.1/a.jpg"));
  grid_->SetCellText(0, 0, QStringLiteral("商品图片"));
  ASSERT_TRUE(grid_->SetColumnType(0, ColumnType::kPicture));
  EXPECT_EQ(grid_->PictureModeOf(0), PictureMode::kTopLeft);
  EXPECT_TRUE(grid_->CellText(1, 0).isEmpty());
  EXPECT_EQ(grid_->CellText(0, 0), QStringLiteral("商品图片")) << "the header row keeps its text";
  EXPECT_FALSE(grid_->SetCellText(2, 0, QStringLiteral("x")));

  QImage picture(30, 20, QImage::Format_RGB32);
  picture.fill(Qt::green);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  EXPECT_TRUE(grid_->SetCellPicture(1, 0, png));
  EXPECT_TRUE(grid_->HasCellPicture(1, 0));
  EXPECT_FALSE(grid_->SetCellPicture(2, 0, QByteArray("<html>no picture</html>")));
  EXPECT_FALSE(grid_->HasCellPicture(2, 0));
  EXPECT_FALSE(grid_->SetCellPicture(1, 1, png)) << "a text column takes no picture";

  ASSERT_TRUE(grid_->SetPictureMode(0, PictureMode::kTopLeft));
  const QImage image = grid_->grab().toImage();
  const QRect cell = CellInGrab(*grid_, 1, 0);
  EXPECT_EQ(CountColour(image, cell, Qt::green), 30 * std::min(20, cell.height()));
}

TEST_P(ResultGridTest, NoCellCanBeEdited) {
  grid_->ShowRecords(MakeRecords(2));
  QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, CellCentre(*grid_, 1, 1));
  QTest::keyClick(grid_->viewport(), Qt::Key_F2);
  EXPECT_EQ(grid_->viewport()->findChild<QLineEdit*>(), nullptr) << "no editor opened";
  EXPECT_EQ(grid_->model()->flags(grid_->model()->index(1, 1)) & Qt::ItemIsEditable, 0);
}

TEST_P(ResultGridTest, FocusByKeyboardMakesNoRowCurrent) {
  grid_->ShowRecords(MakeRecords(3));
  grid_->clearFocus();
  QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(grid_.get(), &focus);
  EXPECT_EQ(grid_->CurrentRow(), -1);
}

}  // namespace
}  // namespace corvane
