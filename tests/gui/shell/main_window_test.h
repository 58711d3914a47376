// What the Qt tests of the main window share: prompts answered from a
// script, opening a menu as the user does, and a test class that runs each
// test in a temporary folder of its own (the current directory meanwhile)
// with a main window asking through those prompts.
#pragma once

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMenu>
#include <QStringList>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "gui/common/prompts.h"
#include "gui/editors/editors.h"
#include "gui/graphs/install.h"
#include "gui/shell/main_form.h"
#include "gui/shell/qt_settings_store.h"
#include "test_files.h"

namespace kestra::test {

/// Prompts that record what they show and ask, and answer from a script:
/// questions from `answers`, then `unanswered`; the open and save dialogs
/// from `open_names` and `save_names` (cancelled when none are left), the
/// open dialog with the filter `open_filter`.
class TScriptedPrompts : public TPrompts {
 public:
  QStringList shown, asked;
  QList<TAnswer> answers;
  TAnswer unanswered = TAnswer::No;
  QStringList open_names, save_names;
  int open_filter = 0;
  int file_dialogs = 0;
  QList<TFileDialogRequest> requests;

  void Information(QWidget*, const QString& text) override { shown << text; }
  TAnswer Question(QWidget*, const QString& text, bool) override {
    asked << text;
    return answers.isEmpty() ? unanswered : answers.takeFirst();
  }
  QString OpenFileName(QWidget*, TFileDialogRequest& request) override {
    ++file_dialogs;
    requests << request;
    request.filter_index = open_filter;
    return open_names.isEmpty() ? QString() : open_names.takeFirst();
  }
  QString SaveFileName(QWidget*, TFileDialogRequest& request) override {
    ++file_dialogs;
    requests << request;
    return save_names.isEmpty() ? QString() : save_names.takeFirst();
  }
};

/// Opens and closes `menu` as a user does, so that its items are brought up
/// to date.
inline void OpenMenu(QMenu* menu) {
  menu->popup(QPoint(0, 0));
  menu->hide();
}

/// The base of a main window's test class: the folder, the prompts, the
/// program's services and the window, with the helpers every such test uses.
class TMainWindowTest : public QObject {
 protected:
  TMainWindowTest() { services_.prompts = &prompts_; }

  /// The data dialogs, table editors and graph windows among the services
  /// (the program's own windows).
  void AddProgramWindows() {
    AddEditorWindows(services_.factories);
    AddGraphWindows(services_.factories);
  }
  /// A new temporary folder becomes the current directory; the prompts
  /// start again, answering an unscripted question `unanswered`.
  void EnterFolder(TAnswer unanswered = TAnswer::No) {
    dir_ = std::make_unique<TempDir>();
    start_directory_ = QDir::currentPath();
    QDir::setCurrent(File(""));
    prompts_ = TScriptedPrompts();
    prompts_.unanswered = unanswered;
  }
  /// EnterFolder, then a main window with its settings in the folder and
  /// `engine_library` (when given), shown, active and started without a file.
  void StartForm(const char* engine_library = nullptr) {
    EnterFolder();
    form_ = std::make_unique<TMainForm>(services_, std::make_unique<TQtSettingsStore>(File("settings.ini")));
    if (engine_library != nullptr) form_->SetEngineLibraryPath(engine_library);
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    form_->StartUp({});
  }
  /// The window closes without a question and the folder goes.
  void LeaveFolder() {
    if (form_) form_->Model().ClearModified();
    form_.reset();
    QDir::setCurrent(start_directory_);
    dir_.reset();
  }

  QString File(const QString& name) const { return QString::fromStdString(dir_->file(name.toStdString())); }
  /// The action of a command: by the menu item's name, or by the tool
  /// button's, whose action is the one its menu item has.
  QAction* A(const QString& name) const {
    if (auto* button = form_->findChild<QToolButton*>(name)) return button->defaultAction();
    auto* action = form_->findChild<QAction*>(name);
    if (action == nullptr) qFatal("no action %s", qPrintable(name));
    return action;
  }
  QMenu* M(const QString& name) const { return form_->findChild<QMenu*>(name); }
  /// The main window's caption without its unsaved-changes placeholder.
  QString Caption() const { return form_->windowTitle().remove("[*]"); }
  /// Copies `source` (relative to the source tree) into the folder as
  /// `name`, writable by its owner.
  QString Copy(const QString& source, const QString& name) const {
    QString target = File(name);
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(KESTRA_SOURCE_DIR "/") + source, target))
      qFatal("cannot copy %s", qPrintable(source));
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return target;
  }

  std::unique_ptr<TempDir> dir_;
  TScriptedPrompts prompts_;
  TAppServices services_;
  std::unique_ptr<TMainForm> form_;
  QString start_directory_;
};

}  // namespace kestra::test
