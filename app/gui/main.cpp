// Kestra2013: the desktop program. Builds the main window, wires the data,
// table and graph windows into it through the window factories, and opens the
// project named by the first argument.
//
// KESTRA_SCREENSHOT=FILE.png (used by scripts/screenshots.sh) saves a picture
// of the main window once it is shown and ends the program.
#include <QApplication>
#include <QTimer>

#include "gui/common/window_host.h"
#include "gui/shell/main_form.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("KESTRA 2013");
  QApplication::setOrganizationName("Corvan");

  // The window libraries fill kestra::WindowFactories() here (data dialogs,
  // table editors, graph windows, wall view); unset factories open nothing.

  kestra::TMainForm form;
  form.show();
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  form.StartUp(arguments);

  const QString screenshot = qEnvironmentVariable("KESTRA_SCREENSHOT");
  if (!screenshot.isEmpty()) {
    QTimer::singleShot(300, &form, [&form, screenshot] {
      const bool saved = form.grab().save(screenshot);
      QApplication::exit(saved ? 0 : 1);
    });
  }
  return QApplication::exec();
}
