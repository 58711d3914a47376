#include "results/graph_axes.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "results/graph_plot.h"

namespace kestra {

namespace {

// Relative tolerance under which a quotient counts as a whole number. Range
// ends and tick positions are divided by decimal steps (0.1, 0.001) that are
// not exact in binary; without it 0.3 / 0.1 = 2.9999999999999996 and the
// like would move an end by a whole step.
constexpr double kWholeTolerance = 1e-9;

// Offsets beyond this many pixels from a plot edge are held there, so that
// a rounded pixel always fits an int.
constexpr double kFarPixels = 1e6;

double NearWhole(double q, bool& is_whole) noexcept {
  const double r = std::nearbyint(q);
  is_whole = std::fabs(q - r) <= kWholeTolerance * std::max(1.0, std::fabs(q));
  return r;
}

// The next whole number away from zero (a whole number stays).
double AwayFromZero(double q) noexcept {
  bool whole = false;
  const double r = NearWhole(q, whole);
  if (whole) return r;
  return q < 0.0 ? std::floor(q) : std::ceil(q);
}

double CeilTolerant(double q) noexcept {
  bool whole = false;
  const double r = NearWhole(q, whole);
  return whole ? r : std::ceil(q);
}

double FloorTolerant(double q) noexcept {
  bool whole = false;
  const double r = NearWhole(q, whole);
  return whole ? r : std::floor(q);
}

// Rounds a pixel offset (in pixels, possibly fractional or huge) to an int
// offset kept within kFarPixels beyond an extent.
long RoundedOffset(double offset, int extent) noexcept {
  if (std::isnan(offset)) return 0;
  const double far = kFarPixels + std::abs(static_cast<double>(extent));
  return std::lround(std::clamp(offset, -far, far));
}

int ToInt(long v) noexcept { return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX)); }

void ShiftInside(TInterval& r, const TInterval& full) noexcept {
  if (r.Min < full.Min) {
    r.Max += full.Min - r.Min;
    r.Min = full.Min;
  }
  if (r.Max > full.Max) {
    r.Min -= r.Max - full.Max;
    r.Max = full.Max;
  }
  if (r.Min < full.Min) r.Min = full.Min;  // wider than the full range
}

}  // namespace

// --------------------------------------------------------------------------
// Ranges, ticks and mapping

double RangeStep(double width) noexcept {
  if (!(std::isfinite(width) && width > 0.0)) return 0.0;
  // e = floor(log10(width)), corrected where log10 lands a hair off a power
  // of ten (the width of a decimal range is rarely exact in binary).
  double e = std::floor(std::log10(width));
  const double near = width * (1.0 + kWholeTolerance);
  if (std::pow(10.0, e) > near)
    e -= 1.0;
  else if (std::pow(10.0, e + 1.0) <= near)
    e += 1.0;
  // A width under 3 x 10^e (a fractional part of log10 below log10(3)) is
  // stepped by tenths of the power, so that it still spans 10 to 30 steps.
  // Compared directly: log10(30) - 1 falls just below log10(3) in binary.
  const double power = std::pow(10.0, e);
  const bool under_three = width < 3.0 * power * (1.0 - kWholeTolerance);
  const double step = under_three ? std::pow(10.0, e - 1.0) : power;
  return std::isfinite(step) ? step : 0.0;
}

std::optional<TAxisRange> NiceAxisRange(double lo, double hi) noexcept {
  if (!std::isfinite(lo) || !std::isfinite(hi)) return std::nullopt;
  if (lo > hi) std::swap(lo, hi);
  if (hi == lo) {
    lo -= 0.01;
    hi += 0.01;
  }
  const double step = RangeStep(hi - lo);
  if (step == 0.0) return std::nullopt;
  TAxisRange r;
  r.Step = step;
  r.Min = AwayFromZero(lo / step) * step;
  r.Max = AwayFromZero(hi / step) * step;
  if (!std::isfinite(r.Min) || !std::isfinite(r.Max) || !(r.Max > r.Min)) return std::nullopt;
  return r;
}

std::optional<TPlotRanges> FullRanges(const TLineList& list) noexcept {
  double x_min = 0.0, x_max = 0.0, y_min = 0.0, y_max = 0.0;
  for (const TLine& line : list) {
    for (const TFloatPoint& p : line.Points()) {
      const double x = static_cast<double>(p.X);
      const double y = static_cast<double>(p.Y);
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      x_min = std::min(x_min, x);
      x_max = std::max(x_max, x);
      y_min = std::min(y_min, y);
      y_max = std::max(y_max, y);
    }
  }
  const auto x = NiceAxisRange(x_min, x_max);
  const auto y = NiceAxisRange(y_min, y_max);
  if (!x || !y) return std::nullopt;
  return TPlotRanges{*x, *y};
}

