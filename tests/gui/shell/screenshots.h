// What the programs that render the documentation's pictures share: prompts
// that answer no question and write messages to the terminal, the main window
// set up as the pictures show it, and a window's picture under its caption
// saved as PNG.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QString>
#include <QWidget>
#include <cstdio>
#include <memory>

#include "gui/common/prompts.h"
#include "gui/common/window_picture.h"
#include "gui/editors/editors.h"
#include "gui/graphs/graph_render.h"
#include "gui/graphs/install.h"
#include "gui/shell/main_form.h"
#include "gui/shell/qt_settings_store.h"

namespace kestra {

class TQuietPrompts : public TPrompts {
 public:
  void Information(QWidget*, const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
  TAnswer Question(QWidget*, const QString&, bool) override { return TAnswer::No; }
  QString OpenFileName(QWidget*, TFileDialogRequest&) override { return {}; }
  QString SaveFileName(QWidget*, TFileDialogRequest&) override { return {}; }
};

/// The main window of a picture program called `NAME PROJECT ENGINE_LIBRARY
/// DIR`: DejaVu fonts, 1200 by 820 pixels, PROJECT opened and analysed with
/// the engine library (its run files and the program's settings beside it).
class TScreenshotSession {
 public:
  /// False, after printing the usage, when the arguments are not all there.
  bool Start(int argc, char** argv, const char* name) {
    if (argc < 4) {
      std::fprintf(stderr, "usage: %s PROJECT ENGINE_LIBRARY DIR\n", name);
      return false;
    }
    QApplication::setFont(QFont("DejaVu Sans", 9));
    SetGraphFontFamily("DejaVu Sans");
    const QString project = QString::fromLocal8Bit(argv[1]);
    dir_ = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(dir_);
    services_.prompts = &prompts_;
    AddEditorWindows(services_.factories);
    AddGraphWindows(services_.factories);
    // The settings (recent files) go beside the project, not among the pictures.
    form_ = std::make_unique<TMainForm>(
        services_, std::make_unique<TQtSettingsStore>(QFileInfo(project).absoluteDir().filePath("screenshots.ini")));
    form_->SetEngineLibraryPath(QString::fromLocal8Bit(argv[2]));
    form_->resize(1200, 820);
    form_->show();
    form_->StartUp({project});
    form_->RunAnalysis();
    return true;
  }
  TMainForm& Form() { return *form_; }
  /// DIR/`name`.
  QString Picture(const char* name) const { return dir_ + "/" + QString::fromLatin1(name); }
  /// Leaves the project as it was found (no question at the end).
  ~TScreenshotSession() {
    if (form_) form_->Model().ClearModified();
  }

 private:
  TQuietPrompts prompts_;
  TAppServices services_;
  QString dir_;
  std::unique_ptr<TMainForm> form_;
};

/// Saves `window`'s picture under its caption as the PNG file `path`; false,
/// after saying so, when it could not be written.
inline bool SavePicture(QWidget* window, const QString& path) {
  const bool ok = WindowPicture(*window).save(path, "PNG");
  if (!ok) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return ok;
}

}  // namespace kestra
