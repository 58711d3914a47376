// Writes the README's pictures of the program at work, rendered offscreen
// with the DejaVu fonts: the Side View of a project, a graph window after it
// was resized small, and live analysis before and after a typed edit (the
// deflection graph beside Wall Properties, no Run Analysis in between).
// Usage: program_screenshots PROJECT ENGINE_LIBRARY DIR (PROJECT is analysed
// once; its run files and the program's settings are written beside it).
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "gui/common/data_edit.h"
#include "gui/editors/data_dialogs.h"
#include "gui/graphs/plot_form.h"
#include "gui/graphs/side_view.h"
#include "gui/shell/live_driver.h"
#include "screenshots.h"

using namespace kestra;

namespace {

void Trigger(TMainForm& form, const char* action) {
  if (auto* a = form.findChild<QAction*>(action)) a->trigger();
}

// Waits (events flowing) until `done` holds or two seconds have passed.
template <typename F>
bool WaitFor(F done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 2000) QTest::qWait(10);
  return done();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TScreenshotSession session;
  if (!session.Start(argc, argv, "program_screenshots")) return 2;
  TMainForm& form = session.Form();
  auto* area = form.findChild<QMdiArea*>();
  bool ok = area != nullptr;

  // The Side View on its own, at the size it opens with.
  Trigger(form, "actViewWall");
  if (auto* view = form.findChild<TDlgSideView*>(); view != nullptr && view->parentWidget() != nullptr) {
    QApplication::processEvents();
    ok = SavePicture(view->parentWidget(), session.Picture("side-view.png")) && ok;
    view->parentWidget()->close();
  } else {
    ok = false;
  }

  // The moment graph made small: legend, titles and ticks laid out anew.
  Trigger(form, "actPltMom");
  if (auto* sub = area != nullptr ? area->activeSubWindow() : nullptr) {
    sub->setGeometry(0, 0, 420, 330);
    QApplication::processEvents();
    ok = SavePicture(sub, session.Picture("graph-resized.png")) && ok;
    sub->close();
  } else {
    ok = false;
  }

  // Live analysis: the deflection graph and Wall Properties side by side;
  // the free height typed deeper and left with Tab re-analyses the wall.
  Trigger(form, "actPltDef");
  QMdiSubWindow* graph = area != nullptr ? area->activeSubWindow() : nullptr;
  Trigger(form, "actWallProperties");
  auto* dialog = form.findChild<TDlgProp*>();
  QMdiSubWindow* dialog_window = area != nullptr ? area->activeSubWindow() : nullptr;
  if (graph != nullptr && dialog != nullptr && dialog_window != nullptr && form.LiveAnalysis() != nullptr) {
    graph->setGeometry(0, 0, 520, 560);
    dialog_window->showNormal();
    dialog_window->setGeometry(530, 0, 640, 330);
    QApplication::processEvents();
    ok = SavePicture(&form, session.Picture("live-before.png")) && ok;
    TDataEdit* field = dialog->Field("Free Height of Wall");
    const int runs = form.LiveAnalysis()->RunsShown();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QString::number(static_cast<double>(field->Number()) * 1.15, 'g', 4));
    QTest::keyClick(field, Qt::Key_Tab);
    ok = WaitFor([&] { return form.LiveAnalysis()->RunsShown() > runs; }) && ok;
    WaitFor([&] { return form.isWindowModified(); });  // the caption's mark follows the project
    ok = SavePicture(&form, session.Picture("live-after.png")) && ok;
  } else {
    ok = false;
  }
  return ok ? 0 : 1;
}