int MajorDivisions(int extent_px, int h, bool three_panel) noexcept {
  if (h <= 0 || extent_px <= 0) return 0;
  const long long cell = static_cast<long long>(h) * (three_panel ? 4 : 6);
  return static_cast<int>(extent_px / cell);
}

TTicks ComputeTicks(double min, double max, int n_divisions) noexcept {
  TTicks t;
  if (n_divisions <= 0 || !std::isfinite(min) || !std::isfinite(max) || !(max > min)) return t;
  const double raw = (max - min) / n_divisions;
  if (!(raw > 0.0) || !std::isfinite(raw)) return t;
  const double g = std::pow(10.0, std::floor(std::log10(raw)));
  if (!(g > 0.0) || !std::isfinite(g)) return t;
  // The leading digit of raw; log10 may land a hair off a power of ten, so
  // a quotient of 0.999.. or 10.0 is taken into the neighbouring bucket.
  const double k = std::floor(raw / g + kWholeTolerance);
  double major = g;
  if (k >= 9.0)
    major = 10.0 * g;
  else if (k >= 5.0)
    major = 5.0 * g;
  else if (k >= 2.0)
    major = 2.0 * g;
  const double tick = major / 5.0;
  const double first = CeilTolerant(min / tick);
  const double last = FloorTolerant(max / tick);
  // A span of more than a few thousand ticks cannot come from a screen's
  // divisions; refuse it rather than loop over it.
  if (!std::isfinite(first) || !std::isfinite(last) || std::fabs(first) > 1e15 || std::fabs(last) > 1e15 ||
      last - first > 1e6)
    return t;
  if (first == 0.0 && last == 0.0) return t;  // only 0 qualifies: no ticks
  t.MajorStep = major;
  t.TickStep = tick;
  t.First = static_cast<std::int64_t>(first);
  t.Last = static_cast<std::int64_t>(last);
  return t;
}

int ValueToPixelX(double x, double x_min, double x_max, const TPixelRect& area) noexcept {
  const double span = x_max - x_min;
  if (!(span != 0.0) || !std::isfinite(span)) return area.Left;
  const int extent = area.Right - area.Left;
  const long c = RoundedOffset((x - x_min) / span * extent, extent);
  return ToInt(area.Left + c);
}

int ValueToPixelY(double y, double y_min, double y_max, const TPixelRect& area, bool x_on_top) noexcept {
  const double span = y_max - y_min;
  const int extent = area.Bottom - area.Top;
  long c = 0;
  if (span != 0.0 && std::isfinite(span)) c = RoundedOffset((y - y_min) / span * extent, extent);
  return x_on_top ? ToInt(area.Top + c) : ToInt(area.Bottom - c);
}

double PixelToValueX(int px, double x_min, double x_max, const TPixelRect& area) noexcept {
  const int extent = area.Right - area.Left;
  if (extent == 0) return x_min;
  return x_min + static_cast<double>(px - area.Left) / extent * (x_max - x_min);
}

double PixelToValueY(int py, double y_min, double y_max, const TPixelRect& area, bool x_on_top) noexcept {
  const int extent = area.Bottom - area.Top;
  if (extent == 0) return y_min;
  const int c = x_on_top ? py - area.Top : area.Bottom - py;
  return y_min + static_cast<double>(c) / extent * (y_max - y_min);
}

TInterval ZoomToBand(double a, double b, const TInterval& full) noexcept {
  TInterval r{std::min(a, b), std::max(a, b)};
  const double least = (full.Max - full.Min) / 20.0;
  if (r.Max - r.Min < least) {
    const double centre = 0.5 * (r.Min + r.Max);
    r.Min = centre - 0.5 * least;
    r.Max = centre + 0.5 * least;
  }
  ShiftInside(r, full);
  return r;
}

TInterval ZoomOutAround(double value, const TInterval& current, const TInterval& full) noexcept {
  const double half = std::min(current.Max - current.Min, 0.5 * (full.Max - full.Min));
  TInterval r{value - half, value + half};
  ShiftInside(r, full);
  return r;
}

}  // namespace kestra
