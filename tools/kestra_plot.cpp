// kestra-plot: pictures of every graph of an analysed project, without a
// display. Reads the project (for its units, wall and soil layers) and the
// plot data file beside it through the program's own reader, and draws each
// graph that has data with the graph windows' drawing routine. When the
// project has a design file beside it, or --design asks for the design with
// its default settings, the project is also designed (with the engine
// library beside this program) and the design's graphs are drawn too:
// utilisation vs depth, the envelopes and the net pressure of limit
// equilibrium. With --side-view it also draws the wall geometry sketch of
// the Side View window (side-view.<format>), which needs no plot data.
//
//   kestra-plot PROJECT OUTDIR [--format png|svg|pdf|bmp] [--size WxH] [--dpi N] [--design] [--side-view]
//
// WxH is the picture size in inches (default 6x4), N its pixels per inch
// (default 96); every size the layout gives in inches is taken at N.
// The model's headers come before Qt's: Qt defines `slots` as a macro.
#include "data/main_model.h"
#include "data/project_file.h"
#include "data/project_reader.h"
#include "design/design_file.h"
#include "design/design_graphs.h"
#include "results/plot_project.h"
#include "results/plot_reader.h"

#include <QDir>
#include <QGuiApplication>
#include <QString>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/common/native_path.h"
#include "gui/graphs/graph_render.h"
#include "gui/graphs/picture_writer.h"
#include "gui/graphs/side_view_render.h"
#include "program_folder.h"
#include "shell/engine_run.h"
#include "shell/project_design.h"
#include "version.h"

namespace {

constexpr const char* kUsage =
    "usage: kestra-plot PROJECT OUTDIR [--format png|svg|pdf|bmp] [--size WxH] [--dpi N] [--design]\n"
    "                   [--side-view]\n"
    "  PROJECT  an analysed project (.kt4d) with its plot data file (.kt4p) beside it\n"
    "  OUTDIR   folder for the pictures, one per graph that has data\n"
    "  --format picture format (default png)\n"
    "  --size   picture size in inches (default 6x4); --dpi pixels per inch (default 96)\n"
    "  --design the design's graphs as well, with the default design settings when the\n"
    "           project has no design file (with one, they are drawn without asking)\n"
    "  --side-view the wall and soil as the Side View draws them, to scale, as\n"
    "           side-view.<format> (drawn from the project alone: no plot data needed)\n"
    "  --help   show this text; --version the program's version\n";

int Usage(const std::string& problem) {
  std::fprintf(stderr, "kestra-plot: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

// A file name from a graph's caption: "Deflection vs Depth" -> deflection_vs_depth.
QString FileStem(const std::string& caption) {
  QString stem;
  for (const QChar c : QString::fromStdString(caption).toLower()) {
    if (c.isLetterOrNumber())
      stem += c;
    else if (!stem.isEmpty() && !stem.endsWith('_'))
      stem += '_';
  }
  while (stem.endsWith('_')) stem.chop(1);
  return stem.isEmpty() ? QStringLiteral("graph") : stem;
}

}  // namespace

int main(int argc, char** argv) {
  // Pictures need fonts but no screen: draw offscreen unless told otherwise.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  std::string files[2];
  int n_files = 0;
  QString format_name = "png";
  double width_in = 6.0, height_in = 4.0;
  int dpi = 96;
  bool design_asked = false;
  bool side_view = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* option) -> std::string {
      if (i + 1 >= argc) throw std::string(option) + " needs a value";
      return argv[++i];
    };
    try {
      if (arg == "--help" || arg == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
      } else if (arg == "--version") {
        std::printf("kestra-plot %s\n", kestra::kProgramVersion);
        return 0;
      } else if (arg == "--format") {
        format_name = QString::fromStdString(value("--format"));
      } else if (arg == "--size") {
        const QString v = QString::fromStdString(value("--size"));
        const QStringList parts = v.toLower().split('x');
        bool ok_w = false, ok_h = false;
        if (parts.size() == 2) {
          width_in = parts[0].toDouble(&ok_w);
          height_in = parts[1].toDouble(&ok_h);
        }
        if (!ok_w || !ok_h || !(width_in >= 1.0 && width_in <= 100.0) || !(height_in >= 1.0 && height_in <= 100.0))
          return Usage("--size takes WxH in inches, each from 1 to 100");
      } else if (arg == "--dpi") {
        bool ok = false;
        dpi = QString::fromStdString(value("--dpi")).toInt(&ok);
        if (!ok || dpi < 10 || dpi > 1200) return Usage("--dpi takes a whole number from 10 to 1200");
      } else if (arg == "--design") {
        design_asked = true;
      } else if (arg == "--side-view") {
        side_view = true;
      } else if (arg.starts_with("--")) {
        return Usage("unknown option " + arg);
      } else if (n_files < 2) {
        files[n_files++] = arg;
      } else {
        return Usage("too many arguments");
      }
    } catch (const std::string& problem) {
      return Usage(problem);
    }
  }
  if (n_files != 2) return Usage("a project and an output folder are needed");
  const auto format = kestra::PictureFormatOfSuffix(format_name);
  if (!format) return Usage("unknown format " + format_name.toStdString());

