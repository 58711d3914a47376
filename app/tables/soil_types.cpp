#include "tables/soil_types.h"

#include <algorithm>
#include <cctype>

#include "tables/grid_table.h"

namespace kestra {
namespace {

// --- Parameter tables -------------------------------------------------------

constexpr TSoilParameter kClayColumns[] = {
    {"Total Unit", "Weight,", "F/L2^3"},
    {"Cohesive", "Strength,", "F/L2^2"},
    {"E50"},
    {"k(py)", {}, "F/L^3"},
};
constexpr TSoilParameter kSandColumns[] = {
    {"Total Unit", "Weight,", "F/L2^3"},
    {"Friction", "Angle, deg."},
    {"k(py)", {}, "F/L^3"},
};
constexpr TSoilParameter kSiltColumns[] = {
    {"Total Unit ", "Weight,", "F/L2^3"},
    {"Friction", "Angle, deg."},
    {"Cohesive", "Strength,", "F/L2^2"},
    {"E50"},
    {"K(py)", {}, "F/L^3"},
};
constexpr TSoilParameter kStrongRockColumns[] = {
    {"Total Unit", "Weight,", "F/L2^3"},
    {"Uniaxial Compressive", "Strength,", "F/L^2"},
};
constexpr TSoilParameter kWeakRockColumns[] = {
    {"Total Unit", "Weight,", "F/L2^3"},
    {"Uniaxial Compressive", "Strength,", "F/L^2"},
    {"krm *"},
    {"Elastic", "Modulus,", "F/L^2"},
    {"RQD", "%"},
};

constexpr TSoilParameterTable kClay{"TblClay1", 18, "Clay", kClayColumns};
constexpr TSoilParameterTable kSand{"TblSand1", 17, "Sand", kSandColumns};
constexpr TSoilParameterTable kSilt{"TblSilt1", 29, "Silt", kSiltColumns};
constexpr TSoilParameterTable kStrongRock{"TblRock1", 30, "Strong Rock", kStrongRockColumns};
constexpr TSoilParameterTable kWeakRock{
    "TblRock2", 31, "Weak Rock", kWeakRockColumns,
    "* krm is a strain constant that seve to establish the overall stiffness of the curves"};

// --- Side view --------------------------------------------------------------

constexpr TSideViewValue kClayValues[] = {{"c= ", 1}, {"; gamma= ", 0}};
constexpr TSideViewValue kSandValues[] = {{"\u00f8= ", 1}, {"; gamma= ", 0}};
constexpr TSideViewValue kSiltValues[] = {{"\u00f8= ", 1}, {"; c= ", 2}, {"; gamma= ", 0}};
constexpr TSideViewValue kRockValues[] = {{"compressive strength= ", 1}, {"; gamma= ", 0}};

// The same quantities with their symbols and units (gamma and phi in Greek).
constexpr TSideViewQuantity kClayQuantities[] = {{"c", 1}, {"\u03b3", 0}};
constexpr TSideViewQuantity kSandQuantities[] = {{"\u03c6", 1, "\u00b0"}, {"\u03b3", 0}};
constexpr TSideViewQuantity kSiltQuantities[] = {{"\u03c6", 1, "\u00b0"}, {"c", 2}, {"\u03b3", 0}};
constexpr TSideViewQuantity kRockQuantities[] = {{"qu", 1}, {"\u03b3", 0}};

constexpr int kU = kUnusedPosition;

// --- The soil types ---------------------------------------------------------

constexpr TSoilTypeInfo kSoilTypes[] = {
    {.code = 1,
     .name = "Soft Clay",
     .lower_case_in_long_term = {},
     .parameters = &kClay,
     .property_line = {0, 1, kU, 2, 3, kU},
     .in_version_two = true,
     .pattern = 1,
     .column_label = " CLAY ",
     .side_view_name = "Soft clay",
     .side_view_values = kClayValues,
     .side_view_quantities = kClayQuantities},
    {.code = 2,
     .name = "Stiff Clay with Free Water",
     .lower_case_in_long_term = "Water",
     .parameters = &kClay,
     .property_line = {0, 1, kU, 2, 3, kU},
     .in_version_two = true,
     .pattern = 1,
     .column_label = " CLAY ",
     .side_view_name = "Stiff clay w/free water",
     .side_view_values = kClayValues,
     .side_view_quantities = kClayQuantities},
    {.code = 3,
     .name = "Stiff Clay w/o Free Water",
     .lower_case_in_long_term = {},
     .parameters = &kClay,
     .property_line = {0, 1, kU, 2, 3, kU},
     .in_version_two = true,
     .pattern = 1,
     .column_label = " CLAY ",
     .side_view_name = "Stiff clay w/o free water",
     .side_view_values = kClayValues,
     .side_view_quantities = kClayQuantities},
    {.code = 4,
     .name = "Sand",
     .lower_case_in_long_term = {},
     .parameters = &kSand,
     .property_line = {0, kU, 1, kU, 2, kU},
     .in_version_two = true,
     .pattern = 7,
     .column_label = " SAND ",
     .side_view_name = "Sand",
     .side_view_values = kSandValues,
     .side_view_quantities = kSandQuantities},
    {.code = 5,
     .name = "Silt (c-phi soil)",
     .lower_case_in_long_term = {},
     .parameters = &kSilt,
     .property_line = {0, 2, 1, 3, 4, kU},
     .in_version_two = true,
     .pattern = 8,
     .column_label = " SILT ",
     .side_view_name = "Silt",
     .side_view_values = kSiltValues,
     .side_view_quantities = kSiltQuantities},
    {.code = 6,
     .name = "Strong Rock",
     .lower_case_in_long_term = {},
     .parameters = &kStrongRock,
     .property_line = {0, 1, kU, kU, kU, kU},
     .in_version_two = true,
     .pattern = 9,
     .column_label = "STRONG ROCK",
     .side_view_name = "Rock",
     .side_view_values = kRockValues,
     .side_view_quantities = kRockQuantities},
    {.code = 7,
     .name = "Weak Rock",
     .lower_case_in_long_term = {},
     .parameters = &kWeakRock,
     .property_line = {0, 1, kU, 2, 3, 4},
     .in_version_two = false,  // version 2.0 knew no weak rock
     .pattern = 10,
     .column_label = "WEAK ROCK",
     .side_view_name = "Weak Rock",
     .side_view_values = kRockValues,
     .side_view_quantities = kRockQuantities},
};
static_assert(CodesRunFromOne(kSoilTypes));

}  // namespace

TSoilTypes ProgramSoilTypes() { return kSoilTypes; }

const TSoilTypeInfo* FindSoilType(TSoilTypes types, std::int32_t code) {
  const auto it = std::find_if(types.begin(), types.end(), [&](const TSoilTypeInfo& t) { return t.code == code; });
  return it != types.end() ? &*it : nullptr;
}

std::string LongTermName(const TSoilTypeInfo& type) {
  std::string name(type.name);
  const std::string_view word = type.lower_case_in_long_term;
  if (word.empty()) return name;
  const std::size_t at = name.find(word);
  if (at == std::string::npos) return name;
  for (std::size_t i = at; i < at + word.size(); ++i)
    name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  return name;
}

std::pair<std::string, std::string> SideViewTexts(const TSoilTypeInfo& type, const TGridTable* params,
                                                  const std::function<std::string(long double)>& number) {
  std::string line;
  for (const TSideViewValue& v : type.side_view_values) {
    line += v.text;
    if (params == nullptr || params->RowCount() < 2 || v.column >= params->ColumnCount())
      line += '0';
    else
      line += number(params->Cell(v.column, 1).AsFloat());
  }
  return {std::string(type.side_view_name), line};
}

std::string SideViewUnitLine(const TSoilTypeInfo& type, const TGridTable* params,
                             const std::function<std::string(long double)>& number,
                             const std::function<std::string(std::string_view unit_string)>& unit) {
  if (type.side_view_quantities.empty()) return SideViewTexts(type, params, number).second;
  std::string line;
  for (const TSideViewQuantity& q : type.side_view_quantities) {
    if (!line.empty()) line += ", ";
    line += std::string(q.symbol) + " = ";
    const bool held = params != nullptr && params->RowCount() >= 2 && q.column < params->ColumnCount();
    line += held ? number(params->Cell(q.column, 1).AsFloat()) : std::string("0");
    if (!q.unit.empty()) {
      line += q.unit;
    } else if (type.parameters != nullptr && q.column < static_cast<int>(type.parameters->columns.size())) {
      const std::string name = unit(type.parameters->columns[q.column].unit);
      if (!name.empty()) line += " " + name;
    }
  }
  return line;
}

}  // namespace kestra
