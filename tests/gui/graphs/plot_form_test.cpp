// The graph window as a user works it: opening and closing through the
// graph definition, the legend, the mouse read-out, rubber-band and
// right-click zoom, the Plot menu's rules, the decoration dialogs, saving
// pictures and printing.
#include "fakes.h"

#include <QDir>
#include <QImageReader>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include "gui/graphs/graph_dialogs.h"
#include "gui/graphs/install.h"
#include "gui/graphs/plot_form.h"
#include "recording_device.h"

using namespace kestra;

namespace {

// A graph of `n_lines` lines from (0, 0) to (100, 100), line k shifted by k.
void FillGraph(TGraphPlot& g, int n_lines, int n_points = 11) {
  // Every line has the same X caption and point spacing, so the tests can predict values and
  // pixels from FillGraph alone.
  g.Caption = "Deflection vs Depth";
  g.XCaption = "Deflection";
  // The line count is set before the point count, so the point count applies to each of the
  // `n_lines` lines. `n_points` must be at least 2, because the step divides by `n_points - 1`.
  g.Lines.SetLineCount(n_lines);
  g.Lines.SetPointCount(n_points);
  for (int k = 0; k < n_lines; ++k)
    for (int j = 0; j < n_points; ++j)
      g.Lines.Line(k).SetPoint(j, 100.0 * j / (n_points - 1) - k * 0.1, 100.0 * j / (n_points - 1));
}

// Depth-first search that looks into submenus. It matches the text exactly, '&' mnemonic included,
// and returns the first match or nullptr. Most callers dereference the result directly, so a
// renamed menu item makes them crash rather than fail.
QAction* FindAction(QMenu* menu, const QString& text) {
  // Actions are visited in menu order, so an item that appears in two places is found in the outer
  // menu before any submenu that comes later.
  for (QAction* a : menu->actions()) {
    if (a->text() == text) return a;
    if (a->menu())
      if (QAction* inner = FindAction(a->menu(), text)) return inner;
  }
  return nullptr;
}

// The per-line items: the actions after the last separator.
QStringList LineItems(QMenu* menu) {
  QStringList items;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator())
      items.clear();
    else
      items << a->text();
  }
  return items;
}

// The texts in row order, including the " *" that active lines carry, so tests can compare the
// whole legend in one step.
QStringList LegendTexts(QListWidget* legend) {
  QStringList out;
  for (int i = 0; i < legend->count(); ++i) out << legend->item(i)->text();
  return out;
}

// Item rectangles are in viewport coordinates, so the click goes to the viewport and not to the
// list widget itself.
void ClickRow(QListWidget* list, int row) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Runs the dialogs with `work` on the dialog shown; restores exec after.
struct TScriptedDialogs {
  // Replaces the blocking exec of the graph dialogs. The dialog is shown modelessly and the script
  // runs on it; whatever the script leaves open is rejected, so the caller never waits forever.
  // The runner returns d.result(), which is Accepted only if the script pressed a button that
  // accepts.
  explicit TScriptedDialogs(std::function<void(QDialog&)> work) {
    SetDialogRunner([work](QDialog& d) {
      d.show();
      // Waiting for exposure lets QTest clicks and keys reach widgets that have real geometry. If
      // the wait fails, the script still runs, with only a warning.
      if (!QTest::qWaitForWindowExposed(&d)) qWarning("dialog not exposed");
      work(d);
      if (d.isVisible()) d.reject();
      return d.result();
    });
  }
  // The runner stays installed until this object dies. Tests therefore wrap it in a block that
  // ends before anything else could open a dialog.
  ~TScriptedDialogs() { SetDialogRunner({}); }
};

// selectAll makes the typed text replace the field's contents instead of being added to them.
void TypeInto(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

}  // namespace

// Every slot starts from a new fake host, which init builds and cleanup tears down. No graph, form
// or prompt state carries over from one test to the next.
class PlotFormTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void opensThroughTheGraphAndClosesItself();
  void listsTheFirstTwentyOfTwentyFive();
  void mouseReadoutInTheCaption();
  void threePanelsReadEachPanelAndDoNotBand();
  void rubberBandZoomsToOneTwentieth();
  void rightClickZoomsOutWithinTheFullRange();
  void resetZoomGoesBackToTheWholeGraph();
  void legendDoubleClickTogglesALine();
  void layoutFollowsTheResize_data();
  void layoutFollowsTheResize();
  void draggedLegendKeepsItsPlace();
  void plotMenuRules_data();
  void plotMenuRules();
  void menuSettingsReachTheGraph();
  void desactivateAllEmptiesLegendAndMenu();
  void renameWithAnUnlistedEarlierLine();
  void emptyLegendNameIsRefused();
  void graphTitleMovesThePlot();
  void saveToDisk_data();
  void saveToDisk();
  void saveToDiskOffersTheWindowAsSeen();
  void bitmapColourDepth_data();
  void bitmapColourDepth();
  void saveAttributesRefusesSmallSizes();
  void savePictureTooLarge();
  void printsThePage();
  void pageSetupTakesTheMargins();
  void printsToAPdfFileWithoutAPrinter();
  void pageSetupMarginRules_data();
  void pageSetupMarginRules();
  void pageSetupOptionPairs_data();
  void pageSetupOptionPairs();

 private:
  // The fake host that records the shown forms, the graph definitions and the printing hooks. It
  // holds a raw pointer to prompts_.
  std::unique_ptr<TFakeHost> host_;
  // Records messages and file requests, and supplies the answers that tests set, such as save_name
  // and save_filter.
  std::unique_ptr<TFakePrompts> prompts_;
  // Read by the printer_installed hook when the form asks for it. Tests set it before opening a
  // form, or before triggering a menu item.
  bool printer_ = false;

  // Show fails when the graph cannot be drawn. On success the newest form the host recorded is
  // this graph's window. Waiting for exposure gives the layout and mouse positions real window
  // sizes; a null result means either step failed.
  TPlotForm* Open(TGraphPlot& g) {
    if (!g.Show()) return nullptr;
    auto* form = qobject_cast<TPlotForm*>(host_->shown.back());
    return QTest::qWaitForWindowExposed(form) ? form : nullptr;
  }
};

// The font family is fixed, so text sizes and the pixel counts built on them are the same on every
// machine.
void PlotFormTest::init() {
  SetGraphFontFamily("DejaVu Sans");
  host_ = std::make_unique<TFakeHost>();
  prompts_ = std::make_unique<TFakePrompts>();
  host_->prompts = prompts_.get();
  // The graph windows are installed on the new host before any test opens a graph.
  InstallGraphWindows(*host_);
  printer_ = false;
  // The hook captures this, so flipping printer_ later changes what the form sees the next time it
  // asks.
  host_->printing.printer_installed = [this] { return printer_; };
}

void PlotFormTest::cleanup() {
  // Tests that close a form themselves clear shown, so a window is not handled again here.
  for (TChildForm* f : host_->shown) delete f;  // the forms that are still open
  // The host goes first because it points at the prompts object.
  host_.reset();
  prompts_.reset();
}

