// Undo and redo of committed edits: each kind of edit taken back and done
// again must give the input data file written before (and after) it, byte
// for byte; steps are named, a new edit ends the redo, a save keeps the
// steps and an undo after it marks the project modified.
#include "data/project_history.h"

#include <gtest/gtest.h>

#include "data/stages.h"
#include "project_samples.h"

namespace kestra {
namespace {

struct Edit {
  const char* name;
  std::function<void(TMainModel&)> apply;
};

// What the user can change, each as one committed edit of a project that
// uses every table (sub-tables of soil layers and curve sets included).
std::vector<Edit> Edits() {
  return {
      {"Free Height of Wall", [](TMainModel& m) { m.Project().FreeHeight = 5.25L; }},
      {"Project Title", [](TMainModel& m) { m.Project().SetTitle("Another wall"); }},
      {"Edit Cell", [](TMainModel& m) { ASSERT_TRUE(m.Tables().PileSect().CommitText(2, 0, "3.5E5")); }},
      {"Add Row", [](TMainModel& m) { ASSERT_TRUE(m.Tables().BoundCond().AppendRowGroup()); }},
      {"Delete Row", [](TMainModel& m) { ASSERT_TRUE(m.Tables().NewSoil().DeleteRowGroup(0)); }},
      {"Soil Type",  // a new choice rebuilds the layer's parameter table
       [](TMainModel& m) { m.Tables().NewSoil().Column(0).SetInteger(0, 2); }},
      {"Sub-table Cell",
       [](TMainModel& m) {
         TGridTable* curve = m.Tables().PYCurves2().Column(1).GetTable(0);
         ASSERT_NE(curve, nullptr);
         curve->Column(1).SetFloat(0, 123.25L);
       }},
      {"English Units", [](TMainModel& m) { m.SetUnits(kUnitsEnglish); }},
      {"Other Units", [](TMainModel& m) { m.SetUnits(3); }},
      {"Generate p-y Curves", [](TMainModel& m) { m.Project().GeneratePY = !m.Project().GeneratePY; }},
      {"Triangular", [](TMainModel& m) { m.Project().SetEarthPressureOption(2); }},
  };
}

class History : public ::testing::Test {
 protected:
  History() {
    m.Project().FileName = dir.file("Wall.kt4d");
    test::build_si_everything(m);
    m.ResetHistory();
  }
  // The file a save would write. Writing trims the project (tables of
  // options switched off are emptied), which is no edit of the user's: a
  // save takes the trimmed project as where the next step starts.
  std::string text() {
    std::string t = ProjectFileText(m.Project(), m.Tables());
    m.RebaseHistory();
    return t;
  }

