// The data dialogs of the Data and Options menus: "Project Title", "Wall
// Properties", "Wall Configuration", "Concentrated Loads", "Lateral &
// Rotational Springs", "Additional Surcharge" and "Control Options".
//
// Each is a child window of the main window that loads its fields from the
// project when it becomes active (with the unit code of the project, and the
// English display conversions: feet for heights and water depths, pounds per
// square foot for the surface pressure) and stores them back as soon as a
// field is accepted, when it loses activation or closes. An entry field that
// fails validation keeps the dialog active, stores nothing and refuses the
// close. Only what the user changed since the fields were loaded is stored:
// a value shown converted (feet, per square foot) and a setting changed
// elsewhere meanwhile are never written back as the dialog shows them.
#pragma once

#include <QPointer>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "data/program_data.h"
#include "data/wall_span.h"
#include "gui/common/child_form.h"
#include "gui/common/window_host.h"
#include "gui/editors/sketches.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kestra {

class TDataEdit;
class TGridTable;

/// Builds the dialog `which` for `host` (the main window keeps one of each).
TChildForm* CreateDataDialog(TDataDialog which, TWindowHost& host);

/// Limits of an entry field, in the units it shows.
struct TFieldLimits {
  bool integer = false;
  std::optional<long double> min = {};
  std::optional<long double> max = {};
};

/// An entry field bound to a scalar of the project: its control name, its
/// caption ("&" marks the access key), the scalar (the member, and the unit
/// string the field shows it in), its limits and the fixed notes shown
/// under it. A dialog lists its fields as a table of these; loading and
/// storing them, with the conversion between shown and held units
/// (TProgramData::Shown), is the same for every field.
struct TFieldBinding {
  const char* name;
  const char* caption;
  const TProjectScalar* scalar;
  TFieldLimits limits = {};
  std::span<const char* const> notes = {};
};

/// What every data dialog shares: load on activation, store on deactivation
/// and close, the modified mark on any change, reload after a unit switch.
class TDataDialogForm : public TChildForm {
  Q_OBJECT
 public:
  TDataDialogForm(TWindowHost& host, const QString& title, bool reload_on_unit_switch);
  ~TDataDialogForm() override;

  /// Sets the unit codes of the fields and loads them from the project. An
  /// invalid field (its message was shown) keeps the dialog as it is.
  void Activate();
  /// Validates the active entry field; when it fails the dialog comes to the
  /// front and nothing is stored (false). Otherwise stores every field the
  /// user changed.
  bool Deactivate() override;

  /// The entry field with `caption` (with or without "&"), or null.
  TDataEdit* Field(const QString& caption) const;

 protected:
  /// Loads the controls other than the bound fields (which load themselves).
  virtual void Load() {}
  /// Stores into the project what the user changed since Load (Edited) in
  /// the controls other than the bound fields (which store themselves).
  virtual void Store() {}
  /// True when the field's text differs from what Load (or the last store)
  /// showed in it.
  bool Edited(const TDataEdit* field) const;
  TWindowHost& Host() const { return host_; }
  TProgramData& Project() const;
  /// An entry field with its label in `grid` at `row`.
  TDataEdit* AddField(QGridLayout* grid, int row, const QString& caption, const QString& units);
  /// The fields of `bindings` with their labels in `grid` from `row` on,
  /// each followed by its notes (spanning `note_columns` columns of the
  /// grid); returns the next free row. The fields show and store their
  /// scalars from then on.
  int AddFields(QGridLayout* grid, int row, std::span<const TFieldBinding> bindings, int note_columns);
  /// A check box whose clicks mark the project modified.
  void WatchChecks(QCheckBox* box);
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void OnFocusChanged(QWidget* old, QWidget* now);
  bool AnyFieldInvalid() const;
  void BringToFront();
  /// Store, then the texts shown become the new reference for Edited.
  void StoreFields();
  void RememberShown();

  TWindowHost& host_;
  std::vector<TDataEdit*> fields_;
  std::vector<std::pair<TDataEdit*, const TProjectScalar*>> bound_;
  std::vector<QString> shown_;  // per field: the text Load or the last store left
  int units_key_ = 0, closing_key_ = 0, values_key_ = 0;
  bool forced_close_ = false;
};

/// "Project Title".
class TdlgTitle : public TDataDialogForm {
  Q_OBJECT
 public:
  explicit TdlgTitle(TWindowHost& host);
  QPlainTextEdit* TitleEdit() const { return text_; }

 protected:
  void Load() override;
  void Store() override;
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  QPlainTextEdit* text_;
};

/// "Wall Properties": the increments and the iteration (its fields are
/// deNITR and the others of its binding table). Beside the increments it
/// shows the wall's length (increments x increment length, in the unit of
/// heights: feet in English units) as typed; when the increments it stores
/// change, the rows that ran to the old toe follow the new one
/// (KeepRowsAtTheToe), in the same undo step.
class TDlgProp : public TDataDialogForm {
  Q_OBJECT
 public:
  explicit TDlgProp(TWindowHost& host);
  QPushButton* SectionButton() const { return section_; }
  QLabel* LengthLabel() const { return length_; }

 protected:
  void Load() override;
  void Store() override;

 private:
  void ShowLength();

  QPushButton* section_;
  QLabel* length_;
  TDataEdit* increments_;
  TDataEdit* increment_length_;
  TWallSpan span_;  // as Load or the last store left the project
};

/// "Wall Configuration".
class TdlgCSD : public TDataDialogForm {
  Q_OBJECT
 public:
  explicit TdlgCSD(TWindowHost& host);
};

/// "Concentrated Loads" and "Lateral & Rotational Springs": a check box bound
/// to an option and a button, enabled while it is ticked, that opens a
/// table's editor; clearing the box closes that editor.
class TOptionTableDialog : public TDataDialogForm {
  Q_OBJECT
 public:
  using Flag = bool TProgramData::*;
  TOptionTableDialog(TWindowHost& host, const QString& title, const QString& check, const QString& button, Flag flag,
                     std::function<TGridTable&(TWindowHost&)> table, TSketch sketch);
  QCheckBox* Check() const { return check_; }
  QPushButton* EditButton() const { return edit_; }

 protected:
  void Load() override;
  void Store() override;

 private:
  Flag flag_;
  bool loaded_ = false;  // the option as Load found it
  std::function<TGridTable&(TWindowHost&)> table_;
  QCheckBox* check_;
  QPushButton* edit_;
};

/// "Additional Surcharge": the legacy name speaks of reinforcement, but the
/// dialog opens the editor of the additional surcharge loads.
class TDlgRebar : public TDataDialogForm {
  Q_OBJECT
 public:
  explicit TDlgRebar(TWindowHost& host);
  QPushButton* EditButton() const { return edit_; }

 private:
  QPushButton* edit_;
};

/// "Control Options": the text editor of the main window's settings.
class TdlgOptions : public TDataDialogForm {
  Q_OBJECT
 public:
  explicit TdlgOptions(TWindowHost& host);
  QLineEdit* EditorEdit() const { return editor_; }
  QPushButton* BrowseButton() const { return browse_; }

 protected:
  void Load() override;
  void Store() override;

 private:
  QLineEdit* editor_;
  QPushButton* browse_;
  QString loaded_;  // the path as Load found it
};

}  // namespace kestra