void PlotFormTest::opensThroughTheGraphAndClosesItself() {
  TGraphPlot& g = host_->graphs.pltDef;
  FillGraph(g, 2);
  TPlotForm* form = Open(g);
  QVERIFY(form);
  QVERIFY(g.WindowExists());
  QCOMPARE(form->windowTitle(), QString("Deflection vs Depth"));
  // The legend opens in the corner of the plot that the lines (from the
  // top-left to the bottom-right) leave free, 96/16 + 1 pixels inside it.
  const TPixelRect plot = form->ScreenLayout().plot;
  // QRect::topRight gives the last pixel column, so adding 1 gives the exclusive right edge. That
  // edge is 7 pixels in from the plot's right, and the top is 7 pixels down.
  QCOMPARE(form->Legend()->geometry().topRight() + QPoint(1, 0), QPoint(plot.Right - 7, plot.Top + 7));
  // Showing a graph whose window is open shows that window again: the host records the same form a
  // second time.
  QVERIFY(g.Show());  // the same window again
  QCOMPARE(host_->shown.size(), 2);
  QCOMPARE(host_->shown[1], host_->shown[0]);
  form->close();
  QVERIFY(!g.WindowExists());
  // Cleared so that cleanup does not touch the closed form.
  host_->shown.clear();

  // A Y range whose step computes to 0: the window closes itself and says
  // why, once.
  TGraphPlot& bad = host_->graphs.pltMom;
  FillGraph(bad, 1);
  // The two Y values differ by more than the largest double, so the range cannot be formed from
  // them.
  bad.Lines.Line(0).SetPoint(0, 0, -1.7e308);
  bad.Lines.Line(0).SetPoint(1, 0, 1.7e308);
  // Emptied first, so that exactly one message must come from this failed Show.
  prompts_->messages.clear();
  QVERIFY(!bad.Show());
  QVERIFY(!bad.WindowExists());
  QVERIFY(host_->shown.isEmpty());
  QCOMPARE(prompts_->messages.size(), 1);
  // The message starts with the graph's caption in quotes.
  QVERIFY2(prompts_->messages[0].startsWith("\"Deflection vs Depth\" cannot be drawn: its values are too large"),
           qPrintable(prompts_->messages[0]));
}

void PlotFormTest::listsTheFirstTwentyOfTwentyFive() {
  TGraphPlot& g = host_->graphs.pltDef;
  FillGraph(g, 25);
  TPlotForm* form = Open(g);
  // 25 lines are defined, but the legend holds only the first 20. " *" marks an active line.
  QCOMPARE(form->Legend()->count(), 20);
  QCOMPARE(form->Legend()->item(19)->text(), QString("Load #20 *"));
  // Fills the per-line part of the Plot menu without opening the menu.
  form->UpdatePlotMenu();
  const QStringList items = LineItems(form->PlotMenu());
  QCOMPARE(items.size(), 20);
  QCOMPARE(items.front(), QString("Load #1"));
  // The legend fits its items: count times item height (1.5 x 11, rounded)
  // plus 3.
  QCOMPARE(form->Legend()->height(), 20 * 17 + 3);
}

void PlotFormTest::mouseReadoutInTheCaption() {
  TGraphPlot& g = host_->graphs.pltDef;
  FillGraph(g, 1);
  TPlotForm* form = Open(g);
  const TPlotLayout layout = form->ScreenLayout();
  // 20 pixels above and left of the plot clamps to its top-left corner. In the deflection graph
  // that corner reads X 0 and Y 0, with depth growing downward.
  QTest::mouseMove(form->Canvas(), QPoint(layout.plot.Left - 20, layout.plot.Top - 20));  // clamped
  QCOMPARE(form->windowTitle(), QString("Deflection vs Depth X: 0 Y: 0"));
  // Past the bottom-right corner the read-out clamps to the largest values, 100 and 100.
  QTest::mouseMove(form->Canvas(), QPoint(layout.plot.Right + 5, layout.plot.Bottom + 5));
  QCOMPARE(form->windowTitle(), QString("Deflection vs Depth X: 100 Y: 100"));
  // Off the graph (to the menu bar, say) the caption names the graph again,
  // and so does the main window's Window menu that lists it.
  QTest::mouseMove(form->MenuBar(), QPoint(5, 5));
  QCOMPARE(form->windowTitle(), QString("Deflection vs Depth"));
}

void PlotFormTest::threePanelsReadEachPanelAndDoNotBand() {
  TGraphPlot& g = host_->graphs.pltDMS;
  // Three panels replace the single plot. Their rectangles are in layout.panels.
  g.ShowThree = true;
  FillGraph(g, 1);
  // The second panel holds ten times the values of the first.
  for (TLineList* list : {&g.Lines2, &g.Lines3}) {
    list->SetLineCount(1);
    list->SetPointCount(11);
    for (int j = 0; j < 11; ++j) list->Line(0).SetPoint(j, 100.0 * j, 10.0 * j);
  }
  TPlotForm* form = Open(g);
  const TPlotLayout layout = form->ScreenLayout();
  const TPixelRect& second = layout.panels[1];
  // The bottom-right corner of the second panel reads that panel's maxima, not the first panel's
  // 100 and 100.
  QTest::mouseMove(form->Canvas(), QPoint(second.Right, second.Bottom));
  QCOMPARE(form->windowTitle(), QString("Deflection vs Depth X: 1000 Y: 100"));
  // A point between the first two panels is in no panel, and the read-out gives zeros.
  QTest::mouseMove(form->Canvas(), QPoint((layout.panels[0].Right + second.Left) / 2, second.Top + 10));
  QCOMPARE(form->windowTitle(), QString("Deflection vs Depth X: 0 Y: 0"));
  // No rubber band across panels.
  const QPoint inside(layout.panels[0].Left + 10, layout.panels[0].Top + 10);
  // A 40-pixel drag inside the first panel would zoom a single plot. Here both current maxima must
  // stay at the full ones.
  QTest::mousePress(form->Canvas(), Qt::LeftButton, {}, inside);
  QTest::mouseRelease(form->Canvas(), Qt::LeftButton, {}, inside + QPoint(40, 40));
  QCOMPARE(form->View().current[0].X.Max, form->View().full[0].X.Max);
  QCOMPARE(form->View().current[0].Y.Max, form->View().full[0].Y.Max);
}

void PlotFormTest::rubberBandZoomsToOneTwentieth() {
  TGraphPlot& g = host_->graphs.pltDef;
  FillGraph(g, 1);
  TPlotForm* form = Open(g);
  const TPlotLayout layout = form->ScreenLayout();
  const TPixelRect& plot = layout.plot;
  // With points from 0 to 100, the full X range is exactly 0..100.
  QCOMPARE(form->View().full[0].X.Max, 100.0);
  // A band of a hundredth of the plot in both directions, a third of the way in.
  const QPoint from(plot.Left + plot.Width() / 3, plot.Top + plot.Height() / 3);
  const QPoint to = from + QPoint(plot.Width() / 100, plot.Height() / 100);
  QTest::mousePress(form->Canvas(), Qt::LeftButton, {}, from);
  QTest::mouseMove(form->Canvas(), to);
  QVERIFY(form->RubberBand()->isVisible());
  QTest::mouseRelease(form->Canvas(), Qt::LeftButton, {}, to);
  QVERIFY(!form->RubberBand()->isVisible());
  const TPlotRanges& r = form->View().current[0];
  // The band asks for about 1 unit, but the zoom keeps a span of 5, which is 100 / 20.
  QCOMPARE(r.X.Max - r.X.Min, 5.0);
  QCOMPARE(r.Y.Max - r.Y.Min, 5.0);
  // The value under the band's middle pixel, computed over the full range. The narrow span is
  // centred on it to within half a unit.
  const double band_middle = PixelToValueX((from.x() + to.x()) / 2, 0, 100, plot);
  QVERIFY(std::abs((r.X.Min + r.X.Max) / 2 - band_middle) < 0.5);

  // A band at the very edge is shifted inside the full range.
  QTest::mouseClick(form->Canvas(), Qt::RightButton, {}, from);  // out again a little
  const QPoint corner(plot.Left, plot.Top);
  // Zooming out at the corner pushes the current range against the start of the full range.
  for (int i = 0; i < 5; ++i) QTest::mouseClick(form->Canvas(), Qt::RightButton, {}, corner);
  QTest::mousePress(form->Canvas(), Qt::LeftButton, {}, corner);
  // A 2-pixel band at the corner is centred near 0. Widened to 5 it would start below 0, so it is
  // shifted to 0..5.
  QTest::mouseRelease(form->Canvas(), Qt::LeftButton, {}, corner + QPoint(2, 2));
  QCOMPARE(form->View().current[0].X.Min, 0.0);
  QCOMPARE(form->View().current[0].X.Max, 5.0);
}

