#include "gui/graphs/plot_form.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QRubberBand>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "gui/common/prompts.h"
#include "gui/common/window_host.h"
#include "gui/graphs/graph_dialogs.h"
#include "gui/graphs/picture_writer.h"

namespace kestra {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

TInterval IntervalOf(const TAxisRange& r) { return TInterval{r.Min, r.Max}; }
void SetInterval(TAxisRange& r, const TInterval& i) {
  r.Min = i.Min;
  r.Max = i.Max;
}

QColor ColourOf(TColor c) { return QColor(c.R, c.G, c.B); }

// True when some range of the view differs from the full range.
bool Zoomed(const TGraphView& view) {
  const auto same = [](const TAxisRange& a, const TAxisRange& b) { return a.Min == b.Min && a.Max == b.Max; };
  for (std::size_t k = 0; k < view.full.size(); ++k)
    if (!same(view.current[k].X, view.full[k].X) || !same(view.current[k].Y, view.full[k].Y)) return true;
  return false;
}

bool Inside(const TPixelRect& r, QPoint p) {
  return p.x() >= r.Left && p.x() <= r.Right && p.y() >= r.Top && p.y() <= r.Bottom;
}

QPoint ClampInto(const TPixelRect& r, QPoint p) {
  return QPoint(std::clamp(p.x(), r.Left, std::max(r.Left, r.Right)),
                std::clamp(p.y(), r.Top, std::max(r.Top, r.Bottom)));
}

// The window the graph definition owns: it frees the form (and its frame in
// the main window) with itself.
class TPlotWindowHandle : public TGraphWindow {
 public:
  TPlotWindowHandle(TPlotForm* form, TWindowHost& host) : form_(form), host_(host) {}
  ~TPlotWindowHandle() override {
    if (!form_) return;
    form_->ReportClosed();  // the graph definition is letting it go already
    QWidget* top = form_;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(form_->parentWidget())) top = frame;
    delete top;
  }
  void ShowRestored() override {
    if (!form_) return;
    if (!form_->Valid()) {
      // Say why no window comes up.
      const QString caption = form_->windowTitle();
      form_->CloseSelf();
      host_.Prompts().Information(host_.MainWidget(),
                                  "\"" + caption +
                                      "\" cannot be drawn: its values are too large to scale its axes. The plot data "
                                      "file may be damaged; analysing the project again replaces it.");
      return;
    }
    const bool first = !shown_;
    shown_ = true;
    host_.ShowChild(form_, false, true);
    QWidget* top = form_->parentWidget() ? form_->parentWidget() : form_.data();
    if (top->isMinimized()) top->showMaximized();
    if (first) form_->PlaceLegend();  // at the corner of the plot as first shown
  }
  void ResultsChanged(bool stale) override {
    if (form_) form_->ShowResults(stale);
  }

 private:
  QPointer<TPlotForm> form_;
  TWindowHost& host_;
  bool shown_ = false;
};

}  // namespace

std::unique_ptr<TGraphWindow> MakePlotWindow(TGraphPlot& graph, TWindowHost& host) {
  return std::make_unique<TPlotWindowHandle>(new TPlotForm(graph, host.PrintServices()), host);
}

// ---------------------------------------------------------------------------
// TPlotCanvas

TPlotCanvas::TPlotCanvas(TPlotForm& form) : QWidget(&form), form_(form) {
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);  // so that the window's keys reach it
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(50, 50);
}

void TPlotCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!form_.valid_) {
    painter.fillRect(rect(), Qt::white);
    return;
  }
  form_.Renderer().render(painter, rect(), form_.ScreenResolution(), TDrawSurface::Screen);
  // The last good results while the latest analysis failed: greyed, so they
  // are not read as the project's.
  if (form_.stale_) painter.fillRect(rect(), QColor(160, 160, 160, 110));
}

void TPlotCanvas::resizeEvent(QResizeEvent*) { form_.ArrangeLegend(); }
void TPlotCanvas::mouseMoveEvent(QMouseEvent* event) { form_.MouseMoved(event->position().toPoint()); }
void TPlotCanvas::mousePressEvent(QMouseEvent* event) { form_.MousePressed(event); }
void TPlotCanvas::mouseReleaseEvent(QMouseEvent* event) { form_.MouseReleased(event); }
void TPlotCanvas::leaveEvent(QEvent*) { form_.MouseLeft(); }

