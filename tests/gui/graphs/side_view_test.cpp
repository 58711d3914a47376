// The wall geometry view: the outline and aspect-keeping layout, and the
// sketch's edge cases on rendered images (no wall rows, a layer above the
// excavation, ground marks and a sloping backfill, springs below the
// excavation), drawn as the input sketches are (backfill on the right);
// the depth scale, water tables and labels at hand-computed depths, no
// label over the wall, a reference picture, the depth read-out, the
// initial size and the landscape print.
//
// The reference picture (reference/side-view.png) is drawn in DejaVu Sans
// at 12 pixels; running this test with KESTRA_UPDATE_REFERENCES=1 rewrites
// it (look at it before committing it).
#include "fakes.h"
#include "picture_compare.h"
#include "recording_device.h"

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

#include "gui/graphs/install.h"
#include "gui/graphs/page_setup.h"
#include "gui/graphs/side_view.h"

using namespace kestra;

namespace {

constexpr int kW = 400, kH = 600;

// Layer `row` of the soil profile: its p-y type, the depth of its bottom
// and, where given, the unit weight and the strength (friction angle or
// cohesion) in the second row of its parameter table.
void SetLayer(TProgramTables& t, int row, int type, double bottom, std::optional<double> unit_weight = {},
              std::optional<double> strength = {}) {
  t.NewSoil().Cell(0, row).SetInteger(type);
  t.NewSoil().Cell(1, row).SetFloat(bottom);
  if (unit_weight) t.NewSoil().Cell(2, row).AsTable()->Cell(0, 1).SetFloat(*unit_weight);
  if (strength) t.NewSoil().Cell(2, row).AsTable()->Cell(1, 1).SetFloat(*strength);
}

// A cantilever of 40 increments of 12 in (L = 480 in, T0 = 48 in) retaining
// 240 in, sand to 10 ft over clay to 40 ft.
void MakeWall(TMainModel& model) {
  TProgramData& p = model.Project();
  p.IncrementCount = 40;
  p.IncrementLength = 12;
  p.FreeHeight = 240;
  p.GeneratePY = true;
  TProgramTables& t = model.Tables();
  t.PileSect().SetRowCount(1);
  t.NewSoil().SetRowCount(2);
  SetLayer(t, 0, 4, 10, {}, 30);
  SetLayer(t, 1, 1, 40);
}

QImage Render(TDlgSideView& view) {
  view.UpdateOutline();
  QImage image(kW, kH, QImage::Format_RGB32);
  QPainter painter(&image);
  view.render(painter, image.rect(), 96, TDrawSurface::Screen);
  return image;
}

// The x of a fraction of the drawing area's width.
int At(const TSideViewFrame& f, double fraction) { return f.area.left() + int(std::lround(fraction * f.area.width())); }

// The anchored fixture in SI units: 50 increments of 0.2 m (L = 10 m,
// T0 = 1 m), excavation 5 m, water 3 m behind the wall and 6 m in front,
// soft clay to 4 m over sand to 12 m, an anchor at node 5 (1 m), a
// deflection given at node 20 (4 m), a lateral load at node 0, a uniform
// surface load and a user p-y curve at node 40 (8 m).
void MakeAnchoredWall(TMainModel& model) {
  TProgramData& p = model.Project();
  p.SetUnits(kUnitsSI);
  p.IncrementCount = 50;
  p.IncrementLength = 0.2L;
  p.FreeHeight = 5;
  p.WaterDepthBackfill = 3;
  p.WaterDepthExcavation = 6;
  p.SurfacePressure = 10;
  p.GeneratePY = true;
  p.ApplySprings = true;
  p.ApplyRestraints = true;
  p.ApplyConcentratedLoads = true;
  p.ApplyExternalPY = true;
  TProgramTables& t = model.Tables();
  t.PileSect().SetRowCount(1);
  t.NewSoil().SetRowCount(2);
  SetLayer(t, 0, 1, 4, 17, 30);
  SetLayer(t, 1, 4, 12, 20, 35);
  t.SoilStrength().SetRowCount(1);
  t.SoilStrength().Cell(1, 0).SetInteger(5);
  t.SoilStrength().Cell(2, 0).SetInteger(5);
  t.SoilStrength().Cell(3, 0).SetFloat(30000);
  t.SoilLayer().SetRowCount(1);
  t.SoilLayer().Cell(0, 0).SetInteger(1);
  t.SoilLayer().Cell(1, 0).SetInteger(20);
  t.BoundCond().SetRowCount(1);
  t.BoundCond().Cell(1, 0).SetInteger(0);
  t.BoundCond().Cell(2, 0).SetInteger(0);
  t.BoundCond().Cell(3, 0).SetFloat(25);
  t.PYCurves2().SetRowCount(1);
  t.PYCurves2().Cell(0, 0).SetInteger(40);
}

TSideViewStyle FixedStyle() {
  TSideViewStyle style;
  style.font = QFont("DejaVu Sans");
  style.font.setPixelSize(12);
  return style;
}

// The frame of a picture of `size` drawn by kestra-plot's way: the
// mapping fitted to the drawing area, black on white.
TSideViewFrame PictureFrame(const TMainModel& model, TSideViewMapping& mapping, const QSize& size) {
  const TSideViewRenderer renderer(model.Project(), model.Tables(), mapping);
  const QRect area = renderer.Frame(QRect(QPoint(0, 0), size), 96, TDrawSurface::Picture, FixedStyle()).area;
  FitSideView(mapping, model.Project(), model.Tables(), area.width(), area.height());
  return renderer.Frame(QRect(QPoint(0, 0), size), 96, TDrawSurface::Picture, FixedStyle());
}

// A picture of `size` drawn by kestra-plot's way (the mapping fitted to the
// drawing area, black on white), with its frame in `frame` when asked.
QImage Picture(const TMainModel& model, const QSize& size, TSideViewFrame* frame = nullptr) {
  TSideViewMapping mapping;
  const TSideViewFrame f = PictureFrame(model, mapping, size);
  if (frame != nullptr) *frame = f;
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  TSideViewRenderer(model.Project(), model.Tables(), mapping)
      .render(painter, image.rect(), 96, TDrawSurface::Picture, FixedStyle());
  return image;
}

bool InkNear(const QImage& image, int x, int y, const QColor& ink, int radius = 1) {
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const QPoint p(x + dx, y + dy);
      if (image.rect().contains(p) && image.pixelColor(p) == ink) return true;
    }
  return false;
}

