// The model's headers come before Qt's: Qt defines `slots` as a macro.
#include "base/units.h"
#include "data/program_data.h"
#include "tables/program_tables.h"
#include "tables/soil_types.h"

#include "gui/graphs/side_view_render.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace kestra {

namespace {

constexpr double kFeetToInches = 12.0;

int Round(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::lround(std::clamp(v, -1e7, 1e7)));
}

QString Tr(const char* text) { return QCoreApplication::translate("kestra::TSideViewRenderer", text); }

// A unit string of the tables as the sketch names it: the usual short
// names of pressures and unit weights ("kPa", "psf", "pcf", "psi"), powers
// as superscripts.
QString UnitName(std::string_view unit_string, int unit_code) {
  QString s = QString::fromStdString(unit_label(unit_string, unit_code));
  static const std::pair<const char*, const char*> kNamed[] = {
      {"lbs/ft^3", "pcf"}, {"lbs/ft^2", "psf"}, {"lbs/in^2", "psi"}, {"kN/m^2", "kPa"}};
  for (const auto& [from, to] : kNamed)
    if (s == QLatin1String(from)) return QString::fromLatin1(to);
  s.replace("^3", QString(QChar(0x00B3)));
  s.replace("^2", QString(QChar(0x00B2)));
  return s;
}

// A value as the sketch writes it: at most six significant digits, so that
// a value stored in single precision (119.99992) reads as entered.
QString ValueText(double v) {
  if (!std::isfinite(v)) return QStringLiteral("?");
  return QString::number(v, 'g', 6);
}

// A length or depth to the hundredth, with at least one decimal: "3.0",
// "2.54".
QString LengthText(double v) {
  if (!std::isfinite(v)) return QStringLiteral("?");
  QString s = QString::number(v, 'f', 2);
  if (s.endsWith('0')) s.chop(1);
  if (s == "-0.0") s = "0.0";
  return s;
}

// The name and parameter line (with symbols and units) of a layer of soil
// type `type`, from the second row of its parameter table; none for a type
// the tables do not know.
std::pair<QString, QString> LayerTexts(TSoilTypes types, int type, const TGridTable* params, int unit_code) {
  const TSoilTypeInfo* info = FindSoilType(types, type);
  if (info == nullptr) return {};
  const auto number = [](long double v) { return ValueText(static_cast<double>(v)).toStdString(); };
  const auto unit = [unit_code](std::string_view u) { return UnitName(u, unit_code).toStdString(); };
  return {Tr(std::string(info->side_view_name).c_str()),
          QString::fromStdString(SideViewUnitLine(*info, params, number, unit))};
}

// Labels that must not cover each other or the wall: each new one moves
// down (or up) from where it was wanted until it is clear.
class TLabelPlacer {
 public:
  void Take(const QRect& r) { taken_.push_back(r); }
  QRect Place(QRect wanted, bool downwards = true) {
    const int step = std::max(2, wanted.height() / 3);
    for (int k = 0; k < 60; ++k) {
      if (Free(wanted)) break;
      wanted.translate(0, downwards ? step : -step);
    }
    taken_.push_back(wanted);
    return wanted;
  }

 private:
  bool Free(const QRect& r) const {
    return std::none_of(taken_.begin(), taken_.end(), [&](const QRect& t) { return t.intersects(r); });
  }
  std::vector<QRect> taken_;
};

// A round step for the depth scale: 1, 2 or 5 times a power of ten, the
// smallest that gives at most `n_max` steps over `span`.
double RulerStep(double span, int n_max) {
  if (!(span > 0) || !std::isfinite(span) || n_max < 1) return 0;
  const double raw = span / n_max;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0, 10.0})
    if (m * p >= raw) return m * p;
  return 10 * p;
}

}  // namespace

// ---------------------------------------------------------------------------
// TSideViewMapping

void TSideViewMapping::SetOutline(double length, double free_height) {
  // A wall without length or excavation has no outline to fit; the window
  // stays as it was rather than collapsing to a point.
  if (!std::isfinite(length) || !std::isfinite(free_height) || !(length > 0) || free_height == 0) return;
  length_ = length;
  t0_ = 0.1 * length;
  half_width_ = std::fabs(free_height) / 40.0;
  const double ys[2] = {t0_, t0_ + length_};
  world_.xmin = std::min(0.0, -half_width_) * 1.05;
  world_.xmax = std::max(0.0, half_width_) * 1.05;
  world_.ymin = std::min({0.0, ys[0], ys[1]}) * 1.05;
  world_.ymax = std::max({0.0, ys[0], ys[1]}) * 1.05;
}

