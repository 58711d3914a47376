// The data dialogs as a user meets them: labels with units, English display
// conversions both ways, a unit switch while open, refusals while a field is
// invalid, the option check boxes with their table editors, the title and
// the text editor setting.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "gui/common/data_edit.h"
#include "gui/editors/data_dialogs.h"
#include "gui/editors/table_form.h"
#include "test_host.h"
#include "test_prompts.h"

using namespace kestra;
using kestra::test::TScriptedPrompts;
using kestra::test::TTestHost;

namespace {

// Opens a dialog as the Data menu does.
template <typename Dialog>
Dialog* Open(TTestHost& host, TDataDialog which) {
  auto* dialog = qobject_cast<Dialog*>(CreateDataDialog(which, host));
  if (dialog != nullptr) host.ShowChild(dialog);
  return dialog;
}

// Types into a field as a user does and leaves it with Tab.
void Enter(TDataEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Tab);
}

}  // namespace

class TestDataDialogs : public QObject {
  Q_OBJECT
 private slots:
  void fieldLabelsCarryTheirUnits_data();
  void fieldLabelsCarryTheirUnits();
  void freeHeightInFeetIsStoredInInches();
  void surfacePressurePerSquareFootRoundTrips();
  void unitSwitchConvertsAndRelabelsAnOpenDialog();
  void invalidFieldRefusesStoringAndClosing();
  void optionBoxEnablesItsButtonAndClosesTheEditor_data();
  void optionBoxEnablesItsButtonAndClosesTheEditor();
  void titleIsOneLineOfAtMost80Characters();
  void textEditorSettingIsBrowsedAndStored();
  void factoryBuildsEveryDialog();
  void newProjectClosesTheDialogsWithoutStoring();
  void incrementsShowTheLengthAndTakeTheToeRows();
};

void TestDataDialogs::fieldLabelsCarryTheirUnits_data() {
  QTest::addColumn<int>("dialog");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("english");
  QTest::addColumn<QString>("si");
  const int prop = int(TDataDialog::WallProperties), csd = int(TDataDialog::WallConfiguration);
  QTest::newRow("increments") << prop << "&Increments (nodes)"
                              << "&Increments (nodes)"
                              << "&Increments (nodes)";
  QTest::newRow("increment length") << prop << "Increment Length"
                                    << "Increment Length (in)"
                                    << "Increment Length (m)";
  QTest::newRow("free height") << prop << "Free Height of Wall"
                               << "Free Height of Wall (ft)"
                               << "Free Height of Wall (m)";
  QTest::newRow("surface pressure") << csd << "Uniform Distributed Load at the top of backfill side "
                                    << "Uniform Distributed Load at the top of backfill side  (lbs/ft^2)"
                                    << "Uniform Distributed Load at the top of backfill side  (kN/m^2)";
  QTest::newRow("slope") << csd << "Slope of the backfill, Beta"
                         << "Slope of the backfill, Beta (deg.)"
                         << "Slope of the backfill, Beta (deg.)";
  QTest::newRow("active width") << csd << "&Width for Active Earth Press. Calculation, Wa"
                                << "&Width for Active Earth Press. Calculation, Wa (in)"
                                << "&Width for Active Earth Press. Calculation, Wa (m)";
  QTest::newRow("water depth") << csd << "&Depth to the Water Table in excavation side, DWe"
                               << "&Depth to the Water Table in excavation side, DWe (ft)"
                               << "&Depth to the Water Table in excavation side, DWe (m)";
}

void TestDataDialogs::fieldLabelsCarryTheirUnits() {
  QFETCH(int, dialog);
  QFETCH(QString, caption);
  QFETCH(QString, english);
  QFETCH(QString, si);
  TScriptedPrompts prompts;
  TTestHost host(prompts);
  auto* d = Open<TDataDialogForm>(host, TDataDialog(dialog));
  TDataEdit* field = d->Field(caption);
  QVERIFY(field != nullptr);
  QCOMPARE(field->EditLabel()->text(), english);
  host.model.SetUnits(2);
  QCOMPARE(field->EditLabel()->text(), si);
}