// A PDF file whose page is wider than high.
bool IsLandscapePdf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray pdf = file.readAll();
  const int box = pdf.indexOf("/MediaBox [0 0 ");
  if (!pdf.startsWith("%PDF-") || box < 0) return false;
  const QList<QByteArray> numbers = pdf.mid(box + 15, 40).split(' ');
  return numbers.size() > 1 && numbers[0].toDouble() > numbers[1].split(']')[0].toDouble();
}

}  // namespace

class SideViewTest : public QObject {
  Q_OBJECT
 private slots:
  void builtByTheProgramsFactory();
  void outlineAndLayout();
  void withoutWallRowsOnlyGroundAndExcavation();
  void layerLinesByTheExcavation();
  void groundMarksAndSlopingBackfill_data();
  void groundMarksAndSlopingBackfill();
  void springsOnlyAboveTheExcavation();
  void restraintAtItsNode();
  void depthScaleByHand();
  void waterTablesAtTheirDepths();
  void labelsWithUnitsClearOfTheWall();
  void referencePicture();
  void initialSize();
  void followsAnEditAtTheNextPaint();
  void depthReadout();
  void printsLandscape();
  void printsToAPdfFileWithoutAPrinter();
  void savesThePictureAsSeen_data();
  void savesThePictureAsSeen();
  void drawnWithoutAWindow();
};

void SideViewTest::builtByTheProgramsFactory() {
  TFakeHost host;
  TWindowFactories factories;
  AddGraphWindows(factories);
  std::unique_ptr<TChildForm> form(factories.side_view(host));
  auto* view = qobject_cast<TDlgSideView*>(form.get());
  QVERIFY(view);
  QCOMPARE(view->windowTitle(), QString("Side View"));
  QVERIFY(view->testAttribute(Qt::WA_DeleteOnClose));
}

