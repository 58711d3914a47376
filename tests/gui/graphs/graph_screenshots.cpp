// Writes pictures of graph windows of an analysed project as a user sees them
// after resizing the window, rendered offscreen with the DejaVu fonts.
// Usage: graph_screenshots PROJECT.kt4d OUT_PREFIX [WIDTHxHEIGHT ...]
// writes OUT_PREFIX-GRAPH-WIDTHxHEIGHT.png for the deflection graph and the
// three-panel graph at each size (default 300x200 and 1400x900).
#include "data/project_reader.h"
#include "results/plot_project.h"
#include "results/plot_reader.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QtTest>

#include "fakes.h"
#include "gui/graphs/install.h"
#include "gui/graphs/plot_form.h"

using namespace kestra;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setFont(QFont("DejaVu Sans", 9));
  SetGraphFontFamily("DejaVu Sans");
  if (argc < 3) {
    fprintf(stderr, "usage: graph_screenshots PROJECT.kt4d OUT_PREFIX [WIDTHxHEIGHT ...]\n");
    return 2;
  }
  const QString project = QString::fromLocal8Bit(argv[1]);
  const QString prefix = QString::fromLocal8Bit(argv[2]);
  QStringList sizes;
  for (int i = 3; i < argc; ++i) sizes << QString::fromLocal8Bit(argv[i]);
  if (sizes.isEmpty()) sizes = {"300x200", "1400x900"};

  TFakePrompts prompts;
  TFakeHost host;
  host.prompts = &prompts;
  InstallGraphWindows(host);
  if (!host.model.OpenProject(project.toStdString(), 1, ReadProjectFile).empty()) return 1;
  const QString plot = QFileInfo(project).path() + "/" + QFileInfo(project).completeBaseName() + ".kt4p";
  if (!ReadPlotFile(plot.toStdString(), false, PlotProjectOf(host.model.Project(), host.model.Tables().NewSoil()),
                    host.graphs))
    return 1;
  const std::pair<const char*, TGraphPlot*> graphs[] = {
      {"deflection", &host.graphs.pltDef}, {"dms", &host.graphs.pltDMS}, {"py", &host.graphs.pltPY}};
  bool ok = true;
  for (const auto& [name, graph] : graphs) {
    if (!graph->Show()) return 1;
    auto* form = qobject_cast<TPlotForm*>(host.shown.back());
    for (const QString& size : sizes) {
      const QStringList wh = size.split('x');
      form->resize(wh.value(0).toInt(), wh.value(1).toInt());
      QApplication::processEvents();
      ok = form->grab().save(QString("%1-%2-%3.png").arg(prefix, name, size), "PNG") && ok;
    }
  }
  for (TChildForm* f : host.shown) delete f;
  return ok ? 0 : 1;
}