void PlotFormTest::rightClickZoomsOutWithinTheFullRange() {
  TGraphPlot& g = host_->graphs.pltDef;
  FillGraph(g, 1);
  TPlotForm* form = Open(g);
  const TPixelRect plot = form->ScreenLayout().plot;
  const QPoint middle((plot.Left + plot.Right) / 2, (plot.Top + plot.Bottom) / 2);
  QTest::mousePress(form->Canvas(), Qt::LeftButton, {}, middle);
  // A band of a tenth of the plot gives a span of about 10 units; the check allows up to 15.
  QTest::mouseRelease(form->Canvas(), Qt::LeftButton, {}, middle + QPoint(plot.Width() / 10, plot.Height() / 10));
  const double width = form->View().current[0].X.Max - form->View().current[0].X.Min;
  QVERIFY(width < 15);
  // Right click: twice the width around the value clicked.
  const QPoint click(plot.Right - plot.Width() / 4, middle.y());
  // The value under the click is taken from the zoomed range, before the click changes it.
  const double value = PixelToValueX(click.x(), form->View().current[0].X.Min, form->View().current[0].X.Max, plot);
  QTest::mouseClick(form->Canvas(), Qt::RightButton, {}, click);
  const TPlotRanges& r = form->View().current[0];
  // After the right click the span is twice the old one and is centred on that value, to within
  // rounding.
  QVERIFY(std::abs((r.X.Max - r.X.Min) - 2 * width) < 1e-9);
  QVERIFY(std::abs((r.X.Max + r.X.Min) / 2 - value) < 1e-9);
  // At the top-left corner the ranges grow until they are shifted against
  // the start of the full range.
  for (int i = 0; i < 4; ++i) QTest::mouseClick(form->Canvas(), Qt::RightButton, {}, QPoint(plot.Left, plot.Top));
  QCOMPARE(r.X.Min, 0.0);
  QCOMPARE(r.Y.Min, 0.0);
  QVERIFY(r.X.Max <= 100.0 && r.Y.Max <= 100.0);
  // Six more doublings in the middle stop at the whole range, 0..100, and never go past it.
  for (int i = 0; i < 6; ++i) QTest::mouseClick(form->Canvas(), Qt::RightButton, {}, middle);
  QCOMPARE(form->View().current[0].X.Min, 0.0);
  QCOMPARE(form->View().current[0].X.Max, 100.0);
  // Outside the plot a right click does nothing.
  QTest::mousePress(form->Canvas(), Qt::LeftButton, {}, middle);
  // Zoom in first, so that an unwanted zoom-out would show up.
  QTest::mouseRelease(form->Canvas(), Qt::LeftButton, {}, middle + QPoint(30, 30));
  const TPlotRanges before = form->View().current[0];
  // (2, 2) on the canvas lies outside the plot, so the minimum must be unchanged.
  QTest::mouseClick(form->Canvas(), Qt::RightButton, {}, QPoint(2, 2));
  QCOMPARE(form->View().current[0].X.Min, before.X.Min);
}

// Reset Zoom (menu item, or Ctrl+0 in the window) returns to the full
// ranges in one step; it is offered only while zoomed.
void PlotFormTest::resetZoomGoesBackToTheWholeGraph() {
  TGraphPlot& g = host_->graphs.pltDef;
  FillGraph(g, 1);
  TPlotForm* form = Open(g);
  // A copy of the ranges at opening. Its full ranges are what Reset Zoom must restore.
  const TGraphView opened = form->View();
  QAction* reset = FindAction(form->PlotMenu(), "Reset &Zoom");
  QVERIFY(reset);
  // Emitting aboutToShow runs the menu's enable and check updates without opening the menu.
  QMetaObject::invokeMethod(form->PlotMenu(), "aboutToShow");
  QVERIFY(!reset->isEnabled());
  const TPixelRect plot = form->ScreenLayout().plot;
  const QPoint middle((plot.Left + plot.Right) / 2, (plot.Top + plot.Bottom) / 2);
  const auto zoom_in = [&] {
    QTest::mousePress(form->Canvas(), Qt::LeftButton, {}, middle);
    QTest::mouseRelease(form->Canvas(), Qt::LeftButton, {}, middle + QPoint(plot.Width() / 8, plot.Height() / 8));
    // A band of an eighth of the plot must leave a span under 20.
    QVERIFY(form->View().current[0].X.Max - form->View().current[0].X.Min < 20);
  };
  zoom_in();
  QMetaObject::invokeMethod(form->PlotMenu(), "aboutToShow");
  QVERIFY(reset->isEnabled());
  reset->trigger();
  QCOMPARE(form->View().current[0].X.Min, opened.full[0].X.Min);
  QCOMPARE(form->View().current[0].X.Max, opened.full[0].X.Max);
  QCOMPARE(form->View().current[0].Y.Max, opened.full[0].Y.Max);

  zoom_in();
  form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form));
  QTest::mouseClick(form->Canvas(), Qt::MiddleButton, {}, middle);  // the click gives the graph the keys
  // Ctrl+0 on the canvas resets the zoom in one step, like the menu item.
  QTest::keyClick(form->Canvas(), Qt::Key_0, Qt::ControlModifier);
  QCOMPARE(form->View().current[0].X.Max, opened.full[0].X.Max);
}

void PlotFormTest::legendDoubleClickTogglesALine() {
  TGraphPlot& g = host_->graphs.pltDef;
  FillGraph(g, 3);
  TPlotForm* form = Open(g);
  QListWidget* legend = form->Legend();
  QCOMPARE(LegendTexts(legend), (QStringList{"Load #1 *", "Load #2 *", "Load #3 *"}));
  QTest::mouseDClick(legend->viewport(), Qt::LeftButton, {}, legend->visualItemRect(legend->item(1)).center());
  QVERIFY(!g.Lines.Line(1).Active);
  QCOMPARE(LegendTexts(legend), (QStringList{"Load #1 *", "Load #2", "Load #3 *"}));

  // Dragging moves the legend but keeps it inside the window.
  const QPoint start = legend->visualItemRect(legend->item(0)).center();
  QTest::mousePress(legend->viewport(), Qt::LeftButton, {}, start);
  // The move event is built by hand so that it carries the left button as held, which a drag
  // needs. It sends the legend 5000 pixels up and left.
  QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(-5000, -5000)),
                   QPointF(legend->viewport()->mapToGlobal(start + QPoint(-5000, -5000))), Qt::LeftButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(legend->viewport(), &move);
  QTest::mouseRelease(legend->viewport(), Qt::LeftButton, {}, start);
  // A legend dragged past the top-left edge is clamped to the window's corner.
  QCOMPARE(legend->pos(), QPoint(0, 0));
}