void SideViewTest::outlineAndLayout() {
  TMainModel model;
  TDlgSideView view(model);
  QCOMPARE(view.Mapping().World(), (TSideWindow{-10, 10, 0, 10}));
  MakeWall(model);
  view.UpdateOutline();
  const TSideWindow& w = view.Mapping().World();
  QCOMPARE(w.xmin, -6 * 1.05);
  QCOMPARE(w.xmax, 6 * 1.05);
  QCOMPARE(w.ymin, 0.0);
  QCOMPARE(w.ymax, 528 * 1.05);
  // A tall world in a wider window: x widens by the aspect ratio.
  QVERIFY(view.Mapping().Layout(kW, kH));
  const double a = (double(kW) / kH) / (12.6 / 554.4);
  QCOMPARE(view.Mapping().View().xmax, 6.3 * a);
  QCOMPARE(view.Mapping().View().ymax, 554.4);
  QVERIFY(!view.Mapping().Layout(0, kH));
}

void SideViewTest::withoutWallRowsOnlyGroundAndExcavation() {
  TMainModel model;
  TProgramData& p = model.Project();
  p.IncrementCount = 0;
  p.FreeHeight = 5;
  p.GeneratePY = false;
  p.EarthPressureGenerated = false;
  p.WaterDepthBackfill = -1;  // no water drawn
  p.WaterDepthExcavation = -1;
  model.Tables().PileSect().SetRowCount(0);
  TDlgSideView view(model);
  const QImage image = Render(view);
  const QColor ink = view.palette().color(QPalette::WindowText);
  const TSideViewFrame f = view.Frame(image.rect());
  QCOMPARE(view.Mapping().World(), (TSideWindow{-10, 10, 0, 10}));
  // The initial window stretched to the drawing area: the ground at depth 0
  // on the backfill half (right), the excavation at 5 on the left half, and
  // no wall on the centre line between them.
  const int ground = f.DepthY(0), excavation = f.DepthY(5), centre = At(f, 0.5);
  QCOMPARE(ground, f.area.top());
  // The area is taller than the 20 by 10 world: a = (w / h) / 2 < 1 and the
  // view runs down to 10 / a.
  const double a = (double(f.area.width()) / f.area.height()) / 2;
  QVERIFY(a < 1);
  QCOMPARE(excavation, f.area.top() + int(std::lround(f.area.height() * 5 / (10 / a))));
  for (const double x : {0.55, 0.75, 0.95}) {
    QVERIFY(image.pixelColor(At(f, x), ground) == ink);
    QVERIFY(image.pixelColor(At(f, 1 - x), excavation) == ink);
    QVERIFY(image.pixelColor(At(f, 1 - x), ground + 1) != ink);
    QVERIFY(image.pixelColor(At(f, x), excavation) != ink);
  }
  for (int y = ground + 2; y < f.area.bottom(); ++y)
    if (y != excavation) QVERIFY2(image.pixelColor(centre, y) != ink, qPrintable(QString("ink at y %1").arg(y)));
}

void SideViewTest::layerLinesByTheExcavation() {
  TMainModel model;
  MakeWall(model);
  TDlgSideView view(model);
  const QImage image = Render(view);
  const QColor ink = view.palette().color(QPalette::WindowText);
  const TSideViewFrame f = view.Frame(image.rect());
  const int sand_bottom = f.DepthY(120);
  const int clay_bottom = f.DepthY(480);
  QVERIFY(image.pixelColor(At(f, 0.75), sand_bottom) == ink);
  QVERIFY(image.pixelColor(At(f, 0.25), sand_bottom) != ink);  // above the excavation: backfill side only
  QVERIFY(image.pixelColor(At(f, 0.75), clay_bottom) == ink);
  QVERIFY(image.pixelColor(At(f, 0.25), clay_bottom) == ink);
  // The wall is filled from its top to its tip.
  QVERIFY(image.pixelColor(At(f, 0.5), f.DepthY(252)) == ink);
}

