#include "results/graph_text.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/number_format.h"
#include "base/units.h"

namespace kestra {

// --------------------------------------------------------------------------
// Colours, units and text

TColor CurveColor(std::size_t listed_position) noexcept {
  static constexpr std::array<TColor, 17> kSequence{{
      {0x00, 0x00, 0x00},  // black
      {0x00, 0x00, 0xFF},  // blue
      {0xFF, 0x00, 0x00},  // red
      {0x00, 0x80, 0x00},  // green
      {0x80, 0x00, 0x80},  // purple
      {0x80, 0x00, 0x00},  // maroon
      {0x00, 0x00, 0x80},  // navy
      {0xFF, 0x00, 0xFF},  // fuchsia
      {0x80, 0x80, 0x00},  // olive
      {0x00, 0x80, 0x80},  // teal
      {0x80, 0x80, 0x80},  // gray
      {0x00, 0xFF, 0x00},  // lime
      {0x80, 0x80, 0x80},  // gray
      {0xC0, 0xC0, 0xC0},  // silver
      {0xC0, 0xC0, 0xC0},  // silver
      {0xFF, 0xFF, 0x00},  // yellow
      {0x00, 0xFF, 0xFF},  // aqua
  }};
  return kSequence[listed_position % kSequence.size()];
}

int ClampUnits(int units) noexcept { return clamp_unit_code(units); }

std::string ExpandUnitPattern(const std::string& pattern, int units) {
  return unit_entry_label(pattern, clamp_unit_code(units));
}

std::string AxisCaption(const std::string& caption, const std::string& pattern, int units) {
  if (pattern.empty()) return caption;
  return caption + " (" + ExpandUnitPattern(pattern, units) + ")";
}

std::string GraphNumberText(double value, int n_digits) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // The general format is locale free: a decimal point under any locale.
  return format_general(value, std::clamp(n_digits, 1, 18));
}

std::string ReadoutCaption(const std::string& caption, double x, double y) {
  return caption + " X: " + GraphNumberText(x, 5) + " Y: " + GraphNumberText(y, 5);
}

}  // namespace kestra
