// The graphs' drawing routine: layout, ticks and labels on hand-worked
// ranges, the depth axis, markers, the soil-layer column, degenerate data,
// the picture files and reference pictures of an example project.
//
// The reference pictures (reference/*.png) are the golden sand cantilever
// drawn in DejaVu Sans at 96 pixels per inch; running this test with
// KESTRA_UPDATE_REFERENCES=1 rewrites them (look at every changed picture
// before committing it).
#include "data/main_model.h"
#include "data/project_reader.h"
#include "results/plot_project.h"
#include "results/plot_reader.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "gui/graphs/graph_render.h"
#include "gui/graphs/picture_writer.h"
#include "gui/graphs/soil_patterns.h"
#include "picture_compare.h"
#include "recording_device.h"

using namespace kestra;

namespace {

// One line through the given points.
void AddLine(TLineList& list, std::initializer_list<std::pair<double, double>> points) {
  const std::size_t i = list.LineCount();
  if (i == 0) {
    list.SetLineCount(1);
    list.SetPointCount(points.size());
  } else {
    list.SetLineCount(i + 1);
  }
  std::size_t j = 0;
  for (const auto& [x, y] : points) list.Line(i).SetPoint(j++, x, y);
}

struct TRecording {
  std::vector<TRecordedText> texts;
  std::vector<TRecordedPolygon> polygons;
  std::vector<QRectF> rects;
};

TRecording Record(const TGraphPlot& graph, QSize size, int dpi, TDrawSurface surface) {
  const auto view = InitialGraphView(graph);
  if (!view) qFatal("graph has no view");
  TRecordingDevice device(size.width(), size.height(), dpi);
  {
    QPainter painter(&device);
    TGraphRenderer(graph, *view).render(painter, QRect(QPoint(0, 0), size), dpi, surface);
  }
  return {device.Engine().texts, device.Engine().polygons, device.Engine().rects_};
}

QImage RenderImage(const TGraphPlot& graph, QSize size, int dpi, TDrawSurface surface) {
  const auto view = InitialGraphView(graph);
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::red);
  QPainter painter(&image);
  TGraphRenderer(graph, *view).render(painter, image.rect(), dpi, surface);
  return image;
}

// Texts not turned, in drawing order, whose origin lies above (or below)
// the given y.
QStringList UnturnedTextsAbove(const TRecording& r, double y) {
  QStringList out;
  for (const auto& t : r.texts)
    if (!t.turned && !t.bold && t.position.y() < y) out << t.text;
  return out;
}

QStringList TurnedLabels(const TRecording& r) {
  QStringList out;
  for (const auto& t : r.texts)
    if (t.turned && !t.bold) out << t.text;
  return out;
}

// The curve polylines: open polygons of more than two points.
std::vector<QPolygonF> Curves(const TRecording& r) {
  std::vector<QPolygonF> out;
  for (const auto& p : r.polygons)
    if (!p.closed && p.points.size() > 2) out.push_back(p.points);
  return out;
}

std::vector<QPolygonF> Markers(const TRecording& r) {
  std::vector<QPolygonF> out;
  for (const auto& p : r.polygons)
    if (p.closed) out.push_back(p.points);
  return out;
}

// A staged graph like the program's deflection, moment and shear: depth 0
// to 10.2 down every panel, X up to 0.0015, 35 and 30.
void FillStaged(TGraphPlot& g) {
  g.ShowThree = true;
  g.Markers = 0;
  g.XCaption = "Deflection (m)";
  g.XCaption2 = "Bending Moment (m-kN)";
  g.XCaption3 = "Shear (kN)";
  g.YCaption = g.YCaption2 = g.YCaption3 = "Depth (m)";
  TLineList* lists[] = {&g.Lines, &g.Lines2, &g.Lines3};
  const double scale[] = {0.0015, 35.0, 30.0};
  for (int k = 0; k < 3; ++k) {
    lists[k]->SetLineCount(1);
    lists[k]->SetPointCount(52);
    for (int j = 0; j < 52; ++j) {
      const double depth = 0.2 * j;
      const double x = scale[k] * std::sin((k + 1) * M_PI * depth / 10.2);
      lists[k]->Line(0).SetPoint(j, k == 0 ? std::abs(x) : x, depth);
    }
  }
}

