/*
 * Paints two ruled pages on a transparent image and shares the result as one icon, made on the
 * first call.
 */
#include "ui/copy_picture.h"

#include <QColor>
#include <QImage>
#include <QPainter>

namespace eco::desktop {
namespace {

// A one-pixel pen makes drawRect cover one pixel more than the rectangle each way: the page at (5,
// 3) of size 9 ends at (14, 12), just filling 15 by 13.
void DrawPage(QPainter& painter, const QRect& page) {
  painter.setPen(QColor(0x20, 0x20, 0x60));
  painter.setBrush(Qt::white);
  painter.drawRect(page);
  painter.setPen(QColor(0x60, 0x80, 0xc0));
  for (int y = page.top() + 3; y < page.bottom() - 1; y += 2) painter.drawLine(page.left() + 2, y, page.right() - 2, y);
}

}  // namespace

QPixmap CopyPicture() {
  QImage image(kCopyPictureWidth, kCopyPictureHeight, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  DrawPage(painter, QRect(0, 0, 9, 9));  // the page underneath
  DrawPage(painter, QRect(5, 3, 9, 9));  // the copy on top
  painter.end();
  return QPixmap::fromImage(image);
}

const QIcon& CopyIcon() {
  static const QIcon icon(CopyPicture());
  return icon;
}

}  // namespace eco::desktop