void TestDataDialogs::freeHeightInFeetIsStoredInInches() {
  TScriptedPrompts prompts;
  TTestHost host(prompts);
  auto* csd = Open<TdlgCSD>(host, TDataDialog::WallConfiguration);
  Enter(csd->Field("Free Height of Wall, H"), "20");
  QVERIFY(csd->Deactivate());
  QCOMPARE(double(host.model.Project().FreeHeight), 240.0);
  QVERIFY(host.model.IsModified());
  auto* prop = Open<TDlgProp>(host, TDataDialog::WallProperties);
  QCOMPARE(prop->Field("Free Height of Wall")->text(), QString("20"));
  QVERIFY(prompts.messages.isEmpty());
}

void TestDataDialogs::surfacePressurePerSquareFootRoundTrips() {
  TScriptedPrompts prompts;
  TTestHost host(prompts);
  auto* csd = Open<TdlgCSD>(host, TDataDialog::WallConfiguration);
  Enter(csd->Field("Uniform Distributed Load at the top of backfill side"), "50");
  QVERIFY(csd->Deactivate());
  QCOMPARE(double(host.model.Project().SurfacePressure), 50.0 / 144.0);
  QVERIFY(TTestHost::CloseChild(csd));
  QTRY_COMPARE(host.area.subWindowList().size(), 0);
  csd = Open<TdlgCSD>(host, TDataDialog::WallConfiguration);
  QCOMPARE(csd->Field("Uniform Distributed Load at the top of backfill side")->text(), QString("50"));
}

void TestDataDialogs::unitSwitchConvertsAndRelabelsAnOpenDialog() {
  TScriptedPrompts prompts;
  TTestHost host(prompts);
  auto* csd = Open<TdlgCSD>(host, TDataDialog::WallConfiguration);
  Enter(csd->Field("Free Height of Wall, H"), "10");
  Enter(csd->Field("Width for Active Earth Press. Calculation, Wa"), "100");
  QVERIFY(csd->Deactivate());
  host.model.SetUnits(2);  // Options > Units > SI
  TDataEdit* height = csd->Field("Free Height of Wall, H");
  QCOMPARE(height->EditLabel()->text(), QString("&Free Height of Wall, H (m)"));
  QVERIFY(qFuzzyCompare(double(height->Number()), 3.048));  // 120 in x 0.0254
  QVERIFY(qFuzzyCompare(double(csd->Field("Width for Active Earth Press. Calculation, Wa")->Number()), 2.54));
  // In SI the width limits are metres: 1200 m is allowed, 1300 m is not.
  Enter(csd->Field("Width for Active Earth Press. Calculation, Wa"), "1300");
  QCOMPARE(prompts.Last(), QString("Entry must be less than or equal to 1200"));
}

void TestDataDialogs::invalidFieldRefusesStoringAndClosing() {
  TScriptedPrompts prompts;
  TTestHost host(prompts);
  host.model.Project().IncrementCount = 40;
  auto* prop = Open<TDlgProp>(host, TDataDialog::WallProperties);
  TDataEdit* increments = prop->Field("Increments (nodes)");
  QCOMPARE(increments->text(), QString("40"));
  Enter(increments, "400");
  QCOMPARE(prompts.Last(), QString("Entry must be less than or equal to 300"));
  QCOMPARE(increments->text(), QString("300"));
  QVERIFY(increments->hasFocus());
  Enter(increments, "2.5");
  QCOMPARE(prompts.Last(), QString("Entry must be an integer."));
  QVERIFY(!prop->Deactivate());
  QVERIFY(!TTestHost::CloseChild(prop));
  QCOMPARE(host.model.Project().IncrementCount, 40);  // nothing stored
  QCOMPARE(host.area.subWindowList().size(), 1);
  Enter(increments, "60");
  QVERIFY(TTestHost::CloseChild(prop));
  QCOMPARE(host.model.Project().IncrementCount, 60);
}

void TestDataDialogs::optionBoxEnablesItsButtonAndClosesTheEditor_data() {
  QTest::addColumn<int>("dialog");
  QTest::addColumn<QString>("table");
  QTest::newRow("concentrated loads") << int(TDataDialog::ConcentratedLoads) << "BoundCond";
  QTest::newRow("springs") << int(TDataDialog::Springs) << "SoilStrength";
}

