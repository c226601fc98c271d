// The Picks window against the sample site: cards made at run time in the picks area, the count
// box and its limits, paging, the search labels' links, releasing the cards, an unset coupon site.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <chrono>

#include "sources/status_texts.h"
#include "support/gui_test_support.h"
#include "ui/framework/qt_text.h"
#include "ui/framework/unit_widgets.h"
#include "ui/search/search_band_units.h"
#include "ui/windows/picks/pick_cards.h"
#include "ui/windows/picks/picks_units.h"
#include "ui/windows/picks/picks_window.h"

namespace corvane {
namespace {

using testing_support::PageRequests;
using testing_support::RecordingDesktop;
using testing_support::SiteDesktop;
using testing_support::WaitFor;

class PicksWindowTest : public testing::Test, protected SiteDesktop {
 protected:
  void Open(bool site = true) {
    if (site) {
      StartSite();
      ASSERT_NE(site_, nullptr);
    }
    window_ = qobject_cast<PicksWindow*>(OpenWithPictures(WindowId::kPicks));
    ASSERT_NE(window_, nullptr);
    area_ = window_->Require<QWidget>(picks_units::kPicksArea);
  }
  void SetUp() override { Open(); }

  const PickCards& Cards() const { return window_->cards(); }
  void Click(std::string_view button) { window_->Require<QPushButton>(button)->click(); }
  void SetCount(const QString& text) {
    window_->Require<QLineEdit>(picks_units::kCountBox)->setText(text);
  }
  void Run(std::string_view button) {
    Click(button);
    ASSERT_TRUE(window_->busy());
    ASSERT_TRUE(WaitFor([this] { return !window_->busy(); }));
  }
  QString CountLabel() const { return window_->Require<QLabel>(picks_units::kCountLine)->text(); }
  // Every label inside the picks area made at run time (the two table labels aside).
  int RunTimeLabels() const {
    int count = 0;
    for (QLabel* label : area_->findChildren<QLabel*>()) {
      if (label != window_->Require<QLabel>(picks_units::kProductCard) &&
          label != window_->Require<QLabel>(picks_units::kSearchCard))
        ++count;
    }
    return count;
  }

