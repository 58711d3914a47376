// TPlotForm: the graph window, a child window of the main window that draws
// one graph definition and lets the user zoom, read values with the mouse,
// switch curves on and off, move the legend, decorate, print and save the
// graph. The window is disposable: what must survive lives in TGraphPlot.
#pragma once

#include <QPointer>
#include <memory>

#include "gui/common/child_form.h"
#include "gui/graphs/graph_render.h"
#include "gui/graphs/page_setup.h"

class QAction;
class QActionGroup;
class QListWidget;
class QMenu;
class QMenuBar;
class QPrinter;
class QRubberBand;

namespace kestra {

class TPlotForm;

/// The drawing area of a graph window: paints the graph, reads the mouse,
/// zooms, and carries the legend list.
class TPlotCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit TPlotCanvas(TPlotForm& form);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  TPlotForm& form_;
};

class TPlotForm : public TChildForm {
  Q_OBJECT
 public:
  /// A window on `graph` that prints through `printing` (both must outlive
  /// it). Valid() is false when a range of the graph cannot be drawn; the
  /// window then closes itself when shown.
  TPlotForm(TGraphPlot& graph, const TPrintServices& printing, QWidget* parent = nullptr);
  ~TPlotForm() override;

  bool Valid() const { return valid_; }
  TGraphPlot& Graph() { return graph_; }
  const TGraphView& View() const { return view_; }

  QMenuBar* MenuBar() const { return menu_bar_; }
  QMenu* PlotMenu() const { return plot_menu_; }
  TPlotCanvas* Canvas() const { return canvas_; }
  QListWidget* Legend() const { return legend_; }
  TPageSetupDialog& PageSetup() { return page_setup_; }
  QRubberBand* RubberBand() const { return rubber_band_; }

  /// The layout of the graph on the canvas as it is drawn now.
  TPlotLayout ScreenLayout() const;
  /// Pixels per inch of the screen.
  int ScreenResolution() const;

  /// Plot menu commands.
  void EditTitle();
  void EditLegend();
  void EditActiveCurves();
  void PrintGraph();
  void RunPageSetup();
  void SaveToDisk();
  /// Back to the full ranges the window opened with, however far the user
  /// zoomed in.
  void ResetZoom();
  /// Prints on `printer` as it stands (used by PrintGraph after the dialog);
  /// false, after saying so, when the printer did not start.
  bool PrintOn(QPrinter& printer);
  /// Sets the legend's font size and item height from SizeFont and
  /// LegendFont and rebuilds its entries from the listed lines.
  void RebuildLegend();
  /// Gives the legend back to the layout, which puts it in the plot's
  /// corner that the curves cross least (or beside a wide plot), inside
  /// the canvas; it follows every resize from then on, until the user drags
  /// it somewhere.
  void PlaceLegend();
  /// Lays the legend out again for the canvas as it is now: where the
  /// layout puts it, or, once the user has dragged it, at the same share of
  /// the canvas; never larger than the canvas (its list scrolls then) and
  /// always inside it.
  void ArrangeLegend();
  /// Keeps the legend inside the canvas.
  void KeepLegendInside();
  /// The drawing routine as this window uses it (with its legend's place).
  TGraphRenderer Renderer() const;
  /// Recomputes the checks, visibility and per-line items of the Plot menu
  /// (done each time it opens).
  void UpdatePlotMenu();
  /// Closes the window after telling the graph definition (a range that
  /// cannot be drawn, or the user).
  void CloseSelf();
  /// The graph's curves changed in place (a live analysis): the axes are
  /// scaled to them and the window redrawn; `stale` greys the drawing (the
  /// last good curves while the latest analysis failed).
  void ShowResults(bool stale);
  bool Stale() const { return stale_; }
  /// Tells the graph definition once that this window is gone.
  void ReportClosed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class TPlotCanvas;
  void BuildMenu();
  void Relayout(bool place_legend);
  void MouseMoved(QPoint pos);
  void MousePressed(QMouseEvent* event);
  void MouseReleased(QMouseEvent* event);
  void MouseLeft();
  void ToggleLine(std::size_t index);
  std::vector<std::size_t> ListedLines() const;

  TGraphPlot& graph_;
  const TPrintServices& printing_;
  TGraphView view_{};
  bool valid_ = false;
  bool stale_ = false;
  bool reported_ = false;
  bool legend_at_open_ = false;
  TPageSetupDialog page_setup_;

  QMenuBar* menu_bar_ = nullptr;
  QMenu* plot_menu_ = nullptr;
  TPlotCanvas* canvas_ = nullptr;
  QListWidget* legend_ = nullptr;
  QRubberBand* rubber_band_ = nullptr;

  QAction* actShowLegend = nullptr;
  QAction* actShowLayers = nullptr;
  QAction* actShowWall = nullptr;
  QMenu* mnuMarkers = nullptr;
  QMenu* mnuFontSize = nullptr;
  QMenu* mnuLineWidth = nullptr;
  QAction* actPrint = nullptr;
  QAction* actPageSetup = nullptr;
  QAction* actResetZoom = nullptr;
  QAction* actLineSeparator = nullptr;
  std::vector<QAction*> line_actions_;

  bool banding_ = false;
  QPoint band_start_;
  bool dragging_legend_ = false;
  bool legend_auto_ = true;  // placed by the layout, not by the user
  QPointF legend_share_;     // a dragged legend's place in shares of the canvas
  QSize legend_natural_;     // the size its items ask for
  QPoint drag_offset_;
  QPoint press_pos_;
};

/// The graph windows' factory for TGraphPlot: builds a TPlotForm shown
/// through the host (maximised in the main window).
class TWindowHost;
std::unique_ptr<TGraphWindow> MakePlotWindow(TGraphPlot& graph, TWindowHost& host);

}  // namespace kestra
