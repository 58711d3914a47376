// TTableChartForm: the editor of a chart table. Above the grid a preview of
// the curve (points joined in order of increasing x, diamond markers; a
// second curve for three-column tables); under the buttons a file panel that
// reads points from a text file or pastes them from the clipboard.
#pragma once

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLineSeries>

#include "gui/editors/table_form.h"

class QLineEdit;

namespace kestra {

class TGridTableChart;
class TWindowHost;

class TTableChartForm : public TTableForm {
  Q_OBJECT
 public:
  /// `host` (may be null in tests) starts the text editor for "View/Edit
  /// File".
  TTableChartForm(TGridTableChart& table, TWindowHost* host, bool modal = false, QWidget* parent = nullptr);

  /// Null when the table shows no preview.
  QChart* Chart() const { return chart_; }
  QLineSeries* Series() const { return series_; }
  /// The second curve of a three-column table, else null.
  QLineSeries* SecondSeries() const { return second_; }
  QCategoryAxis* XAxis() const { return x_axis_; }
  QCategoryAxis* YAxis() const { return y_axis_; }

  /// Null when the table does not read from files.
  QLineEdit* FileNameEdit() const { return file_name_; }
  QPushButton* BrowseButton() const { return browse_; }
  QPushButton* ViewButton() const { return view_; }
  QPushButton* ReadButton() const { return read_; }
  QPushButton* PasteButton() const { return paste_; }

  /// Draws the preview again from the table.
  void RefreshPreview();
  /// The file panel's buttons.
  void Browse();
  void ViewEditFile();
  void ReadFromFile();
  void PasteFromClipboard();

 protected:
  void TableChanged() override;
  void GridKeyReleased(int key) override;

 private:
  TGridTableChart& ChartTable() const;
  void BuildPreview();
  void BuildFilePanel();

  TWindowHost* host_;
  QChartView* chart_view_ = nullptr;
  QChart* chart_ = nullptr;
  QLineSeries* series_ = nullptr;
  QLineSeries* second_ = nullptr;
  QCategoryAxis* x_axis_ = nullptr;
  QCategoryAxis* y_axis_ = nullptr;
  QLineEdit* file_name_ = nullptr;
  QPushButton* browse_ = nullptr;
  QPushButton* view_ = nullptr;
  QPushButton* read_ = nullptr;
  QPushButton* paste_ = nullptr;
};

}  // namespace kestra