void PlotFormTest::layoutFollowsTheResize_data() {
  QTest::addColumn<QString>("graph");
  QTest::addColumn<int>("n_lines");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<bool>("free_corner");
  // (One p-y line: at 300 x 200 a legend of two rows is 40% as high as the
  // plot, and no corner is free of the lines.)
  for (const QSize size : {QSize(300, 200), QSize(1400, 900)}) {
    // Both graph kinds are tried at a small and a large window size.
    QTest::addRow("deflection, %dx%d", size.width(), size.height()) << "deflection" << 2 << size << true;
    QTest::addRow("p-y, %dx%d", size.width(), size.height()) << "p-y" << 1 << size << true;
  }
  // Ten rows are higher than the plot: the list scrolls, over the plot and
  // not over its texts.
  QTest::newRow("p-y, ten lines, 300x200") << "p-y" << 10 << QSize(300, 200) << false;
}

void PlotFormTest::layoutFollowsTheResize() {
  QFETCH(QString, graph);
  QFETCH(int, n_lines);
  QFETCH(QSize, size);
  QFETCH(bool, free_corner);
  // Deflection: depth down, X on top, the lines from the top-left to the
  // bottom-right corner. p-y: X at the bottom, the lines from the
  // bottom-left to the top-right, long captions.
  const bool depth = graph == "deflection";
  // Deflection draws its lines from the top-left to the bottom-right, and p-y from the bottom-left
  // to the top-right. The free corner differs between them.
  TGraphPlot& g = depth ? host_->graphs.pltDef : host_->graphs.pltPY;
  FillGraph(g, n_lines);
  // A longer X caption checks that texts still do not overlap at 300 × 200.
  if (!depth) g.XCaption = "Lateral Deflection, y";
  TPlotForm* form = Open(g);
  QVERIFY(form);
  form->resize(size);
  // The resize may take effect later, so the size is polled until it matches.
  QTRY_COMPARE(form->size(), size);
  QApplication::processEvents();

  // What the window draws now, with the legend where it stands.
  TPlotCanvas* canvas = form->Canvas();
  // The recording device stores the texts and polylines drawn into it, with their positions.
  TRecordingDevice device(canvas->width(), canvas->height(), form->ScreenResolution());
  {
    QPainter painter(&device);
    // Rendering at the canvas size and screen resolution onto a screen surface reproduces what the
    // window shows.
    form->Renderer().render(painter, canvas->rect(), form->ScreenResolution(), TDrawSurface::Screen);
  }
  const auto& texts = device.Engine().texts;
  // At least four texts must have been drawn for the overlap checks to mean anything.
  QVERIFY(texts.size() >= 4);
  const QRectF legend = form->Legend()->geometry();
  QVERIFY(form->Legend()->isVisible());
  QVERIFY2(QRectF(canvas->rect()).contains(legend), "the legend is cut off by the window's edge");
  // No text may overlap the legend, and no two texts may overlap each other. Each pair is checked
  // once.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    QVERIFY2(!legend.intersects(texts[i].bounds), qPrintable("the legend covers " + texts[i].text));
    for (std::size_t j = i + 1; j < texts.size(); ++j)
      QVERIFY2(!texts[i].bounds.intersects(texts[j].bounds), qPrintable(texts[i].text + " runs into " + texts[j].text));
  }
  // Over none of the curves.
  std::vector<TPixelPolyline> curves;
  for (const auto& poly : device.Engine().polygons) {
    // Only open polylines with three or more points count as curves. Each FillGraph line has 11
    // points, so every curve qualifies.
    if (poly.closed || poly.points.size() < 3) continue;
    TPixelPolyline line;
    for (const QPointF& p : poly.points) line.push_back({int(p.x()), int(p.y())});
    curves.push_back(line);
  }
  // There must be exactly one curve for each line, so none is missed or counted twice.
  QCOMPARE(curves.size(), std::size_t(n_lines));
  // The +1 turns QRect's inclusive right and bottom into the exclusive edges that TPixelRect uses
  // here.
  const TPixelRect box{legend.toRect().left(), legend.toRect().top(), legend.toRect().right() + 1,
                       legend.toRect().bottom() + 1};
  // In a free corner the legend covers no curve: the length of curve inside its box is zero.
  if (free_corner) QCOMPARE(LengthInside(box, curves), 0.0);
  const TPixelRect plot = form->ScreenLayout().plot;
  // When no corner is free the legend must stay inside the plot. Otherwise this check is skipped.
  QVERIFY(QRect(plot.Left, plot.Top, plot.Width(), plot.Height()).contains(legend.toRect()) || free_corner);
  // The vertical scroll bar is forced on exactly when the rows do not fit, the case without a free
  // corner.
  QCOMPARE(form->Legend()->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, !free_corner);
}

