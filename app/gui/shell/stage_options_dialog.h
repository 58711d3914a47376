// "Staged Construction Options": whether the project is analysed in stages,
// and how many (2 to 5). The dialog only edits the count; the main window
// applies it when OK is pressed.
#pragma once

#include <QDialog>
#include <QSpinBox>

class QCheckBox;

namespace kestra {

/// The stage count field: 1 to 5 may be typed; the arrows step between 2
/// and 5 only.
class TStageCountEdit : public QSpinBox {
  Q_OBJECT
 public:
  explicit TStageCountEdit(QWidget* parent = nullptr);
  void stepBy(int steps) override;

 protected:
  StepEnabled stepEnabled() const override;
};

class TdlgStageOptions : public QDialog {
  Q_OBJECT
 public:
  /// Shows `stage_count` (1 = not staged).
  explicit TdlgStageOptions(int stage_count, QWidget* parent = nullptr);
  /// The count chosen: the field's value.
  int StageCount() const;

  QCheckBox* chkStaged = nullptr;
  TStageCountEdit* edtStages = nullptr;

 private:
  void StagedToggled(bool on);
};

}  // namespace kestra
