// The axes of graphs: axis ranges, tick marks, value-to-pixel mapping and
// zoom, as pure functions so that they can be tested without a screen.
#pragma once

#include <cstdint>
#include <optional>

namespace kestra {

class TLineList;

// ---------------------------------------------------------------------------
// Ranges, ticks and mapping
// ---------------------------------------------------------------------------

// An axis range with the step whose multiples its ends are.
struct TAxisRange {
  double Min = 0.0;
  double Max = 0.0;
  double Step = 0.0;
};

struct TPlotRanges {
  TAxisRange X;
  TAxisRange Y;
};

// Step of a range of width `width`: with e = floor(log10(width)), 10^e, or
// 10^(e-1) when width < 3 * 10^e. Returns 0 for a width that is not a
// positive finite number or whose step underflows.
double RangeStep(double width) noexcept;

// Widens [lo, hi] to whole steps: an empty range is first widened by 0.01 on
// both sides; then both ends move outwards (away from zero) to multiples of
// RangeStep. Ends that are multiples already (to a relative 1e-9, so that
// decimal data do not gain a step through rounding) stay. Returns nullopt
// when the ends are not finite or the step computes to 0.
std::optional<TAxisRange> NiceAxisRange(double lo, double hi) noexcept;

// Full ranges of a line list: from 0 widened to every finite point of every
// line, then NiceAxisRange on both axes. Points that are not finite are
// passed over. Returns nullopt when either axis fails (the window then
// closes itself instead of dividing by a zero range).
std::optional<TPlotRanges> FullRanges(const TLineList& list) noexcept;

// Tick marks of one axis. Tick i (First <= i <= Last) lies at i * TickStep;
// every tick whose index is divisible by 5 carries a label and a grid line.
struct TTicks {
  double MajorStep = 0.0;
  double TickStep = 0.0;
  std::int64_t First = 0;
  std::int64_t Last = -1;  // Last < First: no ticks

  bool Empty() const noexcept { return Last < First; }
  double Value(std::int64_t i) const noexcept { return static_cast<double>(i) * TickStep; }
  static bool IsLabelled(std::int64_t i) noexcept { return i % 5 == 0; }
};

// Number of major divisions along an axis of extent_px pixels: extent /
// (6h), or extent / (4h) for a panel of a three-panel graph. Returns 0 when
// h <= 0 or the extent is too small (then no ticks or grid are drawn).
int MajorDivisions(int extent_px, int h, bool three_panel) noexcept;

// Ticks for [min, max] split into n_divisions major divisions: the major
// step rounds range / n to 1, 2, 5 or 10 times a power of ten, the tick step
// is a fifth of it, and ticks fall on its multiples inside [min, max]. Empty
// when n_divisions <= 0, the range is empty or not finite, or 0 is the only
// multiple inside it.
TTicks ComputeTicks(double min, double max, int n_divisions) noexcept;

// An integer pixel rectangle; Right and Bottom are edge coordinates (a
// rectangle from 0 to the client width and height covers the client area).
struct TPixelRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const noexcept { return Right - Left; }
  int Height() const noexcept { return Bottom - Top; }
  friend constexpr bool operator==(const TPixelRect&, const TPixelRect&) = default;
};

struct TPixelPoint {
  int X = 0;
  int Y = 0;
  friend constexpr bool operator==(TPixelPoint, TPixelPoint) = default;
};

// Value to pixel: left + round((x - x_min) / (x_max - x_min) * (right -
// left)). An empty range maps everything to left. Values far outside the
// range are held within a million pixels of the edge so that the result
// always fits an int (the curves are clipped anyway).
int ValueToPixelX(double x, double x_min, double x_max, const TPixelRect& area) noexcept;
// c = round((y - y_min) / (y_max - y_min) * (bottom - top)); top + c when
// x_on_top (depth grows downwards), bottom - c otherwise.
int ValueToPixelY(double y, double y_min, double y_max, const TPixelRect& area, bool x_on_top) noexcept;
// The inverse mappings, for the mouse read-out and the zoom. A rectangle of
// zero extent gives the range's minimum.
double PixelToValueX(int px, double x_min, double x_max, const TPixelRect& area) noexcept;
double PixelToValueY(int py, double y_min, double y_max, const TPixelRect& area, bool x_on_top) noexcept;

// An interval [Min, Max] of one axis, for zooming.
struct TInterval {
  double Min = 0.0;
  double Max = 0.0;
};

// Zoom to a rubber band from a to b on one axis: the smaller end becomes the
// minimum; a band narrower than 1/20 of the full range becomes 1/20 of it,
// centred on the band's middle and shifted to lie inside the full range.
TInterval ZoomToBand(double a, double b, const TInterval& full) noexcept;

// Right-click zoom-out on one axis: the new half-width is the current width,
// at most half the full width, centred on `value` and shifted to lie inside
// the full range.
TInterval ZoomOutAround(double value, const TInterval& current, const TInterval& full) noexcept;

}  // namespace kestra
