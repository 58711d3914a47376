// The wall geometry sketch drawn without a window, true to scale in depth:
// the wall, the ground, the excavation, the soil layers with their names and
// main parameters, the restraints, the stations of user p-y curves, springs
// above the excavation and a small plan sketch, read from the project and
// its tables; around them a depth scale, the top and toe of the wall, the
// excavation level, the water tables of both sides and the loads, each
// labelled in the project's units. It is drawn as the input sketches are:
// the backfill on the right of the wall, the excavation on its left. The
// side view window paints and prints with it; a tool (kestra-plot) draws it
// on any QPainter.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

#include "results/graph_plot.h"

class QPainter;

namespace kestra {

class TProgramData;
class TProgramTables;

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

/// What the window does on activation, for any drawing area: the outline of
/// the project's wall (when its stiffness table has rows) laid out for a
/// `width` by `height` area.
void FitSideView(TSideViewMapping& mapping, const TProgramData& project, const TProgramTables& tables, int width,
                 int height);

/// What the sketch takes from the surface it is shown on. Printers and
/// pictures draw black on white whatever the style says.
struct TSideViewStyle {
  QColor background = Qt::white;
  QColor ink = Qt::black;
  QFont font;  ///< of the texts, as on the screen (scaled for a printer)
};

/// Where the sketch goes inside a target: the drawing area that holds the
/// wall and the soil (the target less the margins of the depth scale and
/// the labels), and the mapping laid out for that area (keeping the aspect,
/// so depths and widths share one scale).
struct TSideViewFrame {
  QRect area;
  TSideViewMapping mapping;
  double t0 = 0;  ///< a tenth of the project's wall length
  /// The pixel y of a depth `depth` below the top of the wall (world
  /// y = depth + T0), and the pixel x of world x.
  int DepthY(double depth) const { return mapping.PixelY(depth + t0, area.top(), area.height()); }
  int X(double x) const { return mapping.PixelX(x, area.left(), area.width()); }
};

class TSideViewRenderer {
 public:
  /// A sketch of `project` and `tables` through `mapping`; all three must
  /// outlive the renderer.
  TSideViewRenderer(const TProgramData& project, const TProgramTables& tables, const TSideViewMapping& mapping)
      : project_(project), tables_(tables), mapping_(mapping) {}

  /// Draws the sketch into `target` (the client area, or the printed band of
  /// 10 % to 90 % of the page) with the mapping's world laid out for the
  /// drawing area inside it (Frame), so that it is to scale on any target;
  /// nothing but the background for an empty target or view. `resolution`
  /// scales pens, texts and pixel offsets off the screen (96 pixels per
  /// inch on it).
  void render(QPainter& painter, const QRect& target, int resolution, TDrawSurface surface,
              const TSideViewStyle& style = {}) const;

  /// The drawing area of `target` and the mapping's world laid out for it,
  /// as render draws them: the depth scale on the left, a line of text
  /// above and below, and on the right what the layer texts need beyond
  /// the backfill side's own room.
  TSideViewFrame Frame(const QRect& target, int resolution, TDrawSurface surface,
                       const TSideViewStyle& style = {}) const;

 private:
  const TProgramData& project_;
  const TProgramTables& tables_;
  const TSideViewMapping& mapping_;
};

/// The sketch of `project` and `tables` as a picture or a printed page
/// shows it, on its own: black on white in `font`, the view fitted to the
/// drawing area that `target` leaves (as kestra-plot and the calculation
/// report draw it). `resolution` is the surface's pixels per inch.
void DrawSideViewPicture(QPainter& painter, const TProgramData& project, const TProgramTables& tables,
                         const QRect& target, int resolution, const QFont& font);

}  // namespace kestra
