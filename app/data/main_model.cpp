#include "data/main_model.h"

#include "data/new_project.h"

namespace kestra {

TMainModel::TMainModel(TSoilTypes soil_types) : tables_(soil_types) { CreateProject(); }

TMainModel::~TMainModel() {
  // The project refers to the tables; let it go first.
  project_.reset();
}

void TMainModel::CreateProject() {
  ProjectClosing.Emit();
  tables_.CloseEditors();
  // The old project (and its results) goes before the new one is installed,
  // so nothing can reach a half-replaced project.
  project_.reset();
  read_in_part_ = false;
  project_ = std::make_unique<TProgramData>(&tables_);
  tables_.EmptyAll();
  // The defaults are English already, so the scalars stay; the tables take
  // code 1 while empty, so nothing is converted and new rows start in English.
  // No window hears of it: they are closed and hear of the new project.
  project_->SetUnits(kUnitsEnglish);
  InstallHooks();
  tables_.FillToMinRows();
}

void TMainModel::InstallHooks() {
  TProgramData* project = project_.get();
  project_->OnUnitsChanged = [this, project] { UnitsChanged.Emit(project->UnitSystem()); };
}

void TMainModel::NewProject() {
  CreateProject();
  NewProjectDefaults(*project_, tables_);
  ClearModified();
  ResetHistory();
  ProjectReplaced.Emit();
}

std::string TMainModel::OpenProject(const std::string& path, int dialect, const TProjectFileReader& reader) {
  CreateProject();
  project_->FileName = path;
  tables_.EmptyAll();
  std::string message;
  try {
    if (reader) message = reader(*project_, tables_, path, dialect);
  } catch (...) {
    // A fault of the reader still leaves a complete project behind.
    tables_.FillToMinRows();
    ClearModified();
    ResetHistory();
    ProjectReplaced.Emit();
    throw;
  }
  tables_.FillToMinRows();
  ClearModified();
  if (!message.empty()) SetReadInPart(true);
  ResetHistory();
  ProjectReplaced.Emit();
  return message;
}

void TMainModel::SetReadInPart(bool on) {
  read_in_part_ = on;
  if (on) modified_ = true;
}

void TMainModel::ClearModified() {
  modified_ = false;
  tables_.ResetModified();
}

bool TMainModel::CommitEdit(const std::string& name) {
  if (restoring_ || !history_.Record(name, *project_, tables_)) return false;
  HistoryChanged.Emit();
  return true;
}

bool TMainModel::Undo() {
  history_.Record(kUnnamedChange, *project_, tables_);
  const int units = project_->UnitSystem();
  restoring_ = true;
  const bool undone = history_.Undo(*project_, tables_);
  restoring_ = false;
  if (!undone) return false;
  AfterRestore(units);
  return true;
}

bool TMainModel::Redo() {
  // A change not recorded yet would be lost unseen by the redo, which puts
  // back a state without it; it becomes a step, which ends the redo.
  if (history_.Record(kUnnamedChange, *project_, tables_)) {
    HistoryChanged.Emit();
    return false;
  }
  const int units = project_->UnitSystem();
  restoring_ = true;
  const bool redone = history_.Redo(*project_, tables_);
  restoring_ = false;
  if (!redone) return false;
  AfterRestore(units);
  return true;
}

void TMainModel::AfterRestore(int units_before) {
  modified_ = true;
  // The windows reload what was put back; what they store while doing so
  // is no edit of the user's.
  restoring_ = true;
  if (project_->UnitSystem() != units_before) UnitsChanged.Emit(project_->UnitSystem());
  ValuesChanged.Emit();
  restoring_ = false;
  // Reloading may round what a window shows and stores back; that is where
  // the next step starts.
  history_.Rebase(*project_, tables_);
  HistoryChanged.Emit();
}

void TMainModel::ResetHistory() {
  history_.Reset(*project_, tables_);
  HistoryChanged.Emit();
}

}  // namespace kestra
