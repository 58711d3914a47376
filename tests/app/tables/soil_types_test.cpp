// The soil type table as the tables use it: the choices of the two layer
// tables, the side view's texts, and soil type tables that would break the
// tables refused when the tables are built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/number_format.h"
#include "tables/program_tables.h"
#include "tables/soil_types.h"

namespace kestra {
namespace {

const std::vector<std::string>& Choices(const TGridTable& t) {
  return static_cast<const TEnumColumn&>(t.Column(0)).Choices();
}

TEST(SoilTypes, LayerTablesOfferEveryTypeWithItsParameterTable) {
  TProgramTables tables;
  const std::vector<std::string> names = {"Soft Clay", "Stiff Clay with Free Water", "Stiff Clay w/o Free Water",
                                          "Sand",      "Silt (c-phi soil)",          "Strong Rock",
                                          "Weak Rock"};
  EXPECT_EQ(Choices(tables.NewSoil()), names);
  // The long-term table has always spelt one choice with a small "water".
  std::vector<std::string> long_term = names;
  long_term[1] = "Stiff Clay with Free water";
  EXPECT_EQ(Choices(tables.LongSoil()), long_term);
  const std::vector<int> templates = {18, 18, 18, 17, 29, 30, 31};
  EXPECT_EQ(static_cast<const TTableColumn&>(tables.NewSoil().Column(2)).TemplateIds(), templates);
  EXPECT_EQ(static_cast<const TTableColumn&>(tables.LongSoil().Column(2)).TemplateIds(), templates);
  EXPECT_EQ(FindSoilType(tables.SoilTypes(), 0), nullptr);
  EXPECT_EQ(FindSoilType(tables.SoilTypes(), 8), nullptr);
}

// The name and parameter line of each kind of layer, values from the bottom
// row; a table that is not there shows zeros.
TEST(SoilTypes, SideViewTexts) {
  TProgramTables tables;
  TGridTable& soil = tables.NewSoil();
  const auto number = [](long double v) { return format_general8(v); };
  const struct {
    int type;
    std::vector<long double> bottom;
    const char* name;
    const char* line;
  } rows[] = {
      {1, {110, 500}, "Soft clay", "c= 500; gamma= 110"},
      {2, {112, 2000}, "Stiff clay w/free water", "c= 2000; gamma= 112"},
      {3, {113, 1500}, "Stiff clay w/o free water", "c= 1500; gamma= 113"},
      {4, {120, 32.5L}, "Sand", "\u00f8= 32.5; gamma= 120"},
      {5, {115, 28, 300}, "Silt", "\u00f8= 28; c= 300; gamma= 115"},
      {6, {150, 5000}, "Rock", "compressive strength= 5000; gamma= 150"},
      {7, {140, 800}, "Weak Rock", "compressive strength= 800; gamma= 140"},
  };
  for (const auto& r : rows) {
    soil.Cell(0, 0).SetInteger(r.type);
    TGridTable* params = soil.Cell(2, 0).AsTable();
    for (std::size_t c = 0; c < r.bottom.size(); ++c) params->Cell(static_cast<int>(c), 1).SetFloat(r.bottom[c]);
    const auto [name, line] = SideViewTexts(*FindSoilType(tables.SoilTypes(), r.type), params, number);
    EXPECT_EQ(name, r.name);
    EXPECT_EQ(line, r.line);
  }
  EXPECT_EQ(SideViewTexts(*FindSoilType(tables.SoilTypes(), 5), nullptr, number).second, "\u00f8= 0; c= 0; gamma= 0");
}

// The parameter line with symbols and units: each type's quantities with
// the unit of its column (named by the caller) or the degree sign; the plain
// line for a type without quantities.
TEST(SoilTypes, SideViewUnitLine) {
  TProgramTables tables;
  TGridTable& soil = tables.NewSoil();
  const auto number = [](long double v) { return format_general8(v); };
  const auto unit = [](std::string_view u) { return "[" + std::string(u) + "]"; };
  const struct {
    int type;
    std::vector<long double> bottom;
    const char* line;
  } rows[] = {
      {1, {110, 500}, "c = 500 [F/L2^2], \u03b3 = 110 [F/L2^3]"},
      {4, {120, 32.5L}, "\u03c6 = 32.5\u00b0, \u03b3 = 120 [F/L2^3]"},
      {5, {115, 28, 300}, "\u03c6 = 28\u00b0, c = 300 [F/L2^2], \u03b3 = 115 [F/L2^3]"},
      {7, {140, 800}, "qu = 800 [F/L^2], \u03b3 = 140 [F/L2^3]"},
  };
  for (const auto& r : rows) {
    soil.Cell(0, 0).SetInteger(r.type);
    TGridTable* params = soil.Cell(2, 0).AsTable();
    for (std::size_t c = 0; c < r.bottom.size(); ++c) params->Cell(static_cast<int>(c), 1).SetFloat(r.bottom[c]);
    EXPECT_EQ(SideViewUnitLine(*FindSoilType(tables.SoilTypes(), r.type), params, number, unit), r.line);
  }
  EXPECT_EQ(SideViewUnitLine(*FindSoilType(tables.SoilTypes(), 4), nullptr, number, unit),
            "\u03c6 = 0\u00b0, \u03b3 = 0 [F/L2^3]");
  TSoilTypeInfo plain = *FindSoilType(tables.SoilTypes(), 4);
  plain.side_view_quantities = {};
  EXPECT_EQ(SideViewUnitLine(plain, nullptr, number, unit), "\u00f8= 0; gamma= 0");
}

constexpr TSoilParameter kOneColumn[] = {{"Total Unit", "Weight,", "F/L2^3"}};
constexpr TSoilParameterTable kTaken{"TblTaken", 19, "Taken", kOneColumn};  // NewSoil's identifier
constexpr TSoilParameterTable kFree{"TblFree", 70, "Free", kOneColumn};

TSoilTypeInfo Row(std::int32_t code, const TSoilParameterTable* parameters, int second_position) {
  return {.code = code,
          .name = "Made up",
          .lower_case_in_long_term = {},
          .parameters = parameters,
          .property_line = {0, second_position, kUnusedPosition, kUnusedPosition, kUnusedPosition, kUnusedPosition},
          .in_version_two = false,
          .pattern = 0,
          .column_label = "MADE UP",
          .side_view_name = "Made up",
          .side_view_values = {}};
}

// A soil type table whose rows would give layers the wrong parameters or
// choices is a fault of the program, refused when the tables are built.
TEST(SoilTypes, TablesThatWouldMisplaceValuesAreRefused) {
  const TSoilTypeInfo gap[] = {Row(1, &kFree, kUnusedPosition), Row(3, &kFree, kUnusedPosition)};
  EXPECT_THROW(TProgramTables{gap}, TGridTableError);
  const TSoilTypeInfo missing_column[] = {Row(1, &kFree, 1)};
  EXPECT_THROW(TProgramTables{missing_column}, TGridTableError);
  const TSoilTypeInfo taken_identifier[] = {Row(1, &kTaken, kUnusedPosition)};
  EXPECT_THROW(TProgramTables{taken_identifier}, TGridTableError);
  const TSoilTypeInfo fine[] = {Row(1, &kFree, kUnusedPosition), Row(2, &kFree, kUnusedPosition)};
  TProgramTables tables(fine);
  EXPECT_EQ(tables.Templates().size(), 3u);  // one shared parameter template, the two curve templates
  EXPECT_EQ(tables.ByName("TblFree")->Caption, "Free");
  EXPECT_THROW(tables.TblClay1(), TGridTableError);
}

}  // namespace
}  // namespace kestra
