// The design in the program, driven through the Design menu as a user would:
// the design settings reach the design file with the project and come back
// on Open; the Design Checks window shows what the design layer computes
// for the project in memory, and a failed check opens its graph; the
// results summary after a run holds every problem's extremes; a design file
// that does not read is told and left as it is.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "data/project_file.h"
#include "data/project_writer.h"
#include "design/design_output.h"
#include "gui/common/prompts.h"
#include "gui/editors/editors.h"
#include "gui/graphs/install.h"
#include "gui/graphs/plot_form.h"
#include "gui/shell/design_options_dialog.h"
#include "gui/shell/design_windows.h"
#include "gui/shell/main_form.h"
#include "gui/shell/qt_settings_store.h"
#include "main_window_test.h"
#include "shell/engine_run.h"
#include "shell/project_design.h"
#include "test_files.h"

using namespace kestra;
using test::OpenMenu;

namespace {

// A design file with a section and a deflection limit the wall exceeds.
constexpr const char* kDesignFile = R"({
  "schema_version": 1,
  "engineer": "R. Checker",
  "section": {"name": "AZ 18-700"},
  "design_approaches": ["DA1-1", "DA1-2"],
  "deflection_limit": 0.01
})";

}  // namespace

class TestDesignProgram : public test::TMainWindowTest {
  Q_OBJECT

 private:
  // Design > Design Options…, the dialog answered by `answer` once it shows.
  void DesignOptions(const std::function<void(TdlgDesignOptions&)>& answer) {
    bool answered = false;
    QTimer::singleShot(0, this, [&] {
      auto* dialog = qobject_cast<TdlgDesignOptions*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      answer(*dialog);
      answered = true;
    });
    OpenMenu(form_->findChild<QMenu*>("mnuDesign"));
    A("actDesignOptions")->trigger();
    QVERIFY(answered);
  }
  static void Press(TdlgDesignOptions& dialog, QDialogButtonBox::StandardButton which) {
    QTest::mouseClick(dialog.findChild<QDialogButtonBox*>("buttons")->button(which), Qt::LeftButton);
  }

 private slots:
  void initTestCase() { AddProgramWindows(); }
  void init() { StartForm(ENGINE_LIBRARY); }
  void cleanup() { LeaveFolder(); }