  test::TempDir dir;
  TMainModel m;
};

TEST_F(History, EveryEditIsUndoneAndRedoneByteForByte) {
  for (const Edit& e : Edits()) {
    SCOPED_TRACE(e.name);
    m.NewProject();
    m.Project().FileName = dir.file("Wall.kt4d");
    test::build_si_everything(m);
    m.ResetHistory();
    const std::string before = text();
    const TProjectState state_before = CaptureProjectState(m.Project(), m.Tables());
    e.apply(m);
    ASSERT_TRUE(m.CommitEdit(e.name));
    const std::string after = text();
    ASSERT_NE(after, before);
    EXPECT_EQ(m.UndoName(), e.name);
    ASSERT_TRUE(m.Undo());
    EXPECT_EQ(text(), before);
    // Switch memories too: switching units after the undo gives the values
    // switching before the edit gave.
    EXPECT_TRUE(CaptureProjectState(m.Project(), m.Tables()).values == state_before.values);
    EXPECT_EQ(m.RedoName(), e.name);
    ASSERT_TRUE(m.Redo());
    EXPECT_EQ(text(), after);
    EXPECT_FALSE(m.CanRedo());
  }
}

TEST_F(History, UnitSwitchesUndoneLeaveNoDrift) {
  const std::string si = text();
  for (int code : {1, 3, 1, 2, 1}) {
    m.SetUnits(code);
    m.CommitEdit("Units");
  }
  while (m.CanUndo()) ASSERT_TRUE(m.Undo());
  EXPECT_EQ(text(), si);
  // Redone to English and switched to SI by hand: the memory of the switch
  // came back with the values, so SI reads as typed.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(m.Redo());
  ASSERT_EQ(m.Project().UnitSystem(), kUnitsEnglish);
  m.SetUnits(kUnitsSI);
  EXPECT_EQ(text(), si);
}

TEST_F(History, AnEditThatChangesNothingIsNoStep) {
  m.Project().FreeHeight = m.Project().FreeHeight;
  EXPECT_FALSE(m.CommitEdit("Free Height of Wall"));
  EXPECT_FALSE(m.CanUndo());
  EXPECT_FALSE(m.Undo());
  EXPECT_FALSE(m.Redo());
  EXPECT_EQ(m.UndoName(), "");
}

TEST_F(History, StepsAreNamedAndANewEditEndsTheRedo) {
  m.Project().FreeHeight = 1;
  m.CommitEdit("Free Height of Wall");
  m.Project().IncrementCount = 12;
  m.CommitEdit("Increments (nodes)");
  EXPECT_EQ(m.UndoName(), "Increments (nodes)");
  ASSERT_TRUE(m.Undo());
  EXPECT_EQ(m.UndoName(), "Free Height of Wall");
  EXPECT_EQ(m.RedoName(), "Increments (nodes)");
  m.Project().ActiveWidth = 2;
  m.CommitEdit("Width of Active Zone");
  EXPECT_FALSE(m.CanRedo());
  EXPECT_EQ(m.UndoName(), "Width of Active Zone");
  ASSERT_TRUE(m.Undo());
  ASSERT_TRUE(m.Undo());
  EXPECT_EQ(m.Project().IncrementCount, 50);
  EXPECT_EQ(m.Project().FreeHeight, 4.5L);
}

TEST_F(History, AChangeNotCommittedIsUndoneFirstAndNotLost) {
  m.Project().FreeHeight = 1;
  m.CommitEdit("Free Height of Wall");
  m.Project().IncrementCount = 12;  // no commit
  ASSERT_TRUE(m.Undo());
  EXPECT_EQ(m.Project().IncrementCount, 50);
  EXPECT_EQ(m.Project().FreeHeight, 1);
  EXPECT_EQ(m.RedoName(), TMainModel::kUnnamedChange);
  ASSERT_TRUE(m.Redo());
  EXPECT_EQ(m.Project().IncrementCount, 12);
}

TEST_F(History, UndoAfterSaveMarksModifiedAndKeepsTheFileName) {
  m.Project().FreeHeight = 1;
  m.CommitEdit("Free Height of Wall");
  ASSERT_TRUE(SaveProjectAs(m, dir.file("Saved.kt4d")));
  EXPECT_FALSE(m.IsModified());
  ASSERT_TRUE(m.Undo());
  EXPECT_TRUE(m.IsModified());
  EXPECT_EQ(m.Project().FileName, dir.file("Saved.kt4d"));
  EXPECT_EQ(m.Project().FreeHeight, 4.5L);
  ASSERT_TRUE(m.Redo());
  EXPECT_EQ(text(), test::read_file(dir.file("Saved.kt4d")));
}

TEST_F(History, NewAndOpenedProjectsStartWithoutSteps) {
  m.Project().FreeHeight = 1;
  m.CommitEdit("Free Height of Wall");
  ASSERT_TRUE(SaveProject(m));
  m.NewProject();
  EXPECT_FALSE(m.CanUndo());
  m.Project().FreeHeight = 2;
  m.CommitEdit("Free Height of Wall");
  OpenProjectFile(m, dir.file("Wall.kt4d"), 1);
  EXPECT_FALSE(m.CanUndo());
  EXPECT_FALSE(m.CanRedo());
}

TEST_F(History, StageCommandsAreSteps) {
  ASSERT_TRUE(ChangeStageCount(m, 2));
  ASSERT_TRUE(m.CommitEdit("Staged-Construction Analysis"));
  ASSERT_TRUE(SwitchToStage(m, 2));
  m.Project().IncrementCount = 60;
  ASSERT_TRUE(m.CommitEdit("Increments (nodes)"));
  const std::string stage2 = StageFileText(m.Project(), m.Tables());
  ASSERT_TRUE(SwitchToStage(m, 1));
  ASSERT_TRUE(m.CommitEdit("Stage 1"));
  EXPECT_EQ(m.Project().IncrementCount, 50);
  ASSERT_TRUE(m.Undo());  // back on stage 2 as it was edited
  EXPECT_EQ(m.Project().CurrentStage(), 2);
  EXPECT_EQ(StageFileText(m.Project(), m.Tables()), stage2);
  ASSERT_TRUE(m.Undo());
  ASSERT_TRUE(m.Undo());  // the stage count
  EXPECT_EQ(m.Project().StageCount(), 1);
  EXPECT_EQ(m.Project().IncrementCount, 50);
}

// Fewer stages delete the stage files of those dropped: no undo may bring
// back a count whose stages have no data.
TEST_F(History, FewerStagesCannotBeUndone) {
  ASSERT_TRUE(ChangeStageCount(m, 3));
  ASSERT_TRUE(m.CommitEdit("Staged-Construction Analysis"));
  ASSERT_TRUE(m.CanUndo());
  ASSERT_TRUE(ChangeStageCount(m, 2));
  EXPECT_FALSE(m.CommitEdit("Staged-Construction Analysis"));
  EXPECT_FALSE(m.CanUndo());
  EXPECT_EQ(m.Project().StageCount(), 2);
}

TEST_F(History, TheOldestStepsGoBeyondTheBound) {
  for (std::size_t i = 1; i <= TProjectHistory::kMaxSteps + 5; ++i) {
    m.Project().IncrementCount = static_cast<std::int32_t>(i);
    m.CommitEdit("Increments (nodes)");
  }
  int undone = 0;
  while (m.Undo()) ++undone;
  EXPECT_EQ(undone, static_cast<int>(TProjectHistory::kMaxSteps));
  EXPECT_EQ(m.Project().IncrementCount, 5);
}

}  // namespace
}  // namespace kestra