void SideViewTest::groundMarksAndSlopingBackfill_data() {
  QTest::addColumn<double>("beta");
  QTest::newRow("level") << 0.0;
  QTest::newRow("10 degrees") << 10.0;
}

void SideViewTest::groundMarksAndSlopingBackfill() {
  QFETCH(double, beta);
  TMainModel model;
  MakeWall(model);
  model.Project().BackfillSlope = beta;
  TDlgSideView view(model);
  const QImage image = Render(view);
  const QColor ink = view.palette().color(QPalette::WindowText);
  const TSideViewFrame f = view.Frame(image.rect());
  const int ground = f.DepthY(0), right = f.area.left() + f.area.width();
  // The first mark runs from 120 to 135 pixels left of the right edge, 5
  // pixels down.
  QCOMPARE(InkNear(image, right - 127, ground + 2, ink, 0) || InkNear(image, right - 128, ground + 3, ink, 0),
           beta == 0);
  // A slope of 10 degrees rises from the top of the wall to the right.
  const double rise = f.area.width() / 8.0 * std::tan(10.0 * M_PI / 180.0);
  QCOMPARE(InkNear(image, At(f, 0.625), ground - int(std::lround(rise)), ink), beta > 0);
}

void SideViewTest::springsOnlyAboveTheExcavation() {
  TMainModel model;
  MakeWall(model);
  model.Project().ApplySprings = true;
  TGridTable& springs = model.Tables().SoilStrength();
  springs.SetRowCount(2);
  springs.Cell(1, 0).SetInteger(10);  // 120 in: above the excavation at 240
  springs.Cell(1, 1).SetInteger(30);  // 360 in: below it
  TDlgSideView view(model);
  const QImage image = Render(view);
  const QColor ink = view.palette().color(QPalette::WindowText);
  const TSideViewFrame f = view.Frame(image.rect());
  const int x = At(f, 0.43);
  QVERIFY(InkNear(image, x, f.DepthY(120), ink, 0));
  QVERIFY(!InkNear(image, x, f.DepthY(360), ink, 3));
}

// A restraint is drawn at the node of its row's "Nodal No.", not at the
// number of its case: a deflection given at node 20 (240 in) has its mark
// left of the wall at that depth and none at node 1.
void SideViewTest::restraintAtItsNode() {
  TMainModel model;
  MakeWall(model);
  model.Project().ApplyRestraints = true;
  TGridTable& rows = model.Tables().SoilLayer();
  rows.SetRowCount(1);
  rows.Cell(0, 0).SetInteger(1);
  rows.Cell(1, 0).SetInteger(20);
  TDlgSideView view(model);
  const QImage image = Render(view);
  const QColor ink = view.palette().color(QPalette::WindowText);
  const TSideViewFrame f = view.Frame(image.rect());
  const int x = At(f, 0.48);
  QVERIFY(InkNear(image, x, f.DepthY(240) - 2, ink, 0));
  QVERIFY(!InkNear(image, x, f.DepthY(12) - 2, ink, 0));
}

// The scale by hand: L = 480 in and T0 = 48 in give a world 554.4 in high
// that fills the drawing area's height, so a depth d lands at
// top + round(height * (d + 48) / 554.4); the depth scale has ticks there
// at 0, 20 and 40 ft, and a layer boundary at 10 ft lies on that pixel row.
void SideViewTest::depthScaleByHand() {
  TMainModel model;
  MakeWall(model);
  TSideViewFrame f;
  const QImage image = Picture(model, QSize(kW, kH), &f);
  auto y_of = [&](double depth) { return f.area.top() + int(std::lround(f.area.height() * (depth + 48) / 554.4)); };
  for (const double d : {0.0, 120.0, 240.0, 480.0}) QCOMPARE(f.DepthY(d), y_of(d));
  const int ruler = f.area.left() - 10;
  for (const double feet : {0.0, 20.0, 40.0}) {
    const int y = y_of(feet * 12);
    QVERIFY2(image.pixelColor(ruler - 3, y) == Qt::black, qPrintable(QString("no tick at %1 ft").arg(feet)));
    QVERIFY(image.pixelColor(ruler - 3, y - 3) != Qt::black);
  }
  QVERIFY(image.pixelColor(At(f, 0.8), y_of(120)) == Qt::black);
  QVERIFY(image.pixelColor(At(f, 0.8), y_of(120) + 2) != Qt::black);
}