  // What the user chooses in Design Options reaches the design file on
  // Save and comes back on Open; Cancel changes nothing; a project without
  // design settings gains no design file by being saved.
  void designOptionsGoIntoTheDesignFileAndBack() {
    const QString file = Copy("examples/cantilever_sand.kt4d", "wall.kt4d");
    const QString design = File("wall.design.json");
    form_->OpenFile(file, 1);
    QVERIFY(form_->FileSave());
    QVERIFY(!QFile::exists(design));

    DesignOptions([](TdlgDesignOptions& d) {
      QTest::keyClicks(d.edtSearch, "az18-7");
      QList<QListWidgetItem*> found = d.lstSections->findItems("AZ 18-700", Qt::MatchExactly);
      QCOMPARE(found.size(), 1);
      QCOMPARE(d.lstSections->count(), 2);  // and "(no section check)"
      d.lstSections->setCurrentItem(found[0]);
      d.cboGrade->setCurrentText("S430GP");
      d.chkApproaches.at("DA2")->setChecked(false);
      d.chkApproaches.at("DA3")->setChecked(false);
      d.chkDeflection->setChecked(true);
      d.edtDeflection->setValue(0.05);
      d.cboStrengthSet->setCurrentText("M1");
      d.chkSpring->setChecked(false);
      QTest::keyClicks(d.edtEngineer, "A. Engineer");
      QTest::keyClicks(d.edtJob, "J-23");
      Press(d, QDialogButtonBox::Ok);
    });
    QVERIFY(form_->Model().IsModified());
    QVERIFY(!QFile::exists(design));  // written with the project, not before
    QVERIFY(form_->FileSave());
    const TDesignFileRead read = ReadDesignFile(design.toStdString());
    QVERIFY2(read.result, read.result.message.c_str());
    QVERIFY(read.from_file);
    QCOMPARE(read.settings.section->name, std::string("AZ 18-700"));
    QCOMPARE(read.settings.section->grade, std::string("S430GP"));
    QCOMPARE(read.settings.approaches, (std::vector<std::string>{"DA1-1", "DA1-2", "DA2*"}));
    QCOMPARE(read.settings.deflection_limit.value(), 0.05);
    QCOMPARE(read.settings.limit_equilibrium.strength_set, std::string("M1"));
    QVERIFY(!read.settings.spring_embedment.enabled);
    QCOMPARE(read.settings.engineer, std::string("A. Engineer"));
    QCOMPARE(read.settings.job_number, std::string("J-23"));
    const std::string written = test::read_file(design.toStdString());

    // Back on Open; Cancel after edits leaves the settings and the mark.
    form_->FileNew();
    QVERIFY(!form_->Design().Exists());
    form_->OpenFile(file, 1);
    QCOMPARE(DesignFileText(form_->Design().Settings()), DesignFileText(read.settings));
    DesignOptions([](TdlgDesignOptions& d) {
      QCOMPARE(d.edtEngineer->text(), QString("A. Engineer"));
      QCOMPARE(d.lstSections->currentItem()->text(), QString("AZ 18-700"));
      QCOMPARE(d.cboGrade->currentText(), QString("S430GP"));
      d.edtEngineer->clear();
      d.chkDeflection->setChecked(false);
      Press(d, QDialogButtonBox::Cancel);
    });
    QVERIFY(!form_->Model().IsModified());
    QCOMPARE(DesignFileText(form_->Design().Settings()), DesignFileText(read.settings));
    // OK without a change is no change either.
    DesignOptions([](TdlgDesignOptions& d) { Press(d, QDialogButtonBox::Ok); });
    QVERIFY(!form_->Model().IsModified());

    // Save As takes the design file along.
    prompts_.save_names << File("copy.kt4d");
    QVERIFY(form_->FileSaveAs());
    QCOMPARE(test::read_file(File("copy.design.json").toStdString()), written);

    // A file's own order of approaches and digits the dialog does not show
    // are no change either.
    test::write_file(
        File("copy.design.json").toStdString(),
        R"({"schema_version": 1, "design_approaches": ["DA3", "DA1-1"], "deflection_limit": 0.012345678})");
    form_->OpenFile(File("copy.kt4d"), 1);
    DesignOptions([](TdlgDesignOptions& d) { Press(d, QDialogButtonBox::Ok); });
    QVERIFY(!form_->Model().IsModified());
  }