  QGuiApplication app(argc, argv);
  kestra::SetGraphFontFamily(QStringLiteral("DejaVu Sans"));

  const std::filesystem::path project_path = files[0];
  std::filesystem::path plot_path = project_path;
  plot_path.replace_extension(".kt4p");
  kestra::TMainModel model;
  const std::string read_message = model.OpenProject(
      project_path.string(), kestra::DialectForFileName(project_path.string()), kestra::ReadProjectFile);
  if (!read_message.empty()) {
    std::fprintf(stderr, "kestra-plot: %s: %s\n", project_path.string().c_str(), read_message.c_str());
    return 1;
  }
  kestra::TGraphSet graphs;
  kestra::TPlotReadInfo info;
  kestra::ReadPlotFile(plot_path, false, kestra::PlotProjectOf(model.Project(), model.Tables().NewSoil()), graphs, {},
                       &info);
  if (!info.Loaded) {
    std::fprintf(stderr, "kestra-plot: %s: the plot data cannot be read (%s); run the analysis first\n",
                 plot_path.string().c_str(), info.Detail.c_str());
    if (!side_view) return 1;
  }
  // The design's graphs. A design file that does not read, or a design that
  // cannot be made, is an error when --design asked for them, and a warning
  // otherwise (the result graphs are still drawn).
  const std::string design_file = kestra::DesignFilePath(files[0]);
  const kestra::TDesignFileRead design = kestra::ReadDesignFile(design_file);
  if (design_asked || design.from_file || !design.result) {
    std::string why;
    if (!design.result) {
      why = design.result.message;
    } else {
      kestra::TDesignRequest request;
      request.project_path = files[0];
      request.design_file = design.from_file ? design_file : "";
      request.settings = design.settings;
      kestra::TDesignReport report;
      try {
        request.project_text = kestra::JoinLines(kestra::ReadFileLines(files[0]));
        const std::filesystem::path library = kestra::FindEngineLibrary(kestra::tools::program_folder(argv[0]));
        if (const kestra::TResult made =
                kestra::RunDesignInMemory(kestra::platform::native_from_path(library), request, report);
            made)
          kestra::FillDesignGraphs(report, graphs);
        else
          why = made.message;
      } catch (const std::exception& e) {
        why = e.what();
      }
    }
    if (!why.empty()) {
      std::fprintf(stderr, "kestra-plot: the design's graphs are not drawn: %s\n", why.c_str());
      if (design_asked) return 1;
    }
  }

  // The arguments are native paths, as the model takes them.
  const QString out_dir = kestra::FromNativePath(files[1]);
  if (!QDir().mkpath(out_dir)) {
    std::fprintf(stderr, "kestra-plot: the folder %s cannot be made\n", files[1].c_str());
    return 1;
  }
  kestra::TPictureSpec spec;
  spec.pixels = QSize(static_cast<int>(std::lround(width_in * dpi)), static_cast<int>(std::lround(height_in * dpi)));
  spec.pixels_per_inch = dpi;
  spec.draw_resolution = dpi;
  int written = 0;
  if (side_view) {
    // The sketch as the window draws it, black on white in the graphs' font.
    QFont font(kestra::GraphFontFamily());
    font.setPixelSize(12);
    const QString path = QDir(out_dir).filePath("side-view." + kestra::PictureSuffix(*format));
    const QString error = kestra::WritePicture(
        path, *format, spec, QStringLiteral("Side View"), [&](QPainter& painter, const QRect& rect) {
          kestra::DrawSideViewPicture(painter, model.Project(), model.Tables(), rect, dpi, font);
        });
    if (!error.isEmpty()) {
      std::fprintf(stderr, "kestra-plot: %s\n", error.toLocal8Bit().constData());
      return 1;
    }
    std::printf("%s\n", QDir::toNativeSeparators(path).toLocal8Bit().constData());
    ++written;
    if (!info.Loaded) return 0;
  }
  const auto results = graphs.All();
  std::vector<kestra::TGraphPlot*> all(results.begin(), results.end());
  for (kestra::TGraphPlot* graph : graphs.DesignGraphs()) all.push_back(graph);
  for (kestra::TGraphPlot* graph : all) {
    if (!graph->HasData()) continue;
    graph->RelistLines();
    const auto view = kestra::InitialGraphView(*graph);
    if (!view) {
      std::fprintf(stderr, "kestra-plot: %s: its ranges cannot be drawn; skipped\n", graph->Caption.c_str());
      continue;
    }
    const QString path = QDir(out_dir).filePath(FileStem(graph->Caption) + "." + kestra::PictureSuffix(*format));
    const QString error = kestra::WriteGraphPicture(path, *format, *graph, *view, spec);
    if (!error.isEmpty()) {
      std::fprintf(stderr, "kestra-plot: %s\n", error.toLocal8Bit().constData());
      return 1;
    }
    std::printf("%s\n", QDir::toNativeSeparators(path).toLocal8Bit().constData());
    ++written;
  }
  if (written == 0) {
    std::fprintf(stderr, "kestra-plot: the plot data hold no graph with data\n");
    return 1;
  }
  return 0;
}
