/*
 * Paints the program icon on a transparent 72 by 72 premultiplied ARGB image with antialiasing,
 * layer over layer: the handle arc, the bag with a vertical gradient, the ticket with its side
 * notches cut out, a dashed tear line, and a percent sign. The finished image is converted to
 * plain ARGB32, and ProgramIcon wraps it in a QIcon through a pixmap.
 */
#include "ui/framework/program_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace corvane {

QImage DrawProgramIcon() {
  QImage image(72, 72, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);

  // The bag's handle.
  painter.setPen(QPen(QColor(150, 20, 30), 5, Qt::SolidLine, Qt::RoundCap));
  painter.setBrush(Qt::NoBrush);
  // Qt arc angles count in sixteenths of a degree from the three o'clock position, so 180 * 16
  // draws the upper half circle.
  painter.drawArc(QRectF(22, 6, 28, 30), 0, 180 * 16);

  // The bag.
  QLinearGradient body(0, 20, 0, 68);
  body.setColorAt(0, QColor(240, 70, 60));
  body.setColorAt(1, QColor(190, 20, 35));
  painter.setPen(Qt::NoPen);
  painter.setBrush(body);
  painter.drawRoundedRect(QRectF(8, 20, 56, 48), 8, 8);

  // A coupon ticket on the bag: notches on both sides and a dashed tear line.
  QPainterPath ticket;
  ticket.addRoundedRect(QRectF(16, 32, 40, 24), 3, 3);
  QPainterPath notches;
  // The notches are centred on the ticket's left and right edges (x 16 and 16 + 40 = 56) at its
  // mid-height (32 + 24 / 2 = 44), so subtracting them leaves a half-circle bite on each side.
  notches.addEllipse(QPointF(16, 44), 4, 4);
  notches.addEllipse(QPointF(56, 44), 4, 4);
  painter.setBrush(QColor(255, 214, 80));
  painter.drawPath(ticket.subtracted(notches));
  painter.setPen(QPen(QColor(190, 20, 35), 1.5, Qt::DashLine));
  painter.drawLine(QPointF(27, 34), QPointF(27, 54));

  // A percent sign on the ticket.
  painter.setPen(QPen(QColor(190, 20, 35), 2.5, Qt::SolidLine, Qt::RoundCap));
  painter.setBrush(Qt::NoBrush);
  painter.drawLine(QPointF(35, 52), QPointF(49, 36));
  painter.drawEllipse(QPointF(36, 38), 2.8, 2.8);
  painter.drawEllipse(QPointF(48, 50), 2.8, 2.8);
  painter.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

QIcon ProgramIcon() {
  return QIcon(QPixmap::fromImage(DrawProgramIcon()));
}

}  // namespace corvane