// A p-y graph: X at the bottom, curves from the bottom-left to the
// top-right, long captions.
void FillPY(TGraphPlot& g, int n_lines) {
  g.XOnTop = false;
  g.XCaption = "Lateral Deflection, y (m)";
  g.YCaption = "Soil Resistance, p (kN/m)";
  g.Lines.SetLineCount(n_lines);
  g.Lines.SetPointCount(9);
  for (int k = 0; k < n_lines; ++k)
    for (int j = 0; j < 9; ++j) g.Lines.Line(k).SetPoint(j, j - 4.0, (j - 4.0) * (150.0 + 40 * k) + 200.0);
}

// Rectangles with an area in common (touching edges are apart).
bool Overlap(const QRectF& a, const QRectF& b) { return a.intersects(b); }

QString Describe(const TRecordedText& t) {
  const QRectF& b = t.bounds;
  return QString("\"%1\" (%2, %3, %4 x %5)").arg(t.text).arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height());
}

// The graphs of the example project, as the program reads them.
struct TExample {
  TMainModel model;
  TGraphSet graphs;
  bool loaded = false;
  TExample() {
    const std::string dir = KESTRA_SOURCE_DIR "/tests/golden/";
    if (!model.OpenProject(dir + "cantilever_sand.kt4d", 1, ReadProjectFile).empty()) return;
    loaded = ReadPlotFile(dir + "cantilever_sand.kt4p", false, PlotProjectOf(model.Project(), model.Tables().NewSoil()),
                          graphs);
    for (TGraphPlot* g : graphs.All()) g->RelistLines();
  }
};

}  // namespace

class GraphRenderTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { SetGraphFontFamily("DejaVu Sans"); }
  void ticksAndLabels_data();
  void ticksAndLabels();
  void depthGrowsDownwardsWithXOnTop();
  void markersEveryNthPoint();
  void flatGraphDrawsWithoutFailure();
  void smallAreaIsWhiteOnly();
  void fontSizeShrinksThePlot();
  void legendBoxOnPaperAndPicturesOnly();
  void textsNeverRunTogether_data();
  void textsNeverRunTogether();
  void staggeredLabelsKeepTheirTicks();
  void legendBoxClearOfCurvesAndTexts_data();
  void legendBoxClearOfCurvesAndTexts();
  void threePanelsDropTheLastPoint();
  void soilPatterns();
  void soilLayerColumn_data();
  void soilLayerColumn();
  void pictureFiles_data();
  void pictureFiles();
  void pictureTooLarge();
  void referencePictures_data();
  void referencePictures();
};

void GraphRenderTest::ticksAndLabels_data() {
  QTest::addColumn<double>("x_max");
  QTest::addColumn<double>("y_max");
  QTest::addColumn<QRect>("plot");
  QTest::addColumn<QStringList>("x_labels");
  QTest::addColumn<QStringList>("y_labels");
  // 640 x 480 at 96 pixels per inch, h = 14, DejaVu Sans 16 pixels per
  // line: the left and top bands hold 6 + caption 16 + 4 + labels 16 + 3,
  // so the plot spans (45, 45) to (609, 449): 564 wide (6 divisions), 404
  // high (4 divisions).
  // X 0..10: raw step 10/6 -> major 1; Y 0..20: raw step 5 -> major 5.
  QTest::newRow("0..10 by 0..20") << 10.0 << 20.0 << QRect(QPoint(45, 45), QPoint(609, 449))
                                  << QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}
                                  << QStringList{"0", "5", "10", "15", "20"};
  // X 0..0.37 -> range 0..0.4 by 0.1 steps; raw 0.0667 -> major 0.05.
  // Y 0..2500 (under 3000) -> steps of 100, range 0..2500; raw 625 -> 500.
  QTest::newRow("0..0.37 by 0..2500") << 0.37 << 2500.0 << QRect(QPoint(45, 45), QPoint(609, 449))
                                      << QStringList{"0", "0.05", "0.1", "0.15", "0.2", "0.25", "0.3", "0.35", "0.4"}
                                      << QStringList{"0", "500", "1000", "1500", "2000", "2500"};
}

