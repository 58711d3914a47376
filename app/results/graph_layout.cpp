#include "results/graph_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestra {

// --------------------------------------------------------------------------
// Layout

int XCaptionOffset(const TLayoutInput& in) noexcept {
  const bool title_top = in.title_position == TTitlePosition::Top;
  const bool title_near = in.has_title && title_top == in.x_on_top;
  if (!title_near) return in.dy / 16;
  int shift = 0;
  if (in.show_three)
    shift = in.dy / 4;
  else if (in.surface == TDrawSurface::Printer)
    shift = title_top ? in.dy / 4 : in.dy / 2;
  else
    shift = title_top ? in.h + in.h / 8 : in.h;
  return in.dy / 16 + shift;
}

TPlotLayout ComputePlotLayout(const TLayoutInput& in) noexcept {
  TPlotLayout out;
  const TPixelRect& a = in.area;
  const int h = in.h, dx = in.dx, dy = in.dy;
  out.drawable = a.Width() >= dx && a.Height() >= dy;

  const bool title_top = in.title_position == TTitlePosition::Top;
  const bool title_near = in.has_title && title_top == in.x_on_top;  // on the X labels' side
  const bool title_far = in.has_title && !title_near;

  // The fixed bands: `near` carries the X tick labels and caption, `far` is
  // the other side, `left` the Y labels and caption.
  const int written_left = 2 * h + dx / 8 + h / 8;
  int left = written_left;
  int near = 0, far = 0, right_margin = 0;
  if (in.surface == TDrawSurface::Printer) {
    // On paper the plot runs to the edges of the printable area away from
    // the labels.
    near = 2 * h + dx / 8 + h / 8;
    const int title = title_top ? dy / 4 : dy / 2;
    if (title_near) near += title;
    if (title_far) far = title;
  } else {
    right_margin = dx / 4 + h / 2;
    near = 2 * h + dy / 8 + h / 8;
    far = dy / 4 + h / 2;
    if (in.surface == TDrawSurface::Screen) {
      const int title = title_top ? h + h / 8 : h;
      if (title_near) near += title;
      if (title_far) far += title;
    }
  }

  // Bands deep enough for the texts they carry, measured in the surface's
  // fonts: caption, a quarter line, labels, the labels' gap to the plot.
  if (in.caption_height > 0 || in.label_height > 0) {
    const int ch = std::max(in.caption_height, 0), lh = std::max(in.label_height, 0);
    const int gap = lh / 4;
    left = std::max(left, dx / 16 + ch + gap + lh + dx / 32);
    near = std::max(near, XCaptionOffset(in) + ch + gap + lh + (in.x_on_top ? dy / 32 : dy / 16));
    if (title_far) far = std::max(far, ch + dy / 32);
  }
  out.left_band = left;

  TPixelRect& p = out.plot;
  p.Left = a.Left + left;
  p.Right = a.Right - right_margin;
  if (in.x_on_top) {
    p.Top = a.Top + near;
    p.Bottom = a.Bottom - far;
  } else {
    p.Top = a.Top + far;
    p.Bottom = a.Bottom - near;
  }

  if (in.legend_column > 0) {
    const int old_right = p.Right;
    p.Right -= in.legend_column;
    out.has_legend_column = true;
    out.legend_column = TPixelRect{p.Right, p.Top, old_right, p.Bottom};
  }

  if (in.show_layers) {
    const int old_right = p.Right;
    p.Right -= (in.surface == TDrawSurface::Picture) ? dx / 2 : dx;
    out.has_layer_column = true;
    out.layer_column = TPixelRect{p.Right + dx / 5, p.Top, old_right, p.Bottom};
  }

  if (in.show_three) {
    // Room for the next panel's Y labels and caption: as much more than the
    // fixed gap as the left band needs more.
    const int gap = 2 * h + dx / 4 + (left - written_left);
    const int w = p.Right - p.Left - 2 * gap;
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

// --------------------------------------------------------------------------
// Tick labels

bool LabelShown(std::int64_t index, std::int64_t stride) noexcept { return stride > 0 && index % (5 * stride) == 0; }

std::int64_t LabelStride(const std::vector<TLabelSpan>& labels, int min_gap) noexcept {
  std::vector<TLabelSpan> sorted = labels;
  std::sort(sorted.begin(), sorted.end(), [](const TLabelSpan& a, const TLabelSpan& b) { return a.Lo < b.Lo; });
  std::int64_t widest_index = 0;
  for (const TLabelSpan& l : sorted) widest_index = std::max(widest_index, l.Index < 0 ? -l.Index : l.Index);
  const auto clear = [&](std::int64_t stride) {
    const TLabelSpan* previous = nullptr;
    for (const TLabelSpan& l : sorted) {
      if (!LabelShown(l.Index, stride)) continue;
      if (previous != nullptr && l.Lo - previous->Hi < min_gap) return false;
      previous = &l;
    }
    return true;
  };
  // 1, 2, 5, 10, 20, 50, ...: once 5 x stride passes every index, 0 alone
  // (or no label) is left, which always clears.
  for (std::int64_t scale = 1; scale <= std::numeric_limits<std::int64_t>::max() / 50; scale *= 10)
    for (const std::int64_t s : {1, 2, 5}) {
      const std::int64_t stride = s * scale;
      if (clear(stride) || stride > widest_index) return stride;
    }
  return std::numeric_limits<std::int64_t>::max() / 5;
}

std::vector<TLabelSpan> PlanLabels(const std::vector<TLabelSpan>& centred, int lo, int hi, int min_gap) {
  const std::int64_t stride = LabelStride(centred, min_gap);
  std::vector<TLabelSpan> shown;
  for (const TLabelSpan& l : centred)
    if (LabelShown(l.Index, stride)) shown.push_back(l);
  std::sort(shown.begin(), shown.end(), [](const TLabelSpan& a, const TLabelSpan& b) { return a.Lo < b.Lo; });
  bool moved_first = false, moved_last = false;
  for (std::size_t k = 0; k < shown.size(); ++k) {
    TLabelSpan& l = shown[k];
    const int w = l.Hi - l.Lo;
    const int left = std::max(std::min(l.Lo, hi - w), lo);
    if (left == l.Lo) continue;
    if (k == 0) moved_first = true;
    if (k + 1 == shown.size()) moved_last = true;
    l.Lo = left;
    l.Hi = left + w;
  }
  if (moved_last && shown.size() >= 2 && shown.back().Lo - shown[shown.size() - 2].Hi < min_gap) shown.pop_back();
  if (moved_first && shown.size() >= 2 && shown[1].Lo - shown.front().Hi < min_gap) shown.erase(shown.begin());
  return shown;
}

std::vector<int> CaptionRooms(const std::vector<int>& centres, const std::vector<int>& widths, int lo, int hi,
                              int gap) {
  const std::size_t n = std::min(centres.size(), widths.size());
  // How far each caption may reach to its left and right.
  std::vector<int> left(n), right(n);
  for (std::size_t k = 0; k < n; ++k) {
    const int half = std::max(widths[k], 0) / 2;
    left[k] = std::min(half, centres[k] - lo);
    right[k] = std::min(half, hi - centres[k]);
  }
  for (std::size_t k = 0; k + 1 < n; ++k) {
    const int space = std::max(0, centres[k + 1] - centres[k] - gap);
    const int a = right[k], b = left[k + 1];
    if (a + b <= space) continue;
    right[k] = std::min(a, space - std::min(b, space / 2));
    left[k + 1] = std::min(b, space - std::min(a, space / 2));
  }
  std::vector<int> rooms(n);
  for (std::size_t k = 0; k < n; ++k) {
    const int half = std::max(widths[k], 0) / 2;
    rooms[k] =
        left[k] == half && right[k] == half ? std::max(widths[k], 0) : std::max(0, 2 * std::min(left[k], right[k]));
  }
  return rooms;
}

// --------------------------------------------------------------------------
// Legend box

namespace {

// Length of the part of segment a-b inside r (Liang and Barsky's clipping).
double ClippedLength(double x0, double y0, double x1, double y1, const TPixelRect& r) {
  const double dx = x1 - x0, dy = y1 - y0;
  double t0 = 0.0, t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - r.Left, r.Right - x0, y0 - r.Top, r.Bottom - y0};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0.0) {
      if (q[k] < 0.0) return 0.0;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0.0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return 0.0;
  }
  return (t1 - t0) * std::hypot(dx, dy);
}

bool Contains(const TPixelRect& outer, const TPixelRect& inner) {
  return inner.Left >= outer.Left && inner.Right <= outer.Right && inner.Top >= outer.Top &&
         inner.Bottom <= outer.Bottom;
}

// Moves r (its size kept) inside bounds as far as it allows, its left and
// top edges winning when it is larger.
TPixelRect MovedInside(TPixelRect r, const TPixelRect& bounds) {
  const int w = r.Width(), hgt = r.Height();
  if (r.Right > bounds.Right) r.Left = bounds.Right - w;
  if (r.Left < bounds.Left) r.Left = bounds.Left;
  if (r.Bottom > bounds.Bottom) r.Top = bounds.Bottom - hgt;
  if (r.Top < bounds.Top) r.Top = bounds.Top;
  return TPixelRect{r.Left, r.Top, r.Left + w, r.Top + hgt};
}

}  // namespace

