// The product cards of the Picks window's picks area: for each product a run-time copy of the
// product label (picture, name and prices, word-wrapped inside its border) and under it a copy of
// the search label that opens the product's coupon or product page (and, added, offers its address
// to copy on a right click). Five cards a row; rows that
// do not fit scroll inside the area, a whole row at a time, so nothing stands outside it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <functional>
#include <string_view>
#include <vector>

#include "results/product_record.h"
#include "ui/framework/unit_plan.h"

class QLabel;
class QScrollArea;
class QWidget;

namespace corvane {

class PictureLoader;

class PickCards : public QObject {
  Q_OBJECT
 public:
  // Cards go into `area` (the picks area, a shape box), copied from the table rows `product` and
  // `search`. `loader` (may be null) fetches the pictures. `open` receives the address of a
  // clicked search label.
  PickCards(QWidget* area, const UnitPlan& product, const UnitPlan& search, PictureLoader* loader,
            std::function<void(const Text& address)> open);
  ~PickCards() override;

  // Replaces the cards with one per record, in order; the old cards are destroyed and their
  // pictures no longer wanted.
  void Show(const std::vector<ProductRecord>& records);
  // Destroys every card.
  void Clear();
  // `open` gets the record of a product card the user double-clicks.
  void OnDoubleClicked(std::function<void(const ProductRecord&)> open);

  // The cards shown and their search labels, in record order.
  int count() const { return static_cast<int>(cards_.size()); }
  QLabel* ProductLabel(int index) const;
  QLabel* SearchLabel(int index) const;
  bool HasPicture(int index) const;
  // The widget that holds the cards (inside the picks area), and the part of it in view.
  QWidget* Holder() const;
  QRect VisibleRect() const;

  // The text of a product card and of its search label, and the address the label opens.
  static QString CardText(const ProductRecord& record);
  static QString LinkText(const ProductRecord& record);
  static const Text& LinkAddress(const ProductRecord& record);

  // The item of a search label's menu (added) that copies its address.
  static constexpr std::string_view kCopyLinkItem = "复制网址";
  static constexpr int kColumns = 5;
  static constexpr QSize kPictureBox{100, 100};

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Card {
    ProductRecord record;
    QLabel* product = nullptr;
    QLabel* picture = nullptr;
    QLabel* search = nullptr;
  };

  void LayOut();
  // Moves the scroll position to the nearest row boundary (not while the user drags the slider).
  void SnapToRow();
  void RequestPicture(int index);
  void OnPictureReady(const QString& address, QSize box, const QImage& image);

  const UnitPlan& product_plan_;
  const UnitPlan& search_plan_;
  QPointer<PictureLoader> loader_;
  std::function<void(const Text&)> open_;
  std::function<void(const ProductRecord&)> double_clicked_;
  QScrollArea* scroll_;
  QWidget* holder_;
  std::vector<Card> cards_;
  int pitch_ = 0;  // the distance from one row of cards to the next
};

}  // namespace corvane