  PicksWindow* window_ = nullptr;
  QWidget* area_ = nullptr;
};

TEST_F(PicksWindowTest, ASearchFillsThePicksAreaWithReadableCards) {
  EXPECT_EQ(RunTimeLabels(), 0);
  const QString title = window_->windowTitle();
  Click(band_units::kSearch);
  EXPECT_EQ(window_->windowTitle(), ToQString(BusyTitle(ToText(title), true)));
  ASSERT_TRUE(WaitFor([this] { return !window_->busy(); }));
  EXPECT_EQ(window_->windowTitle(), title);
  const std::string request = PageRequests(*site_).back();
  EXPECT_NE(request.find("/?m=search&a=index&k="), std::string::npos) << request;
  EXPECT_NE(request.find("&p=1"), std::string::npos) << request;

  // Some cards of a sample page do not match the pattern on purpose; a page has at most 20.
  ASSERT_GT(Cards().count(), 10);
  EXPECT_EQ(CountLabel(), ToQString(CountLine(Cards().count())) + QStringLiteral("第 1 / 5 页"));
  const QLabel* product = window_->Require<QLabel>(picks_units::kProductCard);
  const QLabel* search = window_->Require<QLabel>(picks_units::kSearchCard);
  QWidget* holder = Cards().Holder();
  const QWidget* viewport = holder->parentWidget();
  // The cards scroll inside the area: what shows of them is within the area's frame.
  EXPECT_TRUE(
      area_->rect().contains(QRect(viewport->mapTo(area_, QPoint(0, 0)), viewport->size())));
  for (int i = 0; i < Cards().count(); ++i) {
    SCOPED_TRACE(i);
    QLabel* card = Cards().ProductLabel(i);
    QLabel* link = Cards().SearchLabel(i);
    // Copies of the two table labels: the same look, a place and text of their own.
    EXPECT_EQ(card->objectName(), product->objectName());
    EXPECT_EQ(card->font(), product->font());
    EXPECT_EQ(card->frameShape(), QFrame::Box);
    EXPECT_TRUE(card->wordWrap());
    EXPECT_EQ(link->font(), search->font());
    EXPECT_TRUE(area_->isAncestorOf(card));
    EXPECT_TRUE(card->isVisibleTo(window_));
    EXPECT_TRUE(holder->rect().contains(card->geometry()));
    EXPECT_TRUE(holder->rect().contains(link->geometry()));
    // The whole text fits: nothing is cut off.
    EXPECT_GE(card->height(), card->heightForWidth(card->width()));
    EXPECT_FALSE(card->text().isEmpty());
    EXPECT_FALSE(card->geometry().intersects(link->geometry()));
  }
  EXPECT_TRUE(WaitFor([this] { return Cards().HasPicture(0); }));
  EXPECT_TRUE(desktop_.messages.empty());

  // Rows that do not fit scroll; wherever the user leaves the scroll bar, every card in view is
  // shown whole, with its search label.
  auto* scroll = qobject_cast<QScrollArea*>(viewport->parentWidget());
  ASSERT_NE(scroll, nullptr);
  QScrollBar* bar = scroll->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  for (int value : {0, 37, bar->singleStep() + 5, bar->maximum() - 3, bar->maximum()}) {
    bar->setValue(value);
    const QRect view = Cards().VisibleRect();
    int whole = 0;
    for (int i = 0; i < Cards().count(); ++i) {
      const QRect card =
          Cards().ProductLabel(i)->geometry().united(Cards().SearchLabel(i)->geometry());
      EXPECT_TRUE(view.contains(card) || !view.intersects(card)) << value << " card " << i;
      whole += view.contains(card) ? 1 : 0;
    }
    EXPECT_GE(whole, PickCards::kColumns) << value;
  }
}

TEST_F(PicksWindowTest, TheCountBoxLimitsTheCardsAndRefusesWrongCounts) {
  const struct {
    const char* typed;
    StatusTextId refusal;
  } refused[] = {{"76", StatusTextId::kDisplayLimitExceeded},
                 {"1000", StatusTextId::kDisplayLimitExceeded},
                 {"0", StatusTextId::kBadEntry},
                 {"-5", StatusTextId::kBadEntry},
                 {"7.5", StatusTextId::kBadEntry},
                 {"abc", StatusTextId::kBadEntry},
                 {"", StatusTextId::kBadEntry}};
  for (const auto& r : refused) {
    SetCount(QString::fromUtf8(r.typed));
    Click(band_units::kSearch);
    EXPECT_FALSE(window_->busy());
    EXPECT_EQ(desktop_.messages.back().body, ToQString(StatusText(r.refusal))) << r.typed;
  }
  EXPECT_TRUE(PageRequests(*site_).empty());

  SetCount(QStringLiteral("75"));
  Run(band_units::kSearch);
  const int found = Cards().count();  // all the page holds
  ASSERT_GT(found, 10);
  SetCount(QStringLiteral("3"));
  Run(band_units::kSearch);
  EXPECT_EQ(Cards().count(), 3);
  EXPECT_EQ(RunTimeLabels(), 3 * 3);  // card, its picture, its search label
  EXPECT_TRUE(CountLabel().startsWith(ToQString(CountLine(found))));
  // Paging checks the count too.
  SetCount(QStringLiteral("76"));
  Click(band_units::kNext);
  EXPECT_FALSE(window_->busy());
  EXPECT_EQ(desktop_.messages.back().body,
            ToQString(StatusText(StatusTextId::kDisplayLimitExceeded)));
}

TEST_F(PicksWindowTest, PagingShowsEveryProductAndReplacesTheCards) {
  Click(band_units::kNext);
  EXPECT_EQ(desktop_.messages.back().body, ToQString(StatusText(StatusTextId::kNoSearch)));
  Run(band_units::kSearch);  // the count box's 75: the whole page
  QStringList whole;
  for (int i = 0; i < Cards().count(); ++i) whole.append(Cards().ProductLabel(i)->text());
  const int found = static_cast<int>(whole.size());
  ASSERT_GT(found, 16);

  // Eight at a time, next shows the rest of the page before the site's next page: no product
  // is skipped, none comes twice, and the old cards go.
  SetCount(QStringLiteral("8"));
  Run(band_units::kSearch);
  Click(band_units::kPrevious);  // on page 1
  EXPECT_EQ(desktop_.messages.back().body, ToQString(StatusText(StatusTextId::kPagingError)));
  const std::size_t requests = PageRequests(*site_).size();
  QStringList seen;
  const QPointer<QLabel> old_card = Cards().ProductLabel(0);
  const QPointer<QLabel> old_link = Cards().SearchLabel(7);
  while (seen.size() < found) {
    ASSERT_GT(Cards().count(), 0);
    for (int i = 0; i < Cards().count(); ++i) seen.append(Cards().ProductLabel(i)->text());
    EXPECT_EQ(RunTimeLabels(), Cards().count() * 3);
    if (seen.size() < found) Click(band_units::kNext);
    EXPECT_FALSE(window_->busy());
  }
  EXPECT_EQ(seen, whole);
  EXPECT_EQ(PageRequests(*site_).size(), requests);
  EXPECT_TRUE(old_card.isNull());
  EXPECT_TRUE(old_link.isNull());
  const int last_first = (found - 1) / 8 * 8;
  EXPECT_TRUE(
      CountLabel().contains(QStringLiteral("（显示第 %1-%2 件）").arg(last_first + 1).arg(found)))
      << CountLabel().toStdString();
  // Previous steps back within the page too.
  Click(band_units::kPrevious);
  EXPECT_FALSE(window_->busy());
  EXPECT_EQ(Cards().ProductLabel(0)->text(), whole[last_first - 8]);

  // From the page's end, next goes to the site's next page.
  Click(band_units::kNext);
  Run(band_units::kNext);
  EXPECT_NE(PageRequests(*site_).back().find("&p=2"), std::string::npos);
  ASSERT_EQ(Cards().count(), 8);
  EXPECT_EQ(RunTimeLabels(), 8 * 3);
  EXPECT_TRUE(CountLabel().endsWith(QStringLiteral("第 2 / 5 页")));
  // And previous from a page's first card shows the end of the page before.
  Run(band_units::kPrevious);
  EXPECT_NE(PageRequests(*site_).back().find("&p=1"), std::string::npos);
  EXPECT_EQ(Cards().ProductLabel(0)->text(), whole[last_first]);

  SetCount(QStringLiteral("75"));
  for (int page = 2; page <= 5; ++page) Run(band_units::kNext);
  Click(band_units::kNext);  // on the last page
  EXPECT_EQ(desktop_.messages.back().body, ToQString(StatusText(StatusTextId::kPagingError)));
  Run(band_units::kPrevious);
  EXPECT_TRUE(CountLabel().endsWith(QStringLiteral("第 4 / 5 页")));
  EXPECT_EQ(RunTimeLabels(), Cards().count() * 3);
}

TEST_F(PicksWindowTest, EnterInTheCountBoxShowsThePageWithTheCount) {
  auto* box = window_->Require<QLineEdit>(picks_units::kCountBox);
  Run(band_units::kSearch);
  const QString first = Cards().ProductLabel(0)->text();
  const int found = Cards().count();
  const std::size_t requests = PageRequests(*site_).size();
  SetCount(QStringLiteral("3"));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(Cards().count(), 3);
  EXPECT_EQ(Cards().ProductLabel(0)->text(), first);
  EXPECT_TRUE(CountLabel().startsWith(ToQString(CountLine(static_cast<std::size_t>(found))) +
                                      QStringLiteral("（显示第 1-3 件）")))
      << CountLabel().toStdString();
  SetCount(QStringLiteral("abc"));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(desktop_.messages.back().body, ToQString(StatusText(StatusTextId::kBadEntry)));
  EXPECT_EQ(Cards().count(), 3);
  EXPECT_EQ(PageRequests(*site_).size(), requests);
}

TEST_F(PicksWindowTest, ASearchLabelOpensItsProductsCouponPage) {
  SetCount(QStringLiteral("4"));
  Run(band_units::kSearch);
  QLabel* link = Cards().SearchLabel(2);
  EXPECT_EQ(link->text(), QStringLiteral("立即领券购买"));
  QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
  ASSERT_EQ(desktop_.opened.size(), 1u);
  const QString address = desktop_.opened[0].toString();
  EXPECT_TRUE(address.startsWith(QString::fromStdString(site_->BaseUrl()) + "/quan/jump/id/"))
      << address.toStdString();
  // The label's menu copies the same address.
  ASSERT_EQ(link->actions().size(), 1);
  EXPECT_EQ(link->actions()[0]->text(), QString::fromUtf8(PickCards::kCopyLinkItem));
  QGuiApplication::clipboard()->clear();
  link->actions()[0]->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
  // A record without a coupon address opens its product page; other schemes are refused.
  ProductRecord record;
  record[Field::kOriginalUrl] = "http://127.0.0.1/item?id=1";
  EXPECT_EQ(PickCards::LinkAddress(record), "http://127.0.0.1/item?id=1");
  EXPECT_EQ(PickCards::LinkText(record), QStringLiteral("点击查看商品"));
  record[Field::kCouponUrl] = "http://127.0.0.1/quan/jump/id/1.html";
  EXPECT_EQ(PickCards::LinkAddress(record), "http://127.0.0.1/quan/jump/id/1.html");
}

TEST_F(PicksWindowTest, CardTextsNameThePricesAndTheCoupon) {
  ProductRecord record;
  record[Field::kName] = ToText(QStringLiteral("好物连衣裙"));
  record[Field::kPriceAfterCoupon] = "19.9";
  record[Field::kOriginalPrice] = "29.9";
  record[Field::kCoupon] = "10";
  record[Field::kPaymentCount] = "321";
  EXPECT_EQ(PickCards::CardText(record),
            QStringLiteral("好物连衣裙\n券后价 ￥19.9\n原价 ￥29.9 | 券 10 元\n已售 321"));
  record[Field::kCoupon].clear();
  record[Field::kPriceAfterCoupon].clear();
  record[Field::kPaymentCount].clear();
  EXPECT_EQ(PickCards::CardText(record), QStringLiteral("好物连衣裙\n原价 ￥29.9 | 无券"));
}

TEST_F(PicksWindowTest, ClosingReleasesTheCards) {
  Run(band_units::kSearch);
  const QPointer<QLabel> card = Cards().ProductLabel(0);
  window_->close();
  // The about-to-be-destroyed handler has released the cards before the window goes.
  EXPECT_TRUE(card.isNull());
  RecordingDesktop::Settle();
  EXPECT_EQ(desktop_.Windows().Find(WindowId::kPicks), nullptr);
}

TEST_F(PicksWindowTest, FailuresAndAnUnsetCouponSiteAreTold) {
  site_->SetMisbehaviour(Misbehaviour::kServerError);
  Run(band_units::kSearch);
  EXPECT_EQ(Cards().count(), 0);
  EXPECT_EQ(CountLabel(), ToQString(CountLine(0)));
  ASSERT_EQ(desktop_.messages.size(), 1u);
  EXPECT_EQ(
      desktop_.messages[0].body,
      QStringLiteral("网站返回错误 500（网站：%1）").arg(QString::fromStdString(site_->BaseUrl())));

  desktop_.windows.reset();
  RecordingDesktop::Settle();
  desktop_.messages.clear();
  desktop_.context.config.coupon_root.clear();
  window_ = qobject_cast<PicksWindow*>(desktop_.Windows().Open(WindowId::kPicks));
  Click(band_units::kSearch);
  EXPECT_FALSE(window_->busy());
  ASSERT_EQ(desktop_.messages.size(), 1u);
  EXPECT_TRUE(desktop_.messages[0].body.contains(QStringLiteral("hosts/coupon_root")));
  EXPECT_TRUE(desktop_.messages[0].body.contains(QStringLiteral("corvane-cli config set")));
}

}  // namespace
}  // namespace corvane
