#include "results/graph_layout.h"

#include <algorithm>
#include <cmath>

namespace kestra {

// --------------------------------------------------------------------------
// Layout

TPlotLayout ComputePlotLayout(const TLayoutInput& in) noexcept {
  TPlotLayout out;
  const TPixelRect& a = in.area;
  const int h = in.h, dx = in.dx, dy = in.dy;
  out.drawable = a.Width() >= dx && a.Height() >= dy;

  // The band that carries the X tick labels and caption (and, at the left,
  // the Y ones).
  const int label_band_x = 2 * h + dx / 8 + h / 8;
  TPixelRect& p = out.plot;
  p.Left = a.Left + label_band_x;

  if (in.surface == TDrawSurface::Printer) {
    // On paper the plot runs to the edges of the printable area away from
    // the labels.
    p.Right = a.Right;
    if (in.x_on_top) {
      p.Top = a.Top + label_band_x;
      p.Bottom = a.Bottom;
    } else {
      p.Top = a.Top;
      p.Bottom = a.Bottom - label_band_x;
    }
    if (in.has_title) {
      if (in.title_position == TTitlePosition::Top)
        p.Top += dy / 4;
      else
        p.Bottom -= dy / 2;
    }
  } else {
    p.Right = a.Right - dx / 4 - h / 2;
    if (in.x_on_top) {
      p.Top = a.Top + 2 * h + dy / 8 + h / 8;
      p.Bottom = a.Bottom - dy / 4 - h / 2;
    } else {
      p.Top = a.Top + h / 2 + dy / 4;
      p.Bottom = a.Bottom - 2 * h - dy / 8 - h / 8;
    }
    if (in.has_title && in.surface == TDrawSurface::Screen) {
      if (in.title_position == TTitlePosition::Top)
        p.Top += h + h / 8;
      else
        p.Bottom -= h;
    }
  }

  if (in.show_layers) {
    const int old_right = p.Right;
    p.Right -= (in.surface == TDrawSurface::Picture) ? dx / 2 : dx;
    out.has_layer_column = true;
    out.layer_column = TPixelRect{p.Right + dx / 5, p.Top, old_right, p.Bottom};
  }

  if (in.show_three) {
    const int w = p.Right - p.Left - 4 * h - dx / 2;
    const int gap = 2 * h + dx / 4;  // room for the next panel's Y labels
    out.panels[0] = TPixelRect{p.Left, p.Top, p.Left + w / 3, p.Bottom};
    out.panels[1] = TPixelRect{out.panels[0].Right + gap, p.Top, 0, p.Bottom};
    out.panels[1].Right = out.panels[1].Left + w / 3;
    out.panels[2] = TPixelRect{out.panels[1].Right + gap, p.Top, p.Right, p.Bottom};
  }
  return out;
}

int CurvePenWidth(int dx, int width_line) noexcept {
  const long base = std::lround(std::max(dx, 0) / 300.0) + 1;
  return static_cast<int>(base * std::clamp(width_line, 1, 100));
}

}  // namespace kestra
