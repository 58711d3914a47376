// Rows that end at the wall's toe follow it when the increments change;
// every other row, and a row the new wall no longer reaches, stays as the
// user entered it; the change is one undo step with the increments.
#include "data/wall_span.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/main_model.h"
#include "project_samples.h"

namespace kestra {
namespace {

using test::set_ints;
using test::set_reals;

// One table by node ranges, its rows as (from, to), the increments before
// and after, and the "To" nodes expected afterwards.
struct RangeCase {
  std::string name;
  TGridTable& (*table)(TProgramTables&);
  int from, to;  // columns
  std::vector<std::pair<int, int>> rows;
  int before, after;
  std::vector<int> expected_to;
};

TGridTable& Stiffness(TProgramTables& t) { return t.PileSect(); }
TGridTable& Loads(TProgramTables& t) { return t.BoundCond(); }
TGridTable& Springs(TProgramTables& t) { return t.SoilStrength(); }
TGridTable& EICurves(TProgramTables& t) { return t.MEICurves2(); }

TEST(WallSpan, LastRangeToTheToeFollowsIt) {
  const RangeCase cases[] = {
      {"StiffnessLonger", Stiffness, 0, 1, {{0, 120}}, 120, 200, {200}},
      {"StiffnessShorter", Stiffness, 0, 1, {{0, 60}, {60, 120}}, 120, 100, {60, 100}},
      {"LoadsSpan", Loads, 1, 2, {{0, 10}, {50, 120}}, 120, 150, {10, 150}},
      {"SpringsSpan", Springs, 1, 2, {{100, 120}}, 120, 110, {110}},
      {"EICurvesSpan", EICurves, 0, 1, {{0, 120}}, 120, 121, {121}},
      // Not at the toe: a range the user ended above it.
      {"EndsAboveTheToe", Stiffness, 0, 1, {{0, 100}}, 120, 200, {100}},
      // A point at the toe is not a range to it: a load at node 120 stays there.
      {"PointAtTheToe", Loads, 1, 2, {{0, 10}, {120, 120}}, 120, 200, {10, 120}},
      // The new wall ends above the range's start: the user's to fix.
      {"StartBeyondTheNewToe", Stiffness, 0, 1, {{0, 80}, {80, 120}}, 120, 60, {80, 120}},
      {"StartAtTheNewToe", Stiffness, 0, 1, {{0, 80}, {80, 120}}, 120, 80, {80, 120}},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMainModel m;
    TGridTable& t = c.table(m.Tables());
    t.SetRowCount(static_cast<int>(c.rows.size()));
    for (std::size_t r = 0; r < c.rows.size(); ++r)
      set_ints(t, static_cast<int>(r), {{c.from, c.rows[r].first}, {c.to, c.rows[r].second}});
    t.ResetModified();
    const int changed = KeepRowsAtTheToe(m.Tables(), kUnitsEnglish, {c.before, 3}, {c.after, 3});
    std::vector<int> to(static_cast<std::size_t>(t.RowCount()));
    for (int r = 0; r < t.RowCount(); ++r) to[static_cast<std::size_t>(r)] = t.Column(c.to).GetInteger(r);
    EXPECT_EQ(to, c.expected_to);
    const bool moved = to.back() != c.rows.back().second;
    EXPECT_EQ(changed, moved ? 1 : 0);
    EXPECT_EQ(t.Modified(), changed == 1);
    // The starts never move.
    for (int r = 0; r < t.RowCount(); ++r) EXPECT_EQ(t.Column(c.from).GetInteger(r), c.rows[r].first);
  }
}

TEST(WallSpan, ModificationFactorsToTheToeFollowItsDepth) {
  struct DepthCase {
    std::string name;
    int units;
    std::vector<long double> depths;  // as the table shows them
    TWallSpan before, after;
    long double expected_last;
  };
  const DepthCase cases[] = {
      // 120 x 3 in = 30 ft; 160 x 3 in = 40 ft; the table shows feet.
      {"MoreIncrements", kUnitsEnglish, {0, 30}, {120, 3}, {160, 3}, 40},
      {"LongerIncrements", kUnitsEnglish, {0, 30}, {120, 3}, {120, 4}, 40},
      // 100 x 0.1 m is 10 m to the 8 digits a depth is entered with.
      {"SIMetres", kUnitsSI, {0, 4, 10}, {100, 0.1L}, {150, 0.1L}, 15},
      {"EndsAboveTheToe", kUnitsEnglish, {0, 20}, {120, 3}, {160, 3}, 20},
      {"RowAboveBeyondTheNewToe", kUnitsEnglish, {0, 20, 30}, {120, 3}, {60, 3}, 30},
      {"StepAtTheToe", kUnitsEnglish, {0, 30, 30}, {120, 3}, {160, 3}, 30},
  };
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMainModel m;
    m.SetUnits(c.units);
    TGridTable& t = m.Tables().PYMod();
    t.SetRowCount(static_cast<int>(c.depths.size()));
    for (std::size_t r = 0; r < c.depths.size(); ++r) set_reals(t, static_cast<int>(r), {{0, c.depths[r]}, {1, 0.5L}});
    KeepRowsAtTheToe(m.Tables(), c.units, c.before, c.after);
    EXPECT_NEAR(static_cast<double>(t.Column(0).GetFloat(t.RowCount() - 1)), static_cast<double>(c.expected_last),
                1e-9);
    for (int r = 0; r + 1 < t.RowCount(); ++r)
      EXPECT_EQ(t.Column(0).GetFloat(r), c.depths[static_cast<std::size_t>(r)]);
  }
}

TEST(WallSpan, TheRowsFollowWithinTheIncrementsStepOfTheUndoHistory) {
  TMainModel m;
  m.NewProject();  // the starting wall: stiffness 0 to 120
  const TWallSpan before = SpanOf(m.Project());
  m.Project().IncrementCount = 150;
  ASSERT_EQ(KeepRowsAtTheToe(m.Tables(), m.Project().UnitSystem(), before, SpanOf(m.Project())), 1);
  ASSERT_TRUE(m.CommitEdit("Increments (nodes)"));
  EXPECT_EQ(m.Tables().PileSect().Column(1).GetInteger(0), 150);

  ASSERT_TRUE(m.Undo());
  EXPECT_EQ(m.Project().IncrementCount, 120);
  EXPECT_EQ(m.Tables().PileSect().Column(1).GetInteger(0), 120);
  EXPECT_FALSE(m.CanUndo());
  ASSERT_TRUE(m.Redo());
  EXPECT_EQ(m.Project().IncrementCount, 150);
  EXPECT_EQ(m.Tables().PileSect().Column(1).GetInteger(0), 150);
}

}  // namespace
}  // namespace kestra
