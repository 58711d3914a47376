#include "gui/graphs/graph_render.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <map>

#include "gui/graphs/soil_patterns.h"

namespace kestra {

namespace {

QString& FontFamily() {
  static QString family = QStringLiteral("Times New Roman");
  return family;
}

QColor ToQColor(TColor c) { return QColor(c.R, c.G, c.B); }

QFont GraphFont(int pixel_height, bool bold) {
  QFont font(GraphFontFamily());
  font.setPixelSize(std::max(1, pixel_height));
  font.setBold(bold);
  font.setStyleStrategy(QFont::PreferDefault);
  return font;
}

// Text centred on (cx, cy).
void CentredText(QPainter& p, int cx, int cy, const QString& text) {
  const QFontMetrics fm(p.font());
  const int w = fm.horizontalAdvance(text);
  p.drawText(QRect(cx - w / 2 - 1, cy - fm.height() / 2, w + 2, fm.height()), Qt::AlignCenter | Qt::TextDontClip, text);
}

// Text turned by 90 degrees (read upwards), its centre at (cx, cy).
void TurnedText(QPainter& p, int cx, int cy, const QString& text) {
  p.save();
  p.translate(cx, cy);
  p.rotate(-90);
  CentredText(p, 0, 0, text);
  p.restore();
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

QString GraphFontFamily() { return FontFamily(); }
void SetGraphFontFamily(const QString& family) { FontFamily() = family; }

int GraphTextHeight(int resolution, int size_font) {
  const long h = std::lround(14.0 * resolution / 96.0 * std::clamp(size_font, 1, 100) / 10.0);
  return static_cast<int>(std::max(1L, h));
}

TPixelRect ToPixelRect(const QRect& r) {
  return TPixelRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
QRect ToQRect(const TPixelRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

std::optional<TGraphView> InitialGraphView(const TGraphPlot& graph) {
  TGraphView view;
  const TLineList* lists[3] = {&graph.Lines, &graph.Lines2, &graph.Lines3};
  const int n_lists = graph.ShowThree ? 3 : 1;
  for (int k = 0; k < n_lists; ++k) {
    const auto ranges = FullRanges(*lists[k]);
    if (!ranges) return std::nullopt;
    view.full[k] = *ranges;
    view.current[k] = *ranges;
  }
  return view;
}

const TGraphStyle& TGraphRenderer::DefaultStyle() {
  static const TGraphStyle style;
  return style;
}

int TGraphRenderer::PixelX(double value, const TPlotRanges& ranges, const TPixelRect& r) const {
  const int x = ValueToPixelX(value, ranges.X.Min, ranges.X.Max, r);
  return style_.invert_x ? r.Left + r.Right - x : x;
}

struct TGraphRenderer::TFonts {
  QFont bold;    // captions and title
  QFont normal;  // tick labels and the legend box
  int h = 14;    // scaled caption text height the layout is made for
};

TGraphRenderer::TFonts TGraphRenderer::Fonts(int resolution) const {
  TFonts f;
  f.h = GraphTextHeight(resolution, graph_.SizeFont);
  const int text_height = style_.text_percent == 100 ? f.h : f.h * style_.text_percent / 100;
  f.bold = GraphFont(text_height, true);
  f.normal = GraphFont(text_height, false);
  return f;
}

TLayoutInput TGraphRenderer::Input(const QRect& target, int resolution, TDrawSurface surface,
                                   const TFonts& fonts) const {
  TLayoutInput in;
  in.area = ToPixelRect(target);
  in.h = fonts.h;
  in.dx = resolution;
  in.dy = resolution;
  in.x_on_top = graph_.XOnTop;
  in.has_title = !graph_.Title.empty();
  in.title_position = graph_.TitlePosition;
  in.show_layers = graph_.ShowLayers;
  in.show_three = graph_.ShowThree;
  in.surface = surface;
  in.caption_height = QFontMetrics(fonts.bold).height();
  in.label_height = QFontMetrics(fonts.normal).height();
  return in;
}

std::vector<std::size_t> TGraphRenderer::LegendLines() const {
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < graph_.Lines.LineCount(); ++i) {
    const TLine& line = graph_.Lines.Line(i);
    if (line.Listed && line.Active) shown.push_back(i);
  }
  return shown;
}

QSize TGraphRenderer::LegendBoxSize(const TFonts& fonts, int resolution) const {
  const std::vector<std::size_t> shown = LegendLines();
  if (shown.empty()) return {};
  const QFontMetrics fm(fonts.normal);
  int widest = 0;
  for (const std::size_t i : shown) widest = std::max(widest, fm.horizontalAdvance(Q(graph_.LegendCaption(i))));
  const int row = fm.height() + resolution / 32;
  return QSize(widest + 3 * resolution / 16, static_cast<int>(shown.size()) * row + resolution / 32);
}

std::vector<TPixelPolyline> TGraphRenderer::CurvePixels(const TPlotLayout& layout) const {
  std::vector<TPixelPolyline> out;
  const TLineList* lists[3] = {&graph_.Lines, &graph_.Lines2, &graph_.Lines3};
  const int n_panels = graph_.ShowThree ? 3 : 1;
  for (int k = 0; k < n_panels; ++k) {
    const TLineList& list = *lists[k];
    if (!list.IsDrawable()) continue;
    const TPixelRect& rect = graph_.ShowThree ? layout.panels[k] : layout.plot;
    const TPlotRanges& rg = view_.current[k];
    const std::size_t n_points = graph_.DrawnPointCount(list);
    for (std::size_t i = 0; i < list.LineCount() && i < graph_.Lines.LineCount(); ++i) {
      const TLine& owner = graph_.Lines.Line(i);
      if (!owner.Listed || !owner.Active) continue;
      const TLine& line = list.Line(i);
      TPixelPolyline polyline;
      polyline.reserve(n_points);
      for (std::size_t j = 0; j < n_points && j < line.PointCount(); ++j) {
        const TFloatPoint& pt = line.Point(j);
        polyline.push_back({PixelX(static_cast<double>(pt.X), rg, rect),
                            ValueToPixelY(static_cast<double>(pt.Y), rg.Y.Min, rg.Y.Max, rect, graph_.XOnTop)});
      }
      out.push_back(std::move(polyline));
    }
  }
  return out;
}

TPlotLayout TGraphRenderer::Layout(const QRect& target, int resolution, TDrawSurface surface) const {
  return Arrange(target, resolution, surface).layout;
}

TGraphArrangement TGraphRenderer::Arrange(const QRect& target, int resolution, TDrawSurface surface) const {
  resolution = std::max(resolution, 1);
  const TFonts fonts = Fonts(resolution);
  TLayoutInput in = Input(target, resolution, surface, fonts);
  TGraphArrangement out;
  out.layout = ComputePlotLayout(in);
  if (!out.layout.drawable) return out;
  QSize legend;
  if (surface != TDrawSurface::Screen || style_.legend_on_screen)
    legend = LegendBoxSize(fonts, resolution);
  else if (screen_legend_)
    legend = *screen_legend_;
  if (legend.isEmpty()) return out;

  std::vector<TPixelRect> areas;
  if (graph_.ShowThree)
    areas.assign(out.layout.panels.begin(), out.layout.panels.end());
  else
    areas.push_back(out.layout.plot);
  // Clear of the tick marks along the frame.
  const int inset = resolution / 16 + 1;
  // The band on the side away from the X labels holds no text unless the
  // title stands there.
  std::vector<TPixelRect> spare;
  const TPixelRect& plot = out.layout.plot;
  const int hull_right = out.layout.has_layer_column ? out.layout.layer_column.Right : plot.Right;
  const bool title_far = !graph_.Title.empty() && (graph_.TitlePosition == TTitlePosition::Top) != graph_.XOnTop;
  if (!title_far) {
    const int gap = resolution / 32;
    if (graph_.XOnTop)
      spare.push_back({plot.Left, plot.Bottom + gap, hull_right, in.area.Bottom});
    else
      spare.push_back({plot.Left, in.area.Top, hull_right, plot.Top - gap});
  }
  const TLegendSpot spot =
      ChooseLegendCorner(legend.width(), legend.height(), areas, inset, spare, in.area, CurvePixels(out.layout));
  const int column = legend.width() + resolution / 8;
  if ((spot.covered > 0.0 || !spot.fits) && LegendFitsBeside(column, legend.height(), out.layout.plot)) {
    in.legend_column = column;
    out.layout = ComputePlotLayout(in);
    const TPixelRect& c = out.layout.legend_column;
    out.legend = QRect(c.Right - legend.width(), c.Top, legend.width(), legend.height());
    out.legend_fits = true;
    return out;
  }
  out.legend = ToQRect(spot.box);
  out.legend_fits = spot.fits;
  return out;
}

// What the steps of one drawing share: the surface, its sizes in pixels,
// the layout and the panels with the ranges and curves each shows.
struct TGraphRenderer::TPass {
  struct TPanel {
    TPixelRect rect;
    const TPlotRanges* ranges = nullptr;
    const TLineList* list = nullptr;
    int index = 0;  // 0, 1, 2
  };

  TPass(QPainter& painter, TDrawSurface on) : p(painter), surface(on) {}

  QPainter& p;
  TDrawSurface surface;
  int resolution = 96;
  int h = 14;   // scaled caption text height
  int dx = 96;  // pixels per inch
  int dy = 96;
  TPixelRect area;
  TLayoutInput input;
  TPlotLayout layout;
  std::optional<QRect> legend;
  std::vector<TPanel> panels;
  QFont bold;
  QFont normal;
  int pen_width = 1;  // of the curves and the legend's markers
};

void TGraphRenderer::render(QPainter& p, const QRect& target, int resolution, TDrawSurface surface) const {
  resolution = std::max(resolution, 1);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(target, Qt::white);
  const TGraphArrangement arrangement = Arrange(target, resolution, surface);
  const TPlotLayout& layout = arrangement.layout;
  if (!layout.drawable) {
    p.restore();
    return;
  }
  const TFonts fonts = Fonts(resolution);
  TPass pass(p, surface);
  pass.resolution = resolution;
  pass.h = fonts.h;
  pass.dx = resolution;
  pass.dy = resolution;
  pass.area = ToPixelRect(target);
  pass.input = Input(target, resolution, surface, fonts);
  pass.layout = layout;
  pass.legend = arrangement.legend;
  if (graph_.ShowThree) {
    const TLineList* lists[3] = {&graph_.Lines, &graph_.Lines2, &graph_.Lines3};
    for (int k = 0; k < 3; ++k) pass.panels.push_back({layout.panels[k], &view_.current[k], lists[k], k});
  } else {
    pass.panels.push_back({layout.plot, &view_.current[0], &graph_.Lines, 0});
  }
  pass.bold = fonts.bold;
  pass.normal = fonts.normal;
  pass.pen_width = CurvePenWidth(pass.dx, graph_.WidthLine);

  DrawCaptions(pass);
  DrawGrid(pass);
  DrawCurves(pass);
  if (surface != TDrawSurface::Screen || style_.legend_on_screen) DrawLegend(pass);
  if (graph_.ShowLayers && layout.has_layer_column) DrawSoilColumn(pass);
  DrawFrame(pass);
  p.restore();
}

void TGraphRenderer::DrawCaptions(TPass& pass) const {
  QPainter& p = pass.p;
  const int dx = pass.dx;
  const TPixelRect& area = pass.area;
  const bool three = graph_.ShowThree;
  p.setPen(Qt::black);
  p.setFont(pass.bold);
  const QFontMetrics fm(pass.bold);
  const int half_line = fm.height() / 2;
  // A caption longer than its room is shortened with an ellipsis rather
  // than run into its neighbours or past the window's edge.
  const auto fitted = [&fm](const std::string& text, int room) {
    QString whole = Q(text);
    if (fm.horizontalAdvance(whole) <= room) return whole;
    return fm.elidedText(whole, Qt::ElideRight, std::max(room, fm.horizontalAdvance(QChar(0x2026))));
  };
  if (!graph_.Title.empty()) {
    const bool title_top = graph_.TitlePosition == TTitlePosition::Top;
    const int cy = title_top ? area.Top + half_line : area.Bottom - half_line;
    CentredText(p, (area.Left + area.Right) / 2, cy, fitted(graph_.Title, area.Width()));
  }
  const int offset = XCaptionOffset(pass.input);
  // The panels' X captions share the line: one that would run into its
  // neighbour gives way.
  std::vector<int> centres, widths;
  for (const TPass::TPanel& panel : pass.panels) {
    centres.push_back(three ? (panel.rect.Left + panel.rect.Right) / 2 : (area.Left + area.Right) / 2);
    widths.push_back(fm.horizontalAdvance(Q(graph_.XAxisCaption(panel.index + 1))));
  }
  const std::vector<int> rooms = CaptionRooms(centres, widths, area.Left, area.Right, fm.averageCharWidth());
  for (std::size_t k = 0; k < pass.panels.size(); ++k) {
    const TPass::TPanel& panel = pass.panels[k];
    const int n = panel.index + 1;
    const int cy = graph_.XOnTop ? area.Top + offset + half_line : area.Bottom - offset - half_line;
    CentredText(p, centres[k], cy, fitted(graph_.XAxisCaption(n), rooms[k]));
    const int y_left = (three ? panel.rect.Left - pass.layout.left_band : area.Left) + dx / 16;
    TurnedText(p, y_left + half_line, (panel.rect.Top + panel.rect.Bottom) / 2,
               fitted(graph_.YAxisCaption(n), panel.rect.Height()));
  }
}

void TGraphRenderer::DrawGrid(TPass& pass) const {
  QPainter& p = pass.p;
  const int h = pass.h, dx = pass.dx, dy = pass.dy;
  const bool three = graph_.ShowThree;
  p.setFont(pass.normal);
  const QFontMetrics fm(pass.normal);
  const int label_half = fm.height() / 2;
  const int min_gap = std::max(2, fm.height() / 4);
  const int panel_gap = three ? pass.layout.panels[1].Left - pass.layout.panels[0].Right : 0;
  // A label's extent along its axis, centred on its tick.
  const auto span = [&fm](std::int64_t i, const QString& text, int centre) {
    const int w = fm.horizontalAdvance(text);
    return TLabelSpan{i, centre - w / 2, centre - w / 2 + w};
  };
  for (const TPass::TPanel& panel : pass.panels) {
    const TPixelRect& r = panel.rect;
    const TPlotRanges& rg = *panel.ranges;
    const int nx =
        style_.tick_spacing ? r.Width() / std::max(1, *style_.tick_spacing * h) : MajorDivisions(r.Width(), h, three);
    const int ny =
        style_.tick_spacing ? r.Height() / std::max(1, *style_.tick_spacing * h) : MajorDivisions(r.Height(), h, three);
    auto label = [&](int axis, double value) {
      return style_.label ? style_.label(axis, value) : Q(GraphNumberText(value, 4));
    };
    if (nx == 0 || ny == 0) continue;
    const TTicks xt = ComputeTicks(rg.X.Min, rg.X.Max, nx);
    const TTicks yt = ComputeTicks(rg.Y.Min, rg.Y.Max, ny);
    const QPen tick_pen(Qt::black, 1);
    QPen grid_pen(Qt::black, 1, Qt::DotLine);

    // X labels stay over their panel (and half the gap to the next) or
    // inside the drawing area; Y labels along the plot's height, clear of
    // the X labels at the corners.
    const int x_lo = three ? r.Left - panel_gap / 2 : pass.area.Left;
    const int x_hi = three ? r.Right + panel_gap / 2 : pass.area.Right;
    std::vector<TLabelSpan> x_spans, y_spans;
    std::map<std::int64_t, QString> x_texts, y_texts;
    for (std::int64_t i = xt.First; i <= xt.Last; ++i) {
      if (!TTicks::IsLabelled(i)) continue;
      x_texts[i] = label(0, xt.Value(i));
      x_spans.push_back(span(i, x_texts[i], PixelX(xt.Value(i), rg, r)));
    }
    for (std::int64_t i = yt.First; i <= yt.Last; ++i) {
      if (!TTicks::IsLabelled(i)) continue;
      y_texts[i] = label(1, yt.Value(i));
      y_spans.push_back(span(i, y_texts[i], ValueToPixelY(yt.Value(i), rg.Y.Min, rg.Y.Max, r, graph_.XOnTop)));
    }
    // Labels that would run together: every 2nd, 5th, ... is written.
    const std::vector<TLabelSpan> x_shown = PlanLabels(x_spans, x_lo, x_hi, min_gap);
    const std::vector<TLabelSpan> y_shown = PlanLabels(y_spans, r.Top, r.Bottom, min_gap);

    for (std::int64_t i = xt.First; i <= xt.Last; ++i) {
      const int x = PixelX(xt.Value(i), rg, r);
      p.setPen(tick_pen);
      if (graph_.XOnTop)
        p.drawLine(x, r.Top, x, r.Top + dy / 16);
      else
        p.drawLine(x, r.Bottom, x, r.Bottom - dy / 16);
      if (!TTicks::IsLabelled(i)) continue;
      p.setPen(grid_pen);
      p.drawLine(x, r.Top, x, r.Bottom);
    }
    for (std::int64_t i = yt.First; i <= yt.Last; ++i) {
      const int y = ValueToPixelY(yt.Value(i), rg.Y.Min, rg.Y.Max, r, graph_.XOnTop);
      p.setPen(tick_pen);
      p.drawLine(r.Left, y, r.Left + dx / 16, y);
      if (!TTicks::IsLabelled(i)) continue;
      p.setPen(grid_pen);
      p.drawLine(r.Left, y, r.Right, y);
    }
    p.setPen(Qt::black);
    const int label_cy = graph_.XOnTop ? r.Top - dy / 32 - label_half : r.Bottom + dy / 16 + label_half;
    for (const TLabelSpan& l : x_shown) CentredText(p, (l.Lo + l.Hi + 1) / 2, label_cy, x_texts[l.Index]);
    for (const TLabelSpan& l : y_shown)
      TurnedText(p, r.Left - dx / 32 - label_half, (l.Lo + l.Hi + 1) / 2, y_texts[l.Index]);
  }
}

void TGraphRenderer::DrawCurves(TPass& pass) const {
  QPainter& p = pass.p;
  const int dx = pass.dx, dy = pass.dy;
  for (const TPass::TPanel& panel : pass.panels) {
    const TLineList& list = *panel.list;
    if (!list.IsDrawable()) continue;
    const TPlotRanges& rg = *panel.ranges;
    const std::size_t n_points = graph_.DrawnPointCount(list);
    p.save();
    p.setClipRect(ToQRect(panel.rect).adjusted(0, 0, 1, 1));
    for (std::size_t i = 0; i < list.LineCount(); ++i) {
      // Panels follow the flags and colours of the lines of the first list,
      // which alone the legend and the Plot menu show.
      if (i >= graph_.Lines.LineCount()) break;
      const TLine& owner = graph_.Lines.Line(i);
      if (!owner.Listed || !owner.Active) continue;
      const auto position = graph_.ListedPosition(i);
      const QColor colour = ToQColor(CurveColor(position.value_or(0)));
      p.setPen(QPen(colour, pass.pen_width));
      p.setBrush(Qt::NoBrush);
      const TLine& line = list.Line(i);
      QPolygon polyline;
      polyline.reserve(static_cast<int>(n_points));
      for (std::size_t j = 0; j < n_points && j < line.PointCount(); ++j) {
        const TFloatPoint& pt = line.Point(j);
        polyline << QPoint(PixelX(static_cast<double>(pt.X), rg, panel.rect),
                           ValueToPixelY(static_cast<double>(pt.Y), rg.Y.Min, rg.Y.Max, panel.rect, graph_.XOnTop));
      }
      p.drawPolyline(polyline);
      for (int j = 0; j < polyline.size(); ++j) {
        if (!HasMarker(static_cast<std::size_t>(j), graph_.Markers)) continue;
        QPolygon marker;
        for (const TPixelPoint v : MarkerVertices(MarkerShape(i), polyline[j].x(), polyline[j].y(), dx, dy))
          marker << QPoint(v.X, v.Y);
        p.drawPolygon(marker);
      }
    }
    p.restore();
  }
}

void TGraphRenderer::DrawLegend(TPass& pass) const {
  QPainter& p = pass.p;
  const int dx = pass.dx, dy = pass.dy;
  const std::vector<std::size_t> shown = LegendLines();
  if (shown.empty() || !pass.legend) return;
  p.setFont(pass.normal);
  const QFontMetrics fm(pass.normal);
  int widest = 0;
  for (const std::size_t i : shown) widest = std::max(widest, fm.horizontalAdvance(Q(graph_.LegendCaption(i))));
  const int row = fm.height() + dy / 32;
  const QRect box = *pass.legend;
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawRect(box);
  p.setBrush(Qt::NoBrush);
  int top = box.top() + dy / 32;
  for (const std::size_t i : shown) {
    const QColor colour = ToQColor(CurveColor(graph_.ListedPosition(i).value_or(0)));
    p.setPen(QPen(colour, pass.pen_width));
    const int cx = box.left() + dx / 16;
    const int cy = top + row / 2 - dy / 64;
    QPolygon marker;
    for (const TPixelPoint v : MarkerVertices(MarkerShape(i), cx, cy, dx, dy)) marker << QPoint(v.X, v.Y);
    p.drawPolygon(marker);
    p.setPen(colour);
    p.drawText(QRect(cx + dx / 16, top, widest + dx / 16, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               Q(graph_.LegendCaption(i)));
    top += row;
  }
}

void TGraphRenderer::DrawSoilColumn(TPass& pass) const {
  QPainter& p = pass.p;
  const TDrawSurface surface = pass.surface;
  const int resolution = pass.resolution;
  const TPlotLayout& layout = pass.layout;
  const TPixelRect& col = layout.layer_column;
  const TPlotRanges& rg = view_.current[0];
  const TPatternSize size = surface == TDrawSurface::Printer ? TPatternSize::Print : TPatternSize::Screen;
  auto depth_px = [&](long double depth) {
    const int y = ValueToPixelY(static_cast<double>(depth), rg.Y.Min, rg.Y.Max, col, graph_.XOnTop);
    return std::clamp(y, col.Top, col.Bottom);
  };
  p.save();
  p.setClipRect(ToQRect(col).adjusted(0, 0, 1, 1));
  p.setFont(GraphFont(GraphTextHeight(resolution, 10), false));
  p.setBrushOrigin(col.Left, col.Top);
  const std::size_t n_layers = graph_.SoilLayerCount();
  const bool wall = graph_.ShowWall && graph_.LayerLines.LineCount() >= n_layers + 2;
  const int w = col.Width();
  auto fill = [&](const QRect& r, TSoilPattern pattern) {
    if (r.height() <= 0 || r.width() <= 0) return;
    p.fillRect(r, Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(SoilPatternBrush(pattern, size));
    p.drawRect(r);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
  };
  int previous = col.Top;
  const int excavation = wall ? depth_px(graph_.LayerLines.Line(n_layers + 1).PointCount()
                                             ? graph_.LayerLines.Line(n_layers + 1).Point(0).Y
                                             : 0)
                              : col.Top;
  for (std::size_t i = 0; i < n_layers; ++i) {
    const TLine& layer = graph_.LayerLines.Line(i);
    if (layer.PointCount() == 0) continue;
    const TSoilPattern pattern = SoilPatternOf(layer.Point(0).X);
    const int bottom = depth_px(layer.Point(0).Y);
    if (!wall) {
      const QRect r(col.Left, previous, w, bottom - previous);
      fill(r, pattern);
      const QString name = Q(graph_.DisplayName(layer));
      const QFontMetrics fm(p.font());
      const int tw = fm.horizontalAdvance(name);
      const QRect text_box((col.Left + col.Right - tw) / 2, (previous + bottom - fm.height()) / 2, tw, fm.height());
      if (r.height() > 0) {
        p.fillRect(text_box, Qt::white);
        p.setPen(Qt::black);
        p.drawText(text_box, Qt::AlignCenter, name);
      }
    } else if (previous >= excavation) {
      fill(QRect(col.Left, previous, w, bottom - previous), pattern);
    } else {
      fill(QRect(col.Left, previous, 2 * w / 5, bottom - previous), pattern);
      const int top_right = std::max(previous, excavation);
      fill(QRect(col.Left + w - 2 * w / 5, top_right, 2 * w / 5, bottom - top_right), pattern);
    }
    previous = std::max(previous, bottom);
  }
  if (wall) {
    const TLine& pile = graph_.LayerLines.Line(n_layers);
    const int bottom = pile.PointCount() ? depth_px(pile.Point(0).Y) : col.Top;
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(ToQColor(kWallColor));
    p.drawRect(QRect(col.Left + 2 * w / 5, col.Top, w / 5, bottom - col.Top));
  }
  p.restore();
}

void TGraphRenderer::DrawFrame(TPass& pass) const {
  QPainter& p = pass.p;
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  for (const TPass::TPanel& panel : pass.panels) p.drawRect(ToQRect(panel.rect));
}

}  // namespace kestra