void GraphRenderTest::ticksAndLabels() {
  QFETCH(double, x_max);
  QFETCH(double, y_max);
  QFETCH(QRect, plot);
  QFETCH(QStringList, x_labels);
  QFETCH(QStringList, y_labels);
  TGraphPlot g;
  g.Markers = 0;
  AddLine(g.Lines, {{0, 0}, {x_max, y_max}});
  const TRecording r = Record(g, QSize(640, 480), 96, TDrawSurface::Screen);
  // The frame is the last rectangle drawn.
  QVERIFY(!r.rects.empty());
  QCOMPARE(r.rects.back().toRect(), QRect(plot.left(), plot.top(), plot.width() - 1, plot.height() - 1));
  QCOMPARE(UnturnedTextsAbove(r, plot.top()), x_labels);
  QCOMPARE(TurnedLabels(r), y_labels);

  // Labelled X ticks stand where the values map: a solid tick below the top
  // edge (the grid line itself is dotted).
  const QImage image = RenderImage(g, QSize(640, 480), 96, TDrawSurface::Screen);
  const auto range = FullRanges(g.Lines);
  const TPixelRect area{plot.left(), plot.top(), plot.left() + plot.width() - 1, plot.top() + plot.height() - 1};
  // (The value of tick i is i times the tick step, as drawn: 35 x 0.01 is
  // not quite 0.35, which lands half a pixel away.)
  const double tick_step = (x_labels[1].toDouble() - x_labels[0].toDouble()) / 5;
  for (int k = 0; k < x_labels.size(); ++k) {
    const int x = ValueToPixelX(5.0 * k * tick_step, range->X.Min, range->X.Max, area);
    for (int dy = 1; dy < 5; ++dy)
      QVERIFY2(image.pixelColor(x, area.Top + dy) == QColor(Qt::black), qPrintable(x_labels[k]));
  }
}

void GraphRenderTest::depthGrowsDownwardsWithXOnTop() {
  // A deflection line: 0 at the top of the wall, 1 at depth 10.
  TGraphPlot g;
  g.Markers = 0;
  AddLine(g.Lines, {{0, 0}, {0.5, 5}, {1, 10}});
  const auto down = Curves(Record(g, QSize(640, 480), 96, TDrawSurface::Screen));
  QCOMPARE(down.size(), std::size_t(1));
  QCOMPARE(down.front().first().y(), 45.0);  // depth 0 on the top edge
  QVERIFY(down.front().last().y() > down.front().first().y());

  g.XOnTop = false;
  const auto up = Curves(Record(g, QSize(640, 480), 96, TDrawSurface::Screen));
  QVERIFY(up.front().last().y() < up.front().first().y());
}

void GraphRenderTest::markersEveryNthPoint() {
  TGraphPlot g;
  g.Markers = 5;
  g.Lines.SetLineCount(1);
  g.Lines.SetPointCount(12);
  for (int j = 0; j < 12; ++j) g.Lines.Line(0).SetPoint(j, j, j);
  const TRecording r = Record(g, QSize(640, 480), 96, TDrawSurface::Screen);
  const auto markers = Markers(r);
  const auto curve = Curves(r).front();
  QCOMPARE(markers.size(), std::size_t(3));
  for (int k = 0; k < 3; ++k) {
    // Triangle pointing down: its lowest corner lies straight below point 5k.
    const QPolygonF& m = markers[k];
    QCOMPARE(m.size(), 3);
    QCOMPARE(m[0].x(), curve[5 * k].x());
    QCOMPARE(m[0].y(), curve[5 * k].y() + 3);  // radius 96/32
  }
}

