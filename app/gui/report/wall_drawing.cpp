#include "gui/report/wall_drawing.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "gui/graphs/graph_render.h"
#include "gui/graphs/soil_patterns.h"
#include "report/report_format.h"

namespace kestra {
namespace {

// The fill of a soil type, as the graphs' soil-layer column fills it.
TSoilPattern PatternOfSoil(int soil_type) {
  switch (soil_type) {
    case 1:
    case 2:
    case 3:
      return TSoilPattern::Clay;
    case 4:
      return SoilPatternOf(7);
    case 5:
      return SoilPatternOf(8);
    case 6:
      return SoilPatternOf(9);
    case 7:
      return SoilPatternOf(10);
    default:
      return TSoilPattern::None;
  }
}

// A round length for the scale bar: 1, 2 or 5 times a power of ten, near
// a fifth of `span`.
double ScaleBarLength(double span) {
  const double raw = span / 5;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0, 10.0})
    if (m * p >= raw) return m * p;
  return 10 * p;
}

}  // namespace

void TWallDrawing::render(QPainter& p, const QRectF& target, int resolution) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.fillRect(target, Qt::white);
  const double pt = resolution / 72.0;  // device units per point
  QFont font(GraphFontFamily());
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(8 * pt))));
  p.setFont(font);
  const QFontMetricsF fm(font, p.device());
  const double L = s_.wall_length;
  if (!(L > 0) || !std::isfinite(L)) {
    p.drawText(target, Qt::AlignCenter, "The wall has no length: nothing to draw.");
    p.restore();
    return;
  }
  const double H = std::clamp(s_.excavation, 0.0, L);
  // World: x across (backfill to the right, positive, as the input
  // sketches and the Side View draw it), y down from the top of the wall.
  // The soil reaches B either side.
  double B = 0.55 * L;
  for (const auto& c : s_.surcharges) B = std::max(B, 1.15 * (c.distance + c.width));
  const double top = -0.12 * L, bottom = 1.08 * L;
  // Room for the dimensions: the free height and the embedment on the
  // left, the wall's length on the right.
  const double left = -B - 0.26 * L, right = B + 0.12 * L;
  const QRectF area = target.adjusted(4 * pt, 4 * pt, -4 * pt, -4 * pt - 2 * fm.height());
  const double scale = std::min(area.width() / (right - left), area.height() / (bottom - top));
  const double ox = area.left() + (area.width() - (right - left) * scale) / 2 - left * scale;
  const double oy = area.top() + (area.height() - (bottom - top) * scale) / 2 - top * scale;
  auto X = [&](double x) { return ox + x * scale; };
  auto Y = [&](double y) { return oy + y * scale; };
  const QPen thin(Qt::black, 0.5 * pt), thick(Qt::black, 1.5 * pt);

  // Soil layers: the backfill side from the ground, the excavation side from
  // the excavation down.
  for (const TWallSketch::TLayer& l : s_.layers) {
    const double t = std::clamp(l.top, 0.0, bottom), b = std::clamp(l.bottom, 0.0, bottom);
    if (b <= t) continue;
    const QBrush brush = SoilPatternBrush(PatternOfSoil(l.soil_type), TPatternSize::Screen);
    p.setPen(thin);
    p.setBrush(brush);
    p.drawRect(QRectF(QPointF(X(0), Y(t)), QPointF(X(B), Y(b))));
    if (b > H) p.drawRect(QRectF(QPointF(X(-B), Y(std::max(t, H))), QPointF(X(0), Y(b))));
    p.setBrush(Qt::NoBrush);
    const QString name = QString::fromStdString(l.name);
    const QRectF label(X(B) - 7 * pt - fm.horizontalAdvance(name), Y(t) + 2 * pt, fm.horizontalAdvance(name) + 4 * pt,
                       fm.height());
    if (Y(b) - Y(t) > fm.height() + 3 * pt) {
      p.fillRect(label, Qt::white);
      p.drawText(label, Qt::AlignCenter, name);
    }
  }

  // Ground, slope and excavation.
  p.setPen(thick);
  if (s_.backfill_slope_deg > 0 && s_.backfill_slope_deg < 80) {
    const double rise = B * std::tan(s_.backfill_slope_deg * M_PI / 180);
    p.drawLine(QPointF(X(0), Y(0)), QPointF(X(B), Y(-std::min(rise, -top))));
  } else {
    p.drawLine(QPointF(X(0), Y(0)), QPointF(X(B), Y(0)));
  }
  p.drawLine(QPointF(X(-B), Y(H)), QPointF(X(0), Y(H)));

  // The wall.
  const double half = std::max(0.012 * L, 1.5 * pt / scale);
  p.setPen(thin);
  p.setBrush(QColor(0x80, 0x80, 0x80));
  p.drawRect(QRectF(QPointF(X(-half), Y(0)), QPointF(X(half), Y(L))));
  p.setBrush(Qt::NoBrush);

  // Water tables, each with its mark and depth.
  const QColor blue(0x00, 0x40, 0xC0);
  auto water = [&](double depth, double x0, double x1, const QString& text) {
    if (!(depth >= 0) || depth > bottom) return;
    p.setPen(QPen(blue, 1.0 * pt, Qt::DashLine));
    p.drawLine(QPointF(X(x0), Y(depth)), QPointF(X(x1), Y(depth)));
    const double cx = X((x0 + x1) / 2), cy = Y(depth), r = 3.5 * pt;
    p.setPen(QPen(blue, 0.8 * pt));
    p.drawPolygon(QPolygonF({QPointF(cx - r, cy - 1.6 * r), QPointF(cx + r, cy - 1.6 * r), QPointF(cx, cy)}));
    p.drawText(QPointF(cx + 1.5 * r, cy - 2 * pt), text);
  };
  const QString unit = QString::fromStdString(s_.unit);
  water(s_.water_backfill, 0, B, QString("DWb = %1 %2").arg(QString::fromStdString(Readable(s_.water_backfill)), unit));
  water(s_.water_excavation, -B, 0,
        QString("DWe = %1 %2").arg(QString::fromStdString(Readable(s_.water_excavation)), unit));

  // Anchors and springs: a tie into the backfill with its fixed end.
  p.setPen(QPen(Qt::black, 1.2 * pt));
  for (const TWallSketch::TSupport& a : s_.supports) {
    if (a.depth < 0 || a.depth > L) continue;
    const QPointF from(X(half), Y(a.depth));
    const QPointF to(X(0.45 * B), Y(a.depth + 0.45 * B * std::tan(15 * M_PI / 180)));
    p.drawLine(from, to);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(to - QPointF(3 * pt, 3 * pt), QSizeF(6 * pt, 6 * pt)));
    p.setBrush(Qt::NoBrush);
    const QString text = QString::fromStdString(a.label);
    const QRectF box(to.x() + 2 * pt, to.y() - fm.height() - 2 * pt, fm.horizontalAdvance(text) + 4 * pt, fm.height());
    p.fillRect(box, Qt::white);
    p.drawText(box, Qt::AlignCenter, text);
  }

  // Arrows: concentrated loads on the wall, surcharges on the ground.
  auto arrow = [&](QPointF tail, QPointF head) {
    p.drawLine(tail, head);
    const QPointF d = head - tail;
    const double len = std::hypot(d.x(), d.y());
    if (len <= 0) return;
    const QPointF u = d / len, n(-u.y(), u.x());
    const double a = 4 * pt;
    p.setBrush(p.pen().color());
    p.drawPolygon(QPolygonF({head, head - a * u + 0.5 * a * n, head - a * u - 0.5 * a * n}));
    p.setBrush(Qt::NoBrush);
  };
  const QColor red(0xB0, 0x00, 0x00);
  p.setPen(QPen(red, 1.2 * pt));
  for (const TWallSketch::TLoad& q : s_.loads) {
    if (q.depth < 0 || q.depth > L) continue;
    const double sign = q.value >= 0 ? 1 : -1;  // positive towards the excavation
    const QPointF at(X(sign > 0 ? half : -half), Y(q.depth));
    arrow(at + QPointF(sign * 24 * pt, 0), at);
    const QString text = QString::fromStdString(q.label);
    p.drawText(at + QPointF(sign > 0 ? 6 * pt : -6 * pt - fm.horizontalAdvance(text), -3 * pt), text);
  }
  const double ground = Y(0), above = 14 * pt;
  auto down_arrows = [&](double x0, double x1, int n) {
    for (int k = 0; k < n; ++k) {
      const double x = n == 1 ? x0 : x0 + (x1 - x0) * k / (n - 1);
      arrow(QPointF(X(x), ground - above), QPointF(X(x), ground - 1 * pt));
    }
  };
  if (!s_.surface_pressure.empty()) {
    down_arrows(0.05 * B, B, 7);
    p.drawLine(QPointF(X(0.05 * B), ground - above), QPointF(X(B), ground - above));
    p.drawText(QPointF(X(0.05 * B), ground - above - 3 * pt), QString::fromStdString(s_.surface_pressure));
  }
  for (const TWallSketch::TSurcharge& c : s_.surcharges) {
    const double x = c.distance;
    if (c.kind == 3 && c.width > 0) {
      down_arrows(x, x + c.width, 4);
      p.drawLine(QPointF(X(x), ground - above), QPointF(X(x + c.width), ground - above));
    } else {
      down_arrows(x, x, 1);
    }
    p.drawText(QPointF(X(x) + 2 * pt, ground - above - 3 * pt), QString::fromStdString(c.label));
  }

  // Dimensions: free height and embedment on the excavation side, the
  // wall's length on the backfill side.
  p.setPen(QPen(Qt::black, 0.6 * pt));
  auto dimension = [&](double x, double y0, double y1, const QString& text) {
    if (y1 <= y0) return;
    const double px = X(x);
    p.drawLine(QPointF(px, Y(y0)), QPointF(px, Y(y1)));
    for (const double y : {y0, y1}) p.drawLine(QPointF(px - 3 * pt, Y(y)), QPointF(px + 3 * pt, Y(y)));
    p.drawText(QPointF(px - 4 * pt - fm.horizontalAdvance(text), (Y(y0) + Y(y1)) / 2 + fm.ascent() / 2), text);
  };
  auto length_text = [&](const char* name, double v) {
    return QString("%1 = %2 %3").arg(name, QString::fromStdString(Readable(v)), unit);
  };
  dimension(-B - 0.04 * L, 0, H, length_text("H", H));
  dimension(-B - 0.04 * L, H, L, length_text("D", L - H));
  {
    const double px = X(B + 0.05 * L);
    p.drawLine(QPointF(px, Y(0)), QPointF(px, Y(L)));
    for (const double y : {0.0, L}) p.drawLine(QPointF(px - 3 * pt, Y(y)), QPointF(px + 3 * pt, Y(y)));
    p.save();
    p.translate(px + 4 * pt + fm.ascent(), (Y(0) + Y(L)) / 2);
    p.rotate(-90);
    const QString text = length_text("L", L);
    p.drawText(QPointF(-fm.horizontalAdvance(text) / 2, 0), text);
    p.restore();
  }

  // Scale bar under the drawing.
  const double bar = ScaleBarLength(right - left);
  const double by = area.bottom() + fm.height() + 2 * pt;
  const double bx = area.left();
  p.setPen(QPen(Qt::black, 1.0 * pt));
  p.drawLine(QPointF(bx, by), QPointF(bx + bar * scale, by));
  for (const double x : {bx, bx + bar * scale}) p.drawLine(QPointF(x, by - 3 * pt), QPointF(x, by + 3 * pt));
  p.drawText(QPointF(bx + bar * scale + 5 * pt, by + fm.ascent() / 2),
             QString("%1 %2").arg(QString::fromStdString(Readable(bar)), unit));
  p.restore();
}

}  // namespace kestra
