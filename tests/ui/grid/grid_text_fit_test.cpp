// The texts of real pages in the grids, in the program's font: every price, coupon, payment
// count and region is shown whole; only a name or an address, longer than any column, is cut,
// and then with "…" where the cut is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QSignalSpy>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sources/taobao_search.h"
#include "support/corpus.h"
#include "support/grid_test_support.h"
#include "support/gui_test_support.h"
#include "ui/grid/grid_delegate.h"
#include "ui/grid/result_grid.h"
#include "ui/program/program_font.h"
#include "ui/search/search_band_units.h"
#include "ui/search/search_window.h"

namespace corvane {
namespace {

using testing_support::SiteDesktop;
using testing_support::WaitFor;

// The columns of names and addresses: a real value may be longer than the column.
bool MayBeCut(Field field) {
  return field == Field::kName || field == Field::kOriginalUrl || field == Field::kCouponUrl;
}

// Every text cell of `grid` as it is drawn: whole, or (names and addresses) cut with "…".
void ExpectTextsFit(const ResultGrid& grid) {
  const QFont font = grid.viewport()->font();
  const auto columns = RecordColumns();
  for (int row = 0; row < grid.RecordCount(); ++row) {
    for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
      const Field field = columns[static_cast<std::size_t>(column)].field;
      const QString text = testing::CellText(grid, row, field);
      const QString shown = FittedCellText(text, font, grid.columnWidth(column));
      if (shown == text) continue;
      EXPECT_TRUE(MayBeCut(field))
          << "row " << row << ", column " << column << ": \"" << text.toStdString()
          << "\" is shown as \"" << shown.toStdString() << "\" ("
          << QFontMetrics(font).horizontalAdvance(text) << " pixels in " << grid.columnWidth(column)
          << ")";
      EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    }
  }
  // The headers are shown whole.
  for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
    const QString header = grid.model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(FittedCellText(header, font, grid.columnWidth(column)), header);
  }
}

class GridTextFitTest : public ::testing::Test, protected SiteDesktop {
 protected:
  void SetUp() override {
    font_ = QApplication::font();
    UseChineseFont();  // as the program draws
  }
  void TearDown() override { QApplication::setFont(font_); }

  QFont font_;
};

TEST_F(GridTextFitTest, SampleSitePagesFitTheirColumns) {
  StartSite();
  ASSERT_NE(site_, nullptr);
  for (const WindowId id : {WindowId::kTaobao, WindowId::kCoupon1, WindowId::kCoupon2}) {
    auto* window = qobject_cast<SearchWindow*>(desktop_.Windows().Open(id));
    ASSERT_NE(window, nullptr);
    QSignalSpy shown(window, &SearchWindow::searchShown);
    window->Require<QPushButton>(band_units::kSearch)->click();
    ASSERT_TRUE(WaitFor([&] { return shown.count() == 1; }));
    const auto* grid = window->findChild<ResultGrid*>();
    ASSERT_GT(grid->RecordCount(), 0);
    SCOPED_TRACE(grid->objectName().toStdString());
    ExpectTextsFit(*grid);
  }
}

TEST_F(GridTextFitTest, CorpusPagesFitTheirColumns) {
  CORVANE_REQUIRE_CORPUS("taobao");
  const std::filesystem::path folder = test_corpus::CorpusPath("taobao");
  ResultGrid grid(GridSettings{});
  grid.resize(kRecordGridWidth, 488);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string page{std::istreambuf_iterator<char>(in), {}};
    const std::vector<ProductRecord> records = ParseTaobaoPageResult(page).records;
    if (records.empty()) continue;
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    grid.ShowRecords(records);
    ExpectTextsFit(grid);
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace corvane
