// The layout of a graph on a surface (screen, printed page, picture): plot
// area, soil-layer column, panels and the pen width of the curves.
#pragma once

#include <array>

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
};

struct TPlotLayout {
  bool drawable = false;  // false: the area is under an inch; paint white only
  TPixelRect plot;        // the plot area (the three panels' hull)
  bool has_layer_column = false;
  TPixelRect layer_column;
  std::array<TPixelRect, 3> panels{};  // set only for a three-panel graph
};

// Plot area, soil-layer column and panels for a surface. On screen: left =
// 2h + dx/8 + h/8, right = width - dx/4 - h/2, top and bottom by the side
// that carries the X labels, a title taking h + h/8 on top or h at the
// bottom; the soil-layer column takes an inch (half an inch on a picture)
// at the right; three panels share the rest. A picture follows the screen
// rules except that a title does not move the plot edges; a printed page
// lets the plot reach the area's edges away from the labels. Integer pixel
// arithmetic throughout.
TPlotLayout ComputePlotLayout(const TLayoutInput& in) noexcept;

// Pen width of the curves: (round(dx / 300) + 1) * width_line, at least 1.
int CurvePenWidth(int dx, int width_line) noexcept;

}  // namespace kestra
