// The non-visual side of the main window: it owns the grid tables for the life
// of the program and the one current project, replaces the project on New and
// Open, and keeps the modified mark. Windows observe it through TSignal
// callbacks.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "data/program_data.h"
#include "data/project_history.h"
#include "tables/grid_table_signal.h"
#include "tables/program_tables.h"

namespace kestra {

/// Reads an input data file into a freshly created project and the emptied
/// tables: the seam for the project file reader. `dialect` is 1 for the
/// current format, 2 for version 3.0 and any other number for version 2.0.
/// Returns the message to show when the file was damaged (the project keeps
/// what was read), empty when it was read whole. May throw only for faults.
using TProjectFileReader =
    std::function<std::string(TProgramData& project, TProgramTables& tables, const std::string& path, int dialect)>;

class TMainModel {
 public:
  /// Builds every table (the soil-layer tables offering `soil_types`, which
  /// must outlive the model) and a new default project.
  explicit TMainModel(TSoilTypes soil_types = ProgramSoilTypes());
  ~TMainModel();
  TMainModel(const TMainModel&) = delete;
  TMainModel& operator=(const TMainModel&) = delete;

  /// The current project; the reference stays valid until the next New or
  /// Open replaces the object.
  TProgramData& Project() { return *project_; }
  const TProgramData& Project() const { return *project_; }
  TProgramTables& Tables() { return tables_; }
  const TProgramTables& Tables() const { return tables_; }

  /// File > New: asks the windows to close (ProjectClosing), closes every
  /// table editor, installs a new default project in English units, empties
  /// every table and fills it to its minimum rows, puts the starting wall in
  /// (NewProjectDefaults: a project that analyses as it stands), clears the
  /// modified mark, then announces the new project (ProjectReplaced). The
  /// constructor and OpenProject start from the defaults alone.
  void NewProject();

  /// File > Open: as NewProject, then sets FileName to `path` and lets
  /// `reader` fill the project and the tables; afterwards every table is
  /// filled to its minimum rows and the modified mark cleared, whatever the
  /// reader left. Returns the reader's message (empty when read whole); a
  /// message marks the project read in part (ReadInPart). A fault thrown by
  /// the reader is passed on after the same completion.
  std::string OpenProject(const std::string& path, int dialect, const TProjectFileReader& reader);

  /// Options > Units: the project's unit switch (scalars, tables, then
  /// UnitsChanged). Does not mark the project modified.
  void SetUnits(int code) { project_->SetUnits(code); }

  /// The project counts as modified when the mark is set or any table
  /// (other than the two chart tables) reports a change.
  bool IsModified() const { return modified_ || tables_.AnyModified(); }
  /// Set by the data dialogs when the user changes a value.
  void MarkModified() { modified_ = true; }
  /// The mark alone, without the tables' flags.
  bool ModifiedMark() const { return modified_; }
  /// Restores the mark alone (stage switching keeps it as it was).
  void SetModifiedMark(bool on) { modified_ = on; }
  /// Clears the mark and every table's modified flag (after create, load,
  /// save and the stage operations).
  void ClearModified();

  /// The project was opened from a file that could be read only in part (a
  /// reading message was shown): what it holds is not what the file holds,
  /// so it counts as modified, and writing it over its file needs the user's
  /// word. Set by OpenProject and by the stages of an opened file, cleared
  /// by a new project and by a save. Setting it sets the modified mark.
  bool ReadInPart() const { return read_in_part_; }
  void SetReadInPart(bool on);

  // --- Undo and redo -------------------------------------------------------
  /// A committed edit called `name` (a field left, a cell committed, a row
  /// added or deleted, an option, the units or a stage command): one undo
  /// step when it changed the project (true), nothing otherwise.
  /// Announces HistoryChanged after a step. Ignored while an undo or redo
  /// puts a state back.
  bool CommitEdit(const std::string& name);
  bool CanUndo() const { return history_.CanUndo(); }
  bool CanRedo() const { return history_.CanRedo(); }
  std::string UndoName() const { return history_.UndoName(); }
  std::string RedoName() const { return history_.RedoName(); }
  /// Edit > Undo (Redo): a change not committed as a step yet is recorded
  /// first (as "Change"), so that it is what goes and nothing is lost
  /// unseen; then the state before the last step (after the next) is put
  /// back, the project is marked modified (it may no longer be what was
  /// saved), and UnitsChanged (when the units differ), ValuesChanged and
  /// HistoryChanged are announced, so that open dialogs and table editors
  /// show it. False, and nothing happens, when there is no step.
  bool Undo();
  bool Redo();
  /// Forgets every step: the project as it stands starts the history (a
  /// new or opened project, the stages of an opened file taken).
  void ResetHistory();
  /// The project as it stands is where the next step starts, the steps are
  /// kept (after a save trimmed the tables the project does not use).
  void RebaseHistory() { history_.Rebase(*project_, tables_); }
  /// The name of a change recorded without a name of its own.
  static constexpr const char* kUnnamedChange = "Change";

  /// Before the project is replaced: windows showing it close.
  TSignal<> ProjectClosing;
  /// A new project is installed (windows refresh from it).
  TSignal<> ProjectReplaced;
  /// Values of the project changed other than through the dialogs (a stage
  /// was loaded into the editors, an option was switched from the menu):
  /// open dialogs show them again.
  TSignal<> ValuesChanged;
  /// A committed edit may have changed the project: a dialog's fields were
  /// stored, an option was switched from the menu (table cells and rows
  /// announce themselves through their tables). Emitted by whoever committed
  /// the edit; listeners compare the project themselves (live analysis).
  TSignal<> Edited;
  /// The project's unit system was switched, by the menu or by a reader
  /// (open dialogs reload their fields); the reset of New and Open, which
  /// closes every window first, does not announce its switch to English.
  TSignal<int> UnitsChanged;
  /// A step was recorded, undone or redone, or the history was reset: the
  /// Edit menu's items follow.
  TSignal<> HistoryChanged;

 private:
  /// Replaces the project by a default one and resets the tables.
  void CreateProject();
  void InstallHooks();
  /// After a state was put back: the mark and the announcements.
  void AfterRestore(int units_before);

  TProgramTables tables_;
  std::unique_ptr<TProgramData> project_;
  bool modified_ = false;
  bool read_in_part_ = false;
  TProjectHistory history_;
  /// While a state is put back: the windows that reload from it commit no
  /// edit of their own.
  bool restoring_ = false;
};

}  // namespace kestra
