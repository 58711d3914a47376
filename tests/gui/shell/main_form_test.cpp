// The main window driven as a user would: menus opened and items chosen,
// questions and file dialogs answered through the prompts seam, files
// dropped, the stage dialog filled in, and real runs of the engine library.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFontInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <functional>
#include <memory>

#include "gui/common/child_form.h"
#include "gui/common/native_path.h"
#include "gui/common/prompts.h"
#include "gui/common/text_viewer.h"
#include "gui/help/help_window.h"
#include "gui/shell/main_form.h"
#include "gui/shell/qt_settings_store.h"
#include "gui/shell/stage_options_dialog.h"
#include "main_window_test.h"
#include "shell/engine_run.h"
#include "test_files.h"

using namespace kestra;
using test::OpenMenu;
using test::TScriptedPrompts;

namespace {

// Root of the source tree, given by the build as KESTRA_SOURCE_DIR; examples, golden files and
// fixtures are read or copied from beneath it.
const QString kSource = KESTRA_SOURCE_DIR;
// The status line of a run of one problem that went through without a warning.
const QString kCompletedCleanly = "The analysis completed: 1 problem, no warnings";

// Answers questions and file dialogs from scripts and records what was shown.
// A child window that can refuse to give up its pending edit.
class TEditingForm : public TChildForm {
 public:
  // When true, Deactivate reports failure, as a window whose pending edit cannot be committed
  // does.
  bool refuse = false;
  // Counts every call to Deactivate, refused or not, so a test can see how often the main window
  // asked the child to give up its edit.
  int deactivated = 0;
  bool Deactivate() override {
    ++deactivated;
    return !refuse;
  }
};

// Runs `act` on the modal window once it is shown.
void WhenModal(std::function<void(QWidget*)> act) {
  // singleShot with zero delay queues the call for the next pass of the event loop. A command that
  // then opens a modal dialog with its own loop runs the queued call while the dialog is up, so
  // activeModalWidget returns that dialog. WhenModal must therefore be called before the command
  // is triggered; if no modal window is up by then, act gets a null pointer.
  QTimer::singleShot(0, [act] { act(QApplication::activeModalWidget()); });
}

}  // namespace

// form_, prompts_, services_ and helpers such as File, Copy and Caption come from the base
// fixture. File names a path inside the folder each test works in, and that folder is the current
// directory during a test.
class TestMainForm : public test::TMainWindowTest {
  Q_OBJECT

