#include "gui/graphs/soil_patterns.h"

#include <QPainter>
#include <QPen>

namespace kestra {

namespace {

constexpr int kScreenTile = 16;

// Draws one tile on a 16 by 16 grid; the painter is scaled for print tiles.
void DrawTile(QPainter& p, TSoilPattern pattern) {
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::black);
  switch (pattern) {
    case TSoilPattern::Clay:  // short staggered dashes, as laminated clay
      p.drawLine(QPointF(1, 3.5), QPointF(7, 3.5));
      p.drawLine(QPointF(9, 7.5), QPointF(15, 7.5));
      p.drawLine(QPointF(1, 11.5), QPointF(7, 11.5));
      p.drawLine(QPointF(9, 15.5), QPointF(15, 15.5));
      break;
    case TSoilPattern::Sand:  // scattered grains
      for (const QPointF c :
           {QPointF(2, 2), QPointF(9, 4), QPointF(5, 8), QPointF(13, 9), QPointF(2, 13), QPointF(10, 14)})
        p.drawEllipse(c, 0.8, 0.8);
      break;
    case TSoilPattern::Silt:  // grains and dashes
      for (const QPointF c : {QPointF(3, 3), QPointF(11, 11)}) p.drawEllipse(c, 0.8, 0.8);
      p.drawLine(QPointF(8, 4.5), QPointF(14, 4.5));
      p.drawLine(QPointF(1, 12.5), QPointF(7, 12.5));
      break;
    case TSoilPattern::StrongRock:  // regular masonry
      p.drawLine(QPointF(0, 0.5), QPointF(16, 0.5));
      p.drawLine(QPointF(0, 8.5), QPointF(16, 8.5));
      p.drawLine(QPointF(4.5, 0), QPointF(4.5, 8));
      p.drawLine(QPointF(12.5, 8), QPointF(12.5, 16));
      break;
    case TSoilPattern::WeakRock:  // broken blocks
      p.drawLine(QPointF(0, 0.5), QPointF(7, 0.5));
      p.drawLine(QPointF(9, 8.5), QPointF(16, 8.5));
      p.drawLine(QPointF(4.5, 0), QPointF(2.5, 8));
      p.drawLine(QPointF(12.5, 8), QPointF(14.5, 16));
      p.drawLine(QPointF(7, 13), QPointF(11, 3));
      break;
    case TSoilPattern::Extra1:  // gravel
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(4, 4), 2.5, 2);
      p.drawEllipse(QPointF(12, 11), 2.5, 2);
      p.drawEllipse(QPointF(5, 13), 1.5, 1.5);
      break;
    case TSoilPattern::Extra2:  // organic: waves
      p.setBrush(Qt::NoBrush);
      p.drawArc(QRectF(0, 2, 8, 6), 0, 180 * 16);
      p.drawArc(QRectF(8, 10, 8, 6), 0, 180 * 16);
      break;
    default:
      break;
  }
}

bool IsPicture(TSoilPattern pattern) {
  switch (pattern) {
    case TSoilPattern::Clay:
    case TSoilPattern::Sand:
    case TSoilPattern::Silt:
    case TSoilPattern::StrongRock:
    case TSoilPattern::WeakRock:
    case TSoilPattern::Extra1:
    case TSoilPattern::Extra2:
      return true;
    default:
      return false;
  }
}

}  // namespace

QImage SoilPatternTile(TSoilPattern pattern, TPatternSize size) {
  if (!IsPicture(pattern)) return {};
  const int scale = size == TPatternSize::Print ? 3 : 1;
  QImage tile(kScreenTile * scale, kScreenTile * scale, QImage::Format_RGB32);
  tile.fill(Qt::white);
  QPainter p(&tile);
  p.scale(scale, scale);
  DrawTile(p, pattern);
  return tile;
}

QBrush SoilPatternBrush(TSoilPattern pattern, TPatternSize size) {
  switch (pattern) {
    case TSoilPattern::ForwardDiagonal:
      return QBrush(Qt::black, Qt::FDiagPattern);
    case TSoilPattern::Cross:
      return QBrush(Qt::black, Qt::CrossPattern);
    case TSoilPattern::DiagonalCross:
      return QBrush(Qt::black, Qt::DiagCrossPattern);
    case TSoilPattern::Horizontal:
      return QBrush(Qt::black, Qt::HorPattern);
    case TSoilPattern::Vertical:
      return QBrush(Qt::black, Qt::VerPattern);
    case TSoilPattern::None:
      return QBrush(Qt::NoBrush);
    default:
      return QBrush(SoilPatternTile(pattern, size));
  }
}

}  // namespace kestra