// ---------------------------------------------------------------------------
// TPlotForm

TPlotForm::TPlotForm(TGraphPlot& graph, const TPrintServices& printing, QWidget* parent)
    : TChildForm(parent), graph_(graph), printing_(printing) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(Q(graph_.Caption));
  if (const auto view = InitialGraphView(graph_)) {
    view_ = *view;
    valid_ = true;
  }
  page_setup_.SetOptions(poDefaultMinMargins | poThousandthsOfInches);
  page_setup_.SetMarginLeft(1000);
  page_setup_.SetMarginTop(1000);
  page_setup_.SetMarginRight(1000);
  page_setup_.SetMarginBottom(1000);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  menu_bar_ = new QMenuBar(this);
  layout->setMenuBar(menu_bar_);
  canvas_ = new TPlotCanvas(*this);
  layout->addWidget(canvas_);
  rubber_band_ = new QRubberBand(QRubberBand::Rectangle, canvas_);

  legend_ = new QListWidget(canvas_);
  legend_->setObjectName("Legend");
  legend_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  legend_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  legend_->setFrameShape(QFrame::Box);
  legend_->setLineWidth(1);
  legend_->setSelectionMode(QAbstractItemView::NoSelection);
  legend_->setFocusPolicy(Qt::NoFocus);
  legend_->setStyleSheet("QListWidget { background: white; } QListWidget::item { padding-left: 4px; }");
  legend_->viewport()->installEventFilter(this);
  graph_.LegendFont = 11;  // the legend opens at 11 points
  legend_at_open_ = graph_.ShowLegend;

  BuildMenu();
  RebuildLegend();
  resize(640, 480);
  PlaceLegend();
}

TPlotForm::~TPlotForm() { ReportClosed(); }

void TPlotForm::ReportClosed() {
  if (reported_) return;
  reported_ = true;
  graph_.WindowClosed();
}

void TPlotForm::CloseSelf() {
  ReportClosed();
  close();
}

void TPlotForm::closeEvent(QCloseEvent* event) {
  ReportClosed();
  event->accept();
}

int TPlotForm::ScreenResolution() const { return std::max(1, canvas_->logicalDpiX()); }

TGraphRenderer TPlotForm::Renderer() const {
  TGraphRenderer renderer(graph_, view_);
  if (legend_auto_ && graph_.ShowLegend && legend_->count() > 0) renderer.SetScreenLegend(legend_->size());
  return renderer;
}

TPlotLayout TPlotForm::ScreenLayout() const {
  return Renderer().Layout(canvas_->rect(), ScreenResolution(), TDrawSurface::Screen);
}

std::vector<std::size_t> TPlotForm::ListedLines() const {
  std::vector<std::size_t> listed;
  for (std::size_t i = 0; i < graph_.Lines.LineCount(); ++i)
    if (graph_.Lines.Line(i).Listed) listed.push_back(i);
  return listed;
}

// --- Legend -----------------------------------------------------------------

void TPlotForm::RebuildLegend() {
  const double points = graph_.SizeFont * graph_.LegendFont / 10.0;
  QFont font(GraphFontFamily());
  font.setPointSizeF(std::max(1.0, points));
  legend_->setFont(font);
  const int item_height = std::max(1, static_cast<int>(std::lround(1.5 * points)));
  legend_->clear();
  const QFontMetrics fm(font);
  int widest = 0;
  for (const std::size_t i : ListedLines()) {
    const TLine& line = graph_.Lines.Line(i);
    const QString name = Q(graph_.LegendCaption(i));
    auto* item = new QListWidgetItem(line.Active ? name + " *" : name, legend_);
    item->setForeground(ColourOf(CurveColor(graph_.ListedPosition(i).value_or(0))));
    item->setData(Qt::UserRole, static_cast<qulonglong>(i));
    item->setSizeHint(QSize(0, item_height));
    widest = std::max(widest, fm.horizontalAdvance(name + " *"));
  }
  const int count = legend_->count();
  legend_natural_ = QSize(std::max(21, widest + ScreenResolution() / 4), count * item_height + 3);
  legend_->resize(legend_natural_);
  legend_->setVisible(graph_.ShowLegend && count > 0);
  ArrangeLegend();
}