void PlotFormTest::draggedLegendKeepsItsPlace() {
  TGraphPlot& g = host_->graphs.pltDef;
  FillGraph(g, 2);
  TPlotForm* form = Open(g);
  QListWidget* legend = form->Legend();
  const TPixelRect plot = form->ScreenLayout().plot;
  // Dragged by 200 to the left and 100 down from where the layout put it.
  const QPoint start = legend->visualItemRect(legend->item(0)).center();
  const QPoint end = start + QPoint(-200, 100);
  QTest::mousePress(legend->viewport(), Qt::LeftButton, {}, start);
  QMouseEvent move(QEvent::MouseMove, QPointF(end), QPointF(legend->viewport()->mapToGlobal(end)), Qt::LeftButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(legend->viewport(), &move);
  QTest::mouseRelease(legend->viewport(), Qt::LeftButton, {}, end);
  const QPoint dropped = legend->pos();
  // The layout put the legend's left edge at plot.Right − 7 − width. The drag moved it 200 left
  // and 100 down from there.
  QCOMPARE(dropped, QPoint(plot.Right - 7 - legend->width() - 200, plot.Top + 7 + 100));
  // A resize keeps it at the same share of the window, and the plot no
  // longer makes room for it.
  const QSize before = form->Canvas()->size();
  form->resize(form->width() * 2, form->height() * 2);
  QTRY_COMPARE(form->Canvas()->width(), before.width() * 2);
  QApplication::processEvents();
  const QSize after = form->Canvas()->size();
  // The position scales with the canvas. For example, x 100 in a 400-pixel canvas becomes 200 when
  // the canvas doubles to 800.
  QCOMPARE(legend->x(), int(std::lround(double(dropped.x()) / before.width() * after.width())));
  QCOMPARE(legend->y(), int(std::lround(double(dropped.y()) / before.height() * after.height())));
  // Font size gives it back to the layout.
  QMenu* menu = form->PlotMenu();
  QMetaObject::invokeMethod(menu, "aboutToShow");
  FindAction(menu, "&Default")->trigger();
  const TPixelRect now = form->ScreenLayout().plot;
  // After the font-size change the legend sits at the layout's corner again, 7 pixels in from the
  // plot's top-right.
  QCOMPARE(legend->geometry().topRight() + QPoint(1, 0), QPoint(now.Right - 7, now.Top + 7));
}

void PlotFormTest::plotMenuRules_data() {
  QTest::addColumn<bool>("show_font_width");
  QTest::addColumn<int>("layer_lines");
  QTest::addColumn<int>("wall_lines");
  QTest::addColumn<bool>("show_layers");
  QTest::addColumn<bool>("printer");
  QTest::addColumn<bool>("layers_visible");
  QTest::addColumn<bool>("wall_visible");
  QTest::addColumn<bool>("wall_enabled");
  QTest::addColumn<bool>("pdf");
  // Columns: ShowFontWidth, layer lines, wall lines, ShowLayers, printer; then layer item visible,
  // wall item visible, wall item enabled, and print to PDF.
  QTest::newRow("plain graph, no printer") << true << 0 << 0 << false << false << false << false << false << false;
  QTest::newRow("no printer, prints to PDF") << true << 0 << 0 << false << false << false << false << false << true;
  QTest::newRow("layers, no wall") << true << 2 << 0 << false << true << true << false << false << false;
  // With wall lines the wall item is visible, but it is enabled only when ShowLayers is on.
  QTest::newRow("wall, column hidden") << false << 4 << 2 << false << true << true << true << false << false;
  QTest::newRow("wall, column shown") << true << 4 << 2 << true << true << true << true << true << false;
}

void PlotFormTest::plotMenuRules() {
  QFETCH(bool, show_font_width);
  QFETCH(int, layer_lines);
  QFETCH(int, wall_lines);
  QFETCH(bool, show_layers);
  QFETCH(bool, printer);
  QFETCH(bool, layers_visible);
  QFETCH(bool, wall_visible);
  QFETCH(bool, wall_enabled);
  QFETCH(bool, pdf);
  // Print and Page Setup must also be enabled when printing to PDF, with no printer.
  host_->printing.print_to_pdf = pdf;
  TGraphPlot& g = host_->graphs.pltDMS;
  FillGraph(g, 1);
  // Only one panel is drawn, whatever earlier tests set.
  g.ShowThree = false;
  g.ShowFontWidth = show_font_width;
  g.LayerLines.SetLineCount(layer_lines);
  // Every layer line gets one point.
  g.LayerLines.SetPointCount(1);
  g.WallLineCount = wall_lines;
  g.ShowLayers = show_layers;
  printer_ = printer;
  TPlotForm* form = Open(g);
  QMenu* menu = form->PlotMenu();
  QMetaObject::invokeMethod(menu, "aboutToShow");
  QCOMPARE(FindAction(menu, "Show &Soil Layer")->isVisible(), layers_visible);
  QCOMPARE(FindAction(menu, "Show &Wall Geometry")->isVisible(), wall_visible);
  QCOMPARE(FindAction(menu, "Show &Wall Geometry")->isEnabled(), wall_enabled);
  QCOMPARE(FindAction(menu, "&Font Size")->isVisible(), show_font_width);
  QCOMPARE(FindAction(menu, "&Line Width")->isVisible(), show_font_width);
  // Print and Page Setup are enabled if there is a printer or printing goes to PDF.
  QCOMPARE(FindAction(menu, "&Print...")->isEnabled(), printer || pdf);
  QCOMPARE(FindAction(menu, "P&age Setup")->isEnabled(), printer || pdf);
  QVERIFY(FindAction(menu, "Show &Legend")->isVisible());
  QVERIFY(FindAction(menu, "Show &Legend")->isChecked());
}

void PlotFormTest::menuSettingsReachTheGraph() {
  TGraphPlot& g = host_->graphs.pltDef;
  FillGraph(g, 2);
  TPlotForm* form = Open(g);
  QMenu* menu = form->PlotMenu();
  QMetaObject::invokeMethod(menu, "aboutToShow");
  // The marker choice is written into the graph definition, g.Markers.
  FindAction(menu, "Every &5 Increments")->trigger();
  QCOMPARE(g.Markers, 5);
  // The menu is refreshed so the checks show the new marker choice; only one marker item is
  // checked.
  QMetaObject::invokeMethod(menu, "aboutToShow");
  QVERIFY(FindAction(menu, "Every &5 Increments")->isChecked());
  QVERIFY(!FindAction(menu, "Every &Increment")->isChecked());
  // The line width choice is stored as a multiple: 6 × Default gives WidthLine 6.
  FindAction(menu, "6 * Default")->trigger();
  QCOMPARE(g.WidthLine, 6);

  // Font size: legend at SizeFont x LegendFont / 10 points, placed in the
  // plot's free corner again.
  form->Legend()->move(0, 0);
  FindAction(menu, "2 * Default")->trigger();
  QCOMPARE(g.SizeFont, 20);
  // 2 × Default gives SizeFont 20. The legend's point size is 20 × 11 / 10 = 22.
  QCOMPARE(form->Legend()->font().pointSizeF(), 22.0);
  // Rows of 1.5 × 22 = 33 pixels: 2 × 33 + 3 = 69.
  QCOMPARE(form->Legend()->height(), 2 * 33 + 3);
  const TPixelRect plot = form->ScreenLayout().plot;
  QCOMPARE(form->Legend()->geometry().topRight() + QPoint(1, 0), QPoint(plot.Right - 7, plot.Top + 7));

  // Per-line item: unchecking deactivates the line.
  QMetaObject::invokeMethod(menu, "aboutToShow");
  FindAction(menu, "Load #2")->trigger();
  QVERIFY(!g.Lines.Line(1).Active);
  // The legend's visibility follows ShowLegend.
  FindAction(menu, "Show &Legend")->trigger();
  QVERIFY(!g.ShowLegend);
  QVERIFY(!form->Legend()->isVisible());
}

void PlotFormTest::desactivateAllEmptiesLegendAndMenu() {
  TGraphPlot& g = host_->graphs.pltDef;
  FillGraph(g, 3);
  TPlotForm* form = Open(g);
  {
    TScriptedDialogs script([](QDialog& d) {
      auto& dialog = static_cast<TfrmActiveLines&>(d);
      // Each row shows a yes/no column and then the line's name.
      QCOMPARE(dialog.lstCurves->item(0)->text(), QString(" yes :    Load #1"));
      // None marks every line "no" before OK is pressed.
      QTest::mouseClick(dialog.btnNone, Qt::LeftButton);
      QCOMPARE(dialog.lstCurves->item(2)->text(), QString(" no  :    Load #3"));
      QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    });
    form->EditActiveCurves();
  }
  QCOMPARE(form->Legend()->count(), 0);
  QVERIFY(LineItems(form->PlotMenu()).isEmpty());
  // The dialog sets Listed, which decides whether a line appears in the legend and menu. It is
  // separate from Active.
  for (const TLine& line : g.Lines) QVERIFY(!line.Listed);

  // Double click lists one again; Cancel would have kept the old codes.
  {
    TScriptedDialogs script([](QDialog& d) {
      auto& dialog = static_cast<TfrmActiveLines&>(d);
      // A double click: the first click presses the item, the second one
      // double-clicks it.
      const QPoint at = dialog.lstCurves->visualItemRect(dialog.lstCurves->item(2)).center();
      QTest::mouseClick(dialog.lstCurves->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(dialog.lstCurves->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    });
    form->EditActiveCurves();
  }
  // Only the double-clicked line is listed again, and it is still active.
  QCOMPARE(LegendTexts(form->Legend()), QStringList{"Load #3 *"});
  {
    TScriptedDialogs script([](QDialog& d) {
      auto& dialog = static_cast<TfrmActiveLines&>(d);
      // All, then Cancel: nothing is applied, and the legend is as before.
      QTest::mouseClick(dialog.btnAll, Qt::LeftButton);
      QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    });
    form->EditActiveCurves();
  }
  QCOMPARE(LegendTexts(form->Legend()), QStringList{"Load #3 *"});
}

void PlotFormTest::renameWithAnUnlistedEarlierLine() {
  TGraphPlot& g = host_->graphs.pltDef;
  FillGraph(g, 3);
  TPlotForm* form = Open(g);
  // The listing is changed directly, so the legend is rebuilt to match.
  g.Lines.Line(0).Listed = false;
  form->RebuildLegend();
  {
    TScriptedDialogs script([](QDialog& d) {
      auto& dialog = static_cast<TfrmLineNames&>(d);
      // The names dialog lists every line, unlisted ones included, and starts on the first.
      QCOMPARE(dialog.edtName->text(), QString("Load #1"));
      // Row 2 is Load #3, so the rows follow the lines and not the legend.
      ClickRow(dialog.lstNames, 2);
      QCOMPARE(dialog.edtName->text(), QString("Load #3"));
      TypeInto(dialog.edtName, "Long-Term");
      // Return stores the typed name in the selected row before OK is pressed.
      QTest::keyClick(dialog.edtName, Qt::Key_Return);
      QCOMPARE(dialog.lstNames->item(2)->text(), QString("Long-Term"));
      QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    });
    form->EditLegend();
  }
  QCOMPARE(g.Lines.Line(2).Name, std::string("Long-Term"));
  // The legend and menu show the new name and still leave out the unlisted line.
  QCOMPARE(LegendTexts(form->Legend()), (QStringList{"Load #2 *", "Long-Term *"}));
  QCOMPARE(LineItems(form->PlotMenu()), (QStringList{"Load #2", "Long-Term"}));
}

void PlotFormTest::emptyLegendNameIsRefused() {
  TGraphPlot& g = host_->graphs.pltDef;
  FillGraph(g, 2);
  TPlotForm* form = Open(g);
  TScriptedDialogs script([this](QDialog& d) {
    auto& dialog = static_cast<TfrmLineNames&>(d);
    dialog.edtName->setFocus();
    dialog.edtName->selectAll();
    // Deleting the selected text leaves the field empty.
    QTest::keyClick(dialog.edtName, Qt::Key_Delete);
    QTest::keyClick(dialog.edtName, Qt::Key_Return);
    QCOMPARE(prompts_->messages, QStringList{"The line must have a name!"});
    // Return on an empty name gives one message and puts the old name back.
    QCOMPARE(dialog.edtName->text(), QString("Load #1"));
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
  });
  form->EditLegend();
  QCOMPARE(g.Lines.Line(0).Name, std::string("Load #1"));
}

void PlotFormTest::graphTitleMovesThePlot() {
  TGraphPlot& g = host_->graphs.pltDef;
  FillGraph(g, 1);
  TPlotForm* form = Open(g);
  const TPixelRect before = form->ScreenLayout().plot;
  TScriptedDialogs script([](QDialog& d) {
    auto& dialog = static_cast<TfrmGraphCaption&>(d);
    // The title is at the bottom unless it is moved.
    QVERIFY(dialog.rbBottom->isChecked());
    TypeInto(dialog.edtCaption, "Sheet pile, stage 1");
    QTest::mouseClick(dialog.rbTop, Qt::LeftButton);
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
  });
  form->EditTitle();
  QCOMPARE(g.Title, std::string("Sheet pile, stage 1"));
  QCOMPARE(g.TitlePosition, TTitlePosition::Top);
  const TPixelRect after = form->ScreenLayout().plot;
  // A title at the top pushes the plot down 14 + 14/8 = 15 pixels (integer division); the bottom
  // stays where it was.
  QCOMPARE(after.Top, before.Top + 14 + 14 / 8);
  QCOMPARE(after.Bottom, before.Bottom);
}

void PlotFormTest::saveToDisk_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("filter");
  QTest::addColumn<QString>("format");
  QTest::addColumn<QString>("written");
  // A known extension decides the format. Otherwise the filter decides: 0 bitmap, 1 PNG, 2 SVG, 3
  // PDF. A bare name gets the filter's suffix, and another suffix is kept.
  QTest::newRow("bitmap") << "graph.bmp" << 0 << "bmp"
                          << "graph.bmp";
  QTest::newRow("png by its extension") << "graph.png" << 0 << "png"
                                        << "graph.png";
  QTest::newRow("svg by its extension") << "graph.svg" << 0 << "svg"
                                        << "graph.svg";
  QTest::newRow("pdf by the filter") << "graph.out" << 3 << "pdf"
                                     << "graph.out";
  QTest::newRow("bare name, png filter") << "graph" << 1 << "png"
                                         << "graph.png";
  QTest::newRow("bare name, svg filter") << "graph" << 2 << "svg"
                                         << "graph.svg";
  QTest::newRow("bare name, pdf filter") << "graph" << 3 << "pdf"
                                         << "graph.pdf";
  QTest::newRow("bare name, bitmap filter") << "graph" << 0 << "bmp"
                                            << "graph.bmp";
}

void PlotFormTest::saveToDisk() {
  QFETCH(QString, name);
  QFETCH(int, filter);
  QFETCH(QString, format);
  QFETCH(QString, written);
  TGraphPlot& g = host_->graphs.pltDef;
  FillGraph(g, 2);
  TPlotForm* form = Open(g);
  QTemporaryDir dir;
  // The fake file prompt answers with this path and with the filter index below.
  prompts_->save_name = dir.filePath(name);
  const QString path = dir.filePath(written);
  prompts_->save_filter = filter;
  TScriptedDialogs script([](QDialog& d) {
    auto& dialog = static_cast<TdlgFormat&>(d);
    QCOMPARE(dialog.windowTitle(), QString("Save Attributes"));
    // The second colour choice is the default.
    QVERIFY(dialog.rbColors[1]->isChecked());
    TypeInto(dialog.deWidth, "6");
    TypeInto(dialog.deHeight, "4");
    TypeInto(dialog.dePixels, "72");
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    // 6 × 4 inches at 72 pixels per inch is 432 × 288 pixels.
    QCOMPARE(dialog.PictureSize(), QSize(432, 288));
  });
  form->SaveToDisk();
  QVERIFY2(prompts_->messages.isEmpty(), qPrintable(prompts_->messages.join("; ")));
  QCOMPARE(prompts_->last_request.filters.first(), QString("Bitmap (*.bmp)"));
  QCOMPARE(prompts_->last_request.default_suffix, QString("bmp"));
  // The file prompt offers Bitmap first, with bmp as the default suffix that follows the chosen
  // filter.
  QVERIFY(prompts_->last_request.suffix_follows_filter);
  QFile file(path);
  QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
  // Five bytes are enough to tell SVG ("<?xml") from PDF ("%PDF-").
  const QByteArray head = file.read(5);
  if (format == "bmp" || format == "png") {
    QImageReader reader(path);
    // The format is read from the file's contents, not from its name.
    QCOMPARE(QString(reader.format()), format);
    QCOMPARE(reader.size(), QSize(432, 288));
  } else if (format == "svg") {
    QVERIFY(head.startsWith("<?xml"));
  } else {
    QCOMPARE(head, QByteArray("%PDF-"));
  }
}

void PlotFormTest::saveToDiskOffersTheWindowAsSeen() {
  TGraphPlot& g = host_->graphs.pltDef;
  FillGraph(g, 2);
  TPlotForm* form = Open(g);
  QTemporaryDir dir;
  prompts_->save_name = dir.filePath("seen.png");
  const int dpi = form->ScreenResolution();
  const QSize seen = form->Canvas()->size();
  // The canvas must be at least two inches each way at screen resolution.
  QVERIFY(seen.width() >= 2 * dpi && seen.height() >= 2 * dpi);
  TScriptedDialogs script([&](QDialog& d) {
    auto& dialog = static_cast<TdlgFormat&>(d);
    // The attributes start at the screen resolution, and a width short enough to show three
    // decimals.
    QCOMPARE(dialog.dePixels->Value(), static_cast<long double>(dpi));
    QVERIFY(dialog.deWidth->text().size() <= 6);  // inches to three decimals, not 18 digits
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
  });
  form->SaveToDisk();
  QVERIFY2(prompts_->messages.isEmpty(), qPrintable(prompts_->messages.join("; ")));
  const QImage image(prompts_->save_name);
  // Accepting the defaults saves exactly the canvas's pixel size. The stored dots per metre
  // convert back to the screen resolution.
  QCOMPARE(image.size(), seen);
  QCOMPARE(qRound(image.dotsPerMeterX() * 0.0254), dpi);
}

void PlotFormTest::bitmapColourDepth_data() {
  QTest::addColumn<int>("choice");
  QTest::addColumn<int>("bits");
  QTest::addColumn<int>("colours");  // at most, in the picture read back
  // Each row gives the colour choice, the bits per pixel expected in the header, and the most
  // colours allowed.
  QTest::newRow("black and white") << 0 << 1 << 2;
  QTest::newRow("16 colours") << 1 << 4 << 16;
  QTest::newRow("256 colours") << 2 << 8 << 256;
  QTest::newRow("high colour") << 3 << 16 << 65536;
  QTest::newRow("true colour") << 4 << 24 << (1 << 24);
}

void PlotFormTest::bitmapColourDepth() {
  QFETCH(int, choice);
  QFETCH(int, bits);
  QFETCH(int, colours);
  TGraphPlot& g = host_->graphs.pltDef;
  FillGraph(g, 4);
  TPlotForm* form = Open(g);
  QTemporaryDir dir;
  prompts_->save_name = dir.filePath("depth.bmp");
  TScriptedDialogs script([&](QDialog& d) {
    auto& dialog = static_cast<TdlgFormat&>(d);
    TypeInto(dialog.deWidth, "6");
    TypeInto(dialog.deHeight, "4");
    // 6 × 4 inches at 50 pixels per inch is 300 × 200 pixels.
    TypeInto(dialog.dePixels, "50");
    dialog.rbColors[choice]->click();
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
  });
  form->SaveToDisk();
  QVERIFY2(prompts_->messages.isEmpty(), qPrintable(prompts_->messages.join("; ")));
  QFile file(prompts_->save_name);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  QVERIFY(bytes.size() > 54);
  // A BMP file starts with "BM" and is longer than its 54-byte headers.
  QCOMPARE(bytes.left(2), QByteArray("BM"));
  // Bits per pixel are stored little-endian in bytes 28 and 29 of the file.
  QCOMPARE(int(uchar(bytes[28])) | int(uchar(bytes[29])) << 8, bits);  // bits per pixel
  // Bytes 2 to 4 hold the low three bytes of the file size, which must equal the bytes read.
  QCOMPARE(qint64(uchar(bytes[2])) | qint64(uchar(bytes[3])) << 8 | qint64(uchar(bytes[4])) << 16, bytes.size());
  const QImage image = QImage::fromData(bytes, "BMP");
  QCOMPARE(image.size(), QSize(300, 200));
  // High colour keeps 5 bits of each channel (as the reader gives them back).
  const auto kept = [bits](int r, int g, int b) {
    // With 5 bits per channel, 255 comes back as 248 (0xF8); other depths keep values as written.
    return bits == 16 ? qRgb(r & 0xF8, g & 0xF8, b & 0xF8) : qRgb(r, g, b);
  };
  QSet<QRgb> seen;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) seen.insert(image.pixel(x, y));
  // The picture read back uses no more distinct colours than its depth allows.
  QVERIFY2(seen.size() <= colours, qPrintable(QString::number(seen.size())));
  QVERIFY(seen.contains(kept(255, 255, 255)) && seen.contains(kept(0, 0, 0)));  // paper and frame
  if (bits >= 4) QVERIFY(seen.contains(kept(255, 0, 0)));                       // the third curve keeps its red
}

void PlotFormTest::saveAttributesRefusesSmallSizes() {
  TGraphPlot& g = host_->graphs.pltDef;
  FillGraph(g, 1);
  TPlotForm* form = Open(g);
  QTemporaryDir dir;
  prompts_->save_name = dir.filePath("small.bmp");
  TScriptedDialogs script([this](QDialog& d) {
    auto& dialog = static_cast<TdlgFormat&>(d);
    // A height of 1 is refused with one message, and the dialog stays open.
    TypeInto(dialog.deHeight, "1");
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QCOMPARE(prompts_->messages.size(), 1);
    QVERIFY(prompts_->messages[0].startsWith("Entry must be greater than or equal to 2"));
    // A fractional resolution is refused when Return is pressed.
    TypeInto(dialog.dePixels, "72.5");
    QTest::keyClick(dialog.dePixels, Qt::Key_Return);
    QCOMPARE(prompts_->messages.last(), QString("Entry must be an integer."));
    QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
  });
  form->SaveToDisk();
  // After Cancel no file is written.
  QVERIFY(!QFile::exists(prompts_->save_name));
}

void PlotFormTest::savePictureTooLarge() {
  TGraphPlot& g = host_->graphs.pltDef;
  FillGraph(g, 1);
  TPlotForm* form = Open(g);
  QTemporaryDir dir;
  prompts_->save_name = dir.filePath("huge.bmp");
  TScriptedDialogs script([](QDialog& d) {
    auto& dialog = static_cast<TdlgFormat&>(d);
    // 600 × 400 inches at 300 pixels per inch is 180000 × 120000 pixels.
    TypeInto(dialog.deHeight, "400");
    TypeInto(dialog.deWidth, "600");
    TypeInto(dialog.dePixels, "300");
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    QCOMPARE(dialog.Result(), TdlgFormat::TResult::NotEnoughMemory);
  });
  form->SaveToDisk();
  // The error is shown as a single message, and no file is left behind.
  QCOMPARE(prompts_->messages, QStringList{"There is not enough memory to complete this task."});
  QVERIFY(!QFile::exists(prompts_->save_name));
}

void PlotFormTest::printsThePage() {
  TGraphPlot& g = host_->graphs.pltDef;
  FillGraph(g, 2);
  printer_ = true;
  TPlotForm* form = Open(g);
  QTemporaryDir dir;
  const QString out = dir.filePath("printed.pdf");
  QString job;
  QMarginsF margins;
  // The fake print dialog records the job name and margins, then sends the output to a PDF so the
  // file can be checked.
  host_->printing.print_dialog = [&](QPrinter& printer, QWidget*) {
    job = printer.docName();
    margins = printer.pageLayout().margins(QPageLayout::Inch);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out);
    return true;
  };
  QMetaObject::invokeMethod(form->PlotMenu(), "aboutToShow");
  FindAction(form->PlotMenu(), "&Print...")->trigger();
  // The print job takes the graph's caption as its name.
  QCOMPARE(job, QString("Deflection vs Depth"));
  QCOMPARE(margins, QMarginsF(1, 1, 1, 1));  // 1000 thousandths of an inch
  QFile file(out);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.read(5), QByteArray("%PDF-"));
}