bool TSideViewMapping::Layout(int width, int height) {
  view_ = world_;
  has_view_ = false;
  const double ww = world_.xmax - world_.xmin, wh = world_.ymax - world_.ymin;
  if (width <= 0 || height <= 0 || !(ww > 0) || !(wh > 0)) return false;
  const double a = (double(width) / height) / (ww / wh);
  if (!std::isfinite(a) || a <= 0) return false;
  if (a >= 1) {
    view_.xmin = world_.xmin * a;
    view_.xmax = world_.xmax * a;
  } else {
    view_.ymin = world_.ymin / a;
    view_.ymax = world_.ymax / a;
  }
  has_view_ = view_.xmax > view_.xmin && view_.ymax > view_.ymin;
  return has_view_;
}

int TSideViewMapping::PixelX(double x, int left, int width) const {
  return left + Round(width * (x - view_.xmin) / (view_.xmax - view_.xmin));
}

int TSideViewMapping::PixelY(double y, int top, int height) const {
  return top + Round(height * (y - view_.ymin) / (view_.ymax - view_.ymin));
}

double TSideViewMapping::WorldY(int py, int top, int height) const {
  if (height <= 0) return view_.ymin;
  return view_.ymin + double(py - top) / height * (view_.ymax - view_.ymin);
}

void FitSideView(TSideViewMapping& mapping, const TProgramData& project, const TProgramTables& tables, int width,
                 int height) {
  if (tables.PileSect().RowCount() > 0)
    mapping.SetOutline(double(project.IncrementCount * project.IncrementLength), double(project.FreeHeight));
  mapping.Layout(width, height);
}

// ---------------------------------------------------------------------------
// TSideViewRenderer

namespace {

// What the renderer derives from the project once per drawing.
struct TSketchFacts {
  int unit_code = kUnitsEnglish;
  double length = 0;        // wall length, in the project's length unit
  double t0 = 0;            // T0 = L/10
  double e = 0;             // excavation depth (free height)
  double depth_factor = 1;  // table depths (feet) to the project's length unit (inches)
  double shown_factor = 1;  // the project's length unit to the depths shown (inches to feet)
  QString length_unit;      // "ft", "m", "L"
  QString Depth(double d) const { return LengthText(d * shown_factor) + " " + length_unit; }
};

TSketchFacts FactsOf(const TProgramData& p) {
  TSketchFacts f;
  f.unit_code = p.UnitSystem();
  f.length = double(p.IncrementCount * p.IncrementLength);
  f.t0 = 0.1 * f.length;
  f.e = double(p.FreeHeight);
  f.depth_factor = f.unit_code == kUnitsEnglish ? kFeetToInches : 1.0;
  f.shown_factor = 1.0 / f.depth_factor;
  f.length_unit = UnitName("L2", f.unit_code);
  return f;
}

QFont SketchFont(const TSideViewStyle& style, TDrawSurface surface, double scale) {
  QFont font = style.font;
  if (surface != TDrawSurface::Screen)
    font.setPixelSize(std::max(1, Round(QFontMetrics(style.font).height() * 0.8 * scale)));
  return font;
}

}  // namespace

TSideViewFrame TSideViewRenderer::Frame(const QRect& target, int resolution, TDrawSurface surface,
                                        const TSideViewStyle& style) const {
  const TSketchFacts f = FactsOf(project_);
  const double scale = surface == TDrawSurface::Screen ? 1.0 : std::max(1, resolution) / 96.0;
  const QFontMetrics fm(SketchFont(style, surface, scale));
  auto px = [&](double v) { return Round(v * scale); };
  // The depth scale on the left: its numbers, a gap and its ticks.
  const int left = fm.horizontalAdvance(QStringLiteral("0000.0")) + px(18);
  const int top = fm.height() + px(6);
  const int bottom = fm.height() + px(4);
  // The layer texts start at 64 % of the drawing area, right of the p-y
  // stations; when the rest of the area is too narrow for them the area
  // gives up room on the right (at most 40 % of the target).
  int text_width = 0;
  const TGridTable& soil = tables_.NewSoil();
  if (project_.SoilDataUsed())
    for (int i = 0; i < soil.RowCount(); ++i) {
      const TGridTable* params = soil.ColumnCount() > 2 ? soil.Cell(2, i).AsTable() : nullptr;
      const auto [name, line] = LayerTexts(tables_.SoilTypes(), soil.Cell(0, i).AsInteger(), params, f.unit_code);
      text_width = std::max({text_width, fm.horizontalAdvance(name), fm.horizontalAdvance(line)});
    }
  const double room = 0.36;
  const double inner = target.width() - left - px(4);
  int right = px(4);
  if (text_width > 0 && room * inner < text_width + px(6))
    right = std::min(Round(0.4 * target.width()), Round((text_width + px(6) - room * inner) / (1 - room)) + px(4));
  TSideViewFrame frame;
  frame.area = QRect(target.left() + left, target.top() + top, std::max(0, target.width() - left - right),
                     std::max(0, target.height() - top - bottom));
  frame.mapping = mapping_;
  frame.mapping.Layout(frame.area.width(), frame.area.height());
  frame.t0 = f.t0;
  return frame;
}

