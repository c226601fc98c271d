#include "ui/windows/picks/pick_cards.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <algorithm>

#include "sources/status_texts.h"
#include "ui/framework/qt_text.h"
#include "ui/framework/shown_text.h"
#include "ui/framework/unit_builder.h"
#include "ui/framework/unit_widgets.h"
#include "ui/pictures/picture_loader.h"

namespace corvane {
namespace {

constexpr int kGap = 4;          // between cards, and between the cards and the area's edges
constexpr int kTextPadding = 4;  // between a card's border and its text

}  // namespace

PickCards::PickCards(QWidget* area, const UnitPlan& product, const UnitPlan& search,
                     PictureLoader* loader, std::function<void(const Text& address)> open)
    : QObject(area),
      product_plan_(product),
      search_plan_(search),
      loader_(loader),
      open_(std::move(open)),
      scroll_(new QScrollArea(area)),
      holder_(new QWidget) {
  // Inside the area's one-pixel frame, so the frame stays drawn; the area's face shows through.
  scroll_->setGeometry(area->rect().adjusted(1, 1, -1, -1));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Like the shape box that holds it, the scroll area takes no keyboard focus.
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->viewport()->setAutoFillBackground(false);
  holder_->setAutoFillBackground(false);
  scroll_->setWidget(holder_);
  scroll_->hide();
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &PickCards::SnapToRow);
  connect(scroll_->verticalScrollBar(), &QScrollBar::sliderReleased, this, &PickCards::SnapToRow);
  if (loader_) {
    connect(loader_, &PictureLoader::pictureReady, this, &PickCards::OnPictureReady);
  }
}

PickCards::~PickCards() {
  if (loader_) loader_->Release(this);
}

QString PickCards::CardText(const ProductRecord& record) {
  QStringList lines{ShownFieldText(record[Field::kName])};
  const QString bar = QStringLiteral(" ") + ToQString(StatusText(StatusTextId::kSeparatorBar)) +
                      QStringLiteral(" ");
  if (!record[Field::kPriceAfterCoupon].empty()) {
    lines.append(QStringLiteral("券后价 ￥") + ShownFieldText(record[Field::kPriceAfterCoupon]));
  }
  QStringList prices;
  if (!record[Field::kOriginalPrice].empty()) {
    prices.append(QStringLiteral("原价 ￥") + ShownFieldText(record[Field::kOriginalPrice]));
  }
  prices.append(record[Field::kCoupon].empty()
                    ? ToQString(StatusText(StatusTextId::kNoCoupon))
                    : QStringLiteral("券 %1 元").arg(ShownFieldText(record[Field::kCoupon])));
  lines.append(prices.join(bar));
  if (!record[Field::kPaymentCount].empty()) {
    lines.append(QStringLiteral("已售 ") + ShownFieldText(record[Field::kPaymentCount]));
  }
  return lines.join(QLatin1Char('\n'));
}

const Text& PickCards::LinkAddress(const ProductRecord& record) {
  const Text& coupon = record[Field::kCouponUrl];
  return coupon.empty() ? record[Field::kOriginalUrl] : coupon;
}

QString PickCards::LinkText(const ProductRecord& record) {
  return record[Field::kCouponUrl].empty() ? QStringLiteral("点击查看商品")
                                           : QStringLiteral("立即领券购买");
}

void PickCards::Show(const std::vector<ProductRecord>& records) {
  Clear();
  cards_.reserve(records.size());
  for (const ProductRecord& record : records) {
    Card card;
    card.record = record;
    card.product =
        qobject_cast<QLabel*>(BuildUnitCopy(product_plan_, holder_, {}, CardText(record)));
    card.product->setContentsMargins(kTextPadding, kPictureBox.height() + 2 * kTextPadding,
                                     kTextPadding, kTextPadding);
    card.product->installEventFilter(this);
    card.picture = new QLabel(card.product);
    card.picture->setAlignment(Qt::AlignCenter);
    card.search = qobject_cast<QLabel*>(BuildUnitCopy(search_plan_, holder_, {}, LinkText(record)));
    const int index = static_cast<int>(cards_.size());
    connect(qobject_cast<UnitLabel*>(card.search), &UnitLabel::leftButtonPressed, this,
            [this, index] { open_(LinkAddress(cards_[index].record)); });
    // Added: a right click on the label offers its address to copy, for a desktop without a
    // browser or a shopper who opens it elsewhere.
    auto* copy = new QAction(QString::fromUtf8(kCopyLinkItem), card.search);
    connect(copy, &QAction::triggered, this, [this, index] {
      QGuiApplication::clipboard()->setText(ToQString(LinkAddress(cards_[index].record)));
    });
    card.search->addAction(copy);
    card.search->setContextMenuPolicy(Qt::ActionsContextMenu);
    cards_.push_back(card);
  }
  LayOut();
  for (const Card& card : cards_) {
    card.product->show();
    card.search->show();
  }
  for (int index = 0; index < count(); ++index) RequestPicture(index);
  scroll_->verticalScrollBar()->setValue(0);
  scroll_->setVisible(!cards_.empty());
}

