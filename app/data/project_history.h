// Undo and redo: the project's history of committed edits.
//
// A step is one committed edit (a field left, a cell committed, a row added
// or deleted, an option or the units switched, a stage command), named for
// the menu ("Free Height of Wall"). Each step keeps the whole state the user
// edits before and after it: the project's values (TProgramValues) and every
// cell of every project table, with the table's units and what its unit
// switches remember. Putting a state back is therefore exact to the last bit,
// whatever the edit was, and the input data file written afterwards is the
// file written before.
//
// The windows say when an edit is committed and what it is called; whether it
// changed anything, and so is a step, is decided here by comparing states.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/units.h"
#include "data/program_data.h"

namespace kestra {

class TProgramTables;
class TGridTable;
struct TTableState;

/// The cells of one column: the values of its kind (enum and integer columns
/// in `integers`, float columns in `floats` with their unit switch memories,
/// string columns in `texts`, table columns a sub-table state per row with
/// `has_table` telling where a row has none).
struct TColumnState {
  std::vector<std::int32_t> integers;
  std::vector<long double> floats;
  std::vector<TUnitSwitchMemory> memories;
  std::vector<std::string> texts;
  std::vector<bool> has_table;
  std::vector<TTableState> tables;
  bool operator==(const TColumnState& other) const;
};

/// A table's rows, unit code and columns.
struct TTableState {
  int units = 1;
  int rows = 0;
  std::vector<TColumnState> columns;
  bool operator==(const TTableState& other) const;
};

/// Everything an edit can change.
struct TProjectState {
  TProgramValues values;
  std::vector<TTableState> tables;  // in the order of TProgramTables::ProjectTables
  bool operator==(const TProjectState& other) const;
};

/// The state of `project` and `tables` as it stands.
TProjectState CaptureProjectState(const TProgramData& project, const TProgramTables& tables);

/// Puts `state` back into `project` and `tables` (which must be the tables
/// it was captured from): values, row counts, unit codes and every cell.
/// Tables notify their editors as their cells are set; the project announces
/// nothing (the caller does). File names, results and modified flags are
/// left as they are.
void RestoreProjectState(const TProjectState& state, TProgramData& project, TProgramTables& tables);

/// The undo and redo steps of one project.
class TProjectHistory {
 public:
  /// Steps kept; the oldest goes when one more is recorded.
  static constexpr std::size_t kMaxSteps = 100;

  /// Forgets every step and takes the project as it stands as the state
  /// the next step starts from (a new or opened project).
  void Reset(const TProgramData& project, const TProgramTables& tables);
  /// Takes the project as it stands as the state the next step starts
  /// from, keeping the steps (after a save, which trims the tables the
  /// project does not use: that is no edit of the user's).
  void Rebase(const TProgramData& project, const TProgramTables& tables);

  /// A committed edit called `name`: when the project differs from the state
  /// of the last step, records a step from that state to this one, drops
  /// the steps that could be redone and the oldest step beyond kMaxSteps,
  /// and returns true. An edit that changed nothing records nothing (false).
  bool Record(const std::string& name, const TProgramData& project, const TProgramTables& tables);

  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < steps_.size(); }
  /// The name of the step Undo (Redo) would take back (do again); empty
  /// when there is none.
  std::string UndoName() const;
  std::string RedoName() const;

  /// Puts back the state before the last step done (false, and nothing
  /// changes, when there is none).
  bool Undo(TProgramData& project, TProgramTables& tables);
  /// Puts back the state after the next step undone (false when none).
  bool Redo(TProgramData& project, TProgramTables& tables);

 private:
  struct TStep {
    std::string name;
    TProjectState before;
    TProjectState after;
  };
  std::vector<TStep> steps_;
  std::size_t done_ = 0;  // steps_[0, done_) are done, the rest undone
  TProjectState current_;
};

}  // namespace kestra