void GraphRenderTest::flatGraphDrawsWithoutFailure() {
  TGraphPlot g;
  AddLine(g.Lines, {{0, 0}, {5, 0}, {10, 0}});
  const auto view = InitialGraphView(g);
  QVERIFY(view.has_value());
  QCOMPARE(view->full[0].Y.Min, -0.01);
  QCOMPARE(view->full[0].Y.Max, 0.01);
  const TRecording r = Record(g, QSize(640, 480), 96, TDrawSurface::Screen);
  QVERIFY(TurnedLabels(r).contains("-0.01"));
  QVERIFY(TurnedLabels(r).contains("0.01"));
}

void GraphRenderTest::smallAreaIsWhiteOnly() {
  TGraphPlot g;
  g.XCaption = "X";
  AddLine(g.Lines, {{0, 0}, {5, 1}, {10, 2}});
  const QImage image = RenderImage(g, QSize(95, 300), 96, TDrawSurface::Screen);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) QCOMPARE(image.pixelColor(x, y), QColor(Qt::white));
}

void GraphRenderTest::fontSizeShrinksThePlot() {
  TGraphPlot g;
  g.XCaption = "Deflection";
  AddLine(g.Lines, {{0, 0}, {5, 1}, {10, 2}});
  const TRecording normal = Record(g, QSize(640, 480), 96, TDrawSurface::Screen);
  g.SizeFont = 20;
  const TRecording doubled = Record(g, QSize(640, 480), 96, TDrawSurface::Screen);
  auto caption_size = [](const TRecording& r) {
    for (const auto& t : r.texts)
      if (t.bold) return t.pixel_size;
    return 0;
  };
  QCOMPARE(caption_size(normal), 14);
  QCOMPARE(caption_size(doubled), 28);
  const QRectF a = normal.rects.back(), b = doubled.rects.back();
  QVERIFY(b.width() < a.width());
  QVERIFY(b.height() < a.height());
  QVERIFY(a.contains(b));
}

void GraphRenderTest::legendBoxOnPaperAndPicturesOnly() {
  TGraphPlot g;
  AddLine(g.Lines, {{0, 0}, {5, 1}, {10, 2}});
  AddLine(g.Lines, {{0, 0}, {4, 1}, {8, 2}});
  g.Lines.Line(1).Name = "Long-Term";
  g.Lines.Line(0).Active = false;  // inactive lines stay out of the box
  auto has = [](const TRecording& r, const QString& text) {
    for (const auto& t : r.texts)
      if (t.text == text) return true;
    return false;
  };
  QVERIFY(!has(Record(g, QSize(640, 480), 96, TDrawSurface::Screen), "Long-Term"));
  for (const TDrawSurface s : {TDrawSurface::Picture, TDrawSurface::Printer}) {
    const TRecording r = Record(g, QSize(640, 480), 96, s);
    QVERIFY(has(r, "Long-Term"));
    QVERIFY(!has(r, "Curve #1"));
  }
}

void GraphRenderTest::textsNeverRunTogether_data() {
  QTest::addColumn<QString>("graph");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<int>("size_font");
  QTest::addColumn<QString>("title");  // "top", "bottom" or none
  QTest::addColumn<int>("surface");
  const int screen = int(TDrawSurface::Screen), picture = int(TDrawSurface::Picture);
  // The caption below the tick labels used to cover them.
  QTest::newRow("x at the bottom") << "py" << QSize(640, 480) << 10 << "" << screen;
  QTest::newRow("x at the bottom, title below") << "py" << QSize(640, 480) << 10 << "bottom" << screen;
  QTest::newRow("x at the bottom, small") << "py" << QSize(300, 200) << 10 << "" << screen;
  // A picture's plot does not move for a title, its caption does.
  QTest::newRow("picture, title on top") << "deflection" << QSize(432, 288) << 10 << "top" << picture;
  QTest::newRow("twice the font") << "deflection" << QSize(640, 480) << 20 << "" << screen;
  // The staged graph's top labels ran together in narrow panels.
  QTest::newRow("three panels, narrow") << "staged" << QSize(560, 400) << 10 << "" << screen;
  QTest::newRow("three panels, small") << "staged" << QSize(300, 200) << 10 << "" << screen;
  QTest::newRow("three panels, wide") << "staged" << QSize(1400, 900) << 10 << "" << screen;
  QTest::newRow("three panels, title on top") << "staged" << QSize(700, 500) << 10 << "top" << screen;
}

