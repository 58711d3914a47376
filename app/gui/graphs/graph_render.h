// The one drawing routine of a graph definition, used by the graph window's
// paint event, by printing and by saving pictures (raster and vector alike),
// so that the three cannot drift apart. The arithmetic (ranges, ticks,
// layout, value to pixel, markers) comes from results/graph_plot.h.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "results/graph_plot.h"

class QPainter;

namespace kestra {

/// The ranges a graph is drawn with: the full ranges computed when a window
/// (or a picture) is made, and the current, possibly zoomed ones. Index 0 is
/// the graph or its first panel, 1 and 2 the second and third panel.
struct TGraphView {
  std::array<TPlotRanges, 3> full{};
  std::array<TPlotRanges, 3> current{};
};

/// Full ranges of every line list the graph shows (Lines, and Lines2 and
/// Lines3 in three-panel mode). nullopt when a range cannot be drawn (its
/// step computes to 0): the window then closes itself.
std::optional<TGraphView> InitialGraphView(const TGraphPlot& graph);

/// The family of every text of the graphs. Times New Roman where it exists;
/// tests and the command-line tool set a font that is the same everywhere.
QString GraphFontFamily();
void SetGraphFontFamily(const QString& family);

/// Caption text height h in pixels for a surface of `resolution` pixels per
/// inch: 14 pixels at 96 pixels per inch, scaled by size_font / 10.
int GraphTextHeight(int resolution, int size_font);

/// A TPixelRect from a QRect (Right and Bottom are edges) and back.
TPixelRect ToPixelRect(const QRect& r);
QRect ToQRect(const TPixelRect& r);

/// How a graph is drawn beyond what its definition says. The defaults are
/// the graph windows' own; the curve previews of the table editors change
/// them.
struct TGraphStyle {
  /// The text of a tick label on axis 0 (x) or 1 (y); unset: the value with
  /// 4 significant digits.
  std::function<QString(int axis, double value)> label;
  /// The marker of every line (a line index as MarkerVertices takes it);
  /// unset: each line its own.
  std::optional<std::size_t> marker_shape;
  /// X grows to the left.
  bool invert_x = false;
  /// The legend box on the screen too (otherwise on paper and in pictures
  /// only).
  bool legend_on_screen = false;
  /// Text heights per major division of the ticks; unset: 6 (4 in three
  /// panels).
  std::optional<int> tick_spacing;
  /// Captions, labels and legend in this percentage of the text height the
  /// layout is made for (less keeps them apart in a small preview).
  int text_percent = 100;
};

/// Where a drawing puts its parts: plot area, panels, soil column, and the
/// legend box when there is one.
struct TGraphArrangement {
  TPlotLayout layout;
  std::optional<QRect> legend;
  /// The legend lies inside the plot area (or a panel), beside the plot or
  /// in the free band; false: it fitted none and covers some of the texts.
  bool legend_fits = false;
};

class TGraphRenderer {
 public:
  /// `graph`, `view` and `style` must outlive the renderer.
  TGraphRenderer(const TGraphPlot& graph, const TGraphView& view, const TGraphStyle& style = DefaultStyle())
      : graph_(graph), view_(view), style_(style) {}

  /// The size of the legend a graph window shows over the drawing (a list of
  /// its own); the layout then finds it a place. Unset: the window shows
  /// none, or the user has put it somewhere, and the layout leaves it alone.
  void SetScreenLegend(std::optional<QSize> size) { screen_legend_ = size; }

  /// The layout the routine draws with on `target` at `resolution`.
  TPlotLayout Layout(const QRect& target, int resolution, TDrawSurface surface) const;
  /// The layout with the legend's place: the legend box on paper and in
  /// pictures (or the window's legend on screen) goes into the corner of
  /// the plot area (or of a panel) that the curves cross least; when every
  /// corner covers a curve and the plot is wide, into a column beside the
  /// plot; when it fits no corner, inside the drawing area.
  TGraphArrangement Arrange(const QRect& target, int resolution, TDrawSurface surface) const;

  /// Draws the graph into `target` of `painter`'s device: white fill, then
  /// (when the area is at least an inch) the steps below in their order.
  /// `resolution` gives the pixels per inch every size in inches is taken
  /// from.
  void render(QPainter& painter, const QRect& target, int resolution, TDrawSurface surface) const;

 private:
  struct TPass;
  /// The X and Y captions of the graph or of each panel, and the title.
  void DrawCaptions(TPass& pass) const;
  /// Tick marks, and at every fifth tick a dotted grid line and its label.
  void DrawGrid(TPass& pass) const;
  /// The listed and active lines, clipped to the plot or each panel, with
  /// their markers.
  void DrawCurves(TPass& pass) const;
  /// The legend box where the arrangement puts it (printer and picture).
  void DrawLegend(TPass& pass) const;
  /// The soil layers, and with ShowWall the wall and the excavation.
  void DrawSoilColumn(TPass& pass) const;
  /// The frame around the plot or each panel.
  void DrawFrame(TPass& pass) const;

  static const TGraphStyle& DefaultStyle();
  struct TFonts;
  TFonts Fonts(int resolution) const;
  TLayoutInput Input(const QRect& target, int resolution, TDrawSurface surface, const TFonts& fonts) const;
  /// The lines of the legend box, and its size in `fonts` at `resolution`.
  std::vector<std::size_t> LegendLines() const;
  QSize LegendBoxSize(const TFonts& fonts, int resolution) const;
  /// The drawn lines of each panel in pixels, as DrawCurves draws them.
  std::vector<TPixelPolyline> CurvePixels(const TPlotLayout& layout) const;
  int PixelX(double value, const TPlotRanges& ranges, const TPixelRect& r) const;
  std::size_t MarkerShape(std::size_t line) const { return style_.marker_shape.value_or(line); }

  const TGraphPlot& graph_;
  const TGraphView& view_;
  const TGraphStyle& style_;
  std::optional<QSize> screen_legend_;
};

}  // namespace kestra
