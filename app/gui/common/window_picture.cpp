#include "gui/common/window_picture.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QWidget>

namespace kestra {

QString ShownCaption(const QWidget& window) {
  QString title = window.windowTitle();
  return title.replace(QStringLiteral("[*]"), window.isWindowModified() ? QStringLiteral("*") : QString());
}

QPixmap WindowPicture(QWidget& window) {
  QApplication::processEvents();
  const QPixmap contents = window.grab();
  const int band = 30;
  QPixmap picture(contents.width(), contents.height() + band);
  picture.fill(QColor(60, 70, 90));
  QPainter painter(&picture);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(14);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRect(10, 0, contents.width() - 20, band), Qt::AlignVCenter | Qt::AlignLeft, ShownCaption(window));
  painter.drawPixmap(0, band, contents);
  painter.end();
  return picture;
}

}  // namespace kestra