double LengthInside(const TPixelRect& r, const std::vector<TPixelPolyline>& curves) noexcept {
  double length = 0.0;
  for (const TPixelPolyline& c : curves)
    for (std::size_t j = 1; j < c.size(); ++j) length += ClippedLength(c[j - 1].X, c[j - 1].Y, c[j].X, c[j].Y, r);
  return length;
}

TLegendSpot ChooseLegendCorner(int width, int height, const std::vector<TPixelRect>& areas, int inset,
                               const std::vector<TPixelRect>& spare, const TPixelRect& bounds,
                               const std::vector<TPixelPolyline>& curves) noexcept {
  width = std::max(width, 0);
  height = std::max(height, 0);
  struct TCandidate {
    TPixelRect box;
    TPixelRect room;
  };
  std::vector<TCandidate> corners;
  const auto add_corners = [&](const TPixelRect& a, int in) {
    const int left = a.Left + in, right = a.Right - in;
    const int top = a.Top + in, bottom = a.Bottom - in;
    corners.push_back({{right - width, bottom - height, right, bottom}, a});
    corners.push_back({{right - width, top, right, top + height}, a});
    corners.push_back({{left, bottom - height, left + width, bottom}, a});
    corners.push_back({{left, top, left + width, top + height}, a});
  };
  for (auto a = areas.rbegin(); a != areas.rend(); ++a) add_corners(*a, inset);
  const std::size_t n_area_corners = corners.size();
  for (const TPixelRect& s : spare) add_corners(s, 0);

  TLegendSpot best;
  bool found = false;
  for (const TCandidate& c : corners) {
    if (!Contains(c.room, c.box) || !Contains(bounds, c.box)) continue;
    const double covered = LengthInside(c.box, curves);
    if (!found || covered < best.covered) best = {c.box, covered, true};
    found = true;
  }
  if (found) return best;
  // It fits nowhere: the least covering corner of the areas, inside the
  // drawing area.
  for (std::size_t k = 0; k < n_area_corners; ++k) {
    const TPixelRect box = MovedInside(corners[k].box, bounds);
    const double covered = LengthInside(box, curves);
    if (!found || covered < best.covered) best = {box, covered, false};
    found = true;
  }
  if (!found)
    best.box =
        MovedInside(TPixelRect{bounds.Right - width, bounds.Bottom - height, bounds.Right, bounds.Bottom}, bounds);
  return best;
}

bool LegendFitsBeside(int column, int height, const TPixelRect& plot) noexcept {
  return column > 0 && column <= plot.Width() / 4 && height <= plot.Height();
}

}  // namespace kestra
