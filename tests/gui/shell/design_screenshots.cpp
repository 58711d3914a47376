// Writes the README's pictures of the design in the program: the main
// window after a run with the results summary in its dock and the Design
// Checks window open, and the Required Embedment window, rendered offscreen
// with the DejaVu fonts. Usage: design_screenshots PROJECT ENGINE_LIBRARY DIR
// (PROJECT is analysed and designed with the design file beside it; its run
// files and the program's settings are written beside it).
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <cstdio>

#include "gui/editors/editors.h"
#include "gui/graphs/graph_render.h"
#include "gui/graphs/install.h"
#include "gui/shell/design_windows.h"
#include "gui/shell/main_form.h"
#include "gui/shell/qt_settings_store.h"
#include "screenshots.h"

using namespace kestra;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: design_screenshots PROJECT ENGINE_LIBRARY DIR\n");
    return 2;
  }
  QApplication::setFont(QFont("DejaVu Sans", 9));
  SetGraphFontFamily("DejaVu Sans");
  const QString project = QString::fromLocal8Bit(argv[1]);
  const QString dir = QString::fromLocal8Bit(argv[3]);
  QDir().mkpath(dir);
  TQuietPrompts prompts;
  TAppServices services;
  services.prompts = &prompts;
  AddEditorWindows(services.factories);
  AddGraphWindows(services.factories);
  // The settings (recent files) go beside the project, not among the pictures.
  TMainForm form(services,
                 std::make_unique<TQtSettingsStore>(QFileInfo(project).absoluteDir().filePath("screenshots.ini")));
  form.SetEngineLibraryPath(QString::fromLocal8Bit(argv[2]));
  form.resize(1200, 820);
  form.show();
  form.StartUp({project});
  form.RunAnalysis();
  form.DesignChecks();
  if (auto* area = form.findChild<QMdiArea*>(); area != nullptr && area->activeSubWindow() != nullptr)
    area->activeSubWindow()->setGeometry(10, 10, 860, 330);
  bool ok = SavePicture(&form, dir + "/design-checks.png");
  form.RequiredEmbedment();
  if (TfrmRequiredEmbedment* window = form.RequiredEmbedmentWindow()) {
    window->parentWidget()->resize(900, 460);
    ok = SavePicture(window->parentWidget(), dir + "/required-embedment.png") && ok;
  }
  form.Model().ClearModified();
  return ok ? 0 : 1;
}
