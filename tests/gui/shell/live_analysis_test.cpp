// Live analysis in the program, with the real engine library: a value typed
// into a data dialog and left updates the open deflection graph and the
// results summary without Run Analysis; an edit the engine refuses greys the
// graph (its last good curves kept) and shows the error in the summary dock,
// never in a message box; rapid edits make fewer runs than edits, and the
// last edit's results are the ones shown.
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "gui/common/data_edit.h"
#include "gui/common/prompts.h"
#include "gui/editors/data_dialogs.h"
#include "gui/editors/editors.h"
#include "gui/graphs/install.h"
#include "gui/graphs/plot_form.h"
#include "gui/shell/design_windows.h"
#include "gui/shell/live_driver.h"
#include "gui/shell/main_form.h"
#include "gui/shell/qt_settings_store.h"
#include "main_window_test.h"
#include "shell/settings.h"
#include "test_files.h"

using namespace kestra;
using test::OpenMenu;

namespace {

// Types into a field as a user does and leaves it with Tab.
void TypeAndLeave(TDataEdit* field, const QString& text) {
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, text);
  QTest::keyClick(field, Qt::Key_Tab);
}

// The deflection of the top of the wall in the first line of the graph.
double TopDeflection(const TGraphPlot& graph) {
  if (graph.Lines.Empty() || graph.Lines.PointCount() == 0) return 0;
  return static_cast<double>(graph.Lines.Line(0).Point(0).X);
}

}  // namespace

class TestLiveAnalysis : public test::TMainWindowTest {
  Q_OBJECT

 private:
  TPlotForm* graph_ = nullptr;
  TDlgProp* dialog_ = nullptr;

  TDataEdit* IncrementLength() const { return dialog_->Field("Increment Length"); }

 private slots:
  void initTestCase() { AddProgramWindows(); }
  // The anchored example analysed once (Run Analysis), its deflection graph
  // open and Wall Properties open beside it.
  void init() {
    StartForm(ENGINE_LIBRARY);
    form_->OpenFile(Copy("examples/anchored_clay_over_sand.kt4d", "anchored.kt4d"), 1);
    A("actRun")->trigger();
    QVERIFY(prompts_.shown.last().startsWith("Computations are completed"));
    prompts_.shown.clear();
    QVERIFY(form_->PlotDataLoaded());
    OpenMenu(form_->findChild<QMenu*>("mnuGraphics"));
    A("actPltDef")->trigger();
    graph_ = form_->findChild<TPlotForm*>();
    QVERIFY(graph_ != nullptr);
    OpenMenu(form_->findChild<QMenu*>("mnuData"));
    A("actWallProperties")->trigger();
    dialog_ = form_->findChild<TDlgProp*>();
    QVERIFY(dialog_ != nullptr);
    QVERIFY(form_->LiveAnalysis()->Enabled());  // on by default
  }
  void cleanup() { LeaveFolder(); }

  void typedValueUpdatesTheOpenGraphWithoutRun() {
    const double before = TopDeflection(form_->Graphs().pltDef);
    QVERIFY(before != 0);
    const QString shown = IncrementLength()->text();
    TypeAndLeave(IncrementLength(), QString::number(static_cast<double>(IncrementLength()->Number()) * 1.1));
    QVERIFY(IncrementLength()->text() != shown);
    QTRY_VERIFY(form_->LiveAnalysis()->RunsShown() >= 1);
    // Another wall length, another deflection; nothing was saved or asked.
    QVERIFY2(TopDeflection(form_->Graphs().pltDef) != before,
             qPrintable(QString("%1 -> %2").arg(before).arg(TopDeflection(form_->Graphs().pltDef))));
    QVERIFY(!graph_->Stale());
    QVERIFY(prompts_.shown.isEmpty());
    QVERIFY(form_->Model().IsModified());
    QVERIFY(form_->ResultsDock()->isVisible());
    QVERIFY(form_->ResultsSummary()->tblSummary->rowCount() > 0);
    QVERIFY(form_->ResultsSummary()->tblSummary->isEnabled());
  }

  void failingEditGreysTheGraphAndShowsTheErrorInTheDock() {
    const double before = TopDeflection(form_->Graphs().pltDef);
    TypeAndLeave(IncrementLength(), "0");
    QTRY_VERIFY(graph_->Stale());
    QCOMPARE(TopDeflection(form_->Graphs().pltDef), before);  // the last good curves stay
    const QLabel* label = form_->ResultsSummary()->lblVerdict;
    QVERIFY2(label->text().startsWith("Live analysis: "), qPrintable(label->text()));
    QVERIFY(!form_->ResultsSummary()->tblSummary->isEnabled());
    QVERIFY(prompts_.shown.isEmpty());  // no message box
    // A good value again: the graph is the project's once more.
    TypeAndLeave(IncrementLength(), "0.5");
    QTRY_VERIFY(!graph_->Stale());
    QVERIFY(TopDeflection(form_->Graphs().pltDef) != before);
    QVERIFY(form_->ResultsSummary()->tblSummary->isEnabled());
  }

  void rapidEditsCoalesceAndTheLastOneIsShown() {
    const int started = form_->LiveAnalysis()->Rules().RunsStarted();
    constexpr int kEdits = 20;
    // The first edit is handed to the rules and its run starts; the others
    // follow faster than the program looks at its events (as a user's typing
    // outruns a loaded machine), so however quickly that run ends they make
    // one run more, of the last edit, not one each.
    for (int i = 1; i <= kEdits; ++i) {
      TypeAndLeave(IncrementLength(), QString::number(0.30 + 0.01 * i));
      if (i == 1) QCoreApplication::processEvents();
    }
    QTRY_VERIFY(!form_->LiveAnalysis()->Rules().Busy());
    const int runs = form_->LiveAnalysis()->Rules().RunsStarted() - started;
    QVERIFY2(runs >= 1 && runs < kEdits, qPrintable(QString::number(runs)));
    // What is shown is the last edit's: an analysis of it alone agrees.
    const double shown = TopDeflection(form_->Graphs().pltDef);
    TypeAndLeave(IncrementLength(), "0.6");
    QTRY_VERIFY(TopDeflection(form_->Graphs().pltDef) != shown);
    TypeAndLeave(IncrementLength(), QString::number(0.30 + 0.01 * kEdits));
    QTRY_COMPARE(TopDeflection(form_->Graphs().pltDef), shown);
  }

  void switchedOffItRunsNothingAndIsRemembered() {
    OpenMenu(form_->findChild<QMenu*>("mnuOptions"));
    QAction* live = A("actLiveAnalysis");
    QVERIFY(live->isCheckable());
    QVERIFY(live->isChecked());
    live->trigger();
    QVERIFY(!form_->LiveAnalysis()->Enabled());
    const int started = form_->LiveAnalysis()->Rules().RunsStarted();
    TypeAndLeave(IncrementLength(), "0.45");
    QTest::qWait(50);
    QCOMPARE(form_->LiveAnalysis()->Rules().RunsStarted(), started);
    TQtSettingsStore store(File("settings.ini"));
    QVERIFY(!ReadLiveAnalysis(store));
    OpenMenu(form_->findChild<QMenu*>("mnuOptions"));
    QVERIFY(!live->isChecked());
  }
};

QTEST_MAIN(TestLiveAnalysis)
#include "live_analysis_test.moc"