void TPlotForm::PlaceLegend() {
  legend_auto_ = true;
  ArrangeLegend();
}

void TPlotForm::ArrangeLegend() {
  // Sized to its items, or, where that is larger than the room it is
  // given, to the room, with a scroll bar.
  const auto fit_to = [this](QSize room) {
    const bool scrolls = legend_natural_.height() > room.height();
    legend_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int bar = scrolls ? legend_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, legend_) : 0;
    legend_->resize(std::max(21, std::min(legend_natural_.width() + bar, room.width())),
                    std::max(21, std::min(legend_natural_.height(), room.height())));
  };
  fit_to(canvas_->size());
  if (legend_auto_) {
    TGraphArrangement arrangement = Renderer().Arrange(canvas_->rect(), ScreenResolution(), TDrawSurface::Screen);
    if (!arrangement.legend_fits && arrangement.layout.drawable) {
      // Too large for any corner of the plot (a small window, many
      // curves): as high as the plot, so that it covers a corner of it
      // and no caption or label.
      const int inset = ScreenResolution() / 16 + 1;
      const TPixelRect& plot = graph_.ShowThree ? arrangement.layout.panels[2] : arrangement.layout.plot;
      fit_to(QSize(canvas_->width(), plot.Height() - 2 * inset));
      arrangement = Renderer().Arrange(canvas_->rect(), ScreenResolution(), TDrawSurface::Screen);
    }
    if (arrangement.legend) legend_->move(arrangement.legend->topLeft());
  } else {
    legend_->move(QPoint(static_cast<int>(std::lround(legend_share_.x() * canvas_->width())),
                         static_cast<int>(std::lround(legend_share_.y() * canvas_->height()))));
  }
  KeepLegendInside();
  canvas_->update();
}

void TPlotForm::KeepLegendInside() {
  const int x = std::clamp(legend_->x(), 0, std::max(0, canvas_->width() - legend_->width()));
  const int y = std::clamp(legend_->y(), 0, std::max(0, canvas_->height() - legend_->height()));
  legend_->move(x, y);
}

void TPlotForm::Relayout(bool place_legend) {
  RebuildLegend();
  if (place_legend) PlaceLegend();
  canvas_->update();
}

void TPlotForm::ShowResults(bool stale) {
  stale_ = stale;
  if (!stale) {
    // New curves: the axes are scaled to them again (a zoom is given up, as
    // its ranges may no longer hold the curves). Ranges that cannot be drawn
    // keep the previous view.
    if (const auto view = InitialGraphView(graph_)) {
      view_ = *view;
      valid_ = true;
    }
    RebuildLegend();
  }
  canvas_->update();
}

void TPlotForm::ToggleLine(std::size_t index) {
  if (index >= graph_.Lines.LineCount()) return;
  TLine& line = graph_.Lines.Line(index);
  line.Active = !line.Active;
  RebuildLegend();
  canvas_->update();
}

bool TPlotForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched != legend_->viewport()) return TChildForm::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() == Qt::LeftButton) {
        press_pos_ = e->globalPosition().toPoint();
        drag_offset_ = canvas_->mapFromGlobal(press_pos_) - legend_->pos();
        dragging_legend_ = false;
      }
      return false;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (!(e->buttons() & Qt::LeftButton)) return false;
      const QPoint global = e->globalPosition().toPoint();
      if (!dragging_legend_ && (global - press_pos_).manhattanLength() >= QApplication::startDragDistance())
        dragging_legend_ = true;
      if (dragging_legend_) {
        // The user's place from now on, kept in shares of the canvas so
        // that it follows a resize; the plot takes back a column the
        // layout had given the legend.
        const bool was_auto = legend_auto_;
        legend_auto_ = false;
        legend_->move(canvas_->mapFromGlobal(global) - drag_offset_);
        KeepLegendInside();
        legend_share_ = QPointF(double(legend_->x()) / std::max(1, canvas_->width()),
                                double(legend_->y()) / std::max(1, canvas_->height()));
        if (was_auto) canvas_->update();
        return true;
      }
      return false;
    }
    case QEvent::MouseButtonRelease:
      dragging_legend_ = false;
      return false;
    case QEvent::MouseButtonDblClick: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (QListWidgetItem* item = legend_->itemAt(e->position().toPoint()))
        ToggleLine(static_cast<std::size_t>(item->data(Qt::UserRole).toULongLong()));
      return true;
    }
    default:
      return false;
  }
}