void GraphRenderTest::textsNeverRunTogether() {
  QFETCH(QString, graph);
  QFETCH(QSize, size);
  QFETCH(int, size_font);
  QFETCH(QString, title);
  QFETCH(int, surface);
  TGraphPlot g;
  if (graph == "py") {
    FillPY(g, 3);
  } else if (graph == "staged") {
    FillStaged(g);
  } else {
    g.XCaption = "Deflection (m)";
    g.YCaption = "Depth (m)";
    AddLine(g.Lines, {{0, 0}, {0.0011, 4}, {0.0015, 10.2}});
  }
  g.SizeFont = size_font;
  if (!title.isEmpty()) {
    g.Title = "Sheet pile wall, stage 1";
    g.TitlePosition = title == "top" ? TTitlePosition::Top : TTitlePosition::Bottom;
  }
  const TRecording r = Record(g, size, 96, TDrawSurface(surface));
  // Within the rounding of whole-pixel line heights.
  const QRectF area = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(-0.5, -0.5, 0.5, 0.5);
  int labels = 0;
  for (std::size_t i = 0; i < r.texts.size(); ++i) {
    const TRecordedText& a = r.texts[i];
    labels += !a.bold;
    QVERIFY2(area.contains(a.bounds), qPrintable(Describe(a) + " leaves the drawing"));
    for (std::size_t j = i + 1; j < r.texts.size(); ++j)
      QVERIFY2(!Overlap(a.bounds, r.texts[j].bounds), qPrintable(Describe(a) + " runs into " + Describe(r.texts[j])));
  }
  // Something was labelled (except in the smallest panels, too small for
  // ticks), and curves stay where they were.
  if (size.width() > 300) QVERIFY(labels >= 4);
  QVERIFY(!Curves(r).empty() || graph != "deflection");
}

void GraphRenderTest::staggeredLabelsKeepTheirTicks() {
  // 560 wide: panels of (484 - 112) / 3 = 124 pixels, 2 divisions, major
  // step 0.0005 (41 pixels) for the first: "0.0005" is wider than that, so
  // every second label is written; the ticks stay at every 0.0001.
  TGraphPlot g;
  FillStaged(g);
  const TRecording r = Record(g, QSize(560, 400), 96, TDrawSurface::Screen);
  QStringList first_panel;
  const QRectF first_frame = r.rects[r.rects.size() - 3];
  for (const auto& t : r.texts)
    if (!t.bold && !t.turned && t.position.x() < first_frame.right() + 28) first_panel << t.text;
  QCOMPARE(first_panel, (QStringList{"0", "0.001"}));
  const QImage image = RenderImage(g, QSize(560, 400), 96, TDrawSurface::Screen);
  const auto range = FullRanges(g.Lines);
  QCOMPARE(range->X.Max, 0.0015);
  const TPixelRect panel{int(first_frame.left()), int(first_frame.top()), int(first_frame.right()),
                         int(first_frame.bottom())};
  for (int k = 0; k <= 15; ++k) {
    const int x = ValueToPixelX(k * 0.0001, 0.0, 0.0015, panel);
    QVERIFY2(image.pixelColor(x, panel.Top + 3) == QColor(Qt::black), qPrintable(QString::number(k)));
  }
}

void GraphRenderTest::legendBoxClearOfCurvesAndTexts_data() {
  QTest::addColumn<QString>("graph");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QString>("where");
  // The line runs from the top-left to the bottom-right corner, which the
  // box used to cover.
  QTest::newRow("depth line, free top-right") << "deflection" << QSize(640, 480) << "top-right";
  // Curves over every corner, a wide picture: beside the plot.
  QTest::newRow("p-y curves, wide") << "py" << QSize(1400, 900) << "beside";
  QTest::newRow("staged, free corner of a panel") << "staged" << QSize(900, 600) << "inside";
}