void PlotFormTest::pageSetupTakesTheMargins() {
  TGraphPlot& g = host_->graphs.pltDef;
  FillGraph(g, 1);
  TPlotForm* form = Open(g);
  // Without a printer: the error message, nothing changes.
  form->RunPageSetup();
  // Without a printer the setup shows this message and changes nothing.
  QCOMPARE(prompts_->messages, QStringList{"Error in TPageSetupDialog.Execute\rPrinter not Assigned"});
  printer_ = true;
  host_->printing.page_setup_dialog = [](QPageSetupDialog& d) {
    // Margins are set in inches on the dialog's printer.
    d.printer()->setPageMargins(QMarginsF(0.5, 0.75, 1.25, 2), QPageLayout::Inch);
    return true;
  };
  QMetaObject::invokeMethod(form->PlotMenu(), "aboutToShow");
  FindAction(form->PlotMenu(), "P&age Setup")->trigger();
  TPageSetupDialog& setup = form->PageSetup();
  // They are read back in thousandths of an inch: 0.5 inch is 500.
  QCOMPARE(setup.MarginLeft(), 500);
  QCOMPARE(setup.MarginTop(), 750);
  QCOMPARE(setup.MarginRight(), 1250);
  QCOMPARE(setup.MarginBottom(), 2000);
  // The paper is longer than it is wide.
  QVERIFY(setup.PaperWidth() > 0 && setup.PaperLength() > setup.PaperWidth());
}

