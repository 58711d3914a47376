#include "results/graph_markers.h"

#include <cmath>
#include <numbers>

namespace kestra {

// --------------------------------------------------------------------------
// Markers

bool HasMarker(std::size_t point_index, int markers) noexcept {
  return markers > 0 && point_index % static_cast<std::size_t>(markers) == 0;
}

std::vector<TPixelPoint> MarkerVertices(std::size_t line_index, int cx, int cy, int dx, int dy) {
  std::vector<double> degrees;
  if (line_index == 0) {
    degrees = {180.0, 300.0, 60.0};
  } else if (line_index == 1) {
    degrees = {45.0, 135.0, 225.0, 315.0};
  } else {
    const std::size_t corners = line_index + 1;
    degrees.reserve(corners);
    for (std::size_t j = 0; j < corners; ++j)
      degrees.push_back(static_cast<double>(j) * 360.0 / static_cast<double>(corners));
  }
  const double rx = dx / 32;
  const double ry = dy / 32;
  std::vector<TPixelPoint> out;
  out.reserve(degrees.size());
  for (const double deg : degrees) {
    const double t = deg * std::numbers::pi / 180.0;
    out.push_back(TPixelPoint{cx + static_cast<int>(std::lround(rx * std::sin(t))),
                              cy - static_cast<int>(std::lround(ry * std::cos(t)))});
  }
  return out;
}

TSoilPattern SoilPatternOf(long double code) noexcept {
  if (!std::isfinite(code) || code < 0.5L || code >= 12.5L) return TSoilPattern::None;
  return static_cast<TSoilPattern>(static_cast<int>(std::lround(static_cast<double>(code))));
}

}  // namespace kestra
