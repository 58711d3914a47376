#include "data/wall_span.h"

#include <algorithm>
#include <cmath>

#include "base/units.h"
#include "data/program_data.h"
#include "tables/program_tables.h"

namespace kestra {
namespace {

// A table by node ranges: the columns of a row's first and last node.
struct TNodeRange {
  TGridTable& table;
  int from;
  int to;
};

int FollowLastNode(TGridTable& t, int from, int to, std::int32_t old_last, std::int32_t new_last) {
  const int row = t.RowCount() - 1;
  if (row < 0 || old_last == new_last) return 0;
  if (t.Column(to).GetInteger(row) != old_last) return 0;
  const std::int32_t first = t.Column(from).GetInteger(row);
  // A row at the toe alone (From = To) is a point, not a range to the toe;
  // a range whose start the new wall does not reach is the user's to fix.
  if (first >= old_last || first >= new_last) return 0;
  t.Column(to).SetInteger(row, new_last);
  t.SetModified();
  return 1;
}

// Depths are entered with 8 significant digits: the toe's depth is "the
// same" as a row's when they agree to those.
bool SameDepth(long double a, long double b) {
  return std::fabs(a - b) <= 5e-8L * std::max(std::fabs(a), std::fabs(b));
}

int FollowToeDepth(TGridTable& t, int unit_system, long double old_toe, long double new_toe) {
  const int row = t.RowCount() - 1;
  if (row < 1 || SameDepth(old_toe, new_toe)) return 0;
  TColumn& depth = t.Column(0);
  const auto* column = dynamic_cast<const TFloatColumn*>(&depth);
  if (column == nullptr) return 0;
  const TFileScale scale = file_scale(column->UnitString(), unit_system);
  const long double old_shown = scale.FromFile(old_toe);
  const long double new_shown = scale.FromFile(new_toe);
  if (!SameDepth(depth.GetFloat(row), old_shown)) return 0;
  const long double above = depth.GetFloat(row - 1);
  if (!(above < old_shown) || SameDepth(above, old_shown) || !(above < new_shown) || SameDepth(above, new_shown))
    return 0;
  depth.SetFloat(row, new_shown);
  t.SetModified();
  return 1;
}

}  // namespace

TWallSpan SpanOf(const TProgramValues& values) { return {values.IncrementCount, values.IncrementLength}; }

int KeepRowsAtTheToe(TProgramTables& tables, int unit_system, const TWallSpan& before, const TWallSpan& after) {
  const TNodeRange ranges[] = {
      {tables.PileSect(), 0, 1},
      {tables.BoundCond(), 1, 2},
      {tables.SoilStrength(), 1, 2},
      {tables.MEICurves2(), 0, 1},
  };
  int changed = 0;
  for (const TNodeRange& r : ranges)
    changed += FollowLastNode(r.table, r.from, r.to, before.increments, after.increments);
  if (before.Length() > 0 && after.Length() > 0)
    changed += FollowToeDepth(tables.PYMod(), unit_system, before.Length(), after.Length());
  return changed;
}

}  // namespace kestra