// Both water tables at their depths below the top of the wall: dashed blue
// lines on their sides with the inverted triangle's point on the line.
void SideViewTest::waterTablesAtTheirDepths() {
  TMainModel model;
  MakeAnchoredWall(model);
  TSideViewFrame f;
  const QImage image = Picture(model, QSize(kW, kH), &f);
  auto blue = [&](int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return c.blue() > 150 && c.red() < 60;
  };
  const int behind = f.DepthY(3), in_front = f.DepthY(6);
  QVERIFY(blue(At(f, 0.70), behind));    // the triangle's point, backfill side
  QVERIFY(blue(At(f, 0.12), in_front));  // and excavation side
  QVERIFY(!blue(At(f, 0.70), in_front));
  QVERIFY(!blue(At(f, 0.12), behind));
  int dashes = 0;
  for (int x = At(f, 0.55); x < At(f, 0.65); ++x) dashes += blue(x, behind);
  QVERIFY(dashes > 0 && dashes < At(f, 0.65) - At(f, 0.55));  // dashed
}

// The labels as a user reads them: symbols, values and units, every object
// named with its depth, and no text over the wall.
void SideViewTest::labelsWithUnitsClearOfTheWall() {
  TMainModel model;
  MakeAnchoredWall(model);
  model.Project().UserEarthPressure = true;
  TGridTable& pressure = model.Tables().DistLoad();
  pressure.SetRowCount(2);
  pressure.Cell(0, 1).SetFloat(5);
  pressure.Cell(1, 1).SetFloat(-20);
  TSideViewMapping mapping;
  const QSize size(kW, kH);
  const TSideViewFrame f = PictureFrame(model, mapping, size);
  TRecordingDevice device(kW, kH, 96);
  {
    QPainter painter(&device);
    TSideViewRenderer(model.Project(), model.Tables(), mapping)
        .render(painter, QRect(QPoint(0, 0), size), 96, TDrawSurface::Picture, FixedStyle());
  }
  // Qt hands a text over in runs of one script each: the runs on one
  // baseline, one after the other, make one text.
  QStringList texts;
  double baseline = -1;
  for (const TRecordedText& t : device.Engine().texts) {
    if (!texts.isEmpty() && t.position.y() == baseline)
      texts.back() += t.text;
    else
      texts << t.text;
    baseline = t.position.y();
  }
  const QStringList expected = {"Depth (m)",
                                "Soft clay",
                                "c = 30 kPa, \u03b3 = 17 kN/m\u00b3",
                                "Sand",
                                "\u03c6 = 35\u00b0, \u03b3 = 20 kN/m\u00b3",
                                "4.0 m",
                                "Top of wall  0.0 m",
                                "Toe of wall  10.0 m",
                                "Excavation  5.0 m",
                                "Water, backfill  3.0 m",
                                "Water, excavation  6.0 m",
                                "Deflection given at node 20, depth 4.0 m",
                                "p-y curve at node 40, depth 8.0 m",
                                "Anchor / support at node 5, depth 1.0 m",
                                "k = 30000 kN/m",
                                "Q = 25 kN",
                                "Pressure given by the user, up to 20 kN/m",
                                "q = 10 kPa"};
  // A label too wide for its side is broken after a comma into two lines.
  const QString all = texts.join(" ");
  for (const QString& e : expected) QVERIFY2(all.contains(e), qPrintable("no text " + e + " in " + texts.join(" | ")));
  // The wall spans x = +-E/40 = +-0.125 m from its top (1 m) to its toe (11 m).
  const QRect wall(QPoint(f.X(-0.125), f.DepthY(0)), QPoint(f.X(0.125), f.DepthY(10)));
  QFont font = FixedStyle().font;
  for (const TRecordedText& t : device.Engine().texts) {
    font.setPixelSize(t.pixel_size > 0 ? t.pixel_size : 12);
    const QFontMetrics fm(font);
    const QRect box(int(t.position.x()), int(t.position.y()) - fm.ascent(), fm.horizontalAdvance(t.text), fm.height());
    QVERIFY2(!box.intersects(wall), qPrintable(t.text + " covers the wall"));
  }
}