  // The checks window shows the utilisations and verdicts the design layer
  // computes for the project as it stands in memory (nothing is saved), and
  // a failed check opens the graph it refers to.
  void designChecksShowTheDesignOfTheProjectInMemory() {
    const QString file = Copy("tests/golden/cantilever_sand.kt4d", "wall.kt4d");
    Copy("tests/golden/cantilever_sand.kt4p", "wall.kt4p");
    test::write_file(File("wall.design.json").toStdString(), kDesignFile);
    form_->OpenFile(file, 1);
    QVERIFY(form_->PlotDataLoaded());
    form_->Model().Project().IncrementCount += 4;  // an edit not saved
    form_->Model().MarkModified();
    const std::string on_disk = test::read_file(file.toStdString());

    OpenMenu(form_->findChild<QMenu*>("mnuDesign"));
    A("actDesignChecks")->trigger();
    TfrmDesignChecks* checks = form_->DesignChecksWindow();
    QVERIFY(checks != nullptr);
    QCOMPARE(test::read_file(file.toStdString()), on_disk);

    // The same design through the model function, of the same text.
    TDesignRequest request;
    request.project_path = file.toStdString();
    request.project_text = ProjectFileText(form_->Model().Project(), form_->Model().Tables());
    request.settings = form_->Design().Settings();
    TDesignReport report;
    const TResult made = RunDesignInMemory(ENGINE_LIBRARY, request, report);
    QVERIFY2(made, made.message.c_str());
    const std::vector<TCheckRow> rows = DesignCheckRows(report);
    QTableWidget* table = checks->tblChecks;
    QCOMPARE(table->rowCount(), static_cast<int>(rows.size()));
    int failed = -1;
    for (int k = 0; k < table->rowCount(); ++k) {
      const TCheckRow& row = rows[static_cast<std::size_t>(k)];
      QCOMPARE(table->item(k, 0)->text(), QString::fromStdString(row.check));
      QCOMPARE(table->item(k, 1)->data(Qt::UserRole).isValid(), row.utilisation.has_value());
      if (row.utilisation) QCOMPARE(table->item(k, 1)->data(Qt::UserRole).toDouble(), *row.utilisation);
      QCOMPARE(table->item(k, 2)->text(), QString(row.state == TCheckState::kPass   ? "PASS"
                                                  : row.state == TCheckState::kFail ? "FAIL"
                                                                                    : "not applicable"));
      QCOMPARE(table->item(k, 3)->text(), QString::fromStdString(row.combination));
      if (row.state == TCheckState::kFail && failed < 0) failed = k;
    }
    // The unsaved edit was designed: the text differs from the file's.
    QVERIFY(request.project_text != JoinLines(ReadFileLines(file.toStdString())));
    QVERIFY(checks->lblVerdict->text().startsWith("FAIL"));

    // The deflection limit of 0.01 m fails; its row opens the deflection graph.
    QVERIFY(failed >= 0);
    QCOMPARE(rows[static_cast<std::size_t>(failed)].graph, TCheckRow::TGraph::kDeflection);
    QCOMPARE(form_->findChildren<TPlotForm*>().size(), 0);
    const QRect cell = table->visualItemRect(table->item(failed, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(form_->findChildren<TPlotForm*>().size(), 1);
  }

  // Required Embedment sets the two methods side by side as the design
  // layer gives them, with the net pressure of limit equilibrium drawn.
  void requiredEmbedmentShowsBothMethods() {
    const QString file = Copy("examples/cantilever_sand.kt4d", "wall.kt4d");
    form_->OpenFile(file, 1);
    OpenMenu(form_->findChild<QMenu*>("mnuDesign"));
    A("actRequiredEmbedment")->trigger();
    TfrmRequiredEmbedment* window = form_->RequiredEmbedmentWindow();
    QVERIFY(window != nullptr);
    TDesignRequest request;
    request.project_path = file.toStdString();
    request.project_text = ProjectFileText(form_->Model().Project(), form_->Model().Tables());
    TDesignReport report;
    QVERIFY(RunDesignInMemory(ENGINE_LIBRARY, request, report));
    const std::vector<TEmbedmentRow> rows = EmbedmentRows(report);
    QTableWidget* table = window->tblEmbedment;
    QCOMPARE(table->rowCount(), static_cast<int>(rows.size()));
    for (int k = 0; k < table->rowCount(); ++k) {
      const TEmbedmentRow& row = rows[static_cast<std::size_t>(k)];
      QCOMPARE(table->item(k, 0)->text(), QString::fromStdString(row.what));
      QCOMPARE(table->item(k, 1)->text(), QString::fromStdString(row.limit_equilibrium));
      QCOMPARE(table->item(k, 2)->text(), QString::fromStdString(row.spring_model));
    }
    QVERIFY(!report.limit_equilibrium.diagram.empty());
    QCOMPARE(window->viewPressure->Points().size(), report.limit_equilibrium.diagram.size());
    QVERIFY(!window->viewPressure->grab().isNull());  // draws
  }

  // The design's graphs from the Design menu: each command designs the
  // project in memory and opens its graph window with the design's curves
  // (bending and shear; maximum and minimum in each of three panels; the net
  // pressure); a second time it opens one new window in place of the old.
  void designGraphsOpenFromTheDesignMenu_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("lines2");
    QTest::addColumn<int>("lines3");
    QTest::newRow("utilisation") << "actDesignUtil"
                                 << "Utilisation vs Depth" << 2 << 0 << 0;
    QTest::newRow("envelopes") << "actDesignEnvelopes"
                               << "Envelopes of Deflection, Moment and Shear" << 2 << 2 << 2;
    QTest::newRow("net pressure") << "actDesignNetPressure"
                                  << "Net Pressure (Limit Equilibrium)" << 1 << 0 << 0;
  }
  void designGraphsOpenFromTheDesignMenu() {
    QFETCH(QString, action);
    QFETCH(QString, caption);
    QFETCH(int, lines);
    QFETCH(int, lines2);
    QFETCH(int, lines3);
    const QString file = Copy("tests/golden/cantilever_sand.kt4d", "wall.kt4d");
    Copy("tests/golden/cantilever_sand.kt4p", "wall.kt4p");
    test::write_file(File("wall.design.json").toStdString(), kDesignFile);
    form_->OpenFile(file, 1);
    prompts_.shown.clear();  // what opening tells
    auto windows_of = [&] {
      int n = 0;
      for (TPlotForm* f : form_->findChildren<TPlotForm*>()) n += f->windowTitle() == caption ? 1 : 0;
      return n;
    };
    QCOMPARE(windows_of(), 0);
    for (int time = 1; time <= 2; ++time) {
      OpenMenu(form_->findChild<QMenu*>("mnuDesign"));
      QVERIFY(A(action)->isEnabled());
      A(action)->trigger();
      QCoreApplication::processEvents();
      QVERIFY2(prompts_.shown.isEmpty(), qPrintable(prompts_.shown.join("\n")));
      QCOMPARE(windows_of(), 1);
    }
    const TGraphPlot* graph = nullptr;
    for (const TGraphPlot* g : form_->Graphs().DesignGraphs())
      if (QString::fromStdString(g->Caption) == caption) graph = g;
    QVERIFY(graph != nullptr && graph->WindowExists() && graph->HasData());
    QCOMPARE(static_cast<int>(graph->Lines.LineCount()), lines);
    QCOMPARE(graph->ShowThree, lines2 > 0);
    if (graph->ShowThree) {
      QCOMPARE(static_cast<int>(graph->Lines2.LineCount()), lines2);
      QCOMPARE(static_cast<int>(graph->Lines3.LineCount()), lines3);
    }
    // English units: the design's depths in inches.
    QCOMPARE(QString::fromStdString(graph->YAxisCaption()), QString("Depth (in)"));
  }

  // With no section chosen the utilisation has nothing to draw: told, and
  // no window.
  void utilisationWithoutASectionIsTold() {
    const QString file = Copy("tests/golden/cantilever_sand.kt4d", "wall.kt4d");
    form_->OpenFile(file, 1);
    prompts_.shown.clear();
    A("actDesignUtil")->trigger();
    QCOMPARE(prompts_.shown.size(), 1);
    QCOMPARE(prompts_.shown[0], QString("No section is chosen: choose one in Design Options to see its utilisation."));
    QCOMPARE(form_->findChildren<TPlotForm*>().size(), 0);
  }

  // After Run Analysis of a staged project the dock shows one row per stage
  // with the engine's extremes; the completion message is as before.
  void resultsSummaryAfterAStagedRun() {
    const QString file = Copy("tests/golden/staged_anchored.kt4d", "staged.kt4d");
    form_->OpenFile(file, 1);
    QVERIFY(!form_->ResultsDock()->isVisible());
    prompts_.shown.clear();
    A("actRun")->trigger();
    QCOMPARE(prompts_.shown.size(), 1);
    QVERIFY2(prompts_.shown[0].startsWith(kCompletedMessage), qPrintable(prompts_.shown[0]));
    QVERIFY(form_->ResultsDock()->isVisible());
    // Closed by its own button, the summary comes back from the Window menu.
    form_->ResultsDock()->close();
    QVERIFY(!form_->ResultsDock()->isVisible());
    A("actResultsSummary")->trigger();
    QVERIFY(form_->ResultsDock()->isVisible());

    TEngineRun run;
    QVERIFY(AnalyseInMemory(ENGINE_LIBRARY, JoinLines(ReadFileLines(file.toStdString())), run));
    const std::vector<TProblemSummary> expected = ProblemSummaries(run.problems);
    QCOMPARE(expected.size(), std::size_t{3});
    QTableWidget* table = form_->ResultsSummary()->tblSummary;
    QCOMPARE(table->rowCount(), 3);
    for (int k = 0; k < 3; ++k) {
      const TProblemSummary& s = expected[static_cast<std::size_t>(k)];
      QCOMPARE(table->item(k, 0)->text(), QString("Stage %1").arg(k + 1));
      QCOMPARE(table->item(k, 1)->data(Qt::UserRole).toBool(), s.converged);
      QVERIFY(table->item(k, 1)->text().contains(QString::number(s.iterations)));
      const double values[] = {s.deflection, s.deflection_depth, s.moment, s.moment_depth, s.shear, s.shear_depth};
      for (int c = 0; c < 6; ++c) QCOMPARE(table->item(k, 2 + c)->data(Qt::UserRole).toDouble(), values[c]);
    }
    QVERIFY(table->horizontalHeaderItem(4)->text().contains("lbs-in"));
    QVERIFY(!form_->ResultsSummary()->lblVerdict->isVisible());  // no design file

    // With design settings the verdict comes below.
    test::write_file(File("staged.design.json").toStdString(),
                     R"({"schema_version": 1, "design_approaches": ["DA1-2"], "deflection_limit": 100})");
    form_->OpenFile(file, 1);
    A("actRun")->trigger();
    QVERIFY(form_->ResultsSummary()->lblVerdict->isVisible());
    QVERIFY2(form_->ResultsSummary()->lblVerdict->text().startsWith("Design: "),
             qPrintable(form_->ResultsSummary()->lblVerdict->text()));
    QCOMPARE(table->rowCount(), 3);
  }

  // A design file that does not read: the project opens, the message names
  // the field, and saving the project leaves the file as it is.
  void aBrokenDesignFileIsToldAndKept() {
    const QString file = Copy("examples/cantilever_sand.kt4d", "wall.kt4d");
    const std::string broken =
        "{\"schema_version\": 1, \"section\": {\"name\": \"AZ 18-700\", \"gamma_M0\": \"one\"}}\n";
    test::write_file(File("wall.design.json").toStdString(), broken);
    form_->OpenFile(file, 1);
    QCOMPARE(QString::fromStdString(form_->Model().Project().FileName), file);
    QVERIFY2(prompts_.shown.join("\n").contains("section.gamma_M0"), qPrintable(prompts_.shown.join("\n")));
    form_->Model().MarkModified();
    QVERIFY(form_->FileSave());
    QCOMPARE(test::read_file(File("wall.design.json").toStdString()), broken);
    // The checks say why they cannot be made rather than use the defaults.
    A("actDesignChecks")->trigger();
    QVERIFY(form_->DesignChecksWindow()->lblVerdict->text().contains("section.gamma_M0"));
    QCOMPARE(form_->DesignChecksWindow()->tblChecks->rowCount(), 0);
    // Design Options asks first; No leaves everything.
    prompts_.answers << TAnswer::No;
    A("actDesignOptions")->trigger();
    QCOMPARE(prompts_.asked.size(), 1);
    QVERIFY(!form_->Model().IsModified());
    // Saved under another name the project has no design file: none is made
    // there, and the unread one stays as it was.
    prompts_.save_names << File("other.kt4d");
    QVERIFY(form_->FileSaveAs());
    QVERIFY(!QFile::exists(File("other.design.json")));
    QCOMPARE(form_->Design().Broken(), std::string());
    QCOMPARE(test::read_file(File("wall.design.json").toStdString()), broken);
  }
};

QTEST_MAIN(TestDesignProgram)
#include "design_program_test.moc"