// No printer installed: Print asks for a PDF file and writes the page there
// (replacing an older file only when printed whole); Page Setup works on the
// PDF printer, whose paper and margins the print then takes.
void PlotFormTest::printsToAPdfFileWithoutAPrinter() {
  TGraphPlot& g = host_->graphs.pltDef;
  FillGraph(g, 2);
  host_->printing.print_to_pdf = true;
  bool dialog_on_pdf = false;
  host_->printing.page_setup_dialog = [&](QPageSetupDialog& d) {
    // Without a printer, Page Setup works on a printer whose output is PDF.
    dialog_on_pdf = d.printer()->outputFormat() == QPrinter::PdfFormat;
    d.printer()->setPageSize(QPageSize(QPageSize::A5));
    d.printer()->setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
    return true;
  };
  TPlotForm* form = Open(g);
  QMetaObject::invokeMethod(form->PlotMenu(), "aboutToShow");
  FindAction(form->PlotMenu(), "P&age Setup")->trigger();
  QVERIFY(dialog_on_pdf);
  QVERIFY(prompts_->messages.isEmpty());
  QCOMPARE(form->PageSetup().MarginLeft(), 500);

  QTemporaryDir dir;
  // An empty answer counts as a cancelled file prompt, so nothing is printed.
  prompts_->save_name = QString();  // cancelled: nothing printed
  FindAction(form->PlotMenu(), "&Print...")->trigger();
  QCOMPARE(prompts_->last_request.filters, QStringList{"PDF document (*.pdf)"});
  // The suggested name is the graph's caption with .pdf added.
  QCOMPARE(prompts_->last_request.file_name, QString("Deflection vs Depth.pdf"));
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});

  prompts_->save_name = dir.filePath("graph.pdf");
  {
    // An older file at the chosen path shows whether printing replaces it.
    QFile old(prompts_->save_name);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  FindAction(form->PlotMenu(), "&Print...")->trigger();
  QVERIFY2(prompts_->messages.isEmpty(), qPrintable(prompts_->messages.join("; ")));
  // Only graph.pdf is in the directory afterwards.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"graph.pdf"});
  QFile file(prompts_->save_name);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray pdf = file.readAll();
  QVERIFY(pdf.startsWith("%PDF-"));
  // A5 is 148 × 210 mm, which is 419.5 × 595.3 points; rounded to whole points this gives 420 and
  // 595.
  QVERIFY2(pdf.contains("/MediaBox [0 0 420.000000 595"),
           pdf.mid(pdf.indexOf("/MediaBox"), 40).constData());  // A5 in whole points
}