void GraphRenderTest::legendBoxClearOfCurvesAndTexts() {
  QFETCH(QString, graph);
  QFETCH(QSize, size);
  QFETCH(QString, where);
  TGraphPlot g;
  g.Markers = 0;
  if (graph == "py") {
    // Ten level lines across the whole width, 267 apart from -600 to 1800
    // (about 90 pixels): no corner is free of them.
    FillPY(g, 10);
    for (int k = 0; k < 10; ++k)
      for (int j = 0; j < 9; ++j) g.Lines.Line(k).SetPoint(j, j - 4.0, -600.0 + 2400.0 * k / 9);
  } else if (graph == "staged") {
    FillStaged(g);
  } else {
    AddLine(g.Lines, {{0, 0}, {5, 5}, {10, 10}});
  }
  const TRecording r = Record(g, size, 96, TDrawSurface::Picture);
  const std::size_t n_frames = graph == "staged" ? 3 : 1;
  const std::vector<QRectF> frames(r.rects.end() - n_frames, r.rects.end());
  const QRectF box = r.rects[r.rects.size() - n_frames - 1];
  QVERIFY(QRectF(QPointF(0, 0), QSizeF(size)).contains(box));
  for (const auto& t : r.texts)
    if (!box.contains(t.bounds)) QVERIFY2(!Overlap(box, t.bounds), qPrintable(Describe(t)));
  // Over no curve.
  std::vector<TPixelPolyline> curves;
  for (const QPolygonF& c : Curves(r)) {
    TPixelPolyline line;
    for (const QPointF& p : c) line.push_back({int(p.x()), int(p.y())});
    curves.push_back(line);
  }
  const TPixelRect b{int(box.left()), int(box.top()), int(box.right()), int(box.bottom())};
  QCOMPARE(LengthInside(b, curves), 0.0);
  if (where == "top-right") {
    QVERIFY(box.right() < frames[0].right() && box.right() > frames[0].right() - 10);
    QVERIFY(box.top() > frames[0].top() && box.top() < frames[0].top() + 10);
  } else if (where == "beside") {
    QVERIFY(box.left() > frames[0].right());
  } else {
    bool inside = false;
    for (const QRectF& f : frames) inside = inside || f.contains(box);
    QVERIFY(inside);
  }
}

void GraphRenderTest::threePanelsDropTheLastPoint() {
  TGraphPlot g;
  g.ShowThree = true;
  g.Markers = 0;
  for (TLineList* list : {&g.Lines, &g.Lines2, &g.Lines3}) {
    AddLine(*list, {{0, 0}, {1, 5}, {2, 10}, {3, 15}});
    AddLine(*list, {{0, 0}, {2, 5}, {3, 10}, {4, 15}});
  }
  g.Lines.Line(1).Active = false;  // hides line 1 in every panel
  const TRecording r = Record(g, QSize(900, 480), 96, TDrawSurface::Screen);
  const auto curves = Curves(r);
  QCOMPARE(curves.size(), std::size_t(3));
  for (const auto& c : curves) QCOMPARE(c.size(), 3);
  // One frame per panel, side by side.
  const std::vector<QRectF> frames(r.rects.end() - 3, r.rects.end());
  QVERIFY(frames[0].right() < frames[1].left());
  QVERIFY(frames[1].right() < frames[2].left());
}

