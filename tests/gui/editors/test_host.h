// A small main window for the tests: the model, the graph definitions and an
// MDI area in which child windows are shown; the table editors are installed
// on the model's tables.
#pragma once

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <QTest>

#include "data/main_model.h"
#include "gui/common/child_form.h"
#include "gui/common/window_host.h"
#include "gui/editors/editors.h"
#include "results/graph_set.h"

namespace kestra::test {

class TTestHost : public TWindowHost {
 public:
  TTestHost() {
    area.resize(1400, 1000);
    area.show();
    area.activateWindow();
    if (!QTest::qWaitForWindowActive(&area)) qWarning("the test window did not become active");
    InstallTableEditors(*this);
  }
  ~TTestHost() override { area.closeAllSubWindows(); }

  TMainModel& Model() override { return model; }
  TGraphSet& Graphs() override { return graphs; }
  QWidget* MainWidget() override { return &area; }
  void ShowChild(TChildForm* form, bool /*modal*/ = false, bool maximized = false) override {
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (sub == nullptr) {
      sub = area.addSubWindow(form);
      sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (maximized)
      sub->showMaximized();
    else
      sub->show();
    area.setActiveSubWindow(sub);
  }
  QString EditorPath() const override { return editor_path; }
  void SetEditorPath(const QString& path) override { editor_path = path; }
  void EditTextFile(const QString& file) override { edited << file; }

  /// Closes the child window of `form` as the user does with its close box;
  /// true when it closed.
  static bool CloseChild(QWidget* form) {
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    return sub != nullptr ? sub->close() : form->close();
  }

  TMainModel model;
  TGraphSet graphs;
  QMdiArea area;
  QString editor_path;
  QStringList edited;
};

}  // namespace kestra::test
