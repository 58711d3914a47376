// TDlgSideView ("Side View"): the wall geometry view. It sketches the
// problem as entered, not its results: the wall, the ground, the
// excavation, the soil layers with their names and main parameters, the
// restraints, the stations of user p-y curves, springs above the
// excavation and a small plan sketch. It reads the project and the tables
// each time it paints and changes nothing.
#pragma once

#include "gui/common/child_form.h"
#include "gui/graphs/page_setup.h"
#include "gui/graphs/side_view_render.h"

class QLabel;
class QPainter;
class QPushButton;
class QPrinter;

namespace kestra {

class TMainModel;
class TWindowHost;

class TSideViewCanvas;

class TDlgSideView : public TChildForm {
  Q_OBJECT
 public:
  /// A view of `host`'s project that prints through `host`.
  explicit TDlgSideView(TWindowHost& host, QWidget* parent = nullptr);
  /// A view of `model` that prints through `printing` (Qt's printers unless
  /// told otherwise); both must outlive it.
  explicit TDlgSideView(TMainModel& model, const TPrintServices& printing = QtPrintServices(),
                        QWidget* parent = nullptr);

  TSideViewMapping& Mapping() { return mapping_; }
  QWidget* Canvas() const;
  QPushButton* btnPrint = nullptr;
  QPushButton* btnSaveToDisk = nullptr;
  QLabel* lblWallProfile = nullptr;

  /// Recomputes the outline from the project (when the wall stiffness
  /// table has rows) and lays the view out again; done on activation.
  void UpdateOutline();
  /// The outline and layout of UpdateOutline without a repaint (done at
  /// every paint, so that edits made elsewhere show at once).
  void FitOutline();
  /// Draws the sketch into `target` (the client area, or the printed band
  /// of 10 % to 90 % of the page) with the current world, to scale, in the
  /// window's colours and the font of its "Wall Profile" label.
  void render(QPainter& painter, const QRect& target, int resolution, TDrawSurface surface) const;
  /// Where render draws the wall and soil inside `target` on the screen, and
  /// the view laid out for it (the depth read-out uses it).
  TSideViewFrame Frame(const QRect& target) const;
  /// About 640 by 720 pixels, less when the main window's area is smaller.
  QSize sizeHint() const override;
  /// Prints the sketch on `printer`, landscape, titled "Soil-Pile Profile";
  /// false, after saying so, when the printer did not start.
  bool PrintOn(QPrinter& printer);
  /// "Print": through the print dialog, or to a PDF file when no printer
  /// is installed; "Printer not Assigned" when neither can be had.
  void PrintSketch();
  /// "Save To Disk...": the sketch as seen (the drawing area's size at the
  /// screen's resolution) as a bitmap, PNG, SVG or PDF picture.
  void SaveToDisk();

 protected:
  bool event(QEvent* event) override;

 private:
  friend class TSideViewCanvas;
  void Build();
  TSideViewStyle Style() const;

  TMainModel& model_;
  const TPrintServices& printing_;
  TSideViewMapping mapping_;
  TSideViewCanvas* canvas_ = nullptr;
};

}  // namespace kestra
