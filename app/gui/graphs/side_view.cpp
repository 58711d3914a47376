// The model's headers come before Qt's: Qt defines `slots` as a macro.
#include "data/main_model.h"

#include "gui/graphs/side_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "gui/common/prompts.h"
#include "gui/common/window_host.h"
#include "gui/graphs/page_setup.h"
#include "gui/graphs/picture_writer.h"

namespace kestra {

namespace {

// Non-finite values become 0 and the rest are clamped to ±1e7 before rounding, so the int
// conversion cannot overflow; for example 1e12 gives 10000000.
int Round(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::lround(std::clamp(v, -1e7, 1e7)));
}

}  // namespace

// ---------------------------------------------------------------------------
// The drawing area

class TSideViewCanvas : public QWidget {
 public:
  // The canvas is a child of the view, so the view owns it; mouse tracking makes plain moves, with
  // no button held, reach mouseMoveEvent for the depth read-out.
  explicit TSideViewCanvas(TDlgSideView& view) : QWidget(&view), view_(view) {
    setMouseTracking(true);
    setMinimumSize(100, 100);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Live edits repaint the view without activating it: the outline
    // follows the project at every paint as well.
    view_.FitOutline();
    QPainter painter(this);
    // The resolution is kept at 1 or more so the renderer's scaling never divides by or multiplies
    // with zero.
    view_.render(painter, rect(), std::max(1, logicalDpiX()), TDrawSurface::Screen);
  }
  // The mapping is laid out for the inner drawing area that Frame leaves after the depth scale,
  // caption and layer-text margins, not for the whole canvas, so the world fits where it is
  // actually drawn.
  void resizeEvent(QResizeEvent*) override {
    const QRect area = view_.Frame(rect()).area;
    view_.mapping_.Layout(area.width(), area.height());
    update();
  }
  // The pixel row is mapped back to world depth through the same frame the painting uses, and t0
  // is subtracted so that the read-out is measured below the top of the wall, shown to one
  // decimal.
  void mouseMoveEvent(QMouseEvent* event) override {
    const TSideViewFrame frame = view_.Frame(rect());
    const double depth =
        frame.mapping.WorldY(event->position().toPoint().y(), frame.area.top(), frame.area.height()) - frame.t0;
    view_.setWindowTitle(tr("  Depth: ") + QString::number(depth, 'f', 1));
  }
  // Once the mouse has gone the caption (and the Window menu) names the
  // view again.
  void leaveEvent(QEvent*) override { view_.setWindowTitle(TDlgSideView::tr("Side View")); }

 private:
  TDlgSideView& view_;
};

// ---------------------------------------------------------------------------
// TDlgSideView

TDlgSideView::TDlgSideView(TWindowHost& host, QWidget* parent)
    : TDlgSideView(host.Model(), host.PrintServices(), parent) {}

// The model and the print services are held by reference only; Build runs after both are bound
// because UpdateOutline reads the model.
TDlgSideView::TDlgSideView(TMainModel& model, const TPrintServices& printing, QWidget* parent)
    : TChildForm(parent), model_(model), printing_(printing) {
  Build();
}

void TDlgSideView::Build() {
  // Closing the window destroys it.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("Side View"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QHBoxLayout;
  lblWallProfile = new QLabel(tr("Wall Profile"), this);
  btnPrint = new QPushButton(tr("Print"), this);
  btnSaveToDisk = new QPushButton(tr("Save To Disk..."), this);
  bar->addWidget(lblWallProfile);
  bar->addStretch();
  bar->addWidget(btnPrint);
  bar->addWidget(btnSaveToDisk);
  layout->addLayout(bar);
  canvas_ = new TSideViewCanvas(*this);
  // A stretch factor of 1 gives the canvas all the height the button bar does not take.
  layout->addWidget(canvas_, 1);
  connect(btnPrint, &QPushButton::clicked, this, &TDlgSideView::PrintSketch);
  connect(btnSaveToDisk, &QPushButton::clicked, this, &TDlgSideView::SaveToDisk);
  resize(sizeHint());
  // This must come after the canvas is created, since FitOutline measures canvas_->rect().
  UpdateOutline();
}

