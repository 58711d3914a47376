// Simple vector sketches of the program's illustrations: the wall and its
// backfill, the surcharge on the backfill, concentrated loads, springs and a
// tieback, and the earth-pressure sketch shown under some tables. Drawn with
// QPainter into whatever rectangle the widget has, so they scale with the
// window and the screen's resolution.
#pragma once

#include <QWidget>

namespace kestra {

enum class TSketch {
  WallGeometry,         ///< wall, excavation, water tables, widths
  BackfillSurcharge,    ///< uniform load and slope on the backfill
  ConcentratedLoads,    ///< lateral load, moment and axial load on a node
  Springs,              ///< lateral and rotational springs and a tieback
  AdditionalSurcharge,  ///< point, line and strip loads at distance X
  EarthPressure,        ///< the earth-pressure distribution on the wall
  TieBack,              ///< an anchored wall with its tieback
};

/// The sketch for a help picture name of a table ("EarthPressureSketch",
/// "TieBackSketch"); false for an unknown name.
bool SketchForPicture(const QString& name, TSketch* sketch);

/// Draws `sketch` into `area` (any size; lines scale with it).
void RenderSketch(QPainter& painter, const QRectF& area, TSketch sketch);

class TSketchWidget : public QWidget {
  Q_OBJECT
 public:
  /// `inches` is the preferred size in inches of the screen.
  TSketchWidget(TSketch sketch, QSizeF inches, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  TSketch Sketch() const { return sketch_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TSketch sketch_;
  QSizeF inches_;
};

}  // namespace kestra
