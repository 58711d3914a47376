// TDlgSideView ("Side View"): the wall geometry view. It sketches the
// problem as entered, not its results: the wall, the ground, the
// excavation, the soil layers with their names and main parameters, the
// restraints, the stations of user p-y curves, springs above the
// excavation and a small plan sketch. It reads the project and the tables
// each time it paints and changes nothing.
#pragma once

#include <QColor>

#include "gui/common/child_form.h"
#include "results/graph_plot.h"

class QLabel;
class QPainter;
class QPushButton;
class QPrinter;

namespace kestra {

class TMainModel;
class TWindowHost;

/// A window onto the world of the sketch: x across the wall (0 on its
/// centre line), y downwards from T0 above the top of the wall.
struct TSideWindow {
  double xmin = -10, xmax = 10, ymin = 0, ymax = 10;
  friend bool operator==(const TSideWindow&, const TSideWindow&) = default;
};

/// The world and view windows of the sketch and the mapping to pixels;
/// plain arithmetic, testable without a screen.
class TSideViewMapping {
 public:
  /// The world window: -10..10 by 0..10 until an outline is set.
  const TSideWindow& World() const { return world_; }
  /// The view window derived from the world for the last layout.
  const TSideWindow& View() const { return view_; }

  /// The wall of `length` (increments times increment length) below the
  /// excavation depth `free_height`: x from -E/40 to E/40, y from T0 to
  /// T0 + L with T0 = L/10. The world window becomes the smallest window
  /// holding 0 and the four corners, each bound multiplied by 1.05. A wall
  /// without length or excavation depth leaves the window as it was.
  void SetOutline(double length, double free_height);
  /// Fits the view to a client area of `width` by `height` keeping the
  /// aspect: a = (width / height) / (world width / world height); a >= 1
  /// widens x by a, otherwise y is divided by a. False for an empty area
  /// or window (then nothing is painted).
  bool Layout(int width, int height);

  /// The wall's corners (x from -E/40 to E/40, y from T0 to T0 + L).
  double WallHalfWidth() const { return half_width_; }
  double T0() const { return t0_; }
  double WallBottom() const { return t0_ + length_; }

  /// World to pixels in a target rectangle (its left/top edges and size),
  /// each rounded to the nearest integer.
  int PixelX(double x, int left, int width) const;
  int PixelY(double y, int top, int height) const;
  /// Pixels back to world y (for the depth read-out).
  double WorldY(int py, int top, int height) const;

 private:
  TSideWindow world_;
  TSideWindow view_;
  double half_width_ = 0;
  double t0_ = 0;
  double length_ = 0;
  bool has_view_ = false;
};

class TSideViewCanvas;

class TDlgSideView : public TChildForm {
  Q_OBJECT
 public:
  explicit TDlgSideView(TWindowHost& host, QWidget* parent = nullptr);
  explicit TDlgSideView(TMainModel& model, QWidget* parent = nullptr);

  TSideViewMapping& Mapping() { return mapping_; }
  QWidget* Canvas() const;
  QPushButton* btnPrint = nullptr;
  QLabel* lblWallProfile = nullptr;

  /// Recomputes the outline from the project (when the wall stiffness
  /// table has rows) and lays the view out again; done on activation.
  void UpdateOutline();
  /// Draws the sketch into `target` (the client area, or the printed band
  /// of 10 % to 90 % of the page) with the current view window.
  void render(QPainter& painter, const QRect& target, int resolution, TDrawSurface surface) const;
  /// Prints the sketch on `printer`, landscape, titled "Soil-Pile Profile".
  void PrintOn(QPrinter& printer);
  void PrintSketch();

 protected:
  bool event(QEvent* event) override;

 private:
  friend class TSideViewCanvas;
  void Build();

  TMainModel& model_;
  TSideViewMapping mapping_;
  TSideViewCanvas* canvas_ = nullptr;
};

}  // namespace kestra
