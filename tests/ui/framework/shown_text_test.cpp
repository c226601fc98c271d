// Fields are shown cut to kMaxShownFieldChars characters in the grid and on the Picks cards, while
// the record keeps them whole.
#include "ui/framework/shown_text.h"

#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "support/grid_test_support.h"
#include "ui/framework/qt_text.h"
#include "ui/grid/result_grid.h"
#include "ui/windows/picks/pick_cards.h"

namespace corvane {
namespace {

// Test cases are written against the shared bound, so changing kMaxShownFieldChars reshapes every
// expected string here without editing the cases.
constexpr int kMax = kMaxShownFieldChars;
const QString kEllipsis = QString(QChar(0x2026));

// Builds long fields by repeating a whole piece, so multi-byte pieces never split. For example,
// Times(3, "中") gives three characters and nine bytes.
std::string Times(int count, const std::string& piece) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

TEST(ShownFieldTextTest, CutsLongFieldsAtACharacterWithAnEllipsis) {
  const std::string zhong = "中";  // three bytes
  struct Case {
    const char* name;
    std::string field;
    QString shown;
  };
  // Each case checks that the cut counts characters, not bytes. A field of kMax+1 characters shows
  // the first kMax-1 characters and then the ellipsis, so the total length is kMax. A field of
  // exactly kMax characters is shown unchanged. In "mixed", "a中" repeated kMax times is 2*kMax
  // characters, so only its first kMax-1 characters survive before the ellipsis.
  const Case cases[] = {
      {"empty", "", ""},
      {"short", "abc", "abc"},
      {"at the bound", Times(kMax, "a"), QString(kMax, 'a')},
      {"one over", Times(kMax + 1, "a"), QString(kMax - 1, 'a') + kEllipsis},
      {"two-byte at the bound", Times(kMax, zhong), QString(kMax, QChar(0x4e2d))},
      {"two-byte over", Times(kMax + 1, zhong), QString(kMax - 1, QChar(0x4e2d)) + kEllipsis},
      {"mixed", Times(kMax, "a" + zhong),
       QStringLiteral("a中").repeated(kMax).left(kMax - 1) + kEllipsis},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownFieldText(c.field), c.shown) << c.name;
}

// A record of a 300 KB name and an address near the longest kept.
ProductRecord HugeRecord() {
  ProductRecord record = testing::MakeRecord(1);
  record[Field::kName] = Times(150'000, ToText(QStringLiteral("裙")));
  record[Field::kOriginalUrl] = "https://item.test/item.htm?id=" + Times(8000, "7");
  return record;
}

// Both long fields of the huge record must come out of the grid cut to exactly kMax characters
// ending in the ellipsis.
TEST(ShownFieldTextTest, AGridCellShowsAShortTextAndTheRecordKeepsAll) {
  const ProductRecord record = HugeRecord();
  ResultGrid grid{GridSettings{}};
  grid.ShowRecords({record});
  for (Field field : {Field::kName, Field::kOriginalUrl}) {
    const QString shown = testing::CellText(grid, 0, field);
    EXPECT_EQ(shown.size(), kMax);
    EXPECT_TRUE(shown.endsWith(kEllipsis));
  }
  // Making row 0 current is what lets CurrentRecord return the row's record. That record must
  // equal the uncut original in every field.
  grid.setCurrentIndex(grid.model()->index(0, 1));
  const auto current = grid.CurrentRecord();
  ASSERT_TRUE(current);
  EXPECT_EQ(current->second, record) << "the name and the address the row opens are whole";
}

TEST(ShownFieldTextTest, APickCardShowsAShortTextAndOpensTheWholeAddress) {
  ProductRecord record = HugeRecord();
  record[Field::kCouponUrl].clear();  // the card then opens the product address
  const QString card = PickCards::CardText(record);
  // The card must stay near the cut length rather than grow with the 150,000-character name. The
  // extra 100 allows for the card's other text.
  EXPECT_LT(card.size(), kMax + 100);
  EXPECT_TRUE(card.startsWith(QString(kMax - 1, QChar(0x88d9)) + kEllipsis)) << "裙…";
  EXPECT_EQ(PickCards::LinkAddress(record), record[Field::kOriginalUrl]);
}

}  // namespace
}  // namespace corvane