// --- Mouse ----------------------------------------------------------------

void TPlotForm::MouseMoved(QPoint pos) {
  if (!valid_) return;
  const TPlotLayout layout = ScreenLayout();
  const QPoint p = ClampInto(layout.plot, pos);
  double x = 0.0, y = 0.0;
  if (!graph_.ShowThree) {
    const TPlotRanges& r = view_.current[0];
    x = PixelToValueX(p.x(), r.X.Min, r.X.Max, layout.plot);
    y = PixelToValueY(p.y(), r.Y.Min, r.Y.Max, layout.plot, graph_.XOnTop);
  } else {
    for (int k = 0; k < 3; ++k) {
      const TPixelRect& panel = layout.panels[k];
      if (p.x() < panel.Left || p.x() > panel.Right) continue;
      const TPlotRanges& r = view_.current[k];
      x = PixelToValueX(p.x(), r.X.Min, r.X.Max, panel);
      y = PixelToValueY(p.y(), r.Y.Min, r.Y.Max, panel, graph_.XOnTop);
    }
  }
  setWindowTitle(Q(ReadoutCaption(graph_.Caption, x, y)));
  if (banding_) rubber_band_->setGeometry(QRect(band_start_, ClampInto(layout.plot, pos)).normalized());
}

void TPlotForm::MouseLeft() {
  // The read-out is of the mouse over the graph: once it has gone, the
  // caption (and with it the Window menu) names the graph again.
  if (!banding_) setWindowTitle(Q(graph_.Caption));
}

void TPlotForm::MousePressed(QMouseEvent* event) {
  if (!valid_) return;
  const TPlotLayout layout = ScreenLayout();
  const QPoint pos = event->position().toPoint();
  if (!layout.drawable || !Inside(layout.plot, pos)) return;
  if (event->button() == Qt::LeftButton && !graph_.ShowThree) {
    banding_ = true;
    band_start_ = pos;
    rubber_band_->setGeometry(QRect(pos, QSize()));
    rubber_band_->show();
  } else if (event->button() == Qt::RightButton) {
    // In three panels the first panel's ranges are taken over the whole
    // plot area.
    TPlotRanges& r = view_.current[0];
    const TPlotRanges& full = view_.full[0];
    const double x = PixelToValueX(pos.x(), r.X.Min, r.X.Max, layout.plot);
    const double y = PixelToValueY(pos.y(), r.Y.Min, r.Y.Max, layout.plot, graph_.XOnTop);
    SetInterval(r.X, ZoomOutAround(x, IntervalOf(r.X), IntervalOf(full.X)));
    SetInterval(r.Y, ZoomOutAround(y, IntervalOf(r.Y), IntervalOf(full.Y)));
    canvas_->update();
  }
}

void TPlotForm::MouseReleased(QMouseEvent* event) {
  if (!banding_ || event->button() != Qt::LeftButton) return;
  banding_ = false;
  rubber_band_->hide();
  const TPlotLayout layout = ScreenLayout();
  const QPoint end = ClampInto(layout.plot, event->position().toPoint());
  if (end.x() == band_start_.x() || end.y() == band_start_.y()) return;
  TPlotRanges& r = view_.current[0];
  const TPlotRanges& full = view_.full[0];
  const double x0 = PixelToValueX(band_start_.x(), r.X.Min, r.X.Max, layout.plot);
  const double x1 = PixelToValueX(end.x(), r.X.Min, r.X.Max, layout.plot);
  const double y0 = PixelToValueY(band_start_.y(), r.Y.Min, r.Y.Max, layout.plot, graph_.XOnTop);
  const double y1 = PixelToValueY(end.y(), r.Y.Min, r.Y.Max, layout.plot, graph_.XOnTop);
  SetInterval(r.X, ZoomToBand(x0, x1, IntervalOf(full.X)));
  SetInterval(r.Y, ZoomToBand(y0, y1, IntervalOf(full.Y)));
  canvas_->update();
}