void PickCards::OnDoubleClicked(std::function<void(const ProductRecord&)> open) {
  double_clicked_ = std::move(open);
}

bool PickCards::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && double_clicked_) {
    for (const Card& card : cards_) {
      if (card.product == watched) {
        double_clicked_(card.record);
        return true;
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

void PickCards::Clear() {
  if (loader_) loader_->Release(this);
  for (Card& card : cards_) {
    delete card.product;  // and the picture inside it
    delete card.search;
  }
  cards_.clear();
  holder_->resize(0, 0);
  scroll_->hide();
}

// Rows of kColumns cards across the area's width (room kept for the scroll bar). Every row has
// the same pitch: high enough for the longest card text at that width, so no text is cut, and
// spaced out so that whole rows fill the visible height. Scrolling stops on row boundaries, so
// at rest no card shows only in part. The search label stands right under its card.
void PickCards::LayOut() {
  QScrollBar* bar = scroll_->verticalScrollBar();
  const int width = scroll_->width() -
                    scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
  const int card_width = (width - kGap * (kColumns + 1)) / kColumns;
  const int link_height = search_plan_.height;
  int needed = 0;
  for (const Card& card : cards_) {
    needed = std::max(needed, card.product->heightForWidth(card_width) + link_height + kGap);
  }
  const int view_height = scroll_->height() - kGap;
  const int rows_in_view = std::max(1, view_height / std::max(needed, 1));
  pitch_ = std::max(needed, view_height / rows_in_view);
  // What a row gets beyond its need goes below the search labels, not into the cards.
  const int card_height = needed - link_height - kGap;
  for (std::size_t i = 0; i < cards_.size(); ++i) {
    const int left = kGap + static_cast<int>(i % kColumns) * (card_width + kGap);
    const int top = kGap + static_cast<int>(i / kColumns) * pitch_;
    cards_[i].product->setGeometry(left, top, card_width, card_height);
    cards_[i].picture->setGeometry((card_width - kPictureBox.width()) / 2, kTextPadding + 1,
                                   kPictureBox.width(), kPictureBox.height());
    cards_[i].search->setGeometry(left, top + card_height, card_width, link_height);
  }
  const int rows = static_cast<int>((cards_.size() + kColumns - 1) / kColumns);
  holder_->resize(width, rows * pitch_ + kGap);
  bar->setSingleStep(pitch_);
  bar->setPageStep(rows_in_view * pitch_);
}

void PickCards::SnapToRow() {
  QScrollBar* bar = scroll_->verticalScrollBar();
  if (pitch_ <= 0 || bar->isSliderDown()) return;
  const int snapped = (bar->value() + pitch_ / 2) / pitch_ * pitch_;
  if (snapped != bar->value()) bar->setValue(std::min(snapped, bar->maximum()));
}

void PickCards::RequestPicture(int index) {
  if (!loader_) return;
  const QString address = ToQString(cards_[index].record[Field::kImageUrl]);
  if (address.isEmpty()) return;
  if (const auto cached = loader_->Cached(address, kPictureBox)) {
    cards_[index].picture->setPixmap(QPixmap::fromImage(*cached));
    return;
  }
  loader_->Request(address, kPictureBox, this);
}

void PickCards::OnPictureReady(const QString& address, QSize box, const QImage& image) {
  if (box != kPictureBox) return;
  for (Card& card : cards_) {
    if (ToQString(card.record[Field::kImageUrl]) == address) {
      card.picture->setPixmap(QPixmap::fromImage(image));
    }
  }
}

QLabel* PickCards::ProductLabel(int index) const {
  return cards_.at(index).product;
}

QLabel* PickCards::SearchLabel(int index) const {
  return cards_.at(index).search;
}

bool PickCards::HasPicture(int index) const {
  return !cards_.at(index).picture->pixmap().isNull();
}

QWidget* PickCards::Holder() const {
  return holder_;
}

QRect PickCards::VisibleRect() const {
  return QRect(-holder_->pos(), scroll_->viewport()->size());
}

}  // namespace corvane
