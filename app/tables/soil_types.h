// The soil types of the program's model, one row each: the type's name in the
// soil-layer tables, the parameter table its layers carry (columns and unit
// strings), the layout of its two property lines in the input data file, its
// fill and label in the soil column of the graphs, and its texts in the side
// view. The tables, the project file reader and writer, the plot data reader
// and the side view all look a soil type up here, so a new soil type is a new
// row of this table (and, in the engine, its p-y curves).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace kestra {

class TGridTable;

/// A column of a soil parameter table: its header lines and unit string.
/// The unit string decides the column's unit switch and its conversion at
/// the file boundary (file_scale, base/units.h): "F/L2^3" unit weights are
/// shown per cubic foot and written per cubic inch in English units.
struct TSoilParameter {
  std::string_view header;
  std::string_view header2 = {};  // second header line; none when empty
  std::string_view unit = {};
};

/// The template of the parameter tables that layers of a soil type carry.
/// Every such table has two rows: the values at the top of the layer and at
/// its bottom. Soil types may share a template (the three clays do).
struct TSoilParameterTable {
  std::string_view name;  // the template's name among the tables ("TblClay1")
  int identifier;         // its identifier in the tables' registry
  std::string_view caption;
  std::span<const TSoilParameter> columns;
  std::string_view comments = {};
};

/// A position of a property line that the type does not use: written as the
/// placeholder "0.0  " and passed over when read.
inline constexpr int kUnusedPosition = -1;

/// One piece of the side view's parameter line: a text followed by the value
/// of a parameter column at the bottom of the layer.
struct TSideViewValue {
  std::string_view text;
  int column;
};

/// One quantity of the side view's parameter line with units: its symbol
/// ("c", "\u03c6", "\u03b3"), the parameter column whose bottom value it shows,
/// and a unit written as it stands ("\u00b0" for an angle); when `unit` is
/// empty the column's unit string names the unit.
struct TSideViewQuantity {
  std::string_view symbol;
  int column;
  std::string_view unit = {};
};

/// Everything the program's model knows of one soil type.
struct TSoilTypeInfo {
  /// The soil code of the input data file, which is also the type's choice
  /// number in the soil-layer tables: the rows of a soil type table carry
  /// the codes 1, 2, 3, ... in order.
  std::int32_t code;
  /// The choice text in the soil-layer tables.
  std::string_view name;
  /// A word of `name` that the long-term soil-layer table has always shown
  /// in lower case (LongTermName); none when empty.
  std::string_view lower_case_in_long_term;
  /// The template of the type's parameter tables.
  const TSoilParameterTable* parameters;
  /// The two property lines of a layer (top, then bottom) in the input data
  /// file: the parameter column written at each of the six positions (unit
  /// weight, strength, friction angle or rock parameter, E50 or krm, k(py)
  /// or rock modulus, RQD), or kUnusedPosition.
  std::array<int, 6> property_line;
  /// Version 2.0 files (.ktd) carry the type: one property line of the first
  /// five positions, in the units as shown, copied into both rows.
  bool in_version_two;
  /// The fill of the layer in the soil column of the graphs: the pattern
  /// code of a layer line (1 clay, 7 sand, 8 silt, 9 strong rock, 10 weak
  /// rock; 11 and 12 are further pictures, 2 to 6 hatchings).
  int pattern;
  /// The layer's name in the soil column of the graphs.
  std::string_view column_label;
  /// The side view's name of the type and its parameter line.
  std::string_view side_view_name;
  std::span<const TSideViewValue> side_view_values;
  /// The quantities of the side view's parameter line with units, in order;
  /// none for a type that has only the plain line.
  std::span<const TSideViewQuantity> side_view_quantities = {};
};

/// A table of soil types. It is referred to, not copied: it must outlive the
/// tables and readers that use it (the program's is static).
using TSoilTypes = std::span<const TSoilTypeInfo>;

/// The program's soil types: 1 soft clay, 2 stiff clay with free water, 3
/// stiff clay without free water, 4 sand, 5 silt (c-phi soil), 6 strong rock,
/// 7 weak rock.
TSoilTypes ProgramSoilTypes();

/// The row of soil code `code`, or nullptr when `types` has none.
const TSoilTypeInfo* FindSoilType(TSoilTypes types, std::int32_t code);

/// True when the codes of `types` run 1, 2, 3, ... in order, as the choice
/// numbers of the layer tables do.
constexpr bool CodesRunFromOne(TSoilTypes types) {
  for (std::size_t i = 0; i < types.size(); ++i)
    if (types[i].code != static_cast<std::int32_t>(i + 1)) return false;
  return true;
}

/// The type's choice text in the long-term soil-layer table: `name` with the
/// word lower_case_in_long_term in lower case.
std::string LongTermName(const TSoilTypeInfo& type);

/// The side view's two texts for a layer of `type` whose parameter table is
/// `params`: the name, and the parameter line with each value taken from the
/// second (bottom) row and written by `number`; a value the table does not
/// hold (no table, fewer than two rows, no such column) is written "0".
std::pair<std::string, std::string> SideViewTexts(const TSoilTypeInfo& type, const TGridTable* params,
                                                  const std::function<std::string(long double)>& number);

/// The side view's parameter line with symbols and units for a layer of
/// `type` whose parameter table is `params`, the quantities joined by ", ":
/// "\u03c6 = 35\u00b0, \u03b3 = 20 kN/m\u00b3". Each value comes from the second (bottom)
/// row, written by `number` ("0" when the table does not hold it, as in
/// SideViewTexts); each unit string is named by `unit`. A type without
/// quantities gives its plain parameter line (SideViewTexts).
std::string SideViewUnitLine(const TSoilTypeInfo& type, const TGridTable* params,
                             const std::function<std::string(long double)>& number,
                             const std::function<std::string(std::string_view unit_string)>& unit);

}  // namespace kestra
