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

// Held as plain objects: an editor being destroyed is no TTableForm any more,
// and must not be looked at as one.
QHash<const TGridTable*, QPointer<QObject>>& Editors() {
  static QHash<const TGridTable*, QPointer<QObject>> editors;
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
  QObject::connect(form, &QObject::destroyed, [key = static_cast<const TGridTable*>(&table)](QObject* gone) {
    // Only this editor's entry: a newer editor of the same table may stand there.
    const auto it = Editors().constFind(key);
    if (it != Editors().cend() && (it->isNull() || it->data() == gone)) Editors().remove(key);
  });
  host.ShowChild(form, modal);
}

}  // namespace

TTableForm* OpenEditorOf(const TGridTable& table) {
  auto* form = qobject_cast<TTableForm*>(Editors().value(&table).data());
  // A form whose table let go of it (or a table at a reused address) is not
  // the editor of this table.
  return form != nullptr && form->Table() == &table ? form : nullptr;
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
