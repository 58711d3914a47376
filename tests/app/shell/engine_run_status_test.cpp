// The completion message of Run Analysis, with the engine library bound as
// the program binds it: the message as written, then the run's status line
// from what the engine computed (problems, warnings, closure, or the error
// that stopped it), never from the report's text.
#include <gtest/gtest.h>

#include <string>

#include "shell/engine_run.h"
#include "test_files.h"

namespace kestra {
namespace {

TEST(EngineRun, CompletionMessageCarriesTheRunsStatus) {
  // The tip of a 10-node wall loaded by 10 and free to deflect 0.0001: the
  // run goes on with two warnings and stops unclosed after one iteration.
  const std::string exceeded =
      "W\r\n1 0 1 0 0 0 0 0 0\r\n10 1 0.0001 0.00001 0\r\n0 10 1 1000\r\n1\r\n1\t0\t0\t10\t0\t0\r\n1\r\n"
      "0\t10\t1\t100\t0\r\n0\r\n";
  // One user p-y curve of two points, always off its curve, in two problems:
  // the same warning once.
  const std::string off_curve =
      "U\r\n1 0 1 0 0 1 1 0 0\r\n10 1 100 0.00001 0\r\n0 10 1 1000\r\n1\r\n1\t0\t0\t10\t0\t0\r\n1\r\n"
      "0\t10\t1\t100\t0\r\n5\t2\t1\t1\r\n-1\t10\r\n1\t-10\r\n";
  const struct {
    const char* name;
    std::string input;
    std::string status;
  } cases[] = {
      {"cantilever", test::read_file(KESTRA_GOLDEN_DIR "/cantilever_sand.kt4d"),
       "The analysis completed: 1 problem, no warnings"},
      {"staged", test::read_file(KESTRA_GOLDEN_DIR "/staged_anchored.kt4d"),
       "The analysis completed: 3 problems, no warnings"},
      {"exceeded", exceeded, "The analysis completed: 1 problem, 2 warnings, 1 problem not converged"},
      {"off its curve twice", off_curve + "9\r\n" + off_curve + "0\r\n",
       "The analysis completed: 2 problems, 1 warning"},
      // A title written like an error line is the user's, not the run's.
      {"error as a title", "ERROR STOP -- TITLE" + exceeded.substr(1),
       "The analysis completed: 1 problem, 2 warnings, 1 problem not converged"},
      {"stopped", test::read_file(KESTRA_GOLDEN_DIR "/error_second_problem.kt4d"),
       "The analysis stopped: ERROR STOP -- STATIONS NOT IN ORDER"},
  };
  test::TempDir dir;
  TEngineRunner runner;
  runner.LibraryPath = KESTRA_ENGINE_LIBRARY;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.file("wall.kt4d");
    test::write_file(file, c.input);
    const TRunOutcome outcome = runner.Run(file);
    ASSERT_EQ(outcome.kind, TRunOutcome::TKind::kCompleted);
    EXPECT_EQ(outcome.message, std::string(kCompletedMessage) + "\n" + c.status);
    EXPECT_EQ(outcome.status_line, c.status);
    const bool stopped = c.status.starts_with("The analysis stopped: ");
    EXPECT_EQ(outcome.report_error, stopped ? c.status.substr(22) : "");
  }
}

}  // namespace
}  // namespace kestra