QSize TDlgSideView::sizeHint() const {
  // Tall enough for a wall drawn to scale with its labels beside it, and no
  // larger than the area of the main window it opens in.
  QSize size(640, 720);
  // The search stops at the first QMdiArea among the ancestors; a viewport of 200 pixels or less
  // either way is ignored, otherwise 16 by 32 pixels are left for the frame, e.g. an 800x600
  // viewport gives 640x568.
  for (const QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
    if (const auto* area = qobject_cast<const QMdiArea*>(w)) {
      const QSize room = area->viewport()->size();
      if (room.width() > 200 && room.height() > 200) size = size.boundedTo(room - QSize(16, 32));
      break;
    }
  return size;
}

QWidget* TDlgSideView::Canvas() const { return canvas_; }

bool TDlgSideView::event(QEvent* event) {
  // Refitting on activation and on show picks up project edits made while the view was hidden or
  // inactive; the event is always passed on.
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) UpdateOutline();
  return TChildForm::event(event);
}

void TDlgSideView::UpdateOutline() {
  FitOutline();
  canvas_->update();
}

void TDlgSideView::FitOutline() {
  const QRect area = Frame(canvas_->rect()).area;
  FitSideView(mapping_, model_.Project(), model_.Tables(), area.width(), area.height());
}

// The screen sketch uses the window palette and the label's font; render swaps in white and black
// for the other surfaces.
TSideViewStyle TDlgSideView::Style() const {
  TSideViewStyle style;
  style.background = palette().color(QPalette::Window);
  style.ink = palette().color(QPalette::WindowText);
  style.font = lblWallProfile->font();
  return style;
}

TSideViewFrame TDlgSideView::Frame(const QRect& target) const {
  // The frame is always computed for the screen at the canvas resolution, so painting and the
  // depth read-out share one layout.
  return TSideViewRenderer(model_.Project(), model_.Tables(), mapping_)
      .Frame(target, std::max(1, canvas_->logicalDpiX()), TDrawSurface::Screen, Style());
}

void TDlgSideView::render(QPainter& painter, const QRect& target, int resolution, TDrawSurface surface) const {
  TSideViewRenderer(model_.Project(), model_.Tables(), mapping_).render(painter, target, resolution, surface, Style());
}

bool TDlgSideView::PrintOn(QPrinter& printer) {
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setDocName(tr("Soil-Pile Profile"));
  QPainter painter;
  if (!painter.begin(&printer)) {
    Prompts().Information(this, tr("The sketch cannot be printed: the printer did not start."));
    return false;
  }
  const QSize page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
  // The band covers 10 % to 90 % of the printable rectangle in device pixels, e.g. a 3000x2000
  // page gives QRect(300, 200, 2400, 1600).
  const QRect band(Round(0.1 * page.width()), Round(0.1 * page.height()), Round(0.8 * page.width()),
                   Round(0.8 * page.height()));
  render(painter, band, printer.resolution(), TDrawSurface::Printer);
  // The result of ending the painter is returned, so a failed end also reports false.
  return painter.end();
}

void TDlgSideView::PrintSketch() {
  if (!printing_.CanPrint()) {
    Prompts().Information(this, tr("Error in Print\rPrinter not Assigned"));
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  if (!printing_.PrinterInstalled()) printer.setOutputFormat(QPrinter::PdfFormat);  // before the page is set up
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setDocName(tr("Soil-Pile Profile"));
  // Without an installed printer the sketch goes to a PDF file; an empty file name means the user
  // cancelled.
  if (!printing_.PrinterInstalled()) {
    const QString file = AskPrintFile(this, tr("Soil-Pile Profile"));
    if (file.isEmpty()) return;
    const QString error = PrintToPdfFile(file, printer, [this](QPrinter& p) { return PrintOn(p); });
    if (!error.isEmpty()) Prompts().Information(this, error);
    return;
  }
  // A missing print dialog hook or a rejected dialog cancels without a message.
  if (!printing_.print_dialog || !printing_.print_dialog(printer, this)) return;
  PrintOn(printer);
}

void TDlgSideView::SaveToDisk() {
  TPictureFormat format = TPictureFormat::Bmp;
  const QString name = AskPictureFile(this, format);
  if (name.isEmpty()) return;
  // The same resolution is used for the picture's metadata and for the drawing, so the saved
  // picture matches the canvas as seen on screen.
  const int dpi = std::max(1, canvas_->logicalDpiX());
  TPictureSpec spec;
  spec.pixels = canvas_->size();
  spec.pixels_per_inch = dpi;
  spec.draw_resolution = dpi;
  const QString error = WritePicture(
      name, format, spec, tr("Side View"),
      [this, dpi](QPainter& painter, const QRect& rect) { render(painter, rect, dpi, TDrawSurface::Picture); });
  if (!error.isEmpty()) Prompts().Information(this, error);
}

}  // namespace kestra