void TestDataDialogs::optionBoxEnablesItsButtonAndClosesTheEditor() {
  QFETCH(int, dialog);
  QFETCH(QString, table);
  TScriptedPrompts prompts;
  TTestHost host(prompts);
  TGridTable& t = *host.model.Tables().ByName(table.toStdString());
  auto* d = Open<TOptionTableDialog>(host, TDataDialog(dialog));
  QVERIFY(!d->Check()->isChecked());
  QVERIFY(!d->EditButton()->isEnabled());
  QTest::mouseClick(d->Check(), Qt::LeftButton);
  QVERIFY(d->EditButton()->isEnabled());
  QVERIFY(host.model.IsModified());
  QTest::mouseClick(d->EditButton(), Qt::LeftButton);
  QVERIFY(OpenEditorOf(host, t) != nullptr);
  t.Column(3).SetFloat(0, 5);
  host.ShowChild(d);
  QTest::mouseClick(d->Check(), Qt::LeftButton);
  QVERIFY(!d->EditButton()->isEnabled());
  QTRY_VERIFY(OpenEditorOf(host, t) == nullptr);
  QCOMPARE(double(t.Column(3).GetFloat(0)), 5.0);  // rows stay until the project is saved
  QVERIFY(d->Deactivate());
  const bool TProgramData::*flag =
      dialog == int(TDataDialog::Springs) ? &TProgramData::ApplySprings : &TProgramData::ApplyConcentratedLoads;
  QVERIFY(!(host.model.Project().*flag));
  QTest::mouseClick(d->Check(), Qt::LeftButton);
  QVERIFY(TTestHost::CloseChild(d));
  QVERIFY(host.model.Project().*flag);
}

void TestDataDialogs::titleIsOneLineOfAtMost80Characters() {
  TScriptedPrompts prompts;
  TTestHost host(prompts);
  host.model.ClearModified();
  auto* title = Open<TdlgTitle>(host, TDataDialog::Title);
  QCOMPARE(title->TitleEdit()->toPlainText(), QString("New Wall"));
  QVERIFY(title->Deactivate());
  QVERIFY(!host.model.IsModified());  // stored only when changed
  title->TitleEdit()->setFocus();
  title->TitleEdit()->selectAll();
  QTest::keyClicks(title->TitleEdit(), "Sheet pile");
  QTest::keyClick(title->TitleEdit(), Qt::Key_Return);
  QTest::keyClicks(title->TitleEdit(), QString(100, 'x'));
  QVERIFY(title->Deactivate());
  const std::string stored = host.model.Project().Title();
  QCOMPARE(stored.size(), std::size_t(80));
  QVERIFY(stored.starts_with("Sheet pilexxx"));
  QVERIFY(host.model.IsModified());
}

void TestDataDialogs::textEditorSettingIsBrowsedAndStored() {
  TScriptedPrompts prompts;
  TTestHost host(prompts);
  host.editor_path = "/usr/bin/old";
  auto* options = Open<TdlgOptions>(host, TDataDialog::ControlOptions);
  QCOMPARE(options->EditorEdit()->text(), QString("/usr/bin/old"));
  prompts.files.push_back("/usr/bin/new-editor");
  QTest::mouseClick(options->BrowseButton(), Qt::LeftButton);
  QCOMPARE(prompts.requests.size(), 1);
  QCOMPARE(prompts.requests[0].filters, QStringList({"Programs (*.exe *.com)", "All Files (*.*)"}));
  QCOMPARE(options->EditorEdit()->text(), QString("/usr/bin/new-editor"));
  options->EditorEdit()->setText("/opt/typed");
  QVERIFY(options->Deactivate());
  QCOMPARE(host.editor_path, QString("/opt/typed"));
}

