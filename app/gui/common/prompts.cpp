#include "gui/common/prompts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace kestra {
namespace {

int ToIndex(const QStringList& filters, const QString& selected) {
  const int i = filters.indexOf(selected);
  return i < 0 ? 0 : i;
}

QString FirstDirectory(const TFileDialogRequest& request) {
  if (request.file_name.isEmpty()) return request.directory;
  if (request.directory.isEmpty()) return request.file_name;
  return request.directory + "/" + request.file_name;
}

class TQtPrompts final : public TPrompts {
 public:
  void Information(QWidget* parent, const QString& text) override {
    QMessageBox::information(parent, QString(), text, QMessageBox::Ok);
  }
  TAnswer Question(QWidget* parent, const QString& text, bool with_cancel) override {
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (with_cancel) buttons |= QMessageBox::Cancel;
    switch (QMessageBox::question(parent, QString(), text, buttons)) {
      case QMessageBox::Yes:
        return TAnswer::Yes;
      case QMessageBox::No:
        return TAnswer::No;
      default:
        return TAnswer::Cancel;
    }
  }
  QString OpenFileName(QWidget* parent, TFileDialogRequest& request) override {
    return Run(parent, request, QFileDialog::AcceptOpen);
  }
  QString SaveFileName(QWidget* parent, TFileDialogRequest& request) override {
    return Run(parent, request, QFileDialog::AcceptSave);
  }

 private:
  static QString Run(QWidget* parent, TFileDialogRequest& request, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, request.title, FirstDirectory(request));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(request.filters);
    if (request.filter_index >= 0 && request.filter_index < request.filters.size())
      dialog.selectNameFilter(request.filters[request.filter_index]);
    if (!request.default_suffix.isEmpty()) dialog.setDefaultSuffix(request.default_suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    request.filter_index = ToIndex(request.filters, dialog.selectedNameFilter());
    return dialog.selectedFiles().front();
  }
};

TQtPrompts qt_prompts;
TPrompts* installed = nullptr;

}  // namespace

TPrompts& Prompts() { return installed != nullptr ? *installed : qt_prompts; }

void SetPrompts(TPrompts* prompts) { installed = prompts; }

}  // namespace kestra
