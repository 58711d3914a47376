// The wall's extent as its increments give it, and the rows of the tables
// that end at the wall's last node (its toe) kept there when the increments
// change.
#pragma once

#include <cstdint>

namespace kestra {

class TProgramTables;
class TProgramValues;

/// The increments of the wall: nodes 0 .. increments, node i at the depth
/// i x increment_length below the top (in the units of the input data file).
struct TWallSpan {
  std::int32_t increments = 0;
  long double increment_length = 0;

  /// The wall's length, increments x increment length.
  long double Length() const { return increments * increment_length; }
  bool operator==(const TWallSpan&) const = default;
};

/// The span of `values`.
TWallSpan SpanOf(const TProgramValues& values);

/// After the wall's increments changed from `before` to `after`: the rows
/// that ran to the old toe run to the new one, as an engineer who lengthens
/// or shortens the wall means them to. Those are
/// - the last row of each table by node ranges (wall stiffness, concentrated
///   loads, springs, moment-EI curves) when its "To" node was the old last
///   node and its "From" node lies above it: its "To" node becomes the new
///   last node, provided its "From" node still lies above that;
/// - the last row of the p-y modification factors when its depth was the
///   old toe's (to the 8 digits a depth is entered with) and the row before
///   it lies above: its depth becomes the new toe's, provided the row before
///   still lies above that.
/// Every other row stays as it is, also a row the new wall no longer
/// reaches: nothing the user entered is dropped or moved out of order, the
/// user decides what it becomes. `unit_system` is the one the tables hold
/// their values in (depths shown in feet in English units). A changed table
/// is marked modified and tells its editor. Returns the number of cells
/// changed.
int KeepRowsAtTheToe(TProgramTables& tables, int unit_system, const TWallSpan& before, const TWallSpan& after);

}  // namespace kestra