void PlotFormTest::pageSetupMarginRules_data() {
  QTest::addColumn<int>("margin");
  QTest::addColumn<int>("min_margin");
  QTest::addColumn<bool>("min_first");
  QTest::addColumn<int>("expected_margin");
  QTest::addColumn<int>("expected_min");
  // When the minimum is set first, a smaller margin is raised to it: 200 becomes 500.
  QTest::newRow("margin below the minimum is raised") << 200 << 500 << true << 500 << 500;
  QTest::newRow("margin above the minimum stays") << 800 << 500 << true << 800 << 500;
  // When the margin is set first, a larger minimum is lowered to it: 700 becomes 300.
  QTest::newRow("minimum above the margin is lowered") << 300 << 700 << false << 300 << 300;
  QTest::newRow("minimum below the margin stays") << 900 << 700 << false << 900 << 700;
}

void PlotFormTest::pageSetupMarginRules() {
  QFETCH(int, margin);
  QFETCH(int, min_margin);
  QFETCH(bool, min_first);
  QFETCH(int, expected_margin);
  QFETCH(int, expected_min);
  TPageSetupDialog setup;
  if (min_first) {
    // The margin is raised to the minimum first, so the new minimum is not lowered to the old
    // margin.
    setup.SetMarginLeft(min_margin);  // room for the minimum
    setup.SetMinMarginLeft(min_margin);
    setup.SetMarginLeft(margin);
  } else {
    setup.SetMarginLeft(margin);
    setup.SetMinMarginLeft(min_margin);
  }
  QCOMPARE(setup.MarginLeft(), expected_margin);
  QCOMPARE(setup.MinMarginLeft(), expected_min);
}

void PlotFormTest::pageSetupOptionPairs_data() {
  QTest::addColumn<unsigned>("start");
  QTest::addColumn<unsigned>("added");
  QTest::addColumn<unsigned>("expected");
  // Options come in pairs that exclude each other: the two units, and the two kinds of minimum
  // margin. Adding one flag of a pair removes the other.
  QTest::newRow("thousandths replace hundredths")
      << unsigned(poDefaultMinMargins | poHundredthsOfMillimeters) << unsigned(poThousandthsOfInches)
      << unsigned(poDefaultMinMargins | poThousandthsOfInches);
  QTest::newRow("hundredths replace thousandths")
      << unsigned(poThousandthsOfInches) << unsigned(poHundredthsOfMillimeters) << unsigned(poHundredthsOfMillimeters);
  QTest::newRow("min margins replace default min margins")
      << unsigned(poDefaultMinMargins | poHundredthsOfMillimeters) << unsigned(poMinMargins)
      << unsigned(poMinMargins | poHundredthsOfMillimeters);
  // A flag from no pair is simply added.
  QTest::newRow("unrelated options stay")
      << unsigned(poDefaultMinMargins) << unsigned(poDisablePaper) << unsigned(poDefaultMinMargins | poDisablePaper);
}

void PlotFormTest::pageSetupOptionPairs() {
  QFETCH(unsigned, start);
  QFETCH(unsigned, added);
  QFETCH(unsigned, expected);
  TPageSetupDialog setup;
  // A new dialog starts with default minimum margins, in hundredths of a millimetre.
  QCOMPARE(setup.Options(), unsigned(poDefaultMinMargins | poHundredthsOfMillimeters));
  setup.SetOptions(start);
  // Adding a flag with OR, as a caller would, must still leave only one flag of each pair.
  setup.SetOptions(setup.Options() | added);
  QCOMPARE(setup.Options(), expected);
}

// QTEST_MAIN makes the application object and runs each private slot, with init before and cleanup
// after each one.
QTEST_MAIN(PlotFormTest)
#include "plot_form_test.moc"
