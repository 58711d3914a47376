// The texts and colours of graphs: curve colours, unit captions of the axes,
// the locale-free number texts of labels, display names and read-outs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestra {

// ---------------------------------------------------------------------------
// Colours, units and text
// ---------------------------------------------------------------------------

struct TColor {
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;
  friend constexpr bool operator==(TColor, TColor) = default;
};

inline constexpr TColor kWallColor{0x80, 0x80, 0x80};

// Colour of the curve at 0-based position listed_position among the listed
// lines; the sequence of 17 colours repeats.
TColor CurveColor(std::size_t listed_position) noexcept;

// Clamps a unit system code into 1 (English), 2 (SI) or 3 (other).
int ClampUnits(int units) noexcept;

// Expands a graph unit pattern for the unit system (clamped into 1..3).
// English: "F2" -> "tons" if present, else "F1" -> "kips" if present, else
// every "F" -> "lbs"; then "L2" -> "ft", else "L1" -> "in", else "L" -> "in".
// SI: the same with "kN", "kN", "kN" and "m", "mm", "m". Other: unchanged.
std::string ExpandUnitPattern(const std::string& pattern, int units);

// caption + " (" + expanded pattern + ")", or caption alone when the pattern
// is empty.
std::string AxisCaption(const std::string& caption, const std::string& pattern, int units);

// A number as general text with n_digits significant digits (1..18): fixed
// notation for 0 and for magnitudes from 0.0001 with at most n_digits
// integer digits, otherwise a mantissa, "E" and the exponent without "+";
// trailing zeros and a bare decimal point removed. Non-finite values give
// "NAN", "INF" or "-INF".
std::string GraphNumberText(double value, int n_digits);

// The caption a graph window shows while the mouse moves over it:
// caption + " X: " + x + " Y: " + y, both with 5 significant digits.
std::string ReadoutCaption(const std::string& caption, double x, double y);

}  // namespace kestra
