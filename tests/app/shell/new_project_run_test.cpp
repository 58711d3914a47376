// A new project analyses as it stands: the program's writer writes it and
// the engine library, bound at run time as the program binds it, runs it to
// results without a warning or an error, in either unit system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "data/main_model.h"
#include "data/project_writer.h"
#include "shell/engine_memory.h"

namespace kestra {
namespace {

TEngineRun RunProject(TMainModel& m) {
  TDynamicLibrary library;
  TEngineEntryPoints entry;
  const TResult bound = BindMemoryEntry(KESTRA_ENGINE_LIBRARY, library, entry);
  EXPECT_TRUE(bound) << bound.message;
  if (!bound) return {};
  return EngineOf(entry)(ProjectFileText(m.Project(), m.Tables()), false);
}

// Every problem converged; the cantilever behaves as one: the 30 ft wall
// moves toward the excavation most at its free top, carries no moment at
// either end and its largest moment lies below the excavation level (12 ft).
void ExpectCantileverResults(const TEngineRun& run, std::size_t problems, double feet) {
  EXPECT_EQ(run.status, TEngineRun::TStatus::kAnalysed) << run.error;
  EXPECT_EQ(run.error, "");
  EXPECT_TRUE(run.warnings.empty());
  ASSERT_EQ(run.problems.size(), problems);
  for (const TProblemRun& p : run.problems) {
    SCOPED_TRACE(p.number);
    ASSERT_TRUE(p.reached_results);
    EXPECT_TRUE(p.converged);
    ASSERT_EQ(p.depth.size(), 121u);
    EXPECT_NEAR(p.depth.back(), 30 * feet, 1e-6 * feet);
    const auto largest = [](const std::vector<double>& v) {
      return std::max_element(v.begin(), v.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); }) -
             v.begin();
    };
    EXPECT_EQ(largest(p.deflection), 0);
    EXPECT_GT(std::fabs(p.deflection.front()), 0);
    const double peak = std::fabs(p.moment[static_cast<std::size_t>(largest(p.moment))]);
    EXPECT_LT(std::fabs(p.moment.front()), 1e-6 * peak);
    EXPECT_LT(std::fabs(p.moment.back()), 1e-2 * peak);
    EXPECT_GT(p.depth[static_cast<std::size_t>(largest(p.moment))], 12 * feet);
  }
}

TEST(NewProject, AnalysesAsItStands) {
  TMainModel m;
  m.NewProject();
  ExpectCantileverResults(RunProject(m), 1, 12);  // inches

  m.SetUnits(kUnitsSI);
  ExpectCantileverResults(RunProject(m), 1, 0.3048);  // metres
}

}  // namespace
}  // namespace kestra
