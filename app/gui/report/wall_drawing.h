// The scaled drawing of a wall for the calculation report, drawn as the
// input sketches and the Side View draw it (backfill on the right): the
// wall, the soil layers on both sides with their fills, the ground and the
// excavation, the water tables of both sides, anchors and springs,
// concentrated loads and surcharges, the dimensions of the free height and
// the embedment, and a scale bar. It draws from plain data (TWallSketch)
// onto any painter: the PDF page, an SVG picture, an image.
#pragma once

#include <QRectF>

#include "report/report_document.h"

class QPainter;

namespace kestra {

class TWallDrawing {
 public:
  explicit TWallDrawing(const TWallSketch& sketch) : s_(sketch) {}

  /// Draws the wall into `target` at one scale for depths and widths;
  /// `resolution` is the surface's pixels per inch (text and pen sizes are
  /// taken from it). A wall without length draws a note instead.
  void render(QPainter& painter, const QRectF& target, int resolution) const;

 private:
  const TWallSketch& s_;
};

}  // namespace kestra
