// A paint device that records what a drawing routine draws: texts with
// their positions and font sizes, polygons and polylines, rectangles. Lets
// the tests read labels and markers without reading pixels.
#pragma once

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <vector>

struct TRecordedText {
  QString text;
  QPointF position;  // device coordinates of the text's origin
  int pixel_size = 0;
  bool bold = false;
  bool turned = false;  // drawn turned by 90 degrees
  QRectF bounds;        // device coordinates of the text's line box (advance by ascent + descent)
};

struct TRecordedPolygon {
  QPolygonF points;  // device coordinates
  bool closed = false;
};

class TRecordingEngine : public QPaintEngine {
 public:
  TRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState& state) override {
    if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
    if (state.state() & QPaintEngine::DirtyFont) font_ = state.font();
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  Type type() const override { return QPaintEngine::User; }

  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    TRecordedText t;
    t.text = item.text();
    t.position = transform_.map(p);
    t.pixel_size = item.font().pixelSize();
    t.bold = item.font().bold();
    t.turned = transform_.m12() != 0.0;
    const QFontMetricsF fm(item.font());
    t.bounds = transform_.mapRect(QRectF(p.x(), p.y() - fm.ascent(), fm.horizontalAdvance(t.text), fm.height()));
    texts.push_back(t);
  }
  void drawPolygon(const QPointF* points, int n, PolygonDrawMode mode) override {
    TRecordedPolygon poly;
    for (int i = 0; i < n; ++i) poly.points << transform_.map(points[i]);
    poly.closed = mode != PolylineMode;
    polygons.push_back(poly);
  }
  void drawPolygon(const QPoint* points, int n, PolygonDrawMode mode) override {
    std::vector<QPointF> f(points, points + n);
    drawPolygon(f.data(), n, mode);
  }
  void drawRects(const QRectF* rects, int n) override {
    for (int i = 0; i < n; ++i) rects_.push_back(transform_.mapRect(rects[i]));
  }
  void drawRects(const QRect* rects, int n) override {
    for (int i = 0; i < n; ++i) rects_.push_back(transform_.mapRect(QRectF(rects[i])));
  }

  std::vector<TRecordedText> texts;
  std::vector<TRecordedPolygon> polygons;
  std::vector<QRectF> rects_;

 private:
  QTransform transform_;
  QFont font_;
};

class TRecordingDevice : public QPaintDevice {
 public:
  TRecordingDevice(int width, int height, int dpi) : width_(width), height_(height), dpi_(dpi) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  TRecordingEngine& Engine() { return engine_; }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
        return width_;
      case PdmHeight:
        return height_;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return dpi_;
      case PdmDepth:
        return 32;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
      case PdmWidthMM:
        return width_ * 254 / (10 * dpi_);
      case PdmHeightMM:
        return height_ * 254 / (10 * dpi_);
      default:
        return 0;
    }
  }

 private:
  int width_, height_, dpi_;
  mutable TRecordingEngine engine_;
};