void GraphRenderTest::soilPatterns() {
  // Codes 1 and 7 to 12 are pictures: each drawn (some black on white),
  // each different, the print tile three times the screen tile. Codes 2 to
  // 6 are hatchings; anything else is no fill.
  QList<QImage> tiles;
  for (const int code : {1, 7, 8, 9, 10, 11, 12}) {
    const TSoilPattern pattern = SoilPatternOf(code);
    const QImage screen = SoilPatternTile(pattern, TPatternSize::Screen);
    const QImage print = SoilPatternTile(pattern, TPatternSize::Print);
    QVERIFY(!screen.isNull());
    QCOMPARE(print.size(), screen.size() * 3);
    int black = 0;
    for (int y = 0; y < screen.height(); ++y)
      for (int x = 0; x < screen.width(); ++x) black += qGray(screen.pixel(x, y)) < 128;
    QVERIFY2(black > 4 && black < screen.width() * screen.height() / 2, qPrintable(QString::number(code)));
    QVERIFY(!tiles.contains(screen));
    tiles << screen;
    QCOMPARE(SoilPatternBrush(pattern, TPatternSize::Screen).style(), Qt::TexturePattern);
  }
  const Qt::BrushStyle hatches[] = {Qt::FDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern, Qt::HorPattern,
                                    Qt::VerPattern};
  for (int code = 2; code <= 6; ++code)
    QCOMPARE(SoilPatternBrush(SoilPatternOf(code), TPatternSize::Screen).style(), hatches[code - 2]);
  for (const double code : {0.0, 13.0, -1.0})
    QCOMPARE(SoilPatternBrush(SoilPatternOf(code), TPatternSize::Screen).style(), Qt::NoBrush);
}

void GraphRenderTest::soilLayerColumn_data() {
  QTest::addColumn<bool>("wall");
  QTest::newRow("layers only") << false;
  QTest::newRow("with the wall") << true;
}

void GraphRenderTest::soilLayerColumn() {
  QFETCH(bool, wall);
  // Depth 0..40; sand to 10, clay to 40; wall 30 long, excavation at 20.
  TGraphPlot g;
  g.Markers = 0;
  AddLine(g.Lines, {{0, 0}, {1, 20}, {2, 40}});
  g.ShowLayers = true;
  g.ShowWall = wall;
  g.LayerLines.SetLineCount(4);
  g.LayerLines.SetPointCount(1);
  g.LayerLines.Line(0).SetPoint(0, 7, 10);
  g.LayerLines.Line(0).Name = " SAND ";
  g.LayerLines.Line(1).SetPoint(0, 5, 40);
  g.LayerLines.Line(1).Name = " CLAY ";
  g.LayerLines.Line(2).SetPoint(0, 0, 30);
  g.LayerLines.Line(3).SetPoint(0, 0, 20);
  g.WallLineCount = 2;
  const TRecording r = Record(g, QSize(640, 480), 96, TDrawSurface::Screen);
  bool named = false;
  for (const auto& t : r.texts) named = named || t.text == " SAND ";
  QCOMPARE(named, !wall);

  const QImage image = RenderImage(g, QSize(640, 480), 96, TDrawSurface::Screen);
  // Column: from 609 - 96 + 19 = 532 to 609, over the plot's height 45..449.
  const int mid_x = (532 + 609) / 2;
  auto y_of = [](double depth) { return 45 + int(std::lround(depth / 40.0 * 404)); };
  const QColor grey(0x80, 0x80, 0x80);
  QCOMPARE(image.pixelColor(mid_x, y_of(25)) == grey, wall);  // the wall in the middle fifth
  QVERIFY(image.pixelColor(mid_x, y_of(35)) != grey);         // below the wall tip
  // Horizontal hatching of the clay: some black on the right side below the
  // excavation, none above it on the excavation side when the wall is shown.
  auto black_in_column = [&](int x0, int x1, int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (image.pixelColor(x, y) == QColor(Qt::black)) return true;
    return false;
  };
  QVERIFY(black_in_column(595, 605, y_of(22), y_of(28)));
  QCOMPARE(black_in_column(595, 605, y_of(12), y_of(18)), !wall);
}

void GraphRenderTest::pictureFiles_data() {
  QTest::addColumn<QString>("suffix");
  QTest::newRow("bmp") << "bmp";
  QTest::newRow("png") << "png";
  QTest::newRow("svg") << "svg";
  QTest::newRow("pdf") << "pdf";
}