// The renderer's picture of the anchored fixture, compared with its
// reference.
void SideViewTest::referencePicture() {
  TMainModel model;
  MakeAnchoredWall(model);
  const QImage image = Picture(model, QSize(480, 560));
  const QString reference = QStringLiteral(KESTRA_SOURCE_DIR "/tests/gui/graphs/reference/side-view.png");
  if (qEnvironmentVariableIsSet("KESTRA_UPDATE_REFERENCES")) QVERIFY(image.save(reference));
  const QImage expected(reference);
  QVERIFY2(!expected.isNull(), qPrintable("missing reference " + reference));
  const double share = DifferingShare(image, expected.convertToFormat(QImage::Format_RGB32));
  if (share > 0.005) image.save(QDir::temp().filePath("kestra-side-view-actual.png"));
  QVERIFY2(share <= 0.005, qPrintable(QString("%1% of the pixels differ").arg(share * 100)));
}

// Opened in the main window's area at about 640 by 720, or smaller when
// the area is.
void SideViewTest::initialSize() {
  TMainModel model;
  MakeWall(model);
  for (const QSize room : {QSize(1400, 1000), QSize(600, 500)}) {
    QMdiArea area;
    area.resize(room);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    auto* view = new TDlgSideView(model);
    QMdiSubWindow* window = area.addSubWindow(view);
    window->show();
    const QSize shown = window->size();
    if (room.width() > 1000) {
      QVERIFY2(shown.width() >= 600 && shown.height() >= 680,
               qPrintable(QString("%1 x %2").arg(shown.width()).arg(shown.height())));
    } else {
      QVERIFY2(shown.width() <= room.width() && shown.height() <= room.height(),
               qPrintable(QString("%1 x %2").arg(shown.width()).arg(shown.height())));
      QVERIFY(shown.width() >= 400 && shown.height() >= 350);
    }
  }
}

void SideViewTest::depthReadout() {
  TMainModel model;
  MakeWall(model);
  TDlgSideView view(model);
  view.resize(kW, kH + 40);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QWidget* canvas = view.Canvas();
  const int y = view.Frame(canvas->rect()).DepthY(120);
  QTest::mouseMove(canvas, QPoint(canvas->width() / 3, y));
  QVERIFY(view.windowTitle().startsWith("  Depth: 1"));
  const double shown = view.windowTitle().mid(9).toDouble();
  QVERIFY(std::abs(shown - 120) < 2);
  // Off the sketch the caption names the view again.
  QTest::mouseMove(view.btnPrint, QPoint(3, 3));
  QCOMPARE(view.windowTitle(), QString("Side View"));
}

void SideViewTest::printsLandscape() {
  TMainModel model;
  MakeWall(model);
  TPrintServices printing;
  TDlgSideView view(model, printing);
  view.resize(kW, kH);
  QTemporaryDir dir;
  const QString out = dir.filePath("profile.pdf");
  QString job;
  printing.printer_installed = [] { return true; };
  printing.print_dialog = [&](QPrinter& printer, QWidget*) {
    job = printer.docName();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out);
    return true;
  };
  QTest::mouseClick(view.btnPrint, Qt::LeftButton);
  QCOMPARE(job, QString("Soil-Pile Profile"));
  QVERIFY(IsLandscapePdf(out));
}

