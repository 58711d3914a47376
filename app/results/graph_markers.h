// The point markers of curves and the fill patterns of the soil-layer column.
#pragma once

#include <cstddef>
#include <vector>

#include "results/graph_axes.h"

namespace kestra {

// ---------------------------------------------------------------------------
// Markers
// ---------------------------------------------------------------------------

// True when point `point_index` of a curve carries a marker with the marker
// setting `markers` (a marker every n points, point 0 included; 0 or less:
// none).
bool HasMarker(std::size_t point_index, int markers) noexcept;

// Vertices of the marker outline of the line at `line_index` in its list,
// around (cx, cy), radius dx/32 horizontally and dy/32 vertically; angles
// are measured from straight up, clockwise (screen y grows downwards).
// Line 0: a triangle pointing down (180, 300, 60 degrees); line 1: an
// axis-aligned square (45, 135, 225, 315); line k >= 2: a regular polygon of
// k + 1 corners, one straight up.
std::vector<TPixelPoint> MarkerVertices(std::size_t line_index, int cx, int cy, int dx, int dy);

// ---------------------------------------------------------------------------
// Soil-layer column
// ---------------------------------------------------------------------------

// Fill of a soil-layer rectangle, by the pattern code held in X of a layer
// line. Codes outside 1..12 mean no fill.
enum class TSoilPattern {
  None = 0,
  Clay = 1,
  ForwardDiagonal = 2,
  Cross = 3,
  DiagonalCross = 4,
  Horizontal = 5,
  Vertical = 6,
  Sand = 7,
  Silt = 8,
  StrongRock = 9,
  WeakRock = 10,
  Extra1 = 11,
  Extra2 = 12,
};

// Pattern of a code as read from a point's X (rounded to the nearest
// integer; non-finite or out-of-range codes give None).
TSoilPattern SoilPatternOf(long double code) noexcept;

}  // namespace kestra