// --- Plot menu --------------------------------------------------------------

void TPlotForm::BuildMenu() {
  plot_menu_ = menu_bar_->addMenu(tr("&Plot"));
  connect(plot_menu_, &QMenu::aboutToShow, this, &TPlotForm::UpdatePlotMenu);

  actShowLegend = plot_menu_->addAction(tr("Show &Legend"));
  actShowLegend->setCheckable(true);
  connect(actShowLegend, &QAction::triggered, this, [this] {
    graph_.ShowLegend = !graph_.ShowLegend;
    legend_->setVisible(graph_.ShowLegend && legend_->count() > 0);
    ArrangeLegend();  // the plot may take back the legend's column
  });
  actShowLayers = plot_menu_->addAction(tr("Show &Soil Layer"));
  actShowLayers->setCheckable(true);
  connect(actShowLayers, &QAction::triggered, this, [this] {
    graph_.ShowLayers = !graph_.ShowLayers;
    Relayout(true);
  });
  actShowWall = plot_menu_->addAction(tr("Show &Wall Geometry"));
  actShowWall->setCheckable(true);
  connect(actShowWall, &QAction::triggered, this, [this] {
    graph_.ShowWall = !graph_.ShowWall;
    Relayout(true);
  });

  auto sub_menu = [this](const QString& title, std::initializer_list<std::pair<const char*, int>> items,
                         const std::function<void(int)>& choose, bool radio) {
    QMenu* menu = plot_menu_->addMenu(title);
    auto* group = new QActionGroup(menu);
    group->setExclusive(radio);
    for (const auto& [caption, value] : items) {
      QAction* a = menu->addAction(tr(caption));
      a->setData(value);
      a->setCheckable(radio);
      group->addAction(a);
      connect(a, &QAction::triggered, this, [choose, value = value] { choose(value); });
    }
    return menu;
  };
  mnuMarkers = sub_menu(
      tr("Show &Markers"),
      {{QT_TR_NOOP("&Never"), 0},
       {QT_TR_NOOP("Every &Increment"), 1},
       {QT_TR_NOOP("Every &2 Increments"), 2},
       {QT_TR_NOOP("Every &3 Incrments"), 3},
       {QT_TR_NOOP("Every &5 Increments"), 5},
       {QT_TR_NOOP("Every &10 Incements"), 10}},
      [this](int v) {
        graph_.Markers = v;
        canvas_->update();
      },
      true);
  connect(mnuMarkers, &QMenu::aboutToShow, this, [this] {
    for (QAction* a : mnuMarkers->actions()) a->setChecked(a->data().toInt() == graph_.Markers);
  });
  mnuFontSize = sub_menu(
      tr("&Font Size"),
      {{QT_TR_NOOP("&Default"), 10},
       {QT_TR_NOOP("1.5 * Default"), 15},
       {QT_TR_NOOP("2 * Default"), 20},
       {QT_TR_NOOP("2.5 * Default"), 25},
       {QT_TR_NOOP("3 * Default"), 30},
       {QT_TR_NOOP("4 * Default"), 40}},
      [this](int v) {
        graph_.SizeFont = v;
        Relayout(true);
      },
      false);
  mnuLineWidth = sub_menu(
      tr("&Line Width"),
      {{QT_TR_NOOP("&Default"), 1},
       {QT_TR_NOOP("2 * Default"), 2},
       {QT_TR_NOOP("4 * Default"), 4},
       {QT_TR_NOOP("6 * Default"), 6},
       {QT_TR_NOOP("10 * Default"), 10}},
      [this](int v) {
        graph_.WidthLine = v;
        canvas_->update();
      },
      false);
  connect(plot_menu_->addAction(tr("&Graph Title")), &QAction::triggered, this, &TPlotForm::EditTitle);
  connect(plot_menu_->addAction(tr("&Edit Legend")), &QAction::triggered, this, &TPlotForm::EditLegend);
  connect(plot_menu_->addAction(tr("&Active Curves")), &QAction::triggered, this, &TPlotForm::EditActiveCurves);
  // Beside the zoom of the mouse: one step back to the whole graph. The key
  // acts in this window only, however many graphs are open.
  actResetZoom = plot_menu_->addAction(tr("Reset &Zoom"));
  actResetZoom->setObjectName("actResetZoom");
  actResetZoom->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  actResetZoom->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(actResetZoom);
  connect(actResetZoom, &QAction::triggered, this, &TPlotForm::ResetZoom);
  actPrint = plot_menu_->addAction(tr("&Print..."));
  connect(actPrint, &QAction::triggered, this, &TPlotForm::PrintGraph);
  actPageSetup = plot_menu_->addAction(tr("P&age Setup"));
  connect(actPageSetup, &QAction::triggered, this, &TPlotForm::RunPageSetup);
  connect(plot_menu_->addAction(tr("&Save To Disk...")), &QAction::triggered, this, &TPlotForm::SaveToDisk);
  actLineSeparator = plot_menu_->addSeparator();
  UpdatePlotMenu();
}