void TestDataDialogs::factoryBuildsEveryDialog() {
  TScriptedPrompts prompts;
  TTestHost host(prompts);
  TWindowFactories factories;
  AddEditorWindows(factories);
  const QList<QPair<TDataDialog, QString>> dialogs = {{TDataDialog::Title, "Project Title"},
                                                      {TDataDialog::WallProperties, "Wall Properties"},
                                                      {TDataDialog::WallConfiguration, "Wall Configuration"},
                                                      {TDataDialog::AdditionalSurcharge, "Additional Surcharge"},
                                                      {TDataDialog::ConcentratedLoads, "Concentrated Loads"},
                                                      {TDataDialog::Springs, "Lateral & Rotational Springs"},
                                                      {TDataDialog::ControlOptions, "Control Options"}};
  for (const auto& [which, title] : dialogs) {
    TChildForm* form = factories.data_dialog(which, host);
    QVERIFY(form != nullptr);
    QCOMPARE(form->windowTitle(), title);
    host.ShowChild(form);
  }
  auto* surcharge = host.area.findChild<TDlgRebar*>();
  QTest::mouseClick(surcharge->EditButton(), Qt::LeftButton);
  QVERIFY(OpenEditorOf(host, host.model.Tables().SurchargeTable()) != nullptr);
  auto* prop = host.area.findChild<TDlgProp*>();
  host.ShowChild(prop);
  QTest::mouseClick(prop->SectionButton(), Qt::LeftButton);
  QVERIFY(OpenEditorOf(host, host.model.Tables().PileSect()) != nullptr);
}

void TestDataDialogs::newProjectClosesTheDialogsWithoutStoring() {
  TScriptedPrompts prompts;
  TTestHost host(prompts);
  auto* prop = Open<TDlgProp>(host, TDataDialog::WallProperties);
  TDataEdit* increments = prop->Field("Increments (nodes)");
  Enter(increments, "500");  // refused: the field holds an invalid entry
  QCOMPARE(prompts.messages.size(), 1);
  host.model.Tables().PileSect().OpenEditor();
  host.model.NewProject();  // File > New
  QTRY_COMPARE(host.area.subWindowList().size(), 0);
  QCOMPARE(prompts.messages.size(), 1);
  QCOMPARE(host.model.Project().IncrementCount, 120);  // the starting wall's, nothing of the refused entry
}

// The wall's length follows the increments as they are typed (feet, as the
// heights are shown in English units; metres in SI); stored, the stiffness
// range that ran to the old toe runs to the new one, and one undo takes both
// back.
void TestDataDialogs::incrementsShowTheLengthAndTakeTheToeRows() {
  TScriptedPrompts prompts;
  TTestHost host(prompts);
  host.model.NewProject();  // 120 increments of 3 in, stiffness from node 0 to 120
  auto* prop = Open<TDlgProp>(host, TDataDialog::WallProperties);
  QCOMPARE(prop->LengthLabel()->text(), QString("Length of Wall = 30 ft"));
  TDataEdit* increments = prop->Field("Increments (nodes)");
  increments->setFocus();
  increments->selectAll();
  QTest::keyClicks(increments, "16");
  QCOMPARE(prop->LengthLabel()->text(), QString("Length of Wall = 4 ft"));  // as typed, nothing stored yet
  QCOMPARE(host.model.Tables().PileSect().Column(1).GetInteger(0), 120);
  QTest::keyClicks(increments, "0");
  QCOMPARE(prop->LengthLabel()->text(), QString("Length of Wall = 40 ft"));
  QTest::keyClick(increments, Qt::Key_Tab);
  QCOMPARE(host.model.Project().IncrementCount, 160);
  QCOMPARE(host.model.Tables().PileSect().Column(1).GetInteger(0), 160);
  QCOMPARE(QString::fromStdString(host.model.UndoName()), QString("Increments (nodes)"));

  QVERIFY(host.model.Undo());
  QCOMPARE(increments->text(), QString("120"));
  QCOMPARE(prop->LengthLabel()->text(), QString("Length of Wall = 30 ft"));
  QCOMPARE(host.model.Tables().PileSect().Column(1).GetInteger(0), 120);

  host.model.SetUnits(2);  // SI: 120 x 0.0762 m
  QCOMPARE(prop->LengthLabel()->text(), QString("Length of Wall = 9.144 m"));
}

QTEST_MAIN(TestDataDialogs)
#include "tst_data_dialogs.moc"
