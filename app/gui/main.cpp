// Kestra2013: the desktop program. Builds the main window with the prompts,
// the print services and the window factories of the data, table and graph
// windows, and opens the project named by the first argument. --help and
// --version are answered on the terminal before anything of the user
// interface is set up, so they need no display.
//
// KESTRA_SCREENSHOT=FILE.png (used by scripts/screenshots.sh) saves a picture
// of the main window once it is shown and ends the program.
#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <string_view>

#include "gui/common/prompts.h"
#include "gui/common/window_host.h"
#include "gui/common/window_picture.h"
#include "gui/editors/editors.h"
#include "gui/graphs/install.h"
#include "gui/graphs/page_setup.h"
#include "gui/shell/main_form.h"
#include "shell/file_names.h"
#include "version.h"

namespace {

constexpr const char* kUsage =
    "usage: Kestra2013 [PROJECT]\n"
    "Starts the desktop program with the project file PROJECT open (a name without\n"
    "a dot gets .kt4d), or with a new project.\n"
    "  --help     show this text\n"
    "  --version  show the program's version\n"
    "Qt's own options (-platform, -style, ...) are understood as well.\n";

enum class TRequest { kStart, kHelp, kVersion };

// What the command line asks for before any window: an argument "--" ends
// the options.
TRequest RequestOf(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") return TRequest::kHelp;
    if (arg == "--version") return TRequest::kVersion;
  }
  return TRequest::kStart;
}

}  // namespace

int main(int argc, char* argv[]) {
  switch (RequestOf(argc, argv)) {
    case TRequest::kHelp:
      std::fputs(kUsage, stdout);
      return 0;
    case TRequest::kVersion:
      std::printf("Kestra2013 %s\n", kestra::kProgramVersion);
      return 0;
    case TRequest::kStart:
      break;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(kestra::kApplicationTitle);
  QApplication::setApplicationVersion(kestra::kProgramVersion);
  QApplication::setOrganizationName("Corvan");
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/kestra/kestra.svg")));

  // Qt has taken its own options out of the arguments; any other option is
  // a mistake, not a project to open.
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  if (!arguments.isEmpty() && arguments.first() == "--") {
    arguments.removeFirst();
  } else if (!arguments.isEmpty() && arguments.first().startsWith('-') && arguments.first() != "-") {
    std::fprintf(stderr, "Kestra2013: unknown option %s\n%s", qPrintable(arguments.first()), kUsage);
    return 2;
  }

  // What the program lends its main window for the main window's life: Qt's
  // dialogs and printers, and the windows of the editors and graphs
  // libraries (data dialogs, table editors, graph windows, wall view).
  kestra::TQtPrompts prompts;
  kestra::TAppServices services;
  services.prompts = &prompts;
  services.printing = &kestra::QtPrintServices();
  kestra::AddEditorWindows(services.factories);
  kestra::AddGraphWindows(services.factories);

  kestra::TMainForm form(services);
  form.show();
  form.StartUp(arguments);

  const QString screenshot = qEnvironmentVariable("KESTRA_SCREENSHOT");
  if (!screenshot.isEmpty()) {
    QTimer::singleShot(
        300, &form, [&form, screenshot] { QApplication::exit(kestra::WindowPicture(form).save(screenshot) ? 0 : 1); });
  }
  return QApplication::exec();
}