// Without a printer: "Printer not Assigned" only when no PDF file can be
// printed either; otherwise the sketch goes, landscape, to the PDF file chosen.
void SideViewTest::printsToAPdfFileWithoutAPrinter() {
  TMainModel model;
  MakeWall(model);
  TPrintServices printing;
  TDlgSideView view(model, printing);
  TFakePrompts prompts;
  UsePrompts(view, prompts);
  view.resize(kW, kH);
  QTest::mouseClick(view.btnPrint, Qt::LeftButton);
  QCOMPARE(prompts.messages, QStringList{"Error in Print\rPrinter not Assigned"});

  prompts.messages.clear();
  printing.print_to_pdf = true;
  QTemporaryDir dir;
  prompts.save_name = dir.filePath("profile.pdf");
  QTest::mouseClick(view.btnPrint, Qt::LeftButton);
  QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.messages.join("; ")));
  QCOMPARE(prompts.last_request.file_name, QString("Soil-Pile Profile.pdf"));
  QVERIFY(IsLandscapePdf(prompts.save_name));
}

void SideViewTest::savesThePictureAsSeen_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("filter");
  QTest::addColumn<QString>("written");
  QTest::newRow("png by the filter") << "profile" << 1 << "profile.png";
  QTest::newRow("bitmap by its extension") << "profile.bmp" << 1 << "profile.bmp";
  QTest::newRow("svg by the filter") << "profile" << 2 << "profile.svg";
}

void SideViewTest::savesThePictureAsSeen() {
  QFETCH(QString, name);
  QFETCH(int, filter);
  QFETCH(QString, written);
  TMainModel model;
  MakeWall(model);
  TPrintServices printing;
  TDlgSideView view(model, printing);
  TFakePrompts prompts;
  UsePrompts(view, prompts);
  view.resize(kW, kH);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QTemporaryDir dir;
  prompts.save_name = dir.filePath(name);
  prompts.save_filter = filter;
  QTest::mouseClick(view.btnSaveToDisk, Qt::LeftButton);
  QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.messages.join("; ")));
  QCOMPARE(prompts.last_request.filters.size(), 4);
  const QString path = dir.filePath(written);
  if (written.endsWith(".svg")) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("<svg"));
    return;
  }
  const QImage image(path);
  QCOMPARE(image.size(), view.Canvas()->size());
  // Black on white, the wall on its centre line well below its top.
  const TSideViewFrame f = view.Frame(image.rect());
  QCOMPARE(image.pixelColor(f.X(0), f.DepthY(252)), QColor(Qt::black));
}

// The sketch as a tool or a report draws it, without any window: black on
// white, the wall on its centre line from its top (T0 = 48 in) to its tip
// (528 in), the sand's bottom (120 in below the top, above the excavation
// at 240 in) across the backfill half (right) only.
void SideViewTest::drawnWithoutAWindow() {
  TMainModel model;
  MakeWall(model);
  TSideViewFrame f;
  const QImage image = Picture(model, QSize(kW, kH), &f);
  const int centre = f.X(0);
  QCOMPARE(image.pixelColor(centre, f.DepthY(252)), QColor(Qt::black));
  QCOMPARE(image.pixelColor(centre, f.DepthY(-28)), QColor(Qt::white));
  const int sand = f.DepthY(120);
  QVERIFY(InkNear(image, At(f, 0.75), sand, Qt::black, 0));
  QVERIFY(!InkNear(image, At(f, 0.25), sand, Qt::black, 0));
}

// An edit made in another window repaints the view without activating it:
// a longer wall shows at once, its top still on the ground line.
void SideViewTest::followsAnEditAtTheNextPaint() {
  TMainModel model;
  MakeWall(model);
  TDlgSideView view(model);
  view.resize(kW, kH);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  model.Project().IncrementCount = 60;  // L = 720 in, T0 = 72 in
  const QImage image = view.Canvas()->grab().toImage();
  QCOMPARE(view.Mapping().WallBottom(), 792.0);
  const TSideViewFrame f = view.Frame(view.Canvas()->rect());
  const QColor ink = view.palette().color(QPalette::WindowText);
  QVERIFY(image.pixelColor(f.X(0), f.DepthY(0) + 2) == ink);
  QVERIFY(image.pixelColor(f.X(0), f.DepthY(0) - 3) != ink);
  QVERIFY(image.pixelColor(f.X(0), f.DepthY(700)) == ink);
}

QTEST_MAIN(SideViewTest)
#include "side_view_test.moc"
