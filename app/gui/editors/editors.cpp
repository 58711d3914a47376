#include "gui/editors/editors.h"

#include <QHash>
#include <QPointer>

#include "data/main_model.h"
#include "gui/common/window_host.h"
#include "gui/editors/data_dialogs.h"
#include "gui/editors/table_chart_form.h"
#include "gui/editors/table_form.h"

namespace kestra {
namespace {

QHash<const TGridTable*, QPointer<TTableForm>>& Editors() {
  static QHash<const TGridTable*, QPointer<TTableForm>> editors;
  return editors;
}

void OpenTableEditor(TWindowHost& host, TGridTable& table, bool modal) {
  if (TTableForm* open = OpenEditorOf(table)) {
    host.ShowChild(open);  // at most one editor per table: bring it to the front
    return;
  }
  TTableForm* form = table.IsChart() ? new TTableChartForm(static_cast<TGridTableChart&>(table), &host, modal)
                                     : new TTableForm(table, modal);
  Editors().insert(&table, form);
  QObject::connect(form, &QObject::destroyed, [key = static_cast<const TGridTable*>(&table)] {
    // Only this editor's entry: a newer editor of the same table may stand there.
    if (Editors().value(key) == nullptr) Editors().remove(key);
  });
  host.ShowChild(form, modal);
}

}  // namespace

TTableForm* OpenEditorOf(const TGridTable& table) {
  const QPointer<TTableForm> form = Editors().value(&table);
  // A form whose table let go of it (or a table at a reused address) is not
  // the editor of this table.
  return form != nullptr && form->Table() == &table ? form.data() : nullptr;
}

void InstallTableEditors(TWindowHost& host) {
  auto hook = [&host](TGridTable& table, bool modal) { OpenTableEditor(host, table, modal); };
  host.Model().Tables().Registry().OpenEditorHook = hook;
  host.Model().Tables().ChartRegistry().OpenEditorHook = hook;
}

void InstallEditorWindows() {
  WindowFactories().install_table_editors = [](TWindowHost& host) { InstallTableEditors(host); };
  WindowFactories().data_dialog = [](TDataDialog which, TWindowHost& host) { return CreateDataDialog(which, host); };
}

}  // namespace kestra
