// The editors library's entry: fills the window factories with the data
// dialogs and installs the table editors on every grid table.
#pragma once

namespace kestra {

class TWindowHost;
class TGridTable;
class TTableForm;

/// Sets WindowFactories().data_dialog and .install_table_editors.
void InstallEditorWindows();

/// Installs the table editors on the tables of `host`'s model: opening a
/// table's editor creates it as a child window of the main window (or
/// brings the open one to the front).
void InstallTableEditors(TWindowHost& host);

/// The open editor of `table`, or null.
TTableForm* OpenEditorOf(const TGridTable& table);

}  // namespace kestra
