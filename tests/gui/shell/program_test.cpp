// The program as a whole, as a user meets it: the main window with the data
// dialogs, the table editors and the graph windows installed, driven through
// its menus, tool buttons and shortcuts. What the user typed must reach the
// files whatever way out of a dialog was taken, and opening a file must
// never change a file.
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "data/stages.h"
#include "gui/common/data_edit.h"
#include "gui/common/prompts.h"
#include "gui/editors/data_dialogs.h"
#include "gui/editors/editors.h"
#include "gui/editors/grid_table_model.h"
#include "gui/editors/table_form.h"
#include "gui/graphs/install.h"
#include "gui/shell/main_form.h"
#include "gui/shell/qt_settings_store.h"
#include "gui/shell/stage_options_dialog.h"
#include "main_window_test.h"
#include "shell/engine_run.h"
#include "test_files.h"

using namespace kestra;
using test::OpenMenu;

namespace {

const QString kSource = KESTRA_SOURCE_DIR;

// Answers questions and file dialogs from scripts and records what was shown.
// Types into a field as a user does: selects it all and types.
void TypeInto(TDataEdit* field, const QString& text) {
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, text);
}

// The record of a saved project file (0 the title, 2 the increment record).
QString Record(const QString& file, int index) {
  return QString::fromStdString(test::read_file(file.toStdString())).split("\r\n").value(index);
}

// Every file of a folder with its bytes and time of last change.
QStringList Snapshot(const QString& folder) {
  QStringList files;
  for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files, QDir::Name))
    if (f.fileName() != "settings.ini")
      files << f.fileName() + " " + f.lastModified().toString(Qt::ISODateWithMs) + " " +
                   QString::fromStdString(test::read_file(f.filePath().toStdString())).toUtf8().toHex();
  return files;
}

// A project of three stages saved as `file` (so with its stage files beside
// it); stage n has 10 x n increments.
void MakeStagedProject(const QString& file) {
  TMainModel m;
  m.Project().FileName = file.toStdString();
  if (!ChangeStageCount(m, 3)) qFatal("cannot stage");
  for (int n = 1; n <= 3; ++n) {
    if (!SwitchToStage(m, n)) qFatal("cannot switch");
    m.Project().IncrementCount = 10 * n;
  }
  if (!SaveProject(m)) qFatal("cannot save");
}

}  // namespace

class TestProgram : public test::TMainWindowTest {
  Q_OBJECT

