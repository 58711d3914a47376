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
#include <QPainter>
#include <cstdio>

#include "gui/common/prompts.h"
#include "gui/editors/editors.h"
#include "gui/graphs/graph_render.h"
#include "gui/graphs/install.h"
#include "gui/shell/design_windows.h"
#include "gui/shell/main_form.h"
#include "gui/shell/qt_settings_store.h"

using namespace kestra;

namespace {

// Messages go to the terminal; no question is asked here.
class TQuietPrompts : public TPrompts {
 public:
  void Information(QWidget*, const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
  TAnswer Question(QWidget*, const QString&, bool) override { return TAnswer::No; }
  QString OpenFileName(QWidget*, TFileDialogRequest&) override { return {}; }
  QString SaveFileName(QWidget*, TFileDialogRequest&) override { return {}; }
};

// The caption as a window manager shows it: the modified mark "[*]" as "*"
// when the window is modified, otherwise left out.
QString Caption(const QWidget* window) {
  QString title = window->windowTitle();
  return title.replace(QStringLiteral("[*]"), window->isWindowModified() ? QStringLiteral("*") : QString());
}

// A window's picture under a drawn title bar (there is no window manager).
bool Save(QWidget* window, const QString& path) {
  const QString title = Caption(window);
  QApplication::processEvents();
  const QPixmap picture = window->grab();
  const int band = 30;
  QPixmap framed(picture.width(), picture.height() + band);
  framed.fill(QColor(60, 70, 90));
  QPainter painter(&framed);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(14);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRect(10, 0, picture.width() - 20, band), Qt::AlignVCenter | Qt::AlignLeft, title);
  painter.drawPixmap(0, band, picture);
  painter.end();
  return framed.save(path, "PNG");
}

}  // namespace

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
  bool ok = Save(&form, dir + "/design-checks.png");
  form.RequiredEmbedment();
  if (TfrmRequiredEmbedment* window = form.RequiredEmbedmentWindow()) {
    window->parentWidget()->resize(900, 460);
    ok = Save(window->parentWidget(), dir + "/required-embedment.png") && ok;
  }
  form.Model().ClearModified();
  return ok ? 0 : 1;
}
