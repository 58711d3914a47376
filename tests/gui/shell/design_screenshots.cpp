// Writes the README's pictures of the design in the program: the main
// window after a run with the results summary in its dock and the Design
// Checks window open, and the Required Embedment window, rendered offscreen
// with the DejaVu fonts. Usage: design_screenshots PROJECT ENGINE_LIBRARY DIR
// (PROJECT is analysed and designed with the design file beside it; its run
// files and the program's settings are written beside it).
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "gui/shell/design_windows.h"
#include "screenshots.h"

using namespace kestra;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TScreenshotSession session;
  if (!session.Start(argc, argv, "design_screenshots")) return 2;
  TMainForm& form = session.Form();
  form.DesignChecks();
  if (auto* area = form.findChild<QMdiArea*>(); area != nullptr && area->activeSubWindow() != nullptr)
    area->activeSubWindow()->setGeometry(10, 10, 860, 330);
  bool ok = SavePicture(&form, session.Picture("design-checks.png"));
  form.RequiredEmbedment();
  if (TfrmRequiredEmbedment* window = form.RequiredEmbedmentWindow()) {
    window->parentWidget()->resize(900, 460);
    ok = SavePicture(window->parentWidget(), session.Picture("required-embedment.png")) && ok;
  }
  return ok ? 0 : 1;
}