void TSideViewRenderer::render(QPainter& painter, const QRect& target, int resolution, TDrawSurface surface,
                               const TSideViewStyle& style) const {
  const TProgramData& p = project_;
  const TProgramTables& tables = tables_;
  const bool screen = surface == TDrawSurface::Screen;
  const double scale = screen ? 1.0 : std::max(1, resolution) / 96.0;  // printer pens and pixel offsets
  auto px = [&](double v) { return Round(v * scale); };
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(target, screen ? style.background : QColor(Qt::white));
  painter.setClipRect(target, Qt::IntersectClip);  // nothing beyond the target, on a page either
  const TSideViewFrame frame = Frame(target, resolution, surface, style);
  const TSideWindow& v = frame.mapping.View();
  if (target.width() <= 0 || target.height() <= 0 || frame.area.width() <= 0 || frame.area.height() <= 0 ||
      !(v.xmax > v.xmin) || !(v.ymax > v.ymin)) {
    painter.restore();
    return;
  }
  painter.setClipRect(target);
  const TSketchFacts f = FactsOf(p);
  const QColor ink = screen ? style.ink : QColor(Qt::black);
  const QColor water_blue(0x00, 0x50, 0xD0);
  const QRect& area = frame.area;
  const int left = area.left(), top = area.top(), W = area.width(), H = area.height();
  auto X = [&](double x) { return frame.mapping.PixelX(x, left, W); };
  auto Y = [&](double y) { return frame.mapping.PixelY(y, top, H); };
  auto at = [&](double fraction) { return left + Round(fraction * W); };
  const double inc = double(p.IncrementLength);
  const double t0 = f.t0, e = f.e;
  auto pen = [&](int width) { return QPen(ink, std::max(1, px(width))); };
  const QFont font = SketchFont(style, surface, scale);
  painter.setFont(font);
  const QFontMetrics fm(font);
  painter.setPen(pen(1));
  auto tr = [](const char* text) { return Tr(text); };

  // The wall's edges in pixels; no label may cover the wall.
  const bool has_wall = tables.PileSect().RowCount() > 0;
  const double hw = frame.mapping.WallHalfWidth();
  const int wall_left = has_wall ? std::min(X(-hw), at(0.5)) : at(0.5);
  const int wall_right = has_wall ? std::max(X(hw), at(0.5)) : at(0.5);
  TLabelPlacer labels;
  if (has_wall)
    labels.Take(QRect(QPoint(wall_left - px(2), Y(frame.mapping.T0())),
                      QPoint(wall_right + px(2), Y(frame.mapping.WallBottom()))));
  // A text whose box is wanted with its left edge (or its right edge, when
  // `align_right`) at x and its top at y; placed clear of the others.
  // A text too wide for its side of the wall (between the wall and the
  // depth scale, or the wall and the picture's edge) is broken after its
  // last comma into two lines.
  std::function<QRect(const QString&, int, int, bool, const QColor&, bool)> place;
  place = [&](const QString& text, int x, int y, bool align_right, const QColor& colour, bool downwards) {
    if (text.isEmpty()) return QRect();
    const int w = fm.horizontalAdvance(text) + px(2);
    const bool left_side = (align_right ? x - w / 2 : x + w / 2) < (wall_left + wall_right) / 2;
    const int room = align_right ? x - (left_side ? left : wall_right + px(3))
                                 : (left_side ? wall_left - px(3) : target.right()) - x;
    const qsizetype comma = text.lastIndexOf(", ");
    if (w > room && comma > 0) {
      const QRect first = place(text.left(comma + 1), x, y, align_right, colour, downwards);
      const QRect second = place(text.mid(comma + 2), first.right() + 1 - (align_right ? 0 : first.width()),
                                 first.bottom() + 1, align_right, colour, true);
      return first.united(second);
    }
    QRect box(align_right ? x - w : x, y, w, fm.height());
    // Within the picture, and clear of the wall on its own side.
    if (box.right() > target.right()) box.moveRight(target.right());
    if (box.left() < target.left()) box.moveLeft(target.left());
    if (box.right() >= wall_left - px(2) && box.left() <= wall_right + px(2)) {
      if (box.center().x() < (wall_left + wall_right) / 2)
        box.moveRight(wall_left - px(3));
      else
        box.moveLeft(wall_right + px(3));
    }
    box = labels.Place(box, downwards);
    painter.save();
    painter.setPen(colour);
    painter.drawText(QPoint(box.left() + px(1), box.top() + fm.ascent()), text);
    painter.restore();
    return box;
  };
  auto label = [&](const QString& text, int x, int y, bool align_right, const QColor& colour, bool downwards = true) {
    return place(text, x, y, align_right, colour, downwards);
  };

  // Soil layers: the ground of the backfill side (right of the wall), each
  // layer's bottom across the backfill side, or across both sides below the
  // excavation, and the layer's name and parameters on the backfill side,
  // clear of the wall.
  const TGridTable& soil = tables.NewSoil();
  const int text_x = std::max(at(0.64), wall_right + px(8));
  if (p.SoilDataUsed() && soil.RowCount() > 0) {
    // A light tint of the soil, as the input sketches have it: behind the
    // wall from the ground, in front of it from the excavation, down to the
    // last layer's bottom.
    double deepest = 0;
    for (int i = 0; i < soil.RowCount(); ++i)
      deepest = std::max(deepest, double(soil.Cell(1, i).AsFloat()) * f.depth_factor);
    const int soil_bottom = std::min(Y(deepest + t0), area.bottom());
    const QColor tint(0xF2, 0xE8, 0xD2);
    if (soil_bottom > Y(t0)) painter.fillRect(QRect(QPoint(at(0.5), Y(t0)), QPoint(left + W, soil_bottom)), tint);
    if (soil_bottom > Y(e + t0)) painter.fillRect(QRect(QPoint(left, Y(e + t0)), QPoint(at(0.5), soil_bottom)), tint);
    double layer_top = 0;
    for (int i = 0; i < soil.RowCount(); ++i) {
      const double bottom = double(soil.Cell(1, i).AsFloat()) * f.depth_factor;
      const int ground = Y(t0);
      if (i == 0) {
        painter.drawLine(at(0.5), ground, at(1.0), ground);
        const double beta = double(p.BackfillSlope);
        if (beta > 0) {
          const double rise = (W / 4.0) * std::tan(beta * 3.14159265358979323846 / 180.0);
          painter.drawLine(at(0.5), ground, at(0.75), ground - Round(rise));
        } else if (beta == 0) {
          const int right = left + W;
          for (int k = 1; k <= 5; ++k)
            painter.drawLine(right - px(20 * k + 100), ground, right - px(20 * k + 115), ground + px(5));
        }
        // The band of the ground marks stays clear of labels whether or not
        // they are drawn.
        labels.Take(QRect(QPoint(left + W - px(215), ground), QPoint(left + W - px(120), ground + px(5))));
      }
      const int y_bottom = Y(bottom + t0);
      // A layer below the drawn depths (beyond the toe) is not drawn: a
      // picture or a page does not cut off what lies outside it.
      if (Y(layer_top + t0) > area.bottom()) break;
      if (y_bottom <= area.bottom()) {
        painter.drawLine(at(1.0), y_bottom, bottom + t0 >= t0 + e ? at(0) : at(0.5), y_bottom);
        // The boundary's depth at the right end, just above its line.
        const QString depth = f.Depth(bottom);
        const int dw = fm.horizontalAdvance(depth) + px(2);
        const QRect depth_box(left + W - dw, y_bottom - fm.height(), dw, fm.height());
        labels.Take(depth_box);
        painter.drawText(QPoint(depth_box.left() + px(1), depth_box.top() + fm.ascent()), depth);
      }
      const int type = soil.Cell(0, i).AsInteger();
      const TGridTable* params = soil.ColumnCount() > 2 ? soil.Cell(2, i).AsTable() : nullptr;
      const auto [name, line] = LayerTexts(tables.SoilTypes(), type, params, f.unit_code);
      const int y_top = Y(layer_top + t0) + px(2);
      const QRect name_box = label(name, text_x, y_top, false, ink);
      label(line, text_x, name_box.bottom() + 1, false, ink);
      layer_top = bottom;
    }
  }

  // The wall.
  if (has_wall) {
    const double wall_top = frame.mapping.T0(), wall_bottom = frame.mapping.WallBottom();
    const QPolygon outline({QPoint(X(-hw), Y(wall_top)), QPoint(X(hw), Y(wall_top)), QPoint(X(hw), Y(wall_bottom)),
                            QPoint(X(-hw), Y(wall_bottom))});
    painter.setBrush(ink);
    painter.drawPolygon(outline);
    painter.setBrush(Qt::NoBrush);
  }

  // Ground on the backfill side and the excavation on the other.
  painter.drawLine(at(0.5), Y(t0), at(1.0), Y(t0));
  painter.drawLine(at(0), Y(e + t0), at(0.5), Y(e + t0));

  // The depth scale: from the top of the wall to the deepest of the wall's
  // toe, the excavation and the layers, within the view; ticks at round
  // depths in the unit shown, every other one numbered when they crowd.
  {
    double deepest = std::max(f.length, e);
    if (p.SoilDataUsed())
      for (int i = 0; i < soil.RowCount(); ++i)
        deepest = std::max(deepest, double(soil.Cell(1, i).AsFloat()) * f.depth_factor);
    deepest = std::min(deepest, v.ymax - t0);
    const double shown = deepest * f.shown_factor;
    const int n_max = std::max(1, (Y(deepest + t0) - Y(t0)) / std::max(1, 2 * fm.height() + px(8)));
    const double step = RulerStep(shown, n_max);
    const int rx = left - px(10);
    if (step > 0 && deepest > 0) {
      painter.drawLine(rx, Y(t0), rx, Y(deepest + t0));
      const int n = static_cast<int>(std::floor(shown / step + 1e-9));
      for (int k = 0; k <= n; ++k) {
        const int y = Y(k * step * f.depth_factor + t0);
        painter.drawLine(rx - px(5), y, rx, y);
        const QString number = ValueText(k * step);
        painter.drawText(QRect(target.left(), y - fm.height() / 2, rx - px(7) - target.left(), fm.height()),
                         Qt::AlignRight | Qt::AlignVCenter, number);
        if (k < n)
          painter.drawLine(rx - px(2), Y((k + 0.5) * step * f.depth_factor + t0), rx,
                           Y((k + 0.5) * step * f.depth_factor + t0));
      }
    }
    const QString caption = tr(QT_TRANSLATE_NOOP("kestra::TSideViewRenderer", "Depth")) + " (" + f.length_unit + ")";
    painter.drawText(QPoint(target.left() + px(2), target.top() + px(2) + fm.ascent()), caption);
  }

  // Water tables: a dashed line on each side with the inverted triangle
  // and the depth below the top of the wall (first, so that no other text
  // lies on the dashes).
  auto water = [&](double depth, int x0, int x1, double mark_at, const QString& side) {
    if (!std::isfinite(depth) || depth < 0 || depth + t0 > v.ymax) return;
    const int y = Y(depth + t0);
    painter.save();
    painter.setPen(QPen(water_blue, std::max(1, px(1)), Qt::DashLine));
    painter.drawLine(x0, y, x1, y);
    const int cx = at(mark_at), r = std::max(3, px(5));
    painter.setPen(QPen(water_blue, std::max(1, px(1))));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(QPolygon({QPoint(cx - r, y - 2 * r), QPoint(cx + r, y - 2 * r), QPoint(cx, y)}));
    painter.drawLine(cx - r / 2, y + px(3), cx + r / 2, y + px(3));
    painter.restore();
    labels.Take(QRect(cx - r, y - 2 * r, 2 * r + 1, 2 * r + 1));
    labels.Take(QRect(std::min(x0, x1), y - 1, std::abs(x1 - x0), 3));  // no text on the dashes
    label(side + "  " + f.Depth(depth), cx + r + px(3), y - fm.height() - px(1), false, water_blue, false);
  };
  water(double(p.WaterDepthBackfill), wall_right, left + W, 0.70,
        tr(QT_TRANSLATE_NOOP("kestra::TSideViewRenderer", "Water, backfill")));
  water(double(p.WaterDepthExcavation), left, wall_left, 0.12,
        tr(QT_TRANSLATE_NOOP("kestra::TSideViewRenderer", "Water, excavation")));

  // The top and toe of the wall and the excavation level, on the excavation
  // side left of the wall.
  if (has_wall) {
    label(tr(QT_TRANSLATE_NOOP("kestra::TSideViewRenderer", "Top of wall")) + "  " + f.Depth(0), wall_left - px(6),
          Y(t0) - fm.height() / 2, true, ink);
    label(tr(QT_TRANSLATE_NOOP("kestra::TSideViewRenderer", "Toe of wall")) + "  " + f.Depth(f.length),
          wall_left - px(6), Y(t0 + f.length) - fm.height() / 2, true, ink, false);
  }
  label(tr(QT_TRANSLATE_NOOP("kestra::TSideViewRenderer", "Excavation")) + "  " + f.Depth(e), left + px(2),
        Y(e + t0) - fm.height() - px(1), false, ink, false);

  auto node_depth = [&](int node) { return node * inc; };
  auto node_y = [&](int node) { return Y(node_depth(node) + t0); };
  const int d = std::max(2, Round(0.01 * W));
  // Restraints, on the excavation side.
  if (p.ApplyRestraints) {
    painter.setPen(pen(2));
    const TGridTable& rows = tables.SoilLayer();
    for (int r = 0; r < rows.RowCount(); ++r) {
      const int node = rows.Cell(1, r).AsInteger();
      const int y = node_y(node);
      painter.drawLine(at(0.5), y, at(0.48), y);
      painter.drawLine(at(0.48), y, at(0.48), y - d);
      painter.drawLine(at(0.48), y, at(0.48), y + d);
      const bool slope = rows.Cell(0, r).AsInteger() == 2;
      const QString what =
          slope ? tr(QT_TRANSLATE_NOOP("kestra::TSideViewRenderer", "Slope given at node %1, depth %2"))
                : tr(QT_TRANSLATE_NOOP("kestra::TSideViewRenderer", "Deflection given at node %1, depth %2"));
      painter.setPen(pen(1));
      label(what.arg(node).arg(f.Depth(node_depth(node))), std::min(at(0.47), wall_left) - px(4),
            y - fm.height() - px(1), true, ink);
      painter.setPen(pen(2));
    }
  }
  // Stations of user p-y curves, on the backfill side.
  if (p.ApplyExternalPY) {
    painter.setPen(pen(2));
    const TGridTable& rows = tables.PYCurves2();
    for (int r = 0; r < rows.RowCount(); ++r) {
      const int node = rows.Cell(0, r).AsInteger();
      const int y = node_y(node);
      painter.drawLine(at(0.5), y, at(0.55), y);
      painter.drawLine(at(0.57), y, at(0.62), y);
      painter.drawLine(at(0.62), y, at(0.60), y - d);
      painter.drawLine(at(0.62), y, at(0.60), y + d);
      painter.setPen(pen(1));
      label(tr(QT_TRANSLATE_NOOP("kestra::TSideViewRenderer", "p-y curve at node %1, depth %2"))
                .arg(node)
                .arg(f.Depth(node_depth(node))),
            at(0.62) + px(8), y - fm.height() / 2, false, ink);
      painter.setPen(pen(2));
    }
  }
  // Springs above the excavation: anchors and supports, on the excavation
  // side.
  if (p.ApplySprings) {
    const TGridTable& rows = tables.SoilStrength();
    for (int r = 0; r < rows.RowCount(); ++r) {
      const int node = rows.Cell(1, r).AsInteger();
      if (!(node * inc < e)) continue;  // springs below the excavation are not sketched
      painter.setPen(pen(5));
      painter.drawLine(at(0.5), node_y(node), at(0.4), node_y(node));
      painter.setPen(pen(1));
      const QString first = tr(QT_TRANSLATE_NOOP("kestra::TSideViewRenderer", "Anchor / support at node %1, depth %2"))
                                .arg(node)
                                .arg(f.Depth(node_depth(node)));
      const QString second = "k = " + ValueText(double(rows.Cell(3, r).AsFloat())) + " " + UnitName("F/L", f.unit_code);
      const int x = at(0.4) - px(3);
      const QRect one = label(first, x, node_y(node) - 2 * fm.height() - px(3), true, ink, false);
      label(second, x, one.bottom() + 1, true, ink);
    }
  }

  // Loads: the pressure given by the user, the uniform pressure on the
  // backfill and the surcharges on it, and concentrated loads on the wall
  // (positive towards the excavation).
  auto arrow = [&](QPoint tail, QPoint head) {
    painter.drawLine(tail, head);
    const double dx = head.x() - tail.x(), dy = head.y() - tail.y();
    const double len = std::hypot(dx, dy);
    if (len <= 0) return;
    const double ux = dx / len, uy = dy / len, a = std::max(4, px(7));
    const QPoint p1(head.x() - Round(a * ux - 0.4 * a * uy), head.y() - Round(a * uy + 0.4 * a * ux));
    const QPoint p2(head.x() - Round(a * ux + 0.4 * a * uy), head.y() - Round(a * uy - 0.4 * a * ux));
    painter.setBrush(painter.pen().color());
    painter.drawPolygon(QPolygon({head, p1, p2}));
    painter.setBrush(Qt::NoBrush);
  };
  const QColor load_red(0xB0, 0x00, 0x00);
  painter.setPen(QPen(load_red, std::max(1, px(2))));
  // The earth pressure given by the user: its line loads by depth as
  // arrows onto the wall from the backfill side, scaled to the largest.
  if (p.UserEarthPressure || p.EarthPressureOption == 1) {
    const TGridTable& t = tables.DistLoad();
    double largest = 0;
    for (int r = 0; r < t.RowCount(); ++r) {
      const double q = double(t.Cell(1, r).AsFloat());
      if (std::isfinite(q)) largest = std::max(largest, std::fabs(q));
    }
    if (largest > 0) {
      const int reach = std::max(px(10), at(0.6) - wall_right);
      QPolygon tails;
      int y_largest = 0;
      painter.setPen(QPen(load_red, std::max(1, px(1))));
      for (int r = 0; r < t.RowCount(); ++r) {
        const double depth = double(t.Cell(0, r).AsFloat()) * f.depth_factor;
        const double q = double(t.Cell(1, r).AsFloat());
        if (!std::isfinite(depth) || !std::isfinite(q)) continue;
        const int y = Y(depth + t0);
        const QPoint tail(wall_right + px(1) + Round(reach * std::fabs(q) / largest), y);
        tails << tail;
        if (std::fabs(q) == largest) y_largest = y;
        if (tail.x() > wall_right + px(8)) arrow(tail, QPoint(wall_right + px(1), y));
      }
      painter.drawPolyline(tails);
      label(tr(QT_TRANSLATE_NOOP("kestra::TSideViewRenderer", "Pressure given by the user, up to %1"))
                .arg(ValueText(largest) + " " + UnitName("F/L2", f.unit_code)),
            at(0.6) + px(4), y_largest - fm.height() / 2, false, load_red);
      painter.setPen(QPen(load_red, std::max(1, px(2))));
    }
  }
  const int ground = Y(t0), above = std::max(8, px(18));
  if (p.SurfacePressure != 0 && std::isfinite(double(p.SurfacePressure))) {
    const double shown = double(p.SurfacePressure) * (f.unit_code == kUnitsEnglish ? 144.0 : 1.0);
    const int x0 = at(0.72), x1 = at(0.98);
    for (int k = 0; k < 5; ++k) {
      const int x = x0 + (x1 - x0) * k / 4;
      arrow(QPoint(x, ground - above), QPoint(x, ground - 1));
    }
    painter.drawLine(x0, ground - above, x1, ground - above);
    labels.Take(QRect(QPoint(x0 - px(4), ground - above), QPoint(x1 + px(4), ground)));
    label("q = " + ValueText(shown) + " " + UnitName("F/L2^2", f.unit_code), x0, ground - above - fm.height() - px(2),
          false, load_red, false);
  }
  if (p.ApplySurcharges) {
    static const char* const kKinds[] = {QT_TRANSLATE_NOOP("kestra::TSideViewRenderer", "Point load"),
                                         QT_TRANSLATE_NOOP("kestra::TSideViewRenderer", "Line load"),
                                         QT_TRANSLATE_NOOP("kestra::TSideViewRenderer", "Strip load")};
    static const char* const kUnits[] = {"F", "F/L", "F/L^2"};
    const TGridTable& t = tables.SurchargeTable();
    // Distances are in inches or millimetres; the world in inches or metres.
    const double to_world = f.unit_code == kUnitsSI ? 0.001 : 1.0;
    for (int r = 0; r < t.RowCount(); ++r) {
      const int kind = std::clamp(t.Cell(0, r).AsInteger(), 1, 3);
      const double value = double(t.Cell(1, r).AsFloat());
      const double distance = double(t.Cell(2, r).AsFloat()) * to_world;
      const double width = kind == 3 ? double(t.Cell(3, r).AsFloat()) * to_world : 0;
      const int xa = std::clamp(X(distance), wall_right + px(2), left + W - px(2));
      const int xb = std::clamp(X(distance + width), xa, left + W - px(2));
      arrow(QPoint(xa, ground - above), QPoint(xa, ground - 1));
      labels.Take(QRect(QPoint(xa - px(4), ground - above), QPoint(xb + px(4), ground)));
      if (xb > xa) {
        arrow(QPoint(xb, ground - above), QPoint(xb, ground - 1));
        painter.drawLine(xa, ground - above, xb, ground - above);
      }
      const QString text = tr(kKinds[kind - 1]) + " " + ValueText(value) + " " +
                           UnitName(kUnits[kind - 1], f.unit_code) + ", x = " + LengthText(distance / to_world) + " " +
                           UnitName("L1", f.unit_code);
      label(text, xa + px(3), ground - above - fm.height() - px(2), false, load_red, false);
    }
  }

  if (p.ApplyConcentratedLoads) {
    const TGridTable& t = tables.BoundCond();
    for (int r = 0; r < t.RowCount(); ++r) {
      const int from = t.Cell(1, r).AsInteger(), to = t.Cell(2, r).AsInteger();
      const double q = double(t.Cell(3, r).AsFloat()), m = double(t.Cell(4, r).AsFloat()),
                   axial = double(t.Cell(5, r).AsFloat());
      if (q == 0 && m == 0 && axial == 0) continue;
      std::vector<int> nodes{from};
      if (to > from) nodes.push_back(to);
      for (const int node : nodes) {
        const int y = node_y(node);
        QString text;
        if (q != 0) text = "Q = " + ValueText(q) + " " + UnitName("F", f.unit_code);
        if (m != 0)
          text += (text.isEmpty() ? "" : ", ") + QString("M = ") + ValueText(m) + " " + UnitName("F-L", f.unit_code);
        if (axial != 0)
          text += (text.isEmpty() ? "" : ", ") + QString("P = ") + ValueText(axial) + " " + UnitName("F", f.unit_code);
        if (q >= 0) {
          arrow(QPoint(at(0.6), y), QPoint(wall_right + px(1), y));
          label(text, at(0.6) + px(3), y - fm.height() - px(1), false, load_red, false);
        } else {
          arrow(QPoint(at(0.4), y), QPoint(wall_left - px(1), y));
          label(text, at(0.4) - px(3), y - fm.height() - px(1), true, load_red, false);
        }
      }
    }
  }
  const double wa = double(p.ActiveWidth), wp = double(p.ResistanceWidth);
  if (wa > 0 && wp > 0) {
    painter.setPen(pen(2));
    painter.setBrush(Qt::white);
    int first_left = 0;
    for (int k = 0; k < 5; ++k) {
      const double cx = -400, cy = 70 + 2 * wa * k;
      const QRect circle(QPoint(X(cx - wp), Y(cy - wp)), QPoint(X(cx + wp), Y(cy + wp)));
      painter.drawEllipse(circle);
      if (k == 0) first_left = circle.left();
    }
    painter.setBrush(Qt::NoBrush);
    const QString top_view = tr(QT_TRANSLATE_NOOP("kestra::TSideViewRenderer", "top view"));
    painter.drawText(QPoint(first_left - px(5) - fm.horizontalAdvance(top_view), target.top() + px(5) + fm.ascent()),
                     top_view);
    const QString side_view = tr(QT_TRANSLATE_NOOP("kestra::TSideViewRenderer", "side view"));
    painter.drawText(QPoint(at(0.5) - px(4) - fm.horizontalAdvance(side_view), target.top() + px(2) + fm.ascent()),
                     side_view);
  }
  if (!screen) {
    painter.setPen(pen(1));
    painter.drawRect(target);
  }
  painter.restore();
}

void DrawSideViewPicture(QPainter& painter, const TProgramData& project, const TProgramTables& tables,
                         const QRect& target, int resolution, const QFont& font) {
  TSideViewMapping mapping;
  TSideViewStyle style;
  style.font = font;
  const TSideViewRenderer renderer(project, tables, mapping);
  const QRect area = renderer.Frame(target, resolution, TDrawSurface::Picture, style).area;
  FitSideView(mapping, project, tables, area.width(), area.height());
  renderer.render(painter, target, resolution, TDrawSurface::Picture, style);
}

}  // namespace kestra
