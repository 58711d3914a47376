#include "data/new_project.h"

#include <cstdint>

#include "data/program_data.h"
#include "tables/program_tables.h"

namespace kestra {
namespace {

// The starting wall, in the units of a new project (English: the scalars in
// inches and pounds, the table cells in the units their columns show).
//
// Geometry: a cantilever retaining 12 ft with 18 ft of embedment (embedment
// 1.5 times the retained height, the usual first guess for a cantilever in
// medium dense sand), 30 ft long, in 120 increments of 3 in: fine enough
// for smooth graphs, well inside the 300 increments the dialog allows.
constexpr std::int32_t kNewIncrements = 120;
constexpr long double kNewIncrementLength = 3;  // in
constexpr long double kNewFreeHeight = 144;     // in (12 ft)
// The dialog's own rule of thumb: about 10 % of the wall's height (30 ft).
constexpr long double kNewMaxDeflection = 36;  // in
// One foot of a continuous wall: the stiffness below is per foot of wall.
constexpr long double kNewWidth = 12;  // in
// Below the toe and the soil layer on both sides: a dry profile, so that the
// one stiffness of the p-y curves (k for sand above the water table) holds
// everywhere.
constexpr long double kNewWaterDepth = 480;  // in (40 ft)
// A PZ 22 hot-rolled steel sheet pile: I = 84.4 in^4 per foot of wall
// (the producers' published section tables), E = 29,000 ksi for steel:
// EI = 29e6 psi x 84.4 in^4 = 2.4476e9 lb-in^2 per foot of wall.
constexpr long double kNewStiffness = 29.0e6L * 84.4L;  // lb-in^2
// Earth pressure by Rankine, triangular: the distribution for a cantilever.
constexpr std::int32_t kNewTriangularEarthPressure = 2;

// One layer of medium dense sand down to 40 ft (below the toe, so that the
// wall's every node has soil): total unit weight 120 pcf and friction angle
// 32 deg, typical of medium dense sand (e.g. Das, Principles of Foundation
// Engineering, table of typical unit weights and friction angles); k = 90 pci,
// the value Reese, Cox and Koop (1974) recommend for medium dense sand above
// the water table.
constexpr int kNewSandType = 4;
constexpr long double kNewLayerBottom = 40;      // ft (the table shows depths in feet)
constexpr long double kNewSandUnitWeight = 120;  // lbs/ft^3
constexpr long double kNewSandFriction = 32;     // deg
constexpr long double kNewSandK = 90;            // lbs/in^3

void SandLayer(TGridTable& soil) {
  soil.SetRowCount(1);
  // The type first: setting it gives the layer the sand parameter table.
  soil.Column(0).SetInteger(0, kNewSandType);
  soil.Column(1).SetFloat(0, kNewLayerBottom);
  TGridTable* params = soil.Column(2).GetTable(0);
  if (params == nullptr) return;
  params->SetRowCount(2);
  for (int row = 0; row < 2; ++row) {  // the top and the bottom of the layer
    params->Column(0).SetFloat(row, kNewSandUnitWeight);
    params->Column(1).SetFloat(row, kNewSandFriction);
    params->Column(2).SetFloat(row, kNewSandK);
  }
}

}  // namespace

void NewProjectDefaults(TProgramData& project, TProgramTables& tables) {
  project.IncrementCount = kNewIncrements;
  project.IncrementLength = kNewIncrementLength;
  project.MaxDeflection = kNewMaxDeflection;
  project.FreeHeight = kNewFreeHeight;
  project.ActiveWidth = kNewWidth;
  project.ResistanceWidth = kNewWidth;
  project.WaterDepthBackfill = kNewWaterDepth;
  project.WaterDepthExcavation = kNewWaterDepth;
  project.SetEarthPressureOption(kNewTriangularEarthPressure);
  // What reading the project's own file back gives: the data generate earth
  // pressure (the soil data are entered).
  project.EarthPressureGenerated = true;
  project.GeneratePY = true;

  TGridTable& stiffness = tables.PileSect();
  stiffness.SetRowCount(1);
  stiffness.Column(0).SetInteger(0, 0);
  stiffness.Column(1).SetInteger(0, kNewIncrements);
  stiffness.Column(2).SetInteger(0, 1);  // constant over the range
  stiffness.Column(3).SetFloat(0, kNewStiffness);

  // The long-term layers stay as a new table starts (its minimum rows):
  // nothing is copied between the variants; the engineer enters them.
  SandLayer(tables.NewSoil());
}

}  // namespace kestra
