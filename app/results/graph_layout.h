// The layout of a graph on a surface (screen, printed page, picture): plot
// area, soil-layer column, panels and the pen width of the curves.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "results/graph_axes.h"

namespace kestra {

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

enum class TTitlePosition { Top, Bottom };
enum class TDrawSurface { Screen, Printer, Picture };

// What the layout depends on. `area` is the drawing area (client area, page
// inside the margins, or picture); h the scaled caption text height; dx, dy
// the pixels per inch of the surface.
struct TLayoutInput {
  TPixelRect area;
  int h = 14;
  int dx = 96;
  int dy = 96;
  bool x_on_top = true;
  bool has_title = false;
  TTitlePosition title_position = TTitlePosition::Bottom;
  bool show_layers = false;
  bool show_three = false;
  TDrawSurface surface = TDrawSurface::Screen;
  // Line heights in pixels of the caption font and of the tick-label font
  // as the surface measures them; 0 leaves the bands at their fixed sizes.
  int caption_height = 0;
  int label_height = 0;
  // Width given up at the right of the plot for a legend beside it (gap
  // included); 0: none.
  int legend_column = 0;
};

struct TPlotLayout {
  bool drawable = false;  // false: the area is under an inch; paint white only
  TPixelRect plot;        // the plot area (the three panels' hull)
  bool has_layer_column = false;
  TPixelRect layer_column;
  std::array<TPixelRect, 3> panels{};  // set only for a three-panel graph
  bool has_legend_column = false;
  TPixelRect legend_column;  // right of the plot (and soil column), plot's height
  int left_band = 0;         // from a Y caption's outer edge to its plot or panel
};

// Plot area, soil-layer column and panels for a surface. On screen: left =
// 2h + dx/8 + h/8, right = width - dx/4 - h/2, top and bottom by the side
// that carries the X labels, a title taking h + h/8 on top or h at the
// bottom; the soil-layer column takes an inch (half an inch on a picture)
// at the right; three panels share the rest. A picture follows the screen
// rules except that a title does not move the plot edges; a printed page
// lets the plot reach the area's edges away from the labels. Integer pixel
// arithmetic throughout.
//
// With the font heights given, each band that carries a caption and tick
// labels is at least as deep as they need: the caption's offset from the
// edge (XCaptionOffset), its height, a quarter of a label line, the labels
// and their gap to the plot (dy/32 above it, dy/16 below, dx/32 left of
// it). The gaps between panels grow by as much as the left band does.
TPlotLayout ComputePlotLayout(const TLayoutInput& in) noexcept;

// Distance from the drawing area's edge on the X labels' side to the X
// caption: dy/16, plus on that side a title's room (a single graph: h + h/8
// on top or h at the bottom, on paper dy/4 or dy/2; three panels: dy/4).
int XCaptionOffset(const TLayoutInput& in) noexcept;

// ---------------------------------------------------------------------------
// Tick labels that would run together
// ---------------------------------------------------------------------------

// A labelled tick (index divisible by 5) and its label's extent [Lo, Hi]
// along the axis, in pixels.
struct TLabelSpan {
  std::int64_t Index = 0;
  int Lo = 0;
  int Hi = 0;
};

// The step, in labelled ticks, between the labels drawn: the smallest of 1,
// 2, 5, 10, 20, 50, ... for which the labels that remain (LabelShown) keep
// at least min_gap pixels apart. The ticks and grid lines stay.
std::int64_t LabelStride(const std::vector<TLabelSpan>& labels, int min_gap) noexcept;

// Whether the label of tick `index` is drawn at `stride`: its index is a
// multiple of 5 * stride, so that 0 keeps its label.
bool LabelShown(std::int64_t index, std::int64_t stride) noexcept;

// The labels to write along an axis, given centred on their ticks: those
// of LabelStride, each moved inside [lo, hi] where it would stand out (so
// that the end labels keep clear of the window's edge and of the other
// axis's labels at the corners); an end label that, so moved, comes closer
// than min_gap to its neighbour is left out rather than thinning them all.
std::vector<TLabelSpan> PlanLabels(const std::vector<TLabelSpan>& centred, int lo, int hi, int min_gap);

// Room (widths) for captions centred at `centres` (in increasing order)
// whose natural widths are `widths`, on a line from lo to hi: each keeps
// its width unless it would come closer than `gap` to a neighbour or pass
// an end; two that would meet share the space between their centres, the
// shorter keeping its width if it takes less than half.
std::vector<int> CaptionRooms(const std::vector<int>& centres, const std::vector<int>& widths, int lo, int hi, int gap);

// ---------------------------------------------------------------------------
// Legend box
// ---------------------------------------------------------------------------

using TPixelPolyline = std::vector<TPixelPoint>;

// Length in pixels of the parts of the polylines that lie inside r (edges
// included).
double LengthInside(const TPixelRect& r, const std::vector<TPixelPolyline>& curves) noexcept;

struct TLegendSpot {
  TPixelRect box;
  double covered = 0.0;  // curve length under the box
  bool fits = false;     // the box lies wholly inside one of the areas
};

// The place for a legend box of width x height. Candidates: the four
// corners of each area (the plot area, or the panels), `inset` pixels inside
// its edges, last area first, each in the order bottom-right, top-right,
// bottom-left, top-left; then the four corners of each of `spare` (room
// outside the plot where nothing is written). Of those where the box fits,
// the one whose box covers the least curve length wins, the earlier on a
// tie. When it fits none, the least covering corner of the areas, moved
// inside `bounds` (the drawing area) as far as it allows.
TLegendSpot ChooseLegendCorner(int width, int height, const std::vector<TPixelRect>& areas, int inset,
                               const std::vector<TPixelRect>& spare, const TPixelRect& bounds,
                               const std::vector<TPixelPolyline>& curves) noexcept;

// Whether a legend box of width x height belongs beside the plot instead:
// the plot area (before a column is given up) is wide enough to lose
// `column` pixels and keep three quarters of its width, and the box is no
// higher than the plot.
bool LegendFitsBeside(int column, int height, const TPixelRect& plot) noexcept;

// Pen width of the curves: (round(dx / 300) + 1) * width_line, at least 1.
int CurvePenWidth(int dx, int width_line) noexcept;

}  // namespace kestra
