// Test doubles for the graph windows: scripted prompts that record what
// was shown, and a window host without a main window.
#pragma once

#include "data/main_model.h"
#include "results/graph_set.h"

#include <QStringList>
#include <QWidget>

#include "gui/common/child_form.h"
#include "gui/common/prompts.h"
#include "gui/common/window_host.h"

class TFakePrompts : public kestra::TPrompts {
 public:
  TFakePrompts() { kestra::SetPrompts(this); }
  ~TFakePrompts() override { kestra::SetPrompts(nullptr); }
  void Information(QWidget*, const QString& text) override { messages << text; }
  kestra::TAnswer Question(QWidget*, const QString& text, bool) override {
    messages << text;
    return kestra::TAnswer::Yes;
  }
  QString OpenFileName(QWidget*, kestra::TFileDialogRequest&) override { return {}; }
  QString SaveFileName(QWidget*, kestra::TFileDialogRequest& request) override {
    last_request = request;
    request.filter_index = save_filter;
    return save_name;
  }
  QStringList messages;
  QString save_name;
  int save_filter = 0;
  kestra::TFileDialogRequest last_request;
};

class TFakeHost : public kestra::TWindowHost {
 public:
  kestra::TMainModel& Model() override { return model; }
  kestra::TGraphSet& Graphs() override { return graphs; }
  QWidget* MainWidget() override { return nullptr; }
  void ShowChild(kestra::TChildForm* form, bool, bool) override {
    form->resize(800, 600);
    form->show();
    shown << form;
  }
  QString EditorPath() const override { return {}; }
  void SetEditorPath(const QString&) override {}
  void EditTextFile(const QString&) override {}

  kestra::TMainModel model;
  kestra::TGraphSet graphs;
  QList<kestra::TChildForm*> shown;
};