 private:
  TProgramData& Project() const { return form_->Model().Project(); }
  // Chooses a Data menu item as the user does.
  void ChooseData(const char* item) {
    OpenMenu(M("mnuData"));
    A(item)->trigger();
  }
  TDlgProp* WallProperties() {
    ChooseData("actWallProperties");
    return form_->findChild<TDlgProp*>();
  }
  // Ctrl+S pressed wherever the focus is.
  void PressCtrlS() {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : form_.get(), Qt::Key_S, Qt::ControlModifier);
  }

 private slots:
  void initTestCase() { AddProgramWindows(); }
  void init() { StartForm(); }
  void cleanup() { LeaveFolder(); }

  // A value typed into Wall Properties and left with Tab reaches the file
  // however the user then saves, the dialog still active.
  void valueLeftWithTabIsSaved_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("Ctrl+S") << "ctrl+s";
    QTest::newRow("tool button") << "button";
    QTest::newRow("Enter Section Data, then Ctrl+S") << "section";
    QTest::newRow("another window activated, then Ctrl+S") << "switch";
    QTest::newRow("closed, then Ctrl+S") << "close";
  }
  void valueLeftWithTabIsSaved() {
    QFETCH(QString, path);
    const QString file = Copy("examples/cantilever_sand.kt4d", "wall.kt4d");
    form_->OpenFile(file, 1);
    ChooseData("actWallConfiguration");
    TDlgProp* dialog = WallProperties();
    QVERIFY(dialog != nullptr);
    TypeInto(dialog->Field("Increment Length"), "0.3");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto* area = form_->findChild<QMdiArea*>();
    if (path == "section") QTest::mouseClick(dialog->SectionButton(), Qt::LeftButton);
    if (path == "switch") area->setActiveSubWindow(area->subWindowList().front());
    if (path == "close") QVERIFY(qobject_cast<QMdiSubWindow*>(dialog->parentWidget())->close());
    if (path == "button")
      A("btnSave")->trigger();
    else
      PressCtrlS();
    QCOMPARE(Record(file, 2), QString("60 0.3\t100\t1E-5\t144"));
    QVERIFY(!form_->Model().IsModified());
  }

  // A stage switch takes the pending edits over into the stage left and
  // shows the new stage in every open dialog and table editor, so that
  // nothing of one stage is written into another.
  void stageSwitchKeepsEachStageItsOwnValues() {
    form_->OpenFile(Copy("examples/cantilever_sand.kt4d", "wall.kt4d"), 1);
    A("btnStageOptions")->trigger();
    auto* staging = form_->findChild<TdlgStageOptions*>();
    QVERIFY(staging != nullptr);
    QTest::mouseClick(staging->chkStaged, Qt::LeftButton);
    staging->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(Project().StageCount(), 2);

    TDlgProp* dialog = WallProperties();
    QTest::mouseClick(dialog->SectionButton(), Qt::LeftButton);
    TTableForm* section = OpenEditorOf(*form_, form_->Model().Tables().PileSect());
    QVERIFY(section != nullptr);
    const QModelIndex ei = section->Grid()->model()->index(0, 3);
    section->Grid()->setFocus();
    section->Grid()->setCurrentIndex(ei);
    QTest::keyClicks(section->Grid(), "1");
    QTest::keyClicks(QApplication::focusWidget(), "11");
    TDataEdit* length = dialog->Field("Increment Length");
    TypeInto(length, "0.5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    A("btnStage2")->trigger();  // the dialog still active

    QCOMPARE(Project().CurrentStage(), 2);
    QCOMPARE(Record(File("wall.st1"), 2), QString("60 0.5\t100\t1E-5\t144"));
    QCOMPARE(Record(File("wall.st1"), 3), QString("0\t60\t1\t111"));
    QCOMPARE(length->text(), QString("6"));
    QCOMPARE(section->Grid()->model()->data(ei).toString(), QString("2.45E9"));

    TypeInto(length, "0.7");  // not left: the Stage menu takes it over
    OpenMenu(M("mnuStage"));
    A("actStage1")->trigger();
    QCOMPARE(Project().CurrentStage(), 1);
    QCOMPARE(Record(File("wall.st2"), 2), QString("60 0.7\t100\t1E-5\t144"));
    QCOMPARE(length->text(), QString("0.5"));
    QCOMPARE(section->Grid()->model()->data(ei).toString(), QString("111"));
    PressCtrlS();
    QCOMPARE(Record(File("wall.st1"), 2), QString("60 0.5\t100\t1E-5\t144"));
    QCOMPARE(Record(File("wall.st2"), 2), QString("60 0.7\t100\t1E-5\t144"));
  }

  // An option switched from the menu while its dialog is active shows in the
  // dialog, and the dialog's next store does not switch it back.
  void menuOptionIsNotUndoneByItsOpenDialog() {
    form_->OpenFile(Copy("examples/cantilever_sand.kt4d", "wall.kt4d"), 1);
    OpenMenu(M("mnuOptions"));
    A("actApplyLoads")->trigger();
    ChooseData("actConcentratedLoads");
    auto* dialog = form_->findChild<TOptionTableDialog*>();
    QVERIFY(dialog != nullptr && dialog->Check()->isChecked());
    OpenMenu(M("mnuOptions"));
    A("actApplyLoads")->trigger();
    QVERIFY(!dialog->Check()->isChecked());
    PressCtrlS();
    QVERIFY(!Project().ApplyConcentratedLoads);
  }

  // A value typed into an open dialog and left is one step of Edit > Undo,
  // named after its field; Ctrl+Z shows the value before it in the dialog
  // and puts it back into the project, Ctrl+Y (and Ctrl+Shift+Z) again, and
  // an undo after a save asks to be saved again.
  void undoRestoresAFieldShownInItsOpenDialog() {
    form_->OpenFile(Copy("examples/cantilever_sand.kt4d", "wall.kt4d"), 1);
    TDlgProp* dialog = WallProperties();
    QVERIFY(dialog != nullptr);
    TDataEdit* height = dialog->Field("Free Height of Wall");
    const QString shown = height->text();
    const long double held = Project().FreeHeight;
    OpenMenu(M("mnuEdit"));
    QVERIFY(!A("actUndo")->isEnabled());
    TypeInto(height, "17.5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    OpenMenu(M("mnuEdit"));
    QCOMPARE(A("actUndo")->text(), QString("&Undo Free Height of Wall"));
    QVERIFY(A("actUndo")->isEnabled());
    QVERIFY(!A("actRedo")->isEnabled());
    PressCtrlS();
    QVERIFY(!form_->Model().IsModified());

    form_->setFocus();  // out of the dialog's fields, which keep Ctrl+Z for their text
    QTest::keyClick(form_.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(height->text(), shown);
    QCOMPARE(Project().FreeHeight, held);
    QVERIFY(form_->Model().IsModified());
    OpenMenu(M("mnuEdit"));
    QCOMPARE(A("actRedo")->text(), QString("&Redo Free Height of Wall"));
    QVERIFY(!A("actUndo")->isEnabled());

    QTest::keyClick(form_.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(height->text(), QString("17.5"));
    QTest::keyClick(form_.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(form_.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(height->text(), QString("17.5"));
    PressCtrlS();
    QCOMPARE(Record(File("wall.kt4d"), 2).section('\t', 3), QString("210"));
  }

  // A cell committed in a table editor and a row added are steps named
  // after the table; undone, the open editor shows the rows as they were.
  void undoRestoresTheRowsOfAnOpenTableEditor() {
    form_->OpenFile(Copy("examples/cantilever_sand.kt4d", "wall.kt4d"), 1);
    PressCtrlS();  // as this program writes it
    const std::string before = test::read_file(File("wall.kt4d").toStdString());
    ChooseData("actWallProperties");
    QTest::mouseClick(form_->findChild<TDlgProp*>()->SectionButton(), Qt::LeftButton);
    TTableForm* section = OpenEditorOf(*form_, form_->Model().Tables().PileSect());
    QVERIFY(section != nullptr);
    const QModelIndex ei = section->Grid()->model()->index(0, 3);
    const QString shown = ei.data().toString();
    section->Grid()->setFocus();
    section->Grid()->setCurrentIndex(ei);
    QTest::keyClicks(section->Grid(), "1");
    QTest::keyClicks(QApplication::focusWidget(), "23");
    QVERIFY(section->CommitOrRefuse());
    QTest::mouseClick(section->AddButton(), Qt::LeftButton);
    const int rows = section->Grid()->model()->rowCount();
    OpenMenu(M("mnuEdit"));
    QCOMPARE(A("actUndo")->text(), QString("&Undo Add Row to ") + section->windowTitle());
    A("actUndo")->trigger();
    QCOMPARE(section->Grid()->model()->rowCount(), rows - 1);
    QCOMPARE(section->Grid()->model()->index(0, 3).data().toString(), QString("123"));
    OpenMenu(M("mnuEdit"));
    QCOMPARE(A("actUndo")->text(), QString("&Undo ") + section->windowTitle());
    A("actUndo")->trigger();
    QCOMPARE(section->Grid()->model()->index(0, 3).data().toString(), shown);
    PressCtrlS();
    QCOMPARE(test::read_file(File("wall.kt4d").toStdString()), before);
  }

  // A unit switch from the menu, with its dialogs open, is undone to the
  // file as it was, byte for byte, and redone to the file it wrote.
  void undoneUnitSwitchLeavesTheFileAsItWas() {
    const QString file = Copy("examples/anchored_clay_over_sand.kt4d", "wall.kt4d");
    form_->OpenFile(file, 1);
    PressCtrlS();
    const std::string before = test::read_file(file.toStdString());
    TDlgProp* dialog = WallProperties();
    ChooseData("actSoilLayers");
    const QString shown = dialog->Field("Free Height of Wall")->text();
    OpenMenu(M("mnuOptions"));
    A(Project().UnitSystem() == kUnitsSI ? "actEnglish" : "actSI")->trigger();
    PressCtrlS();
    const std::string switched = test::read_file(file.toStdString());
    QVERIFY(switched != before);
    OpenMenu(M("mnuEdit"));
    QVERIFY(A("actUndo")->text().startsWith("&Undo ") && A("actUndo")->text().contains("Units"));
    A("actUndo")->trigger();
    QCOMPARE(dialog->Field("Free Height of Wall")->text(), shown);
    PressCtrlS();
    QCOMPARE(test::read_file(file.toStdString()), before);
    A("actRedo")->trigger();
    PressCtrlS();
    QCOMPARE(test::read_file(file.toStdString()), switched);
  }

  // A damaged project opens as far as it reads, is marked as such, and is
  // not written over its file, by Save or by Run Analysis, unless the user
  // says so.
  void damagedProjectIsNotWrittenOverItsFile_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    const QByteArray whole =
        QByteArray::fromStdString(test::read_file((kSource + "/examples/cantilever_sand.kt4d").toStdString()));
    QTest::newRow("cut short") << whole.left(whole.size() / 2) << "This file either invalid or incomplete.";
    QTest::newRow("garbage") << QByteArray(
                                    "\x7f"
                                    "ELF\x02\x01\x01 garbage\r\n\x01\x02 zz 1 2 3\r\n")
                             << "Error on Line 2 Item 1\rAn integer was expected but not found.";
  }
  void damagedProjectIsNotWrittenOverItsFile() {
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    const QString file = File("wall.kt4d");
    test::write_file(file.toStdString(), text.toStdString());
    form_->StartUp({file});  // the program started on it says the same
    QVERIFY2(prompts_.shown.value(0).startsWith(message + "\nOnly part of the file could be read"),
             qPrintable(prompts_.shown.value(0)));
    prompts_.shown.clear();
    prompts_.open_names << file;
    A("btnOpen")->trigger();
    QCOMPARE(prompts_.shown.value(0), message);
    QVERIFY2(prompts_.shown.last().startsWith("Data file: Wall.kt4d, has been read by KESTRA 2013\nOnly part of"),
             qPrintable(prompts_.shown.last()));
    QCOMPARE(Caption(), QString("KESTRA 2013.4.10 - Wall.kt4d (read in part)"));
    QVERIFY(form_->Model().IsModified());

    // Run Analysis asks first; No goes to Save As, which is cancelled: no run.
    prompts_.shown.clear();
    prompts_.asked.clear();
    OpenMenu(M("mnuComputation"));
    A("actRun")->trigger();
    QCOMPARE(prompts_.asked.size(), 1);
    QVERIFY2(prompts_.asked[0].startsWith("Only part of Wall.kt4d could be read"), qPrintable(prompts_.asked[0]));
    QCOMPARE(prompts_.file_dialogs, 2);  // the open dialog, then Save As
    QCOMPARE(QByteArray::fromStdString(test::read_file(file.toStdString())), text);
    QVERIFY(!QFileInfo(File("wall.kt4o")).exists());
    QVERIFY(prompts_.shown.isEmpty());

    prompts_.answers << TAnswer::Cancel;
    PressCtrlS();
    QCOMPARE(QByteArray::fromStdString(test::read_file(file.toStdString())), text);

    prompts_.answers << TAnswer::Yes;  // confirmed: the project replaces the file
    PressCtrlS();
    QCOMPARE(Record(file, 0), QString::fromStdString(Project().Title()));
    QCOMPARE(Caption(), QString("KESTRA 2013.4.10 - Wall.kt4d"));
    QVERIFY(!form_->Model().IsModified());
  }

  // A file named like a stage file of its own is refused, and nothing in
  // its folder changes.
  void openingAFileNamedLikeItsStageFilesIsRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("staged project named plan.st2") << "plan.st2";
    QTest::newRow("stage file p.st1 beside p.st2 and p.st3") << "p.st1";
  }
  void openingAFileNamedLikeItsStageFilesIsRefused() {
    QFETCH(QString, name);
    MakeStagedProject(File("p.kt4d"));
    if (name == "plan.st2") QFile::copy(File("p.kt4d"), File(name));
    const QStringList before = Snapshot(File(""));
    prompts_.open_names << File(name);
    A("btnOpen")->trigger();
    QVERIFY2(prompts_.shown.value(0).startsWith("\"" + name + "\" cannot be a project file"),
             qPrintable(prompts_.shown.value(0)));
    QCOMPARE(prompts_.shown.size(), 1);
    QCOMPARE(Snapshot(File("")), before);
    QCOMPARE(Caption(), QString("KESTRA 2013.4.10 - NewWall.kt4d"));
  }

  // Opening a staged project writes and deletes nothing; its stages come
  // from the file opened, and a stage the file does not hold whole is
  // named and keeps its own stage file.
  void openingAStagedProjectWritesNoFile_data() {
    QTest::addColumn<bool>("cut");
    QTest::newRow("whole, with stale stage files beside it") << false;
    QTest::newRow("cut inside stage 2") << true;
  }
  void openingAStagedProjectWritesNoFile() {
    QFETCH(bool, cut);
    const QString file = File("p.kt4d");
    MakeStagedProject(file);
    const std::string stage3 = test::read_file(File("p.st3").toStdString());
    if (cut) {
      const std::string joined = test::read_file(file.toStdString());
      test::write_file(file.toStdString(), joined.substr(0, joined.find(" Stage No : 2") + 40));
    } else {
      test::write_file(File("p.st2").toStdString(), "stale stage 2\r\n");
    }
    const QStringList before = Snapshot(File(""));
    prompts_.open_names << file;
    A("btnOpen")->trigger();
    QCOMPARE(Snapshot(File("")), before);
    QCOMPARE(Project().StageCount(), 3);
    QCOMPARE(Project().IncrementCount, 10);
    if (cut) {
      QVERIFY2(prompts_.shown.value(0).endsWith("\rConstruction stage 2 of the file could not be read whole."),
               qPrintable(prompts_.shown.value(0)));
      QVERIFY(Caption().endsWith("(read in part)"));
    } else {
      QCOMPARE(prompts_.shown, QStringList({"Data file: P.kt4d, has been read by KESTRA 2013"}));
    }
    A("btnStage3")->trigger();  // a stage command: now the stage files are written
    QCOMPARE(Project().IncrementCount, 30);
    QCOMPARE(test::read_file(File("p.st3").toStdString()), stage3);
    A("btnStage2")->trigger();
    if (!cut) QCOMPARE(Project().IncrementCount, 20);
  }

  // A run that stops on bad data (an increment length of 0 typed into Wall
  // Properties) says so and why in one message.
  void failedRunShowsOneMessage() {
    form_->SetEngineLibraryPath(ENGINE_LIBRARY);
    form_->OpenFile(Copy("examples/cantilever_sand.kt4d", "wall.kt4d"), 1);
    TDlgProp* dialog = WallProperties();
    TypeInto(dialog->Field("Increment Length"), "0");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    prompts_.shown.clear();
    A("btnRun")->trigger();
    QCOMPARE(prompts_.shown.size(), 1);
    QVERIFY2(prompts_.shown[0].startsWith(QString(kCompletedMessage) + "\nThe analysis stopped: ERROR"),
             qPrintable(prompts_.shown[0]));
    QVERIFY(!form_->PlotDataLoaded());
  }

  // Results beside a project that cannot be read, or a graph that cannot be
  // drawn: the user is told why, once.
  void resultsThatCannotBeShownAreExplained() {
    const QString file = Copy("tests/golden/cantilever_sand.kt4d", "wall.kt4d");
    const QString plot = File("wall.kt4p");
    const std::string whole = test::read_file((kSource + "/tests/golden/cantilever_sand.kt4p").toStdString());
    test::write_file(plot.toStdString(), whole.substr(0, whole.size() / 2));
    form_->OpenFile(file, 1);
    QCOMPARE(prompts_.shown, QStringList({"Data file: Wall.kt4d, has been read by KESTRA 2013\n\n"
                                          "The results in wall.kt4p could not be read, so no graphs are shown until "
                                          "the project is analysed again:\nThis file either invalid or incomplete."}));
    QVERIFY(!form_->PlotDataLoaded());

    // Whole, but with p-y values of 1E308 that no axis can be scaled to.
    QStringList lines = QString::fromStdString(whole).split('\n');
    lines[28] = "   -1.0E308   1.0E308";
    lines[29] = "    1.0E308  -1.0E308";
    test::write_file(plot.toStdString(), lines.join('\n').toStdString());
    form_->OpenFile(file, 1);
    QVERIFY(form_->PlotDataLoaded());
    prompts_.shown.clear();
    A("btnPltPY")->trigger();
    QCOMPARE(prompts_.shown.size(), 1);
    QVERIFY2(prompts_.shown[0].startsWith("\"p-y Curves\" cannot be drawn"), qPrintable(prompts_.shown[0]));
  }

  // Ten switches of Options > Units, with the dialogs that follow a switch
  // open, leave every number of the file as it was saved.
  void tenUnitSwitchesLeaveTheFileAsItWas_data() {
    QTest::addColumn<QString>("example");
    for (const QString& name : QDir(kSource + "/examples").entryList({"*.kt4d"}, QDir::Files))
      QTest::newRow(qPrintable(name)) << name;
  }
  void tenUnitSwitchesLeaveTheFileAsItWas() {
    QFETCH(QString, example);
    const QString file = Copy("examples/" + example, "wall.kt4d");
    form_->OpenFile(file, 1);
    PressCtrlS();
    const std::string before = test::read_file(file.toStdString());
    QVERIFY(WallProperties() != nullptr);
    ChooseData("actWallConfiguration");
    ChooseData("actSoilLayers");
    const int system = Project().UnitSystem();
    const char* other = system == kUnitsSI ? "actEnglish" : "actSI";
    const char* own = system == kUnitsSI ? "actSI" : "actEnglish";
    for (int i = 0; i < 10; ++i) {
      OpenMenu(M("mnuOptions"));
      A(i % 2 == 0 ? other : own)->trigger();
    }
    QCOMPARE(Project().UnitSystem(), system);
    PressCtrlS();
    QCOMPARE(test::read_file(file.toStdString()), before);
  }
};

QTEST_MAIN(TestProgram)
#include "program_test.moc"