void GraphRenderTest::pictureFiles() {
  QFETCH(QString, suffix);
  TGraphPlot g;
  g.Caption = "Deflection vs Depth";
  AddLine(g.Lines, {{0, 0}, {5, 1}, {10, 2}});
  const auto view = InitialGraphView(g);
  QTemporaryDir dir;
  const QString path = dir.filePath("graph." + suffix);
  TPictureSpec spec;
  spec.pixels = QSize(432, 288);
  spec.pixels_per_inch = 72;
  if (qEnvironmentVariableIsSet("KESTRA_KEEP")) dir.setAutoRemove(false);
  const auto format = PictureFormatOfName(path);
  QVERIFY(format.has_value());
  QCOMPARE(WriteGraphPicture(path, *format, g, *view, spec), QString());
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"graph." + suffix});  // no scratch file left

  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  if (suffix == "bmp" || suffix == "png") {
    QImageReader reader(path);
    QCOMPARE(reader.format(), suffix.toLatin1());
    const QImage image = reader.read();
    QCOMPARE(image.size(), QSize(432, 288));
  } else if (suffix == "svg") {
    QXmlStreamReader xml(bytes);
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name().toString(), QString("svg"));
    QVERIFY(xml.attributes().value("viewBox").toString().contains("432 288"));
    while (!xml.atEnd()) xml.readNext();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
  } else {
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    QVERIFY(bytes.contains("/MediaBox [0 0 432.000000 288.000000]"));  // 6 x 4 inches in points
  }
}

void GraphRenderTest::pictureTooLarge() {
  TGraphPlot g;
  AddLine(g.Lines, {{0, 0}, {5, 1}, {10, 2}});
  const auto view = InitialGraphView(g);
  QTemporaryDir dir;
  const QString path = dir.filePath("big.bmp");
  QFile old(path);
  QVERIFY(old.open(QIODevice::WriteOnly));
  old.write("old picture");
  old.close();
  TPictureSpec spec;
  spec.pixels = QSize(100000, 100000);
  QCOMPARE(WriteGraphPicture(path, TPictureFormat::Bmp, g, *view, spec), QString(kNotEnoughMemory));
  QVERIFY(old.open(QIODevice::ReadOnly));
  QCOMPARE(old.readAll(), QByteArray("old picture"));
}

void GraphRenderTest::referencePictures_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("deflection") << "deflection";
  QTest::newRow("moment") << "moment";
  QTest::newRow("p-y") << "p-y";
  QTest::newRow("deflection, moment and shear with layers") << "dms-layers";
}

void GraphRenderTest::referencePictures() {
  QFETCH(QString, name);
  TExample example;
  QVERIFY(example.loaded);
  TGraphPlot* graph = name == "deflection" ? &example.graphs.pltDef
                      : name == "moment"   ? &example.graphs.pltMom
                      : name == "p-y"      ? &example.graphs.pltPY
                                           : &example.graphs.pltDMS;
  if (name == "dms-layers") {
    graph->ShowLayers = true;
    graph->ShowWall = true;
  }
  const auto view = InitialGraphView(*graph);
  QVERIFY(view.has_value());
  TPictureSpec spec;
  spec.pixels = QSize(576, 384);
  spec.pixels_per_inch = 96;
  const QImage image = RenderGraphImage(*graph, *view, spec);
  const QString reference = QStringLiteral(KESTRA_SOURCE_DIR "/tests/gui/graphs/reference/") + name + ".png";
  if (qEnvironmentVariableIsSet("KESTRA_UPDATE_REFERENCES")) QVERIFY(image.save(reference));
  const QImage expected(reference);
  QVERIFY2(!expected.isNull(), qPrintable("missing reference " + reference));
  const double share =
      DifferingShare(image.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
  if (share > 0.005) image.save(QDir::temp().filePath("kestra-" + name + "-actual.png"));
  QVERIFY2(share <= 0.005, qPrintable(QString("%1% of the pixels differ").arg(share * 100)));
}

QTEST_MAIN(GraphRenderTest)
#include "graph_render_test.moc"