 private:
  // cleanPath normalises the folder's path so it can be compared with QDir::currentPath(), which
  // carries no trailing separator.
  QString Folder() const { return QDir::cleanPath(File("")); }
  // Each form built by NewForm keeps its recent files and editor command in this ini file; tests
  // read it back with QSettings in IniFormat, where a group such as 2013.4.10 prefixes each key.
  QString SettingsFile() const { return File("settings.ini"); }
  // menuRules reads item states only after every menu has been opened through this, as a user
  // would, so the states checked are those of a shown menu.
  void OpenAllMenus() const {
    for (const char* name : {"mnuFile", "mnuData", "mnuOptions", "mnuStage", "mnuComputation", "mnuGraphics",
                             "mnuWindow", "mnuHelp", "mnuEarthPressure"})
      OpenMenu(M(name));
  }
  // The form shares the fixture's services, so its questions and file dialogs go to prompts_. It
  // is neither shown nor started here; callers do that.
  std::unique_ptr<TMainForm> NewForm() {
    auto form = std::make_unique<TMainForm>(services_, std::make_unique<TQtSettingsStore>(SettingsFile()));
    form->SetEngineLibraryPath(ENGINE_LIBRARY);
    return form;
  }
  // The old window is destroyed before the new one is built, so the new one starts from whatever
  // the old one left in the settings file. recentFilesAndSettings and accentedFolderRoundTrip use
  // this to check what persists.
  void Restart() {
    form_.reset();
    form_ = NewForm();
    form_->show();
  }
  // Stage count through Options > Conduct Staged-Construction Analysis...
  void SetStagesInDialog(const QString& typed, int arrow_steps) {
    // The dialog's steps are queued first; the menu command below then opens it modally and runs
    // them. For example, ("", 1) ticks the box, which gives 2 stages, and one Up arrow makes 3.
    // ("4", 0) replaces the field's text with 4.
    WhenModal([typed, arrow_steps](QWidget* w) {
      auto* dialog = qobject_cast<TdlgStageOptions*>(w);
      QVERIFY(dialog != nullptr);
      // The box is clicked only when it is unticked, because a click on a ticked box clears it and
      // turns staging off, as stageDialogCancelAndUnstaging shows.
      if (!dialog->chkStaged->isChecked()) QTest::mouseClick(dialog->chkStaged, Qt::LeftButton);
      // An empty text leaves the field's value as it is, so only the arrow keys change it.
      if (!typed.isEmpty()) {
        dialog->edtStages->selectAll();
        QTest::keyClicks(dialog->edtStages, typed);
      }
      // The sign of arrow_steps picks the key: positive presses Up, negative presses Down, each as
      // many times as its magnitude.
      for (int i = 0; i < std::abs(arrow_steps); ++i)
        QTest::keyClick(dialog->edtStages, arrow_steps > 0 ? Qt::Key_Up : Qt::Key_Down);
      // OK accepts the dialog and ends its modal loop, so the trigger below returns with the stage
      // count applied.
      dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    OpenMenu(M("mnuOptions"));
    A("actStagedOptions")->trigger();
  }

 private slots:
  // Questions the test does not script are answered Yes.
  void init() {
    EnterFolder(TAnswer::Yes);
    form_ = NewForm();
    form_->show();
    // With no arguments the program starts on a new project, captioned NewWall.kt4d as
    // menusAndToolBar checks.
    form_->StartUp({});
  }
  // Runs after every test function and pairs with the EnterFolder call in init.
  void cleanup() { LeaveFolder(); }

  // Checks the menu bar titles in order, the file shortcuts, and the toolbar's tooltips with their
  // group breaks.
  void menusAndToolBar() {
    QCOMPARE(Caption(), QString("KESTRA 2013.4.10 - NewWall.kt4d"));
    QStringList titles;
    for (QAction* a : form_->menuBar()->actions()) titles << a->text();
    QCOMPARE(titles, QStringList({"&File", "&Edit", "Da&ta", "&Options", "&Stage Construction", "&Computation",
                                  "&Graphics", "&Design", "&Window", "&Help"}));
    // The Stage Construction menu stays hidden while the project has a single stage.
    QVERIFY(!M("mnuStage")->menuAction()->isVisible());
    QCOMPARE(A("actNew")->shortcut(), QKeySequence("Ctrl+N"));
    QCOMPARE(A("actOpen")->shortcut(), QKeySequence("Ctrl+O"));
    QCOMPARE(A("actSave")->shortcut(), QKeySequence("Ctrl+S"));
    QCOMPARE(A("actExit")->shortcut(), QKeySequence("Ctrl+Q"));
    // The trailing blank is part of the item's text and is compared as such.
    QCOMPARE(A("actApplyPYMod")->text(), QString("Apply External p-y &Modification Factors "));

    // Separators are recorded as "|" so the list also checks where the toolbar's groups break.
    QStringList hints;
    for (QAction* a : form_->findChild<QToolBar*>("ToolBar")->actions())
      hints << (a->isSeparator() ? QString("|") : a->toolTip());
    QCOMPARE(hints, QStringList({"New Data File",
                                 "Open Data File",
                                 "Save Data File",
                                 "|",
                                 "Run Analysis",
                                 "Stage Construction Option",
                                 "View Output File",
                                 "View Soil Profile",
                                 "|",
                                 "View p-y Curves",
                                 "Deflection Diagram",
                                 "Moment Diagram",
                                 "LShear Diagram",
                                 "Soil-Reaction Diagram",
                                 "Soil-Reaction Diagram",
                                 "Pressure Diagram",
                                 "|",
                                 "Stage Const. 1",
                                 "Stage Const. 2",
                                 "Stage Const. 3",
                                 "Stage Const. 4",
                                 "Stage Const. 5"}));
    // A tool button and its menu item are one command.
    QCOMPARE(A("btnRun"), A("actRun"));
    // A tool button and its menu item are the same QAction, so enabling or disabling one changes
    // both.
    QCOMPARE(A("btnViewOutput"), A("actEditOutput"));
    // Before any run there is no output or plot data, so these start disabled, and the stage
    // buttons stay hidden while there is a single stage.
    QVERIFY(!A("btnViewOutput")->isEnabled());
    QVERIFY(!A("btnPltDef")->isEnabled());
    QVERIFY(!A("btnStage1")->isVisible());
    // An unstaged project shows no stage number in the status line.
    QCOMPARE(form_->StatusText(), QString());
  }

  // Each row sets up a project, opens every menu and checks item states:
  // +name enabled, -name disabled, v:name visible, h:name hidden,
  // c:name checked, u:name unchecked.
  void menuRules_data() {
    // The expected column is a space-separated list of codes. Each row checks only the items it
    // lists; other items' states are not checked.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("expected");
    // A fresh project: the data editors that depend on options left off are disabled, and the run
    // and wall view are available.
    QTest::newRow("new project")
        << "new"
        << "+actWallConfiguration +actSoilLayers -actConcentratedLoads -actBoundary -actSprings -actExternalPY "
           "-actEICurves -actPYMod -actSurcharges -actEditInput -actEditNotes -actEditOutput +actRun +actViewWall "
           "-actPltPY -actPltDef -actPltDMS -actPltCombine -btnViewOutput -btnPltDef -btnPltLD +btnStageOptions "
           "+actLongTerm u:actLongTerm +actStagedOptions u:actStagedOptions c:actGeneratePY c:actEnglish "
           "c:actPressureTriangular u:actPressureUser h:actWindow1 h:actRecent1 h:mnuStage v:actSoilLayers "
           "h:actSoilLayersSubmenu";
    // The golden run files are opened beside the project, so graph and output commands become
    // enabled without a run.
    QTest::newRow("project with results")
        << "results"
        << "+actEditInput +actEditNotes +actEditOutput +actPltDef +actPltMom +actPltShear +actPltSoil +actPltDMS "
           "+actPltLD +actPltCombine +btnViewOutput +btnPltDef +btnPltDMS +btnPltLD +actDistLoads "
           "c:actPressureUser v:actRecent1 h:actRecent2";
    // Three stages, so Stage 4 and Stage 5 are disabled; being on stage 2 checks only its menu
    // item and button.
    QTest::newRow("staged project on stage 2")
        << "staged"
        << "v:mnuStage +actStage1 +actStage2 +actStage3 -actStage4 -actStage5 c:actStage2 u:actStage1 "
           "+actUpdateStage +actCopyStage -actLongTerm +actStagedOptions c:actStagedOptions v:btnStage3 "
           "c:btnStage2 u:btnStage1";
    // In the long-term case soil layers and distributed loads move into submenus, and staged
    // construction is disabled.
    QTest::newRow("long-term project")
        << "long"
        << "c:actLongTerm +actLongTerm -actStagedOptions -btnStageOptions h:actSoilLayers v:actSoilLayersSubmenu "
           "h:actDistLoads v:actDistLoadsSubmenu +actSoilShort +actSoilLong h:mnuStage";
  }
  // The setup "new" matches no branch below, so that row checks the project init left.
  void menuRules() {
    QFETCH(QString, setup);
    QFETCH(QString, expected);
    // The golden output, plot and report files are copied under the project's base name before it
    // is opened, so opening it loads their plot data.
    if (setup == "results") {
      for (const char* ext : {".kt4o", ".kt4p", ".kt4r"})
        Copy(QString("tests/golden/cantilever_user") + ext, QString("wall") + ext);
      // The queued name answers the Open dialog that actOpen shows.
      prompts_.open_names << Copy("tests/golden/cantilever_user.kt4d", "wall.kt4d");
      A("actOpen")->trigger();
      QVERIFY(form_->PlotDataLoaded());
    } else if (setup == "staged") {
      // Three stages, then the toolbar's stage 2 button makes stage 2 current.
      SetStagesInDialog("3", 0);
      A("btnStage2")->trigger();
      QCOMPARE(form_->Model().Project().CurrentStage(), 2);
    } else if (setup == "long") {
      OpenMenu(M("mnuOptions"));
      A("actLongTerm")->trigger();
    }
    OpenAllMenus();
    for (const QString& item : expected.split(' ', Qt::SkipEmptyParts)) {
      // A "+" or "-" prefix is one character and the others are two, so "+actRun" gives "actRun"
      // and "c:actLongTerm" gives "actLongTerm".
      const QString name = item.startsWith('+') || item.startsWith('-') ? item.mid(1) : item.mid(2);
      // Names starting with mnu are menus, checked through their menu action, as in "h:mnuStage".
      QAction* action = name.startsWith("mnu") ? M(name)->menuAction() : A(name);
      // Each prefix tests one property, and the item itself is the failure message, so a failure
      // names the code that did not hold.
      if (item.startsWith('+')) QVERIFY2(action->isEnabled(), qPrintable(item));
      if (item.startsWith('-')) QVERIFY2(!action->isEnabled(), qPrintable(item));
      if (item.startsWith("v:")) QVERIFY2(action->isVisible(), qPrintable(item));
      if (item.startsWith("h:")) QVERIFY2(!action->isVisible(), qPrintable(item));
      if (item.startsWith("c:")) QVERIFY2(action->isChecked(), qPrintable(item));
      if (item.startsWith("u:")) QVERIFY2(!action->isChecked(), qPrintable(item));
    }
  }

  // Each row pairs an Options command with the table whose editor must close when that option is
  // switched off.
  void optionToggleClosesItsEditor_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("table");
    QTest::newRow("concentrated loads") << "actApplyLoads"
                                        << "BoundCond";
    QTest::newRow("restraints") << "actApplyRestraints"
                                << "SoilLayer";
    QTest::newRow("external curves") << "actApplyExternalPY"
                                     << "PYCurves2";
    QTest::newRow("springs") << "actApplySprings"
                             << "SoilStrength";
    QTest::newRow("surcharges") << "actApplySurcharges"
                                << "SurchargeTable";
    QTest::newRow("moment-EI curves") << "actApplyEICurves"
                                      << "MEICurves2";
  }
  void optionToggleClosesItsEditor() {
    QFETCH(QString, option);
    QFETCH(QString, table);
    // The table is looked up by its name in the model's tables and must exist.
    TGridTable* t = form_->Model().Tables().ByName(table.toStdString());
    QVERIFY(t != nullptr);
    // The editors library installs this hook; here an "editor" only marks
    // the table as shown.
    auto hook = [](TGridTable& table, bool) { table.SetEditorOpen(true); };
    // The hook is connected to both registries, so the table is marked open whichever of them
    // handles its editor request.
    form_->Model().Tables().Registry().EditorRequested.Connect(hook);
    form_->Model().Tables().ChartRegistry().EditorRequested.Connect(hook);
    int closes = 0;
    // The key returned by Connect is kept so the counter can be disconnected.
    const int key = t->EditorCloseRequested.Connect([&closes] { ++closes; });
    // The guard disconnects even when a check below returns early; without it the table would keep
    // a handler that refers to the local counter after it has gone.
    const auto disconnect = qScopeGuard([t, key] { t->EditorCloseRequested.Disconnect(key); });
    OpenMenu(M("mnuOptions"));
    A(option)->trigger();  // on: nothing closes
    QVERIFY(t->OpenEditor());
    QCOMPARE(closes, 0);
    // Switching an option on counts as a change to the project.
    QVERIFY(form_->Model().IsModified());
    OpenMenu(M("mnuOptions"));
    QVERIFY(A(option)->isChecked());
    A(option)->trigger();  // off: the editor of its data closes
    // Exactly one close request is sent, for the table tied to the option.
    QCOMPARE(closes, 1);
  }

  void menusCommitPendingEdits() {
    // The child stands in for an editor holding an uncommitted edit.
    auto* editing = new TEditingForm;
    editing->setWindowTitle("Editing");
    form_->ShowChild(editing);
    // Opening a menu asks the active child to give up its edit once, before any command in that
    // menu can act.
    OpenMenu(M("mnuData"));
    QCOMPARE(editing->deactivated, 1);
    editing->refuse = true;  // an edit refused keeps the program open
    // Closing asks the child again; its refusal keeps the main window open, and the counter shows
    // the second request.
    QVERIFY(!form_->close());
    QCOMPARE(editing->deactivated, 2);
    editing->refuse = false;
    A("actNew")->trigger();  // a new project closes the windows of the old one
    // QTRY lets the event loop run, since the child may go only after the trigger has returned.
    QTRY_VERIFY(form_->findChild<TEditingForm*>() == nullptr);
  }

  // Each main window asks through the prompts its application lent it, and
  // so does every window inside it.
  void promptsBelongToTheirMainWindow() {
    // A second main window gets its own scripted prompts and its own settings file, so nothing it
    // asks can reach prompts_.
    TScriptedPrompts other;
    TAppServices services;
    services.prompts = &other;
    TMainForm second(services, std::make_unique<TQtSettingsStore>(File("other.ini")));
    auto* child = new TChildForm;
    second.ShowChild(child);
    // The child asks through the prompts it takes from its main window.
    child->Prompts().Information(child, "from the child");
    // Opening a missing file makes the window report through its prompts as well, so at least two
    // messages are expected.
    second.OpenFile(File("missing.kt4d"), 1);
    QVERIFY(other.shown.size() >= 2);
    QCOMPARE(other.shown.first(), QString("from the child"));
    // The first window's prompts record nothing from the second window.
    QVERIFY(prompts_.shown.isEmpty());
  }

  void windowListChecksTheActiveChild() {
    QList<TChildForm*> forms;
    for (const char* caption : {"Deflection vs Depth", "Moment & Shear", "Side View"}) {
      auto* f = new TChildForm;
      f->setWindowTitle(caption);
      form_->ShowChild(f);
      forms << f;
    }
    auto* mdi = form_->findChild<QMdiArea*>();
    // The second of the three windows is made active, so its item should be the only one checked.
    mdi->setActiveSubWindow(mdi->subWindowList().at(1));
    OpenMenu(M("mnuWindow"));
    // Only as many window items are visible as there are child windows.
    QVERIFY(A("actWindow1")->isVisible() && A("actWindow3")->isVisible());
    QVERIFY(!A("actWindow4")->isVisible());
    // A literal ampersand in a caption is doubled in the menu text so Qt does not read it as a
    // shortcut marker.
    QCOMPARE(A("actWindow2")->text(), QString("Moment && Shear"));
    QVERIFY(!A("actWindow1")->isChecked() && A("actWindow2")->isChecked() && !A("actWindow3")->isChecked());
    A("actWindow3")->trigger();
    // Choosing an item activates the window it names.
    QCOMPARE(mdi->activeSubWindow()->widget(), forms[2]);
  }

  // Cascade keeps the windows at a size that shows their content (a graph's
  // size hint is a postage stamp), each a title bar below the one before,
  // the active one on top.
  void cascadeAtAUsefulSize() {
    // The form is shown so the MDI viewport has a real size to compare against.
    form_->show();
    auto* mdi = form_->findChild<QMdiArea*>();
    QList<QMdiSubWindow*> frames;
    for (int i = 0; i < 3; ++i) {
      auto* f = new TChildForm;
      f->setWindowTitle(QString("Graph %1").arg(i + 1));
      form_->ShowChild(f, false, i == 0);
      // The frame around each child is its parent widget, the QMdiSubWindow.
      frames << qobject_cast<QMdiSubWindow*>(f->parentWidget());
    }
    mdi->setActiveSubWindow(frames[1]);
    OpenMenu(M("mnuWindow"));
    A("actCascade")->trigger();
    const QSize area = mdi->viewport()->size();
    for (QMdiSubWindow* w : frames) {
      QVERIFY(!w->isMaximized());
      // Each window must be at least half the viewport's width and height, and must lie wholly
      // inside it.
      QVERIFY2(
          w->width() >= area.width() / 2 && w->height() >= area.height() / 2,
          qPrintable(
              QString("%1 x %2 in %3 x %4").arg(w->width()).arg(w->height()).arg(area.width()).arg(area.height())));
      QVERIFY(QRect(QPoint(0, 0), area).contains(w->geometry()));
    }
    // The window that was active before the cascade stays active and is last in stacking order,
    // which means on top.
    QCOMPARE(mdi->activeSubWindow(), frames[1]);
    const QList<QMdiSubWindow*> stacked = mdi->subWindowList(QMdiArea::StackingOrder);
    QCOMPARE(stacked.last(), frames[1]);
    // In stacking order each window is offset from the one before: the second lies right of the
    // first, and the third lies below the second.
    QVERIFY(stacked[1]->pos().x() > stacked[0]->pos().x() && stacked[2]->pos().y() > stacked[1]->pos().y());
  }

  void recentFilesAndSettings() {
    QStringList files;
    // Eleven copies, one more than the list holds.
    for (int i = 1; i <= 11; ++i) files << Copy("examples/cantilever_sand.kt4d", QString("f%1.kt4d").arg(i));
    for (int i = 0; i < 10; ++i) form_->OpenFile(files[i], 1);
    // The message shows the name with its first letter capitalised, F10.kt4d.
    QCOMPARE(prompts_.shown.last(), QString("Data file: F10.kt4d, has been read by KESTRA 2013"));

    // The same file again: the list stays and the settings are not written.
    QSettings(SettingsFile(), QSettings::IniFormat).setValue("2013.4.10/File2", "marker");
    // files[9] is already first in the list, so reopening it changes nothing; if the list were
    // written again, File2 would no longer hold the marker.
    form_->OpenFile(files[9], 1);
    QCOMPARE(QSettings(SettingsFile(), QSettings::IniFormat).value("2013.4.10/File2").toString(), QString("marker"));

    form_->OpenFile(files[10], 1);  // the eleventh drops the oldest
    QSettings written(SettingsFile(), QSettings::IniFormat);
    // After f1 to f10 the list runs f10 down to f1. Opening f11 puts it first and pushes f1 off
    // the end, so File1 is f11 and File10 is f2, which is files[1].
    QCOMPARE(written.value("2013.4.10/File1").toString(), files[10]);
    QCOMPARE(written.value("2013.4.10/File10").toString(), files[1]);
    QCOMPARE(form_->RecentFiles().Count(), 10);

    // The current directory is the projects' folder: items show names only.
    OpenMenu(M("mnuFile"));
    // The files sit in the current directory, so the items show names alone, numbered from 1.
    QCOMPARE(A("actRecent1")->text(), QString("1 f11.kt4d"));
    QVERIFY(A("actRecent10")->isVisible());
    QVERIFY(QDir().mkpath(File("other")));
    // Once the current directory is elsewhere, the items show full paths; item 2 is f10, which is
    // files[9].
    QDir::setCurrent(File("other"));
    OpenMenu(M("mnuFile"));
    QCOMPARE(A("actRecent2")->text(), "2 " + files[9]);

    // Choosing an item opens that file.
    A("actRecent3")->trigger();
    // Item 3 is f9, which is files[8]; opening it moves it to the top of the list, as Entry(1)
    // shows after the restart.
    QCOMPARE(QString::fromStdString(form_->Model().Project().FileName), files[8]);

    // A new window reads the same list back, and the editor command.
    form_->SetEditorPath("my-editor --wait");
    Restart();
    QCOMPARE(form_->RecentFiles().Entry(1), files[8].toStdString());
    QCOMPARE(form_->RecentFiles().Count(), 10);
    QCOMPARE(form_->EditorPath(), QString("my-editor --wait"));
  }

  void unreadableSettingsClearTheList() {
    // The form is destroyed first, so the next one reads only the file written here.
    form_.reset();
    {
      QFile ini(SettingsFile());
      QVERIFY(ini.open(QFile::WriteOnly));
      // The key Word%20Processor is QSettings' escaped form of "Word Processor". The comma in
      // File2's value makes QSettings read it as a list, and the form then discards the whole list
      // and the editor command, although File1 alone looks valid.
      ini.write("[2013.4.10]\nWord%20Processor=ed\nFile1=/a.kt4d\nFile2=/b.kt4d, /c.kt4d\n");
    }
    form_ = NewForm();
    form_->show();
    QCOMPARE(form_->RecentFiles().Count(), 0);
    QCOMPARE(form_->EditorPath(), QString());
  }

  // The caption drops the older .ktd extension but keeps .kt4d, and capitalises only the first
  // letter, so a.b.kt4d becomes A.b.kt4d.
  void captionsAndDisplayNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("older extension") << "wall.ktd"
                                     << "KESTRA 2013.4.10 - Wall";
    QTest::newRow("current extension") << "wall.kt4d"
                                       << "KESTRA 2013.4.10 - Wall.kt4d";
    QTest::newRow("several dots") << "a.b.kt4d"
                                  << "KESTRA 2013.4.10 - A.b.kt4d";
  }
  void captionsAndDisplayNames() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    form_->OpenFile(Copy("examples/cantilever_sand.kt4d", name), 1);
    QCOMPARE(Caption(), caption);
  }

  // saved_before means the project already has a file name. answer is the reply to the save
  // question. save_as_cancelled leaves no name queued, so the Save As dialog is cancelled.
  // goes_ahead means New replaced the project, and written means the changed title reached the
  // file.
  void unsavedChanges_data() {
    QTest::addColumn<bool>("saved_before");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("save_as_cancelled");
    QTest::addColumn<bool>("goes_ahead");
    QTest::addColumn<bool>("written");
    QTest::newRow("yes saves, then new") << true << int(TAnswer::Yes) << false << true << true;
    QTest::newRow("no loses the changes") << true << int(TAnswer::No) << false << true << false;
    QTest::newRow("cancel stops") << true << int(TAnswer::Cancel) << false << false << false;
    QTest::newRow("yes, never saved, save as chosen") << false << int(TAnswer::Yes) << false << true << true;
    QTest::newRow("yes, never saved, save as cancelled") << false << int(TAnswer::Yes) << true << false << false;
  }
  void unsavedChanges() {
    QFETCH(bool, saved_before);
    QFETCH(int, answer);
    QFETCH(bool, save_as_cancelled);
    QFETCH(bool, goes_ahead);
    QFETCH(bool, written);
    const QString project = File("wall.kt4d");
    // The project is saved once before the change, so the save question names its file.
    if (saved_before) {
      prompts_.save_names << project;
      QVERIFY(form_->FileSave());
    } else if (!save_as_cancelled) {
      prompts_.save_names << project;
    }
    // The title change gives the file something to search for; marking the model modified makes
    // New ask about it.
    QVERIFY(form_->Model().Project().SetTitle("Changed title"));
    form_->Model().MarkModified();
    prompts_.answers << TAnswer(answer);
    A("actNew")->trigger();
    // A project that was never saved is named NewWall.kt4d, and the question shows the path with
    // native separators.
    const QString named = QDir::toNativeSeparators(saved_before ? project : QString("NewWall.kt4d"));
    QCOMPARE(prompts_.asked, QStringList({"Do you want to save any changes?\n\n" + named}));
    // The default title "New Wall" shows New went ahead; the changed title shows it was stopped.
    QCOMPARE(form_->Model().Project().Title() == "New Wall", goes_ahead);
    const std::string text = test::read_file(project.toStdString());
    // In the "no" and "cancel" rows the file exists from the first save but lacks the changed
    // title.
    QCOMPARE(text.find("Changed title") != std::string::npos, written);
  }

  // A project in the older .ktd format is saved under a new .kt4d name, so even plain Save asks
  // for a name, suggesting the base name with the current extension.
  void saveAsOffersTheCurrentFormat() {
    const QString old = Copy("examples/cantilever_sand.kt4d", "old.ktd");
    form_->OpenFile(old, 1);
    prompts_.requests.clear();
    prompts_.save_names << File("old.kt4d");
    A("actSave")->trigger();
    QCOMPARE(prompts_.requests.size(), 1);
    QCOMPARE(prompts_.requests[0].title, QString("Save Old.kt4d As"));
    QCOMPARE(prompts_.requests[0].file_name, QString("old.kt4d"));
    QCOMPARE(Caption(), QString("KESTRA 2013.4.10 - Old.kt4d"));
    // The recent list records the new .kt4d file, not the .ktd it came from.
    QCOMPARE(form_->RecentFiles().Entry(1), File("old.kt4d").toStdString());
  }

  void openUsesTheChosenFilter() {
    prompts_.open_names << Copy("examples/cantilever_sand.kt4d", "wall.kt4d");
    // Choosing filter 0, the first of the four offered, opens the file as Kestra 2013 data.
    prompts_.open_filter = 0;
    A("actOpen")->trigger();
    QCOMPARE(prompts_.requests[0].title, QString("Open"));
    QCOMPARE(prompts_.requests[0].filters.size(), 4);
    QCOMPARE(prompts_.requests[0].filters[0], QString("Kestra 2013 (*.kt4d)"));
    // Opening a file makes its folder the current directory.
    QCOMPARE(QDir::currentPath(), Folder());
    QCOMPARE(prompts_.shown.last(), QString("Data file: Wall.kt4d, has been read by KESTRA 2013"));
  }

  // An argument without a dot is looked up with the .kt4d extension. Files opened at start-up are
  // not added to the recent list and report nothing.
  void startUpWithAnArgumentWithoutADot() {
    Copy("examples/cantilever_sand.kt4d", "wall.kt4d");
    form_.reset();
    form_ = NewForm();
    form_->show();
    form_->StartUp({"wall"});
    QCOMPARE(QString::fromStdString(form_->Model().Project().FileName), File("wall.kt4d"));
    QCOMPARE(Caption(), QString("KESTRA 2013.4.10 - Wall.kt4d"));
    QVERIFY(prompts_.shown.isEmpty());
    QCOMPARE(form_->RecentFiles().Count(), 0);

    form_->StartUp({"missing"});  // no such file: a new project, no message
    QCOMPARE(Caption(), QString("KESTRA 2013.4.10 - NewWall.kt4d"));
    QVERIFY(prompts_.shown.isEmpty());
  }

  void droppedFileIsOpened() {
    // The example in the version 3.0 form: no EI count, no surcharge block.
    const QString file = File("dropped.ktd");
    QStringList lines =
        QString::fromStdString(test::read_file((kSource + "/examples/cantilever_sand.kt4d").toStdString())).split('\n');
    lines[1] = "1 0\t1\t0\t2\t2 0 0\r";
    lines.removeAt(8);
    // The altered text is written under the older .ktd extension.
    test::write_file(file.toStdString(), lines.join('\n').toStdString());
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    // The drag-enter event must be accepted before the drop is sent, as in a real drag; a refused
    // enter would mean the window ignores dropped files.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &drop);
    // The .ktd extension does not appear in the caption or in the message.
    QCOMPARE(Caption(), QString("KESTRA 2013.4.10 - Dropped"));
    QCOMPARE(prompts_.shown.last(), QString("Data file: Dropped, has been read by KESTRA 2013"));
  }

  // One row for each .kt4d in the examples folder, so an added example is run without changing the
  // test.
  void runEveryExample_data() {
    QTest::addColumn<QString>("example");
    for (const QString& name : QDir(kSource + "/examples").entryList({"*.kt4d"}, QDir::Files))
      QTest::newRow(qPrintable(name)) << name;
  }
  void runEveryExample() {
    QFETCH(QString, example);
    form_->OpenFile(Copy("examples/" + example, example), 1);
    prompts_.shown.clear();
    OpenMenu(M("mnuComputation"));
    A("actRun")->trigger();
    // A run prompts exactly once: the completion message followed by the status of a clean run.
    QCOMPARE(prompts_.shown, QStringList({QString(kCompletedMessage) + "\n" + kCompletedCleanly}));
    for (const char* ext : {".kt4d", ".kt4o", ".kt4p", ".kt4r"})
      QVERIFY(QFileInfo(File(QFileInfo(example).completeBaseName() + ext)).isFile());
    // These names, in either case, must not be left in the current directory, the program's
    // directory or the library's directory after a run.
    const QStringList leftovers = {"names.dat",  "NAMES.dat",  "SOILDATA", "soildata",
                                   "EPDIST.001", "epdist.001", "debug.dat"};
    for (const QString& folder :
         {QDir::currentPath(), QCoreApplication::applicationDirPath(), QFileInfo(ENGINE_LIBRARY).absolutePath()})
      for (const QString& name : leftovers) QVERIFY2(!QFileInfo(folder + "/" + name).exists(), qPrintable(name));
    // The run leaves the current directory where it found it.
    QCOMPARE(QDir::currentPath(), Folder());
    QVERIFY(form_->PlotDataLoaded());
    QVERIFY(form_->Graphs().pltDef.HasData());
    OpenMenu(M("mnuGraphics"));
    QVERIFY(A("actPltDef")->isEnabled());
    QVERIFY(A("actPltMom")->isEnabled());
    QVERIFY(A("actPltCombine")->isEnabled());
    QVERIFY(A("btnPltDef")->isEnabled());
    QVERIFY(A("btnViewOutput")->isEnabled());
  }

  // A project in a folder with accented letters: opened, analysed, saved
  // under another such name, and kept in the recent files and the settings
  // as the same path.
  void accentedFolderRoundTrip() {
    // The folder name mixes letters from several scripts and an en dash, to test paths outside
    // ASCII.
    const QString folder = File(QString::fromUtf8("Projekt M\u00fcller \u2013 fa\u00e7ade \u00f8"));
    QVERIFY(QDir().mkpath(folder));
    const QString project = folder + QString::fromUtf8("/w\u00e4nd.kt4d");
    QVERIFY(QFile::copy(kSource + "/examples/cantilever_sand.kt4d", project));
    // The copy is made writable by its owner so the program can save over it.
    QFile(project).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Converting to the native form and back must give the same path.
    QCOMPARE(FromNativePath(ToNativePath(project)), project);
    form_->OpenFile(project, 1);
    QCOMPARE(Caption(), QString::fromUtf8("KESTRA 2013.4.10 - W\u00e4nd.kt4d"));
    prompts_.shown.clear();
    A("actRun")->trigger();
    QCOMPARE(prompts_.shown, QStringList({QString(kCompletedMessage) + "\n" + kCompletedCleanly}));
    QVERIFY(form_->PlotDataLoaded());
    // Each run file is written beside the project under the accented base name.
    for (const char* ext : {".kt4o", ".kt4p", ".kt4r"})
      QVERIFY2(QFileInfo(folder + QString::fromUtf8("/w\u00e4nd") + ext).isFile(), ext);

    const QString copy = folder + QString::fromUtf8("/Kopie \u00fc.kt4d");
    prompts_.save_names << copy;
    QVERIFY(form_->FileSaveAs());
    QVERIFY(QFileInfo(copy).isFile());
    QCOMPARE(Caption(), QString::fromUtf8("KESTRA 2013.4.10 - Kopie \u00fc.kt4d"));
    // The copy saved under a new name becomes Entry 1, and the opened project moves to Entry 2.
    QCOMPARE(FromNativePath(form_->RecentFiles().Entry(1)), copy);
    QCOMPARE(FromNativePath(form_->RecentFiles().Entry(2)), project);
    QCOMPARE(QSettings(SettingsFile(), QSettings::IniFormat).value("2013.4.10/File1").toString(), copy);
    Restart();  // read back from the settings
    QCOMPARE(FromNativePath(form_->RecentFiles().Entry(1)), copy);
  }

  void runFailures_data() {
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("message");
    // A path where no library exists fails to load, like a library without the entry.
    QTest::newRow("library missing") << "/nonexistent/kestra/Kestra2013_DLL.so" << kInitializeFailedMessage;
    QTest::newRow("entry refusing") << FAKE_REFUSING_LIBRARY << QString::fromStdString(RefusedMessage());
    QTest::newRow("entry missing") << FAKE_NO_ENTRY_LIBRARY << kInitializeFailedMessage;
  }
  void runFailures() {
    QFETCH(QString, library);
    QFETCH(QString, message);
    // An old plot data file of another run is beside the project.
    Copy("tests/golden/cantilever_user.kt4p", "wall.kt4p");
    // Loading the golden plot data before the run lets the check after the run tell whether it was
    // read again.
    form_->OpenFile(Copy("tests/golden/cantilever_user.kt4d", "wall.kt4d"), 1);
    QVERIFY(form_->PlotDataLoaded());
    // The loaded curves are cleared, so data in the deflection graph after the run could only come
    // from reading the old file again.
    form_->Graphs().ClearLinePoints();
    // The library is swapped only for this run, after the project was opened.
    form_->SetEngineLibraryPath(library);
    prompts_.shown.clear();
    A("btnRun")->trigger();
    // A failed run shows exactly its own message, with no completion line.
    QCOMPARE(prompts_.shown, QStringList({message}));
    QVERIFY(!form_->Graphs().pltDef.HasData());  // the old file was not read
    // Neither an output file nor the engine's file list is left beside the project.
    QVERIFY(!QFileInfo(File("wall.kt4o")).exists());
    QVERIFY(!QFileInfo(File("names.dat")).exists());
    // The refusal text includes the support contact kSupportAddress.
    QVERIFY(RefusedMessage().find(kSupportAddress) != std::string::npos);
  }

  void exportReportWritesAPdf() {
    form_->OpenFile(Copy("examples/anchored_clay_over_sand.kt4d", "anchored.kt4d"), 1);
    prompts_.shown.clear();
    prompts_.requests.clear();
    // Typed without an extension: the filter chosen (PDF) gives it.
    prompts_.save_names = {File("report")};
    OpenMenu(M("mnuFile"));
    A("actExportReport")->trigger();
    QCOMPARE(prompts_.shown, QStringList());
    QCOMPARE(prompts_.requests.size(), 1);
    // The PDF filter comes first and the suggested name is the project's base name with .pdf,
    // which is the extension the typed name receives.
    QCOMPARE(prompts_.requests[0].filters, QStringList({"PDF Document (*.pdf)", "HTML Page (*.html)"}));
    QCOMPARE(prompts_.requests[0].file_name, QString("anchored.pdf"));
    QFile pdf(File("report.pdf"));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // The %PDF- header marks a PDF, and /Outlines shows the file has a bookmark outline.
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.contains("/Outlines"));
    // Analysed in memory: no run file appears beside the project.
    QVERIFY(!QFileInfo(File("anchored.kt4o")).exists());
    // A report that cannot be written is told, and nothing is left.
    prompts_.save_names = {File("no-such-folder/report.pdf")};
    // A name in a folder that does not exist cannot be written, and the single message names that
    // path.
    A("actExportReport")->trigger();
    QCOMPARE(prompts_.shown.size(), 1);
    QVERIFY(prompts_.shown[0].contains("no-such-folder/report.pdf"));
  }

  // The fixture's stations are out of order; the engine's error follows the completion line in the
  // same message.
  void runOfBadDataNamesTheError() {
    form_->OpenFile(Copy("tests/gui/shell/fixtures/bad_stations.kt4d", "bad.kt4d"), 1);
    prompts_.shown.clear();
    A("actRun")->trigger();
    QCOMPARE(prompts_.shown,
             QStringList({QString(kCompletedMessage) + "\nThe analysis stopped: ERROR STOP -- STATIONS NOT IN ORDER"}));
  }

  // An engine library without the in-memory entry (an older build) cannot
  // say what its run computed: the report's error line is the status of a
  // run that stopped.
  void runOfAnEngineThatCannotSummarise() {
    // The reporting fake writes a report whose only line of results is an error, so the status has
    // to come from that report.
    form_->OpenFile(Copy("tests/golden/cantilever_sand.kt4d", "wall.kt4d"), 1);
    form_->SetEngineLibraryPath(FAKE_REPORTING_LIBRARY);
    prompts_.shown.clear();
    A("btnRun")->trigger();
    QCOMPARE(prompts_.shown,
             QStringList({QString(kCompletedMessage) + "\nThe analysis stopped: ERROR -- INCREMENT LENGTH IS ZERO"}));
  }

  // File > New gives a wall that analyses as it stands.
  void newProjectRunsAsItStands() {
    A("actNew")->trigger();
    // Running a project that was never saved first asks for a name; this one answers it.
    prompts_.save_names << File("first.kt4d");
    prompts_.shown.clear();
    A("actRun")->trigger();
    QCOMPARE(prompts_.shown, QStringList({QString(kCompletedMessage) + "\n" + kCompletedCleanly}));
    QVERIFY(form_->PlotDataLoaded());
    QVERIFY(form_->Graphs().pltDef.HasData());
  }

  void runOfANeverSavedProject() {
    // An empty name answers the Save As dialog as cancelled.
    prompts_.save_names << "";  // Save As cancelled: no run, no message
    A("actRun")->trigger();
    QVERIFY(prompts_.shown.isEmpty());
    QCOMPARE(prompts_.requests.size(), 1);
    // Neither the engine's file list nor an output file appears in the folder.
    QVERIFY(QDir(File("")).entryList({"names.dat", "*.kt4o"}).isEmpty());
  }

  void runRefusesAPathTooLong() {
    QString folder = File("");
    while (folder.size() < 250) folder += "/" + QString(40, 'd');
    QVERIFY(QDir().mkpath(folder));
    prompts_.save_names << folder + "/wall.kt4d";
    // With the refusing library any other message would come from the engine, so the length
    // message shows the path was refused before the library was called.
    form_->SetEngineLibraryPath(FAKE_REFUSING_LIBRARY);
    A("actRun")->trigger();
    QCOMPARE(prompts_.shown.size(), 1);
    QVERIFY2(prompts_.shown[0].contains("longer than the 255 characters"), qPrintable(prompts_.shown[0]));
  }

  void stagesFromOneToThree() {
    SetStagesInDialog(QString(), 1);  // tick (2), up arrow (3)
    QCOMPARE(form_->Model().Project().StageCount(), 3);
    // Staging writes one stage file per stage, .st1 to .st3, and none for a fourth.
    for (int n = 1; n <= 3; ++n) QVERIFY(QFileInfo(File(QString("NewWall.st%1").arg(n))).isFile());
    QVERIFY(!QFileInfo(File("NewWall.st4")).exists());
    QCOMPARE(form_->StatusText(), QString("Construction Stage Number: 1"));
    QVERIFY(M("mnuStage")->menuAction()->isVisible());
    QVERIFY(A("btnStage1")->isVisible() && A("btnStage1")->isChecked());
    // Each stage file carries its own stage number.
    const std::string stage3 = test::read_file(File("NewWall.st3").toStdString());
    QVERIFY(stage3.find(" Stage No : 3") != std::string::npos);
  }

  void stagesFromFourToTwo() {
    SetStagesInDialog("4", 0);
    QCOMPARE(form_->Model().Project().StageCount(), 4);
    // Moving to stage 3 first tests what happens when the stage count falls below the current
    // stage.
    A("btnStage3")->trigger();
    QCOMPARE(form_->StatusText(), QString("Construction Stage Number: 3"));
    SetStagesInDialog(QString(), -5);  // the down arrow stops at 2
    QCOMPARE(form_->Model().Project().StageCount(), 2);
    // Cutting the count below the current stage returns to stage 1.
    QCOMPARE(form_->Model().Project().CurrentStage(), 1);
    // Stage files beyond the new count are removed, and the buttons for those stages are disabled.
    QVERIFY(QFileInfo(File("NewWall.st2")).isFile());
    QVERIFY(!QFileInfo(File("NewWall.st3")).exists());
    QVERIFY(!QFileInfo(File("NewWall.st4")).exists());
    QVERIFY(!A("btnStage3")->isEnabled());
  }

  void copyPreviousStageOnStageThree() {
    SetStagesInDialog("3", 0);
    OpenMenu(M("mnuStage"));
    A("actStage3")->trigger();
    OpenMenu(M("mnuStage"));
    QVERIFY(A("actCopyStage")->isEnabled());
    prompts_.answers << TAnswer::Yes;
    A("actCopyStage")->trigger();
    // The question names the stage copied from and the stage copied to; after Yes the current
    // stage stays 3.
    QCOMPARE(prompts_.asked, QStringList({"Do you want to copy all information from Stage 2 to Stage 3"}));
    QCOMPARE(form_->Model().Project().CurrentStage(), 3);
  }

  void updateCurrentStageKeepsTheModifiedMark() {
    SetStagesInDialog("2", 0);
    // The mark is cleared and then set again by the edit, so the check after the update shows the
    // update did not clear it.
    form_->Model().ClearModified();
    QVERIFY(form_->Model().Project().SetTitle("Edited stage one"));
    form_->Model().MarkModified();
    OpenMenu(M("mnuStage"));
    A("actUpdateStage")->trigger();
    // Update writes the current stage's data into its stage file.
    QVERIFY(test::read_file(File("NewWall.st1").toStdString()).find("Edited stage one") != std::string::npos);
    QVERIFY(form_->Model().IsModified());
  }

  void stageButtonShowsTheDialogWithoutBlocking() {
    // The toolbar button shows the dialog without a modal loop, so the test can work with it
    // directly after the trigger.
    A("btnStageOptions")->trigger();  // returns at once
    auto* dialog = form_->findChild<TdlgStageOptions*>();
    QVERIFY(dialog != nullptr);
    QVERIFY(dialog->isVisible() && !dialog->isModal());
    QTest::mouseClick(dialog->chkStaged, Qt::LeftButton);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    // A single click ticks staging, which gives 2 stages, and OK applies them.
    QCOMPARE(form_->Model().Project().StageCount(), 2);
    QCOMPARE(form_->StatusText(), QString("Construction Stage Number: 1"));
  }

  void stageDialogCancelAndUnstaging() {
    WhenModal([](QWidget* w) {
      auto* dialog = qobject_cast<TdlgStageOptions*>(w);
      // With staging unticked the count field is disabled; ticking the box gives a count of 2.
      QVERIFY(dialog && !dialog->edtStages->isEnabled());
      QTest::mouseClick(dialog->chkStaged, Qt::LeftButton);
      QCOMPARE(dialog->StageCount(), 2);
      // Rejecting the dialog discards the tick, so the project keeps one stage.
      dialog->reject();
    });
    A("actStagedOptions")->trigger();
    QCOMPARE(form_->Model().Project().StageCount(), 1);

    SetStagesInDialog("2", 0);
    WhenModal([](QWidget* w) {
      auto* dialog = qobject_cast<TdlgStageOptions*>(w);
      // The box is ticked because the project now has 2 stages; clearing it and accepting returns
      // to one stage.
      QTest::mouseClick(dialog->chkStaged, Qt::LeftButton);  // clear: back to 1
      dialog->accept();
    });
    A("actStagedOptions")->trigger();
    QCOMPARE(form_->Model().Project().StageCount(), 1);
    // Going back to one stage removes the stage files, empties the status line and hides the stage
    // menu.
    QVERIFY(!QFileInfo(File("NewWall.st1")).exists());
    QCOMPARE(form_->StatusText(), QString());
    QVERIFY(!M("mnuStage")->menuAction()->isVisible());
  }

  // F5 runs, Ctrl+1 to Ctrl+8 open the graphs, and no two commands share a
  // key; the caption marks unsaved changes.
  void keyboardAndTheModifiedMark() {
    QCOMPARE(A("actRun")->shortcut(), QKeySequence(Qt::Key_F5));
    const char* graphs[] = {"actPltPY",   "actPltDef", "actPltMom", "actPltShear",
                            "actPltSoil", "actPltDMS", "actPltLD",  "actPltCombine"};
    // The graph commands take Ctrl+1 to Ctrl+8 in this order.
    for (int i = 0; i < 8; ++i) QCOMPARE(A(graphs[i])->shortcut(), QKeySequence(QString("Ctrl+%1").arg(i + 1)));
    // Maps each key to the first action found with it, so a second action with the same key fails
    // the check and both names are reported.
    QHash<QKeySequence, QString> owner;
    for (QAction* a : form_->findChildren<QAction*>()) {
      if (a->shortcut().isEmpty()) continue;
      QVERIFY2(!owner.contains(a->shortcut()),
               qPrintable(a->objectName() + " and " + owner.value(a->shortcut()) + " share a key"));
      owner.insert(a->shortcut(), a->objectName());
    }
    // The window must be active for the F5 key press to reach its shortcut.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QSignalSpy run(A("actRun"), &QAction::triggered);
    QTest::keyClick(form_.get(), Qt::Key_F5);  // asks for a name first: cancelled
    // One trigger shows the key reached the Run command.
    QCOMPARE(run.count(), 1);

    // The window title is the caption plus its last three characters, Qt's [*] placeholder where
    // the modified mark appears.
    QVERIFY(Caption() == form_->windowTitle().left(form_->windowTitle().size() - 3));
    prompts_.save_names << File("wall.kt4d");
    QVERIFY(form_->FileSave());
    QVERIFY(!form_->isWindowModified());
    QVERIFY(form_->Model().Project().SetTitle("Changed title"));
    form_->Model().MarkModified();
    // QTRY lets the event loop run so the title can take the modified mark.
    QTRY_VERIFY(form_->isWindowModified());
    QVERIFY(form_->FileSave());
    QVERIFY(!form_->isWindowModified());
  }

  void editorThatCannotStart() {
    form_->SetEditorPath(File("no-such-editor"));
    prompts_.save_names << File("wall.kt4d");
    QVERIFY(form_->FileSave());
    OpenMenu(M("mnuComputation"));
    QVERIFY(A("actEditInput")->isEnabled());
    A("actEditInput")->trigger();
    // The message gives the command as run: the editor path, then the file name in double quotes.
    QCOMPARE(prompts_.shown, QStringList({"An error occurred in running the Word Processor\nCommand: " +
                                          File("no-such-editor") + " \"" + File("wall.kt4d") + "\""}));
    // A failing editor does not fall back to the program's own viewer.
    QVERIFY(form_->findChildren<TTextViewer*>().isEmpty());
  }

  // No editor chosen (none, or the system's default opener): the file is
  // shown read-only inside the program, with find and copy.
  void withoutAnEditorTheFileIsShownInside() {
    form_->SetEditorPath(QString());
    prompts_.save_names << File("wall.kt4d");
    QVERIFY(form_->FileSave());
    OpenMenu(M("mnuComputation"));
    A("actEditInput")->trigger();
    QVERIFY2(prompts_.shown.isEmpty(), qPrintable(prompts_.shown.join("; ")));
    const QList<TTextViewer*> viewers = form_->findChildren<TTextViewer*>();
    QCOMPARE(viewers.size(), 1);
    TTextViewer* viewer = viewers.front();
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), QString("wall.kt4d"));
    QFile file(File("wall.kt4d"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    // Line endings are turned into plain newlines and both texts are trimmed, so CRLF in the file
    // still compares equal to the viewer's text.
    QCOMPARE(viewer->Text()->toPlainText().trimmed(), QString(written).replace("\r\n", "\n").trimmed());
    QVERIFY(viewer->Text()->isReadOnly());
    QVERIFY(QFontInfo(viewer->Text()->font()).fixedPitch());

    // The file's first word is the search term. It is typed in lower case and compared in lower
    // case, so the find must match regardless of case.
    const QString word = written.simplified().section(' ', 0, 0);
    QVERIFY(!word.isEmpty());
    QTest::keyClicks(viewer->FindBox(), word.toLower());
    QTest::keyClick(viewer->FindBox(), Qt::Key_Return);
    QCOMPARE(viewer->Text()->textCursor().selectedText().toLower(), word.toLower());
    // The copy button puts the selected match on the clipboard.
    QTest::mouseClick(viewer->btnCopy, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text().toLower(), word.toLower());
    viewer->FindBox()->clear();
    QTest::keyClicks(viewer->FindBox(), "no such text anywhere");
    QTest::keyClick(viewer->FindBox(), Qt::Key_Return);
    // A search with no match reports Not found in the status label.
    QCOMPARE(viewer->FindStatus()->text(), QString("Not found"));

    // Asked again: the same viewer, read anew; a file that is gone says so.
    A("actEditInput")->trigger();
    QCOMPARE(form_->findChildren<TTextViewer*>().size(), 1);
    // A missing file produces one message and opens no second viewer.
    form_->EditTextFile(File("missing.kt4o"));
    QCOMPARE(prompts_.shown.size(), 1);
    QVERIFY(prompts_.shown[0].startsWith("The file missing.kt4o cannot be shown: "));
    QCOMPARE(form_->findChildren<TTextViewer*>().size(), 1);
  }

  // Help > Technical Manual, Contents and User's Manual open one help window,
  // at the technical part and at the contents page; it closes with the
  // main window.
  void helpCommandsOpenTheManual() {
    OpenMenu(M("mnuHelp"));
    A("actTechnicalManual")->trigger();
    QPointer<THelpWindow> help = form_->findChild<THelpWindow*>();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->Source().fileName(), QString("technical.md"));
    // Each command is tried after moving to another page, so returning to the contents page shows
    // the command itself moved the help window there, without opening another.
    for (const char* command : {"actContents", "actUsersManual"}) {
      help->ShowPage("data.md");
      A(command)->trigger();
      QCOMPARE(form_->findChildren<THelpWindow*>().size(), 1);
      QCOMPARE(help->Source().fileName(), QString("index.md"));
    }
    // QPointer becomes null once the help window is destroyed, which shows it closed with the main
    // window.
    form_.reset();
    QVERIFY(help.isNull());
  }

  void editorGetsTheQuotedFileName() {
    // An editor whose path has a blank, recording the arguments it gets.
    QVERIFY(QDir().mkpath(File("my tools")));
    const QString editor = File("my tools/editor.sh");
    const QString record = File("arguments.txt");
    {
      QFile script(editor);
      QVERIFY(script.open(QFile::WriteOnly));
      // The script writes each argument it receives on a line of its own, so one line holding the
      // full path with its blank shows the name arrived as a single argument.
      script.write(("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + "'\n").toUtf8());
    }
    // Only an executable file can be started as the editor.
    QFile(editor).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    form_->SetEditorPath(editor);
    prompts_.save_names << File("two words.kt4d");
    QVERIFY(form_->FileSave());
    OpenMenu(M("mnuComputation"));
    A("actEditInput")->trigger();
    // The editor runs as a separate process, so the test waits until the record has been written.
    QTRY_VERIFY(QFileInfo(record).size() > 0);
    QCOMPARE(QString::fromStdString(test::read_file(record.toStdString())), File("two words.kt4d") + "\n");
    QVERIFY(prompts_.shown.isEmpty());
  }

  void runGuardRefusesASecondRun() {
    const QString project = Copy("examples/cantilever_sand.kt4d", "wall.kt4d");
    TEngineRunner outer, inner;
    outer.LibraryPath = inner.LibraryPath = ENGINE_LIBRARY;
    TRunOutcome second;
    QString directory_during_call;
    // The runner calls Busy with true while its run is under way; a second run started from there
    // must be refused rather than call into the library again.
    outer.Busy = [&](bool busy) {
      if (!busy) return;
      directory_during_call = QDir::currentPath();
      second = inner.Run(project.toStdString());
    };
    const TRunOutcome first = outer.Run(project.toStdString());
    QCOMPARE(first.kind, TRunOutcome::TKind::kCompleted);
    // The first run still completes and writes its plot data.
    QVERIFY(first.plot_written);
    QCOMPARE(second.kind, TRunOutcome::TKind::kReinitialize);
    QCOMPARE(QString::fromStdString(second.message), QString("Attempt to reinitialize DLL"));
    // The call ran in a folder of its own, gone afterwards.
    QVERIFY(directory_during_call != Folder());
    QVERIFY(!QFileInfo(directory_during_call).exists());
    QCOMPARE(QDir::currentPath(), Folder());
  }

  void closingAsksAboutChanges() {
    form_->Model().MarkModified();
    // Cancel stops the close and leaves the window shown.
    prompts_.answers << TAnswer::Cancel;
    QVERIFY(!form_->close());
    QVERIFY(form_->isVisible());
    prompts_.answers << TAnswer::No;
    form_->SetEditorPath("kept-editor");
    // No closes without saving the project, and the editor command set just before is written to
    // the settings under "Word Processor".
    QVERIFY(form_->close());
    QCOMPARE(QSettings(SettingsFile(), QSettings::IniFormat).value("2013.4.10/Word Processor").toString(),
             QString("kept-editor"));
  }
};

// QTEST_MAIN provides main, which builds the application and runs every private slot in order; the
// moc include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestMainForm)
#include "main_form_test.moc"