void TPlotForm::UpdatePlotMenu() {
  const bool has_lines = graph_.Lines.LineCount() > 0;
  actShowLegend->setVisible(has_lines && legend_at_open_);
  actShowLegend->setChecked(graph_.ShowLegend);
  actShowLayers->setVisible(graph_.LayerLines.LineCount() > 0);
  actShowLayers->setChecked(graph_.ShowLayers);
  actShowWall->setVisible(graph_.WallLineCount > 0);
  actShowWall->setEnabled(graph_.ShowLayers);
  actShowWall->setChecked(graph_.ShowWall);
  for (QAction* a : mnuMarkers->actions()) a->setChecked(a->data().toInt() == graph_.Markers);
  mnuFontSize->menuAction()->setVisible(graph_.ShowFontWidth);
  mnuLineWidth->menuAction()->setVisible(graph_.ShowFontWidth);
  actResetZoom->setEnabled(valid_ && Zoomed(view_));
  // Without a printer both work on a PDF file.
  actPrint->setEnabled(printing_.CanPrint());
  actPageSetup->setEnabled(printing_.CanPrint());

  for (QAction* a : line_actions_) {
    plot_menu_->removeAction(a);
    a->deleteLater();
  }
  line_actions_.clear();
  for (const std::size_t i : ListedLines()) {
    QAction* a = new QAction(Q(graph_.LegendCaption(i)), plot_menu_);
    a->setCheckable(true);
    a->setChecked(graph_.Lines.Line(i).Active);
    connect(a, &QAction::triggered, this, [this, i] { ToggleLine(i); });
    plot_menu_->addAction(a);
    line_actions_.push_back(a);
  }
}

// --- Dialogs ------------------------------------------------------------------

void TPlotForm::EditTitle() {
  TfrmGraphCaption dialog(Q(graph_.Title), graph_.TitlePosition == TTitlePosition::Top, this);
  RunDialog(dialog);
  // Taken whatever way the dialog was closed.
  graph_.Title = dialog.Title().toStdString();
  graph_.TitlePosition = dialog.OnTop() ? TTitlePosition::Top : TTitlePosition::Bottom;
  Relayout(false);
}

void TPlotForm::EditActiveCurves() {
  QStringList names, codes;
  for (const TLine& line : graph_.Lines) {
    names << Q(graph_.DisplayName(line));
    codes << (line.Listed ? TfrmActiveLines::kYes : TfrmActiveLines::kNo);
  }
  TfrmActiveLines dialog(names, codes, this);
  if (RunDialog(dialog) != QDialog::Accepted) return;
  for (std::size_t i = 0; i < graph_.Lines.LineCount(); ++i)
    graph_.Lines.Line(i).Listed = dialog.Codes().value(static_cast<int>(i)) == TfrmActiveLines::kYes;
  RebuildLegend();
  UpdatePlotMenu();
  canvas_->update();
}

void TPlotForm::EditLegend() {
  QStringList names;
  std::vector<QColor> colours;
  for (std::size_t i = 0; i < graph_.Lines.LineCount(); ++i) {
    names << Q(graph_.DisplayName(graph_.Lines.Line(i)));
    colours.push_back(ColourOf(CurveColor(graph_.ListedPosition(i).value_or(i))));
  }
  TfrmLineNames dialog(names, colours, this);
  if (RunDialog(dialog) != QDialog::Accepted) return;
  const QStringList result = dialog.Names();
  for (std::size_t i = 0; i < graph_.Lines.LineCount() && static_cast<int>(i) < result.size(); ++i)
    graph_.Lines.Line(i).Name = result[static_cast<int>(i)].toStdString();
  RebuildLegend();
  UpdatePlotMenu();
  canvas_->update();
}

void TPlotForm::ResetZoom() {
  if (!valid_) return;
  view_.current = view_.full;
  canvas_->update();
}

void TPlotForm::RunPageSetup() { page_setup_.Execute(this, printing_); }

void TPlotForm::PrintGraph() {
  if (!printing_.CanPrint()) return;
  QPrinter printer(QPrinter::HighResolution);
  if (!printing_.PrinterInstalled()) printer.setOutputFormat(QPrinter::PdfFormat);  // before the page is set up
  page_setup_.ApplyTo(printer);
  printer.setDocName(Q(graph_.Caption));
  if (!printing_.PrinterInstalled()) {
    const QString file = AskPrintFile(this, Q(graph_.Caption));
    if (file.isEmpty()) return;
    const QString error = PrintToPdfFile(file, printer, [this](QPrinter& p) { return PrintOn(p); });
    if (!error.isEmpty()) Prompts().Information(this, error);
    return;
  }
  if (!printing_.print_dialog || !printing_.print_dialog(printer, this)) return;
  PrintOn(printer);
}

bool TPlotForm::PrintOn(QPrinter& printer) {
  printer.setDocName(Q(graph_.Caption));
  QPainter painter;
  if (!painter.begin(&printer)) {
    Prompts().Information(this, tr("The graph cannot be printed: the printer did not start."));
    return false;
  }
  const QRect page(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
  TGraphRenderer(graph_, view_).render(painter, page, printer.resolution(), TDrawSurface::Printer);
  return painter.end();
}

void TPlotForm::SaveToDisk() {
  TPictureFormat format = TPictureFormat::Bmp;
  const QString name = AskPictureFile(this, format);
  if (name.isEmpty()) return;
  const bool raster = format == TPictureFormat::Bmp || format == TPictureFormat::Png;
  TdlgFormat dialog(raster, this);
  // The picture offered first is the graph as it stands on the screen.
  const int dpi = ScreenResolution();
  dialog.dePixels->SetValue(dpi);
  // Inches to three decimals: short to read, and within half a pixel of the
  // window below 1000 pixels per inch.
  const auto inches = [dpi](int pixels) { return std::max(2.0L, std::round(1000.0L * pixels / dpi) / 1000.0L); };
  dialog.deWidth->SetValue(inches(canvas_->width()));
  dialog.deHeight->SetValue(inches(canvas_->height()));
  RunDialog(dialog);
  if (dialog.Result() == TdlgFormat::TResult::NotEnoughMemory) {
    Prompts().Information(this, QCoreApplication::translate("kestra::TPictureWriter", kNotEnoughMemory));
    return;
  }
  if (dialog.Result() != TdlgFormat::TResult::Ok) return;
  TPictureSpec spec;
  spec.pixels = dialog.PictureSize();
  spec.pixels_per_inch = dialog.PixelsPerInch();
  spec.draw_resolution = ScreenResolution();  // sizes in inches follow the screen
  spec.bitmap_bits = dialog.BitmapBits();
  const QString error = WriteGraphPicture(name, format, graph_, view_, spec, &dialog.Picture());
  if (!error.isEmpty()) Prompts().Information(this, error);
}

}  // namespace kestra
