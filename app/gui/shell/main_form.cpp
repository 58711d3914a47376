#include "gui/shell/main_form.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <filesystem>
#include <span>
#include <stdexcept>

#include "data/project_file.h"
#include "data/project_writer.h"
#include "data/stages.h"
#include "design/design_file.h"
#include "design/design_graphs.h"
#include "gui/common/child_form.h"
#include "gui/common/native_path.h"
#include "gui/common/prompts.h"
#include "gui/common/text_viewer.h"
#include "gui/help/help_window.h"
#include "gui/report/report_writers.h"
#include "gui/shell/design_options_dialog.h"
#include "gui/shell/design_windows.h"
#include "gui/shell/live_driver.h"
#include "gui/shell/qt_settings_store.h"
#include "gui/shell/stage_options_dialog.h"
#include "report/report_builder.h"
#include "results/plot_project.h"
#include "results/plot_reader.h"
#include "shell/engine_memory.h"
#include "shell/engine_run.h"
#include "shell/file_names.h"
#include "shell/menu_rules.h"
#include "version.h"

namespace kestra {
namespace {

constexpr int kWindowListSize = 50;

QString Escaped(QString text) { return text.replace('&', "&&"); }

// The file dialogs' filters: Kestra 2013, Kestra 3.0, Kestra 2.0, all files.
QStringList FileFilters() {
  return {TMainForm::tr("Kestra 2013 (*.kt4d)"), TMainForm::tr("Kestra 3.0 (*.ktd)"),
          TMainForm::tr("Kestra 2.0 (*.ktd)"), TMainForm::tr("All Files (*)")};
}

// A small picture for a tool button: a symbol drawn on a 24-pixel square.
QIcon DrawnIcon(const QString& symbol, const QColor& colour) {
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour.darker(150), 1));
  p.setBrush(colour);
  p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
  p.setPen(Qt::white);
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(symbol.size() > 2 ? 8 : 12);
  p.setFont(font);
  p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, symbol);
  return QIcon(pixmap);
}

QIcon ToolIcon(const char* theme, const QString& symbol, const QColor& colour) {
  return QIcon::fromTheme(theme, DrawnIcon(symbol, colour));
}

}  // namespace

TMainForm::TMainForm(TAppServices services, std::unique_ptr<TSettingsStore> settings, QWidget* parent)
    : QMainWindow(parent),
      factories_(std::move(services.factories)),
      prompts_(services.prompts != nullptr ? *services.prompts : PromptsOf(nullptr)),
      printing_(services.printing != nullptr ? *services.printing : no_printer_),
      settings_(std::move(settings)),
      editors_(*this, model_.Tables()),
      mdi_(std::make_unique<QMdiArea>()) {
  if (!settings_) settings_ = std::make_unique<TQtSettingsStore>();
  setObjectName("MainForm");
  setAcceptDrops(true);
  UsePrompts(*this, prompts_);  // every window inside asks through them
  mdi_->setBackground(Qt::white);
  setCentralWidget(mdi_.get());
  status_ = new QLabel(tr("Construction Stage Number:"), this);
  status_->setObjectName("lblStage");
  statusBar()->addWidget(status_, 1);

  editor_path_ = FromNativePath(ReadEditorPath(*settings_));
  library_path_ = QString::fromStdU16String(
      FindEngineLibrary(std::filesystem::path(QCoreApplication::applicationDirPath().toStdU16String())).u16string());

  summary_dock_ = new QDockWidget(tr("Results Summary"), this);
  summary_dock_->setObjectName("dockResultsSummary");
  summary_ = new TResultsSummary(summary_dock_);
  summary_dock_->setWidget(summary_);
  addDockWidget(Qt::BottomDockWidgetArea, summary_dock_);
  summary_dock_->hide();
  // Every committed edit analysed in memory; the results shown in place.
  TLiveDriver::THooks live;
  live.library_path = [this] { return ToNativePath(library_path_); };
  live.shown = [this](bool loaded) {
    if (loaded) {
      plot_loaded_ = true;
      RefreshDesignGraphs();
    }
    if (side_view_) side_view_->update();
    if (!summary_dock_->isVisible()) summary_dock_->show();
    UpdateCommands();
  };
  live_ = std::make_unique<TLiveDriver>(model_, graphs_, *summary_, std::move(live));
  live_->SetEnabled(ReadLiveAnalysis(*settings_));

  BuildCommands();
  InstallWindows();
  // A project replaced by New or Open closes the windows that showed it,
  // and its results summary goes with them.
  model_.ProjectClosing.Connect([this] {
    CloseAllChildren();
    summary_->ShowMessage(QString());
    summary_dock_->hide();
  });
  UpdateCaption();
  UpdateStageDisplay();
  // Edits reach the model from every window without telling this one; the
  // caption's mark follows them within a moment.
  auto* modified_watch = new QTimer(this);
  connect(modified_watch, &QTimer::timeout, this, &TMainForm::UpdateModifiedMark);
  modified_watch->start(250);
  resize(1000, 700);
}

TMainForm::~TMainForm() = default;

// ---------------------------------------------------------------------------
// Commands

// Every command of the menus and the tool bar. One action each, shared by
// its menu item and its tool button; the rules that enable, check and show
// it are fields of TMenuState (app/shell/menu_rules.h).
enum class TMainForm::TCommand : int {
  kNew,
  kOpen,
  kSave,
  kSaveAs,
  kExportReport,
  kExit,
  kUndo,
  kRedo,
  kTitle,
  kWallProperties,
  kWallConfiguration,
  kSoilLayers,
  kSoilShort,
  kSoilLong,
  kDistLoads,
  kDistShort,
  kDistLong,
  kSurcharges,
  kConcentratedLoads,
  kBoundary,
  kPYMod,
  kExternalPY,
  kSprings,
  kEICurves,
  kEnglish,
  kSI,
  kOtherUnits,
  kPressureUser,
  kPressureTriangular,
  kPressureTrapezoidal,
  kGeneratePY,
  kApplyLoads,
  kApplyRestraints,
  kApplyExternalPY,
  kApplySprings,
  kApplyPYMod,
  kApplySurcharges,
  kApplyEICurves,
  kLongTerm,
  kStagedOptions,
  kEditorOption,
  kLiveAnalysis,
  kStage1,
  kStage2,
  kStage3,
  kStage4,
  kStage5,
  kUpdateStage,
  kCopyStage,
  kRun,
  kEditInput,
  kEditNotes,
  kEditOutput,
  kViewWall,
  kPltPY,
  kPltDef,
  kPltMom,
  kPltShear,
  kPltSoil,
  kPltDMS,
  kPltLD,
  kPltCombine,
  kDesignOptions,
  kDesignChecks,
  kRequiredEmbedment,
  kDesignUtil,
  kDesignEnvelopes,
  kDesignNetPressure,
  kCascade,
  kArrangeIcons,
  kContents,
  kUsersManual,
  kTechnicalManual,
  kAbout,
  kUpdates,
  kStageOptionsButton,
  kCount
};

// The menus of the menu bar and their submenus, in the order they show.
enum class TMainForm::TMenuId : int {
  kFile,
  kEdit,
  kData,
  kSoilLayers,
  kDistLoads,
  kOptions,
  kUnits,
  kEarthPressure,
  kStage,
  kComputation,
  kGraphics,
  kDesign,
  kWindow,
  kHelp,
  kCount,
  kNone  // a command of the tool bar only
};

namespace {

using TRule = bool (*)(const TMenuState&);

template <bool TMenuState::*Field>
bool Is(const TMenuState& s) {
  return s.*Field;
}
template <bool TGraphItems::*Field>
bool Graph(const TMenuState& s) {
  return s.graphs.*Field;
}
template <int Units>
bool UnitsAre(const TMenuState& s) {
  return s.units == Units;
}
template <int Option>
bool PressureIs(const TMenuState& s) {
  return s.earth_pressure_option == Option;
}
template <int Stage>
bool StageEnabled(const TMenuState& s) {
  return s.stage_enabled[Stage - 1];
}
template <int Stage>
bool StageCurrent(const TMenuState& s) {
  return s.current_stage == Stage;
}
bool NotLongTermSubmenus(const TMenuState& s) { return !s.long_term_submenus; }

// A tool button: its object name, hint (tool tip and status tip) and
// picture, a symbol drawn in a colour unless the desktop theme has an icon
// of that name; a button without a symbol shows `text`.
struct TToolButton {
  const char* name = nullptr;
  const char* hint = nullptr;
  const char* symbol = nullptr;
  QRgb colour = 0;
  const char* theme = nullptr;
  const char* text = nullptr;
};

constexpr QRgb kGraphColour = 0x1e6e96;

}  // namespace

struct TMainForm::TCommandRow {
  TCommand id;
  const char* name;     // object name of the action, as tests and accessibility tools see it
  TMenuId menu;         // where the item shows (kNone: on the tool bar only)
  const char* caption;  // the item's caption with its access key
  void (*run)(TMainForm& form);
  TRule enabled = nullptr;  // null: always enabled
  TRule checked = nullptr;  // null: not checkable
  TRule visible = nullptr;  // null: always visible
  const char* shortcut = nullptr;
  bool separator_after = false;
  TToolButton tool{};  // the tool button (named when the command has one)
};

struct TMainForm::TMenuRow {
  TMenuId id;
  TMenuId parent;    // kNone for a menu of the menu bar
  const char* name;  // object name of the menu
  const char* caption;
  bool commits_edits;                          // takes over the active child's pending edits before opening
  bool exclusive;                              // its items are radio items
  void (*prepare)(TMainForm& form) = nullptr;  // before the items are recomputed on opening
  TRule enabled = nullptr;                     // of a submenu's item in its parent
  TRule visible = nullptr;
  const char* action_name = nullptr;  // object name of a submenu's item in its parent
};

std::span<const TMainForm::TMenuRow> TMainForm::MenuTable() {
  using M = TMenuId;
  static constexpr TMenuRow kMenus[] = {
      {M::kFile, M::kNone, "mnuFile", QT_TR_NOOP("&File"), true, false,
       [](TMainForm& f) { f.UpdateRecentFileItems(); }},
      {M::kEdit, M::kNone, "mnuEdit", QT_TR_NOOP("&Edit"), true, false, [](TMainForm& f) { f.UpdateUndoItems(); }},
      {M::kData, M::kNone, "mnuData", QT_TR_NOOP("Da&ta"), true, false},
      {M::kSoilLayers, M::kData, "mnuSoilLayers", QT_TR_NOOP("&Soil Layer Data"), false, false, nullptr,
       Is<&TMenuState::soil_layer>, Is<&TMenuState::long_term_submenus>, "actSoilLayersSubmenu"},
      {M::kDistLoads, M::kData, "mnuDistLoads", QT_TR_NOOP("&Distributed Active Earth Pressure"), false, false, nullptr,
       Is<&TMenuState::distributed_pressure>, Is<&TMenuState::long_term_submenus>, "actDistLoadsSubmenu"},
      {M::kOptions, M::kNone, "mnuOptions", QT_TR_NOOP("&Options"), true, false,
       [](TMainForm& f) {
         // What opening the menus sets is no edit of the user's: no undo step.
         f.model_.Project().SyncUserEarthPressure();
         f.model_.RebaseHistory();
       }},
      {M::kUnits, M::kOptions, "mnuUnits", QT_TR_NOOP("&Units"), false, true},
      // An earth-pressure option of 0 becomes 1 when its items are shown.
      {M::kEarthPressure, M::kOptions, "mnuEarthPressure", QT_TR_NOOP("Earth-Pressure Options"), false, true,
       [](TMainForm& f) {
         f.model_.Project().ChooseDefaultEarthPressureOption();
         f.model_.RebaseHistory();
       }},
      {M::kStage, M::kNone, "mnuStage", QT_TR_NOOP("&Stage Construction"), true, false, nullptr, nullptr,
       Is<&TMenuState::stage_menu_visible>},
      {M::kComputation, M::kNone, "mnuComputation", QT_TR_NOOP("&Computation"), true, false},
      {M::kGraphics, M::kNone, "mnuGraphics", QT_TR_NOOP("&Graphics"), false, false},
      {M::kDesign, M::kNone, "mnuDesign", QT_TR_NOOP("&Design"), true, false},
      {M::kWindow, M::kNone, "mnuWindow", QT_TR_NOOP("&Window"), true, false,
       [](TMainForm& f) { f.UpdateWindowItems(); }},
      {M::kHelp, M::kNone, "mnuHelp", QT_TR_NOOP("&Help"), true, false},
  };
  return kMenus;
}

std::span<const TMainForm::TCommandRow> TMainForm::CommandTable() {
  using C = TCommand;
  using M = TMenuId;
  using S = TMenuState;
  static constexpr TCommandRow kCommands[] = {
      // File
      {C::kNew,
       "actNew",
       M::kFile,
       QT_TR_NOOP("&New"),
       [](TMainForm& f) { f.FileNew(); },
       nullptr,
       nullptr,
       nullptr,
       "Ctrl+N",
       false,
       {"btnNew", QT_TR_NOOP("New Data File"), "N", 0x5a78a0, "document-new"}},
      {C::kOpen,
       "actOpen",
       M::kFile,
       QT_TR_NOOP("&Open..."),
       [](TMainForm& f) { f.FileOpen(); },
       nullptr,
       nullptr,
       nullptr,
       "Ctrl+O",
       false,
       {"btnOpen", QT_TR_NOOP("Open Data File"), "O", 0xc89628, "document-open"}},
      {C::kSave,
       "actSave",
       M::kFile,
       QT_TR_NOOP("&Save"),
       [](TMainForm& f) { f.FileSave(); },
       nullptr,
       nullptr,
       nullptr,
       "Ctrl+S",
       false,
       {"btnSave", QT_TR_NOOP("Save Data File"), "S", 0x3c5aaa, "document-save"}},
      {C::kSaveAs, "actSaveAs", M::kFile, QT_TR_NOOP("Save &As..."), [](TMainForm& f) { f.FileSaveAs(); }},
      {C::kExportReport, "actExportReport", M::kFile, QT_TR_NOOP("Export &Report\u2026"),
       [](TMainForm& f) { f.ExportReport(); }, nullptr, nullptr, nullptr, nullptr, true},
      // (the recent files come here)
      {C::kExit, "actExit", M::kFile, QT_TR_NOOP("E&xit"), [](TMainForm& f) { f.close(); }, nullptr, nullptr, nullptr,
       "Ctrl+Q"},

      // Edit (Redo also answers Ctrl+Y)
      {C::kUndo, "actUndo", M::kEdit, QT_TR_NOOP("&Undo"), [](TMainForm& f) { f.model_.Undo(); }, nullptr, nullptr,
       nullptr, "Ctrl+Z"},
      {C::kRedo, "actRedo", M::kEdit, QT_TR_NOOP("&Redo"), [](TMainForm& f) { f.model_.Redo(); }, nullptr, nullptr,
       nullptr, "Ctrl+Shift+Z"},

      // Data
      {C::kTitle, "actTitle", M::kData, QT_TR_NOOP("&Title"),
       [](TMainForm& f) { f.OpenDataDialog(TDataDialog::Title); }},
      {C::kWallProperties, "actWallProperties", M::kData, QT_TR_NOOP("Wall &Properties"),
       [](TMainForm& f) { f.OpenDataDialog(TDataDialog::WallProperties); }},
      {C::kWallConfiguration, "actWallConfiguration", M::kData, QT_TR_NOOP("&Wall Configuration"),
       [](TMainForm& f) { f.OpenDataDialog(TDataDialog::WallConfiguration); }, Is<&S::wall_configuration>},
      {C::kSoilLayers, "actSoilLayers", M::kData, QT_TR_NOOP("&Soil Layer Data"),
       [](TMainForm& f) { f.OpenTable(f.model_.Tables().NewSoil()); }, Is<&S::soil_layer>, nullptr,
       NotLongTermSubmenus},
      {C::kSoilShort, "actSoilShort", M::kSoilLayers, QT_TR_NOOP("Short-Term"),
       [](TMainForm& f) { f.OpenTable(f.model_.Tables().NewSoil()); }},
      {C::kSoilLong, "actSoilLong", M::kSoilLayers, QT_TR_NOOP("Long-Term"),
       [](TMainForm& f) {
         if (f.model_.Project().LongTermAnalysis()) f.OpenTable(f.model_.Tables().LongSoil());
       }},
      {C::kDistLoads, "actDistLoads", M::kData, QT_TR_NOOP("&Distributed Active Earth Pressure"),
       [](TMainForm& f) { f.OpenTable(f.model_.Tables().DistLoad()); }, Is<&S::distributed_pressure>, nullptr,
       NotLongTermSubmenus},
      {C::kDistShort, "actDistShort", M::kDistLoads, QT_TR_NOOP("Short-Term"),
       [](TMainForm& f) { f.OpenTable(f.model_.Tables().DistLoad()); }},
      {C::kDistLong, "actDistLong", M::kDistLoads, QT_TR_NOOP("Long-Term"),
       [](TMainForm& f) {
         if (f.model_.Project().LongTermAnalysis()) f.OpenTable(f.model_.Tables().LongDist());
       }},
      {C::kSurcharges, "actSurcharges", M::kData, QT_TR_NOOP("&Additional Surcharge Loads"),
       [](TMainForm& f) { f.OpenDataDialog(TDataDialog::AdditionalSurcharge); }, Is<&S::surcharges>},
      {C::kConcentratedLoads, "actConcentratedLoads", M::kData, QT_TR_NOOP("&Concentrated Loads on the Wall"),
       [](TMainForm& f) { f.OpenDataDialog(TDataDialog::ConcentratedLoads); }, Is<&S::concentrated_loads>},
      {C::kBoundary, "actBoundary", M::kData, QT_TR_NOOP("&Boundary Condition on Deflection or Slope"),
       [](TMainForm& f) { f.OpenTable(f.model_.Tables().SoilLayer()); }, Is<&S::boundary_condition>},
      {C::kPYMod, "actPYMod", M::kData, QT_TR_NOOP("Modification &Factors for p-y Curves"),
       [](TMainForm& f) { f.OpenTable(f.model_.Tables().PYMod()); }, Is<&S::py_modification>},
      {C::kExternalPY, "actExternalPY", M::kData, QT_TR_NOOP("Sets of &External p-y Curves"),
       [](TMainForm& f) { f.OpenTable(f.model_.Tables().PYCurves2()); }, Is<&S::external_py>},
      {C::kSprings, "actSprings", M::kData, QT_TR_NOOP("&Lateral Springs and Rotational Restraints"),
       [](TMainForm& f) { f.OpenDataDialog(TDataDialog::Springs); }, Is<&S::springs>},
      {C::kEICurves, "actEICurves", M::kData, QT_TR_NOOP("Sets of Nonlinear Moment vs EI Curves"),
       [](TMainForm& f) { f.OpenTable(f.model_.Tables().MEICurves2()); }, Is<&S::ei_curves>},

      // Options: units, earth pressure, the options that govern data, stages, the editor
      {C::kEnglish, "actEnglish", M::kUnits, QT_TR_NOOP("&English Units (lbs, in)"),
       [](TMainForm& f) { f.SwitchUnits(1); }, nullptr, UnitsAre<1>},
      {C::kSI, "actSI", M::kUnits, QT_TR_NOOP("&SI Units (kN, m)"), [](TMainForm& f) { f.SwitchUnits(2); }, nullptr,
       UnitsAre<2>},
      {C::kOtherUnits, "actOtherUnits", M::kUnits, QT_TR_NOOP("&Other Units (F, L)"),
       [](TMainForm& f) { f.SwitchUnits(3); }, nullptr, UnitsAre<3>},
      {C::kPressureUser, "actPressureUser", M::kEarthPressure, QT_TR_NOOP("Earth-Pressure Specified by User"),
       [](TMainForm& f) { f.ChooseEarthPressure(1); }, nullptr, PressureIs<1>},
      {C::kPressureTriangular, "actPressureTriangular", M::kEarthPressure,
       QT_TR_NOOP("Generate Triangular-Distribution Earth-Pressure"), [](TMainForm& f) { f.ChooseEarthPressure(2); },
       nullptr, PressureIs<2>},
      {C::kPressureTrapezoidal, "actPressureTrapezoidal", M::kEarthPressure,
       QT_TR_NOOP("Generate Trapezoidal-Distribution Pressure (Anchored Walls)"),
       [](TMainForm& f) { f.ChooseEarthPressure(3); }, nullptr, PressureIs<3>},
      {C::kGeneratePY, "actGeneratePY", M::kOptions, QT_TR_NOOP("Generate &p-y Curves"),
       [](TMainForm& f) { f.ToggleOption(&TProgramData::GeneratePY, nullptr); }, nullptr, Is<&S::generate_py>},
      {C::kApplyLoads, "actApplyLoads", M::kOptions, QT_TR_NOOP("Apply &Concentrated Loads"),
       [](TMainForm& f) { f.ToggleOption(&TProgramData::ApplyConcentratedLoads, &f.model_.Tables().BoundCond()); },
       nullptr, Is<&S::concentrated_loads>},
      {C::kApplyRestraints, "actApplyRestraints", M::kOptions, QT_TR_NOOP("Apply &Restraints on Deflection or Slope"),
       [](TMainForm& f) { f.ToggleOption(&TProgramData::ApplyRestraints, &f.model_.Tables().SoilLayer()); }, nullptr,
       Is<&S::boundary_condition>},
      {C::kApplyExternalPY, "actApplyExternalPY", M::kOptions,
       QT_TR_NOOP("Apply User Specified p-y Curves (&External)"),
       [](TMainForm& f) { f.ToggleOption(&TProgramData::ApplyExternalPY, &f.model_.Tables().PYCurves2()); }, nullptr,
       Is<&S::external_py>},
      {C::kApplySprings, "actApplySprings", M::kOptions, QT_TR_NOOP("Apply &Lateral Springs and Rotation Restraints"),
       [](TMainForm& f) { f.ToggleOption(&TProgramData::ApplySprings, &f.model_.Tables().SoilStrength()); }, nullptr,
       Is<&S::springs>},
      {C::kApplyPYMod, "actApplyPYMod", M::kOptions, QT_TR_NOOP("Apply External p-y &Modification Factors "),
       [](TMainForm& f) { f.ToggleOption(&TProgramData::ApplyPYMod, &f.model_.Tables().PYMod()); }, nullptr,
       Is<&S::py_modification>},
      {C::kApplySurcharges, "actApplySurcharges", M::kOptions, QT_TR_NOOP("Apply Additional Surcharge Loads"),
       [](TMainForm& f) { f.ToggleOption(&TProgramData::ApplySurcharges, &f.model_.Tables().SurchargeTable()); },
       nullptr, Is<&S::surcharges>},
      {C::kApplyEICurves, "actApplyEICurves", M::kOptions, QT_TR_NOOP("Apply Nonlinear Moment vs EI Curves"),
       [](TMainForm& f) { f.ToggleOption(&TProgramData::ApplyEICurves, &f.model_.Tables().MEICurves2()); }, nullptr,
       Is<&S::ei_curves>},
      {C::kLongTerm, "actLongTerm", M::kOptions, QT_TR_NOOP("Conduct Short-Term and Long-Term &Analyses"),
       [](TMainForm& f) { f.ToggleLongTerm(); }, Is<&S::long_term_enabled>, Is<&S::long_term_checked>},
      {C::kStagedOptions, "actStagedOptions", M::kOptions, QT_TR_NOOP("Conduct &Staged-Construction Analysis..."),
       [](TMainForm& f) { f.ShowStageOptions(true); }, Is<&S::staged_enabled>, Is<&S::staged_checked>},
      {C::kEditorOption, "actEditorOption", M::kOptions, QT_TR_NOOP("&Option of Text Editor..."),
       [](TMainForm& f) { f.OpenDataDialog(TDataDialog::ControlOptions); }},
      {C::kLiveAnalysis, "actLiveAnalysis", M::kOptions, QT_TR_NOOP("Live Analysis"),
       [](TMainForm& f) {
         f.live_->SetEnabled(!f.live_->Enabled());
         WriteLiveAnalysis(*f.settings_, f.live_->Enabled());
       },
       nullptr, Is<&S::live_analysis>},

      // Stage Construction, and the stage buttons
      {C::kStage1,
       "actStage1",
       M::kStage,
       QT_TR_NOOP("Stage &1"),
       [](TMainForm& f) { f.SwitchStage(1); },
       StageEnabled<1>,
       StageCurrent<1>,
       Is<&S::stage_menu_visible>,
       nullptr,
       false,
       {"btnStage1", QT_TR_NOOP("Stage Const. 1"), nullptr, 0, nullptr, "1"}},
      {C::kStage2,
       "actStage2",
       M::kStage,
       QT_TR_NOOP("Stage &2"),
       [](TMainForm& f) { f.SwitchStage(2); },
       StageEnabled<2>,
       StageCurrent<2>,
       Is<&S::stage_menu_visible>,
       nullptr,
       false,
       {"btnStage2", QT_TR_NOOP("Stage Const. 2"), nullptr, 0, nullptr, "2"}},
      {C::kStage3,
       "actStage3",
       M::kStage,
       QT_TR_NOOP("Stage &3"),
       [](TMainForm& f) { f.SwitchStage(3); },
       StageEnabled<3>,
       StageCurrent<3>,
       Is<&S::stage_menu_visible>,
       nullptr,
       false,
       {"btnStage3", QT_TR_NOOP("Stage Const. 3"), nullptr, 0, nullptr, "3"}},
      {C::kStage4,
       "actStage4",
       M::kStage,
       QT_TR_NOOP("Stage &4"),
       [](TMainForm& f) { f.SwitchStage(4); },
       StageEnabled<4>,
       StageCurrent<4>,
       Is<&S::stage_menu_visible>,
       nullptr,
       false,
       {"btnStage4", QT_TR_NOOP("Stage Const. 4"), nullptr, 0, nullptr, "4"}},
      {C::kStage5,
       "actStage5",
       M::kStage,
       QT_TR_NOOP("Stage &5"),
       [](TMainForm& f) { f.SwitchStage(5); },
       StageEnabled<5>,
       StageCurrent<5>,
       Is<&S::stage_menu_visible>,
       nullptr,
       false,
       {"btnStage5", QT_TR_NOOP("Stage Const. 5"), nullptr, 0, nullptr, "5"}},
      {C::kUpdateStage, "actUpdateStage", M::kStage, QT_TR_NOOP("Update &Current Stage"),
       [](TMainForm& f) { f.UpdateCurrentStage(); }, Is<&S::update_stage>},
      {C::kCopyStage, "actCopyStage", M::kStage, QT_TR_NOOP("Copy &Previous Stage"),
       [](TMainForm& f) { f.CopyPreviousStage(); }, Is<&S::copy_previous_stage>},

      // Computation
      {C::kRun,
       "actRun",
       M::kComputation,
       QT_TR_NOOP("&Run Analysis"),
       [](TMainForm& f) { f.RunAnalysis(); },
       nullptr,
       nullptr,
       nullptr,
       "F5",
       false,
       {"btnRun", QT_TR_NOOP("Run Analysis"), "\u25B6", 0x28963c}},
      {C::kEditInput, "actEditInput", M::kComputation, QT_TR_NOOP("Edit I&nput Text"),
       [](TMainForm& f) { f.EditRunFile(nullptr); }, Is<&S::edit_input>},
      {C::kEditNotes, "actEditNotes", M::kComputation, QT_TR_NOOP("Edit &Processor-Run Notes"),
       [](TMainForm& f) { f.EditRunFile(".kt4r"); }, Is<&S::edit_notes>},
      {C::kEditOutput,
       "actEditOutput",
       M::kComputation,
       QT_TR_NOOP("Edit &Output Text"),
       [](TMainForm& f) { f.EditRunFile(".kt4o"); },
       Is<&S::edit_output>,
       nullptr,
       nullptr,
       nullptr,
       false,
       {"btnViewOutput", QT_TR_NOOP("View Output File"), "Out", 0x6e6e6e}},
      {C::kViewWall,
       "actViewWall",
       M::kComputation,
       QT_TR_NOOP("&View Wall Geometry"),
       [](TMainForm& f) { f.ShowSideView(); },
       nullptr,
       nullptr,
       nullptr,
       nullptr,
       false,
       {"btnSoilProfile", QT_TR_NOOP("View Soil Profile"), "W", 0x966e3c}},

      // Graphics
      {C::kPltPY,
       "actPltPY",
       M::kGraphics,
       QT_TR_NOOP("p-&y Curves"),
       [](TMainForm& f) { f.graphs_.pltPY.Show(); },
       Graph<&TGraphItems::py>,
       nullptr,
       nullptr,
       "Ctrl+1",
       false,
       {"btnPltPY", QT_TR_NOOP("View p-y Curves"), "p-y", kGraphColour}},
      {C::kPltDef,
       "actPltDef",
       M::kGraphics,
       QT_TR_NOOP("&Deflection vs Depth"),
       [](TMainForm& f) { f.graphs_.pltDef.Show(); },
       Graph<&TGraphItems::def>,
       nullptr,
       nullptr,
       "Ctrl+2",
       false,
       {"btnPltDef", QT_TR_NOOP("Deflection Diagram"), "y", kGraphColour}},
      {C::kPltMom,
       "actPltMom",
       M::kGraphics,
       QT_TR_NOOP("&Moment vs Depth"),
       [](TMainForm& f) { f.graphs_.pltMom.Show(); },
       Graph<&TGraphItems::mom>,
       nullptr,
       nullptr,
       "Ctrl+3",
       false,
       {"btnPltMom", QT_TR_NOOP("Moment Diagram"), "M", kGraphColour}},
      {C::kPltShear,
       "actPltShear",
       M::kGraphics,
       QT_TR_NOOP("&Shear vs Depth"),
       [](TMainForm& f) { f.graphs_.pltShear.Show(); },
       Graph<&TGraphItems::shear>,
       nullptr,
       nullptr,
       "Ctrl+4",
       false,
       {"btnPltShear", QT_TR_NOOP("LShear Diagram"), "V", kGraphColour}},
      {C::kPltSoil,
       "actPltSoil",
       M::kGraphics,
       QT_TR_NOOP("&Reaction vs Depth"),
       [](TMainForm& f) { f.graphs_.pltSoil.Show(); },
       Graph<&TGraphItems::soil>,
       nullptr,
       nullptr,
       "Ctrl+5",
       false,
       {"btnPltSoil", QT_TR_NOOP("Soil-Reaction Diagram"), "p", kGraphColour}},
      // (its button's hint repeats that of the reaction graph)
      {C::kPltDMS,
       "actPltDMS",
       M::kGraphics,
       QT_TR_NOOP("&Deflection, Moment and Shear"),
       [](TMainForm& f) { f.graphs_.pltDMS.Show(); },
       Graph<&TGraphItems::dms>,
       nullptr,
       nullptr,
       "Ctrl+6",
       false,
       {"btnPltDMS", QT_TR_NOOP("Soil-Reaction Diagram"), "yMV", kGraphColour}},
      {C::kPltLD,
       "actPltLD",
       M::kGraphics,
       QT_TR_NOOP("Earth &Pressure Distribution"),
       [](TMainForm& f) { f.graphs_.pltLD.Show(); },
       Graph<&TGraphItems::ld>,
       nullptr,
       nullptr,
       "Ctrl+7",
       false,
       {"btnPltLD", QT_TR_NOOP("Pressure Diagram"), "E", kGraphColour}},
      {C::kPltCombine, "actPltCombine", M::kGraphics, QT_TR_NOOP("Earth Pressure Combined"),
       [](TMainForm& f) { f.graphs_.PltCombine.Show(); }, Graph<&TGraphItems::combine>, nullptr, nullptr, "Ctrl+8"},

      // Design
      {C::kDesignOptions, "actDesignOptions", M::kDesign, QT_TR_NOOP("Design &Options\u2026"),
       [](TMainForm& f) { f.DesignOptions(); }},
      {C::kDesignChecks, "actDesignChecks", M::kDesign, QT_TR_NOOP("Design &Checks"),
       [](TMainForm& f) { f.DesignChecks(); }},
      {C::kRequiredEmbedment, "actRequiredEmbedment", M::kDesign, QT_TR_NOOP("Required &Embedment"),
       [](TMainForm& f) { f.RequiredEmbedment(); }},
      {C::kDesignUtil, "actDesignUtil", M::kDesign, QT_TR_NOOP("&Utilisation vs Depth"),
       [](TMainForm& f) { f.ShowDesignGraph(static_cast<int>(TDesignGraph::kUtilisation)); }},
      {C::kDesignEnvelopes, "actDesignEnvelopes", M::kDesign, QT_TR_NOOP("En&velopes"),
       [](TMainForm& f) { f.ShowDesignGraph(static_cast<int>(TDesignGraph::kEnvelope)); }},
      {C::kDesignNetPressure, "actDesignNetPressure", M::kDesign, QT_TR_NOOP("&Net Pressure (Limit Equilibrium)"),
       [](TMainForm& f) { f.ShowDesignGraph(static_cast<int>(TDesignGraph::kNetPressure)); }},

      // Window (the list of child windows follows)
      {C::kCascade, "actCascade", M::kWindow, QT_TR_NOOP("&Cascade"), [](TMainForm& f) { f.CascadeWindows(); }},
      {C::kArrangeIcons, "actArrangeIcons", M::kWindow, QT_TR_NOOP("&Arrange Icons"),
       [](TMainForm& f) { f.ArrangeIcons(); }},

      // Help
      {C::kContents, "actContents", M::kHelp, QT_TR_NOOP("&Contents"),
       [](TMainForm& f) { f.ShowHelp(QString::fromLatin1(kManualContents)); }},
      {C::kUsersManual, "actUsersManual", M::kHelp, QT_TR_NOOP("&User's Manual"),
       [](TMainForm& f) { f.ShowHelp(QString::fromLatin1(kManualContents)); }},
      {C::kTechnicalManual, "actTechnicalManual", M::kHelp, QT_TR_NOOP("&Technical Manual"),
       [](TMainForm& f) { f.ShowHelp(QString::fromLatin1(kManualTechnical)); }},
      {C::kAbout, "actAbout", M::kHelp, QT_TR_NOOP("&About..."), [](TMainForm& f) { f.About(); }},
      {C::kUpdates, "actUpdates", M::kHelp, QT_TR_NOOP("Check for &Updates"),
       [](TMainForm& f) { f.CheckForUpdates(); }},

      // The tool bar's own: the stage dialog shown without blocking
      {C::kStageOptionsButton,
       "btnStageOptions",
       M::kNone,
       nullptr,
       [](TMainForm& f) { f.ShowStageOptions(false); },
       Is<&S::staged_enabled>,
       nullptr,
       nullptr,
       nullptr,
       false,
       {"btnStageOptions", QT_TR_NOOP("Stage Construction Option"), "St", 0x825aa0}},
  };
  return kCommands;
}

// The tool bar, left to right; kCount stands for a separator.
std::span<const TMainForm::TCommand> TMainForm::ToolBarTable() {
  using C = TCommand;
  static constexpr TCommand kToolBar[] = {
      C::kNew,        C::kOpen,     C::kSave,   C::kCount,  C::kRun,    C::kStageOptionsButton,
      C::kEditOutput, C::kViewWall, C::kCount,  C::kPltPY,  C::kPltDef, C::kPltMom,
      C::kPltShear,   C::kPltSoil,  C::kPltDMS, C::kPltLD,  C::kCount,  C::kStage1,
      C::kStage2,     C::kStage3,   C::kStage4, C::kStage5,
  };
  return kToolBar;
}

const TMainForm::TCommandRow& TMainForm::Row(TCommand id) {
  for (const TCommandRow& row : CommandTable())
    if (row.id == id) return row;
  throw std::logic_error("a command without a row");
}

QAction* TMainForm::Action(TCommand id) const { return actions_.at(static_cast<std::size_t>(id)); }
QMenu* TMainForm::Menu(TMenuId id) const { return menus_.at(static_cast<std::size_t>(id)); }

void TMainForm::Command(QAction* action, std::function<void()> command) {
  // The one way into a command. A keyboard shortcut or a tool button never
  // opens a menu, so the menus' own commit would not run for them; taking
  // the edits over here keeps a value typed into a dialog from being saved,
  // run or switched away without it.
  connect(action, &QAction::triggered, this, [this, action, command = std::move(command)] {
    if (CommitPendingEdits()) {
      // Named before it runs: the Undo and Redo items rename themselves.
      const std::string name = StepName(action->text());
      command();
      // A command that changed the project (an option, the units, a stage
      // command) is one undo step; the others record nothing.
      model_.CommitEdit(name);
    } else {
      UpdateStageDisplay();  // a refused stage button shows the stage kept
    }
  });
}

void TMainForm::BuildCommands() {
  // The menus in the order of the menu bar. A submenu goes into its parent
  // where its first item comes in the command table.
  menus_.assign(static_cast<std::size_t>(TMenuId::kCount), nullptr);
  std::vector<QActionGroup*> groups(menus_.size(), nullptr);
  std::vector<bool> placed(menus_.size(), false);
  for (const TMenuRow& m : MenuTable()) {
    auto* menu = new QMenu(tr(m.caption), this);
    menu->setObjectName(m.name);
    if (m.action_name != nullptr) menu->menuAction()->setObjectName(m.action_name);
    if (m.commits_edits) GuardMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, prepare = m.prepare] {
      if (prepare != nullptr) prepare(*this);
      UpdateCommands();
    });
    const auto k = static_cast<std::size_t>(m.id);
    if (m.exclusive) groups[k] = new QActionGroup(menu);
    if (m.parent == TMenuId::kNone) {
      menuBar()->addMenu(menu);
      placed[k] = true;
    }
    menus_[k] = menu;
  }

  actions_.assign(static_cast<std::size_t>(TCommand::kCount), nullptr);
  for (const TCommandRow& row : CommandTable()) {
    const QString hint = row.tool.hint != nullptr ? tr(row.tool.hint) : QString();
    auto* action = new QAction(row.caption != nullptr ? tr(row.caption) : hint, this);
    action->setObjectName(row.name);
    if (row.shortcut != nullptr) action->setShortcut(QKeySequence(row.shortcut));
    action->setCheckable(row.checked != nullptr);
    if (row.tool.name != nullptr) {
      action->setToolTip(hint);
      if (row.tool.symbol != nullptr) {
        action->setStatusTip(hint);
        action->setIcon(ToolIcon(row.tool.theme, QString::fromUtf8(row.tool.symbol), QColor(row.tool.colour)));
        action->setIconVisibleInMenu(false);  // the menus show captions only
      }
      if (row.tool.text != nullptr) action->setIconText(row.tool.text);
    }
    Command(action, [this, run = row.run] { run(*this); });
    actions_[static_cast<std::size_t>(row.id)] = action;
    if (row.menu == TMenuId::kNone) continue;
    const auto k = static_cast<std::size_t>(row.menu);
    if (!placed[k]) {
      for (const TMenuRow& m : MenuTable())
        if (m.id == row.menu) Menu(m.parent)->addMenu(menus_[k]);
      placed[k] = true;
    }
    menus_[k]->addAction(action);
    if (groups[k] != nullptr) groups[k]->addAction(action);
    if (row.separator_after) menus_[k]->addSeparator();
  }

  // The recent files before Exit, with a separator shown only when there
  // are any; the list of child windows after the Window menu's commands.
  QMenu* file = Menu(TMenuId::kFile);
  QAction* exit = Action(TCommand::kExit);
  for (int i = 0; i < TRecentFiles::kSize; ++i) {
    auto* item = new QAction(this);
    item->setObjectName(QString("actRecent%1").arg(i + 1));
    item->setVisible(false);
    file->insertAction(exit, item);
    Command(item, [this, i] {
      const QString name = FromNativePath(recent_.Entry(i + 1));
      if (name.isEmpty() || !AskToSave()) return;
      OpenFile(name, DialectForFileName(ToNativePath(name)));
    });
    recent_items_[static_cast<std::size_t>(i)] = item;
  }
  recent_separator_ = file->insertSeparator(exit);
  recent_separator_->setVisible(false);
  QMenu* window = Menu(TMenuId::kWindow);
  // A results summary closed by its own button comes back from here.
  window->addSeparator();
  QAction* summary = summary_dock_->toggleViewAction();
  summary->setObjectName("actResultsSummary");
  window->addAction(summary);
  window_separator_ = window->addSeparator();
  for (int i = 0; i < kWindowListSize; ++i) {
    auto* item = new QAction(this);
    item->setObjectName(QString("actWindow%1").arg(i + 1));
    item->setCheckable(true);
    item->setVisible(false);
    window->addAction(item);
    Command(item, [this, item] {
      const QString caption = item->data().toString();
      for (QMdiSubWindow* w : mdi_->subWindowList()) {
        if (w->windowTitle() == caption) {
          if (w->isMinimized()) w->showNormal();
          mdi_->setActiveSubWindow(w);
          w->raise();
          break;
        }
      }
    });
    window_items_.push_back(item);
  }

  Action(TCommand::kRedo)->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
  model_.HistoryChanged.Connect([this] { UpdateUndoItems(); });
  UpdateUndoItems();

  tools_ = addToolBar(tr("Tools"));
  tools_->setObjectName("ToolBar");
  tools_->setMovable(false);
  for (const TCommand id : ToolBarTable()) {
    if (id == TCommand::kCount) {
      tools_->addSeparator();
      continue;
    }
    tools_->addAction(Action(id));
    tools_->widgetForAction(Action(id))->setObjectName(Row(id).tool.name);
  }
}

void TMainForm::InstallWindows() {
  editors_.SetFactory(factories_.table_editor);
  if (factories_.install_graph_windows) factories_.install_graph_windows(*this);
}

// ---------------------------------------------------------------------------
// Menus

bool TMainForm::CommitPendingEdits() {
  QMdiSubWindow* active = mdi_->activeSubWindow();
  auto* form = active != nullptr ? qobject_cast<TChildForm*>(active->widget()) : nullptr;
  return form == nullptr || form->Deactivate();
}

void TMainForm::GuardMenu(QMenu* menu) {
  // Pending edits of the active child window are taken over before a menu
  // opens; a refused edit keeps its field active and the menu closed.
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    if (!CommitPendingEdits()) QTimer::singleShot(0, menu, &QMenu::close);
  });
}

void TMainForm::UpdateCommands() {
  TMenuState s = ComputeMenuState(model_.Project(), graphs_, plot_loaded_);
  s.live_analysis = live_->Enabled();
  for (const TCommandRow& row : CommandTable()) {
    QAction* action = Action(row.id);
    if (row.enabled != nullptr) action->setEnabled(row.enabled(s));
    if (row.checked != nullptr) action->setChecked(row.checked(s));
    if (row.visible != nullptr) action->setVisible(row.visible(s));
  }
  for (const TMenuRow& m : MenuTable()) {
    QAction* item = Menu(m.id)->menuAction();
    if (m.enabled != nullptr) item->setEnabled(m.enabled(s));
    if (m.visible != nullptr) item->setVisible(m.visible(s));
  }
}

std::string TMainForm::StepName(QString caption) {
  // "Conduct &Staged-Construction Analysis..." -> "Conduct Staged-Construction Analysis"
  QString name;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    name += caption[i];
  }
  name = name.trimmed();
  while (name.endsWith('.') || name.endsWith(QChar(0x2026))) name.chop(1);
  return name.trimmed().toStdString();
}

void TMainForm::UpdateUndoItems() {
  const auto item = [](QAction* action, const QString& plain, const QString& named, const std::string& step) {
    QString caption = plain;
    if (!step.empty()) caption = named.arg(QString::fromStdString(step).replace('&', "&&"));
    action->setText(caption);
    action->setEnabled(!step.empty());
  };
  item(Action(TCommand::kUndo), tr("&Undo"), tr("&Undo %1"), model_.UndoName());
  item(Action(TCommand::kRedo), tr("&Redo"), tr("&Redo %1"), model_.RedoName());
}

void TMainForm::UpdateRecentFileItems() {
  const int count = recent_.Count();
  const std::string directory = ToNativePath(QDir::currentPath());
  for (int i = 0; i < TRecentFiles::kSize; ++i) {
    QAction* item = recent_items_[static_cast<std::size_t>(i)];
    const bool shown = i < count;
    item->setVisible(shown);
    if (shown) item->setText(Escaped(FromNativePath(RecentFileCaption(i + 1, recent_.Entry(i + 1), directory))));
  }
  recent_separator_->setVisible(count > 0);
}

void TMainForm::UpdateWindowItems() {
  const QList<QMdiSubWindow*> windows = mdi_->subWindowList();
  QMdiSubWindow* active = mdi_->activeSubWindow();
  for (int i = 0; i < kWindowListSize; ++i) {
    QAction* item = window_items_[static_cast<std::size_t>(i)];
    const bool shown = i < windows.size();
    item->setVisible(shown);
    if (!shown) continue;
    const QString caption = windows[i]->windowTitle();
    item->setText(Escaped(caption));
    item->setData(caption);
    item->setChecked(windows[i] == active);
  }
  window_separator_->setVisible(!windows.isEmpty());
}

// ---------------------------------------------------------------------------
// State outside the menus

QString TMainForm::StatusText() const { return status_->text(); }

void TMainForm::UpdateCaption() {
  // "[*]" shows as "*" while the project has changes not saved.
  setWindowTitle(FromNativePath(WindowCaption(model_.Project().FileName, model_.ReadInPart())) + "[*]");
  UpdateModifiedMark();
}

void TMainForm::UpdateModifiedMark() { setWindowModified(model_.IsModified()); }

void TMainForm::UpdateStageDisplay() {
  status_->setText(FromNativePath(StageStatusText(model_.Project())));
  UpdateCommands();
}

// ---------------------------------------------------------------------------
// Child windows

void TMainForm::ShowChild(TChildForm* form, bool modal, bool maximized) {
  if (form == nullptr) return;
  if (modal) {
    form->setParent(this, Qt::Dialog);
    form->setWindowModality(Qt::ApplicationModal);
    form->setAttribute(Qt::WA_DeleteOnClose);
    QEventLoop loop;
    connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    form->show();
    loop.exec();
    return;
  }
  QMdiSubWindow* window = nullptr;
  for (QMdiSubWindow* w : mdi_->subWindowList())
    if (w->widget() == form) window = w;
  if (window == nullptr) {
    window = mdi_->addSubWindow(form);
    window->setAttribute(Qt::WA_DeleteOnClose);
    form->setAttribute(Qt::WA_DeleteOnClose);
  }
  if (maximized)
    window->showMaximized();
  else if (window->isMinimized())
    window->showNormal();
  else
    window->show();
  form->show();
  mdi_->setActiveSubWindow(window);
}

void TMainForm::CloseAllChildren() {
  model_.Tables().CloseEditors();
  for (QMdiSubWindow* w : mdi_->subWindowList()) w->close();
  if (stage_options_) stage_options_->reject();
}

void TMainForm::OpenDataDialog(TDataDialog which) {
  QPointer<TChildForm>& dialog = dialogs_[static_cast<std::size_t>(which)];
  if (!dialog) {
    if (!factories_.data_dialog) return;
    dialog = factories_.data_dialog(which, *this);
    if (!dialog) return;
  }
  ShowChild(dialog);
}

void TMainForm::OpenTable(TGridTable& table) { table.OpenEditor(); }

void TMainForm::ShowSideView() {
  if (!side_view_) {
    if (!factories_.side_view) return;
    side_view_ = factories_.side_view(*this);
    if (!side_view_) return;
  }
  ShowChild(side_view_);
}

void TMainForm::ToggleOption(bool TProgramData::*option, TGridTable* governed) {
  bool& value = model_.Project().*option;
  value = !value;
  model_.MarkModified();
  model_.ValuesChanged.Emit();  // an open dialog of the option shows it
  if (!value && governed != nullptr) governed->CloseEditor();
}

void TMainForm::ToggleLongTerm() {
  TProgramData& p = model_.Project();
  const bool on = !p.LongTermAnalysis();
  if (!p.SetLongTermAnalysis(on)) return;
  if (!on) {
    model_.Tables().LongSoil().CloseEditor();
    model_.Tables().LongDist().CloseEditor();
  }
  model_.MarkModified();
  model_.Edited.Emit();
  UpdateCommands();
}

void TMainForm::SwitchUnits(int units) {
  if (model_.Project().UnitSystem() == units) return;
  model_.SetUnits(units);
  model_.MarkModified();
}

void TMainForm::ChooseEarthPressure(int option) {
  if (model_.Project().EarthPressureOption == option) return;
  model_.Project().SetEarthPressureOption(option);
  model_.MarkModified();
  model_.Edited.Emit();
}

void TMainForm::EditRunFile(const char* extension) {
  const std::string file = model_.Project().FileName;
  EditTextFile(FromNativePath(extension == nullptr ? file : ChangeExtension(file, extension)));
}

void TMainForm::CascadeWindows() {
  // Qt's own cascade sizes every window to its size hint, which leaves a
  // graph a postage stamp. Here each window takes two thirds of the area
  // (within its own limits), stepped by a title bar from the top left, the
  // active window last and so on top; a step that would push a window out
  // of the area starts again at the corner.
  const QRect area = mdi_->viewport()->rect();
  QMdiSubWindow* active = mdi_->activeSubWindow();
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::StackingOrder))
    if (w->isVisible() && !w->isMinimized()) windows << w;
  if (windows.isEmpty()) return;
  const int step = std::max(16, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.front()) + 4);
  const QSize wanted(std::max(area.width() * 2 / 3, std::min(area.width(), 400)),
                     std::max(area.height() * 2 / 3, std::min(area.height(), 300)));
  int k = 0;
  for (QMdiSubWindow* w : windows) {
    if (w->isMaximized()) w->showNormal();
    const QSize size = wanted.expandedTo(w->minimumSizeHint()).boundedTo(w->maximumSize());
    QPoint at(k * step, k * step);
    if (k > 0 && (at.x() + size.width() > area.width() || at.y() + size.height() > area.height())) {
      k = 0;
      at = QPoint(0, 0);
    }
    w->setGeometry(QRect(at, size));
    w->raise();
    ++k;
  }
  if (active != nullptr) mdi_->setActiveSubWindow(active);
}

void TMainForm::ArrangeIcons() {
  // Minimised windows in a row along the bottom of the area, left to right.
  int x = 0;
  const int bottom = mdi_->viewport()->height();
  for (QMdiSubWindow* w : mdi_->subWindowList()) {
    if (!w->isMinimized()) continue;
    const QSize size = w->size();
    if (x > 0 && x + size.width() > mdi_->viewport()->width()) x = 0;
    w->move(x, bottom - size.height());
    x += size.width();
  }
}

// ---------------------------------------------------------------------------
// Text editor, help, about

void TMainForm::SetEditorPath(const QString& path) {
  editor_path_ = path;
  StoreSettings();
}

void TMainForm::EditTextFile(const QString& file) {
  // Without an editor of the user's choice the file is shown inside the
  // program: the system's default opener may be missing or may not know
  // the project's extensions.
  const QString configured = editor_path_.trimmed();
  if (configured.isEmpty() || configured == FromNativePath(DefaultEditorPath())) {
    ShowTextFile(file);
    return;
  }
  // The command line is the editor command, a blank and the quoted file name.
  // An editor command naming an existing file is the program as a whole, so
  // a path with blanks needs no quotes; otherwise it is split like a shell
  // command ("open -t").
  const QString editor = editor_path_;
  QString program;
  QStringList arguments;
  if (QFileInfo(editor).isFile()) {
    program = editor;
  } else {
    arguments = QProcess::splitCommand(editor);
    if (!arguments.isEmpty()) program = arguments.takeFirst();
  }
  arguments << file;
  if (program.isEmpty() || !QProcess::startDetached(program, arguments))
    Prompts().Information(this, tr("An error occurred in running the Word Processor") + "\n" +
                                    tr("Command: %1").arg(editor + " \"" + file + "\""));
}

void TMainForm::ShowTextFile(const QString& file) {
  // One viewer per file: a second request shows it again, read anew.
  TTextViewer* viewer = nullptr;
  for (TTextViewer* v : findChildren<TTextViewer*>())
    if (v->FileName() == QFileInfo(file).absoluteFilePath()) viewer = v;
  const bool created = viewer == nullptr;
  if (created) viewer = new TTextViewer;
  if (const QString error = viewer->Load(file); !error.isEmpty()) {
    if (created) delete viewer;
    Prompts().Information(this, error);
    return;
  }
  ShowChild(viewer, false, false);
}

void TMainForm::ShowHelp(const QString& page) {
  // One help window, a window of its own that closes with the main window.
  if (!help_) help_ = new THelpWindow(this);
  help_->ShowPage(page);
  help_->show();
  help_->raise();
  help_->activateWindow();
}

void TMainForm::About() {
  Prompts().Information(this, tr("KESTRA 2013\nVersion %1\n\nAnalysis of flexible retaining walls.\n\n"
                                 "Engine library: %2")
                                  .arg(kProgramVersion, QDir::toNativeSeparators(library_path_)));
}

void TMainForm::CheckForUpdates() {
  Prompts().Information(this, tr("This is KESTRA 2013 version %1.\nUpdates come with the installed package; "
                                 "the program does not look for them on the network.")
                                  .arg(kProgramVersion));
}

void TMainForm::ShowMessage(const std::string& text) {
  if (!text.empty()) Prompts().Information(this, FromNativePath(text));
}

// ---------------------------------------------------------------------------
// File commands

bool TMainForm::AskToSave() {
  if (!model_.IsModified()) return true;
  // The question names the project it is about.
  const QString question = tr("Do you want to save any changes?") + "\n\n" +
                           QDir::toNativeSeparators(FromNativePath(model_.Project().FileName));
  switch (Prompts().Question(this, question, true)) {
    case TAnswer::Cancel:
      return false;
    case TAnswer::No:
      return true;
    default:
      FileSave();
      return !IsNewProjectName(model_.Project().FileName);
  }
}

void TMainForm::FileNew() {
  if (!AskToSave()) return;
  model_.NewProject();
  design_.Clear();
  graphs_.ClearLinePoints();
  plot_loaded_ = false;
  UpdateCaption();
  UpdateStageDisplay();
}

void TMainForm::FileOpen() {
  if (!AskToSave()) return;
  TFileDialogRequest request;
  request.title = tr("Open");
  request.directory = QDir::currentPath();
  request.filters = FileFilters();
  request.filter_index = 0;
  request.default_suffix = "ktd";
  const QString file = Prompts().OpenFileName(this, request);
  if (file.isEmpty()) return;
  OpenFile(file, request.filter_index + 1);
}

void TMainForm::OpenFile(const QString& file, int dialect) {
  const QFileInfo info(file);
  const QString path = info.absoluteFilePath();
  // Refused before anything changes: the project in the editors stays.
  if (const std::string refused = OwnStageFileMessage(ToNativePath(path)); !refused.empty()) {
    ShowMessage(refused);
    return;
  }
  QDir::setCurrent(info.absolutePath());
  ShowMessage(OpenProjectFile(model_, ToNativePath(path), dialect));
  EnterRecentFile(path);
  AfterProjectLoaded(path, dialect, true);
}

// What Open and start-up share once the project was read: the stages of a
// staged file, caption, results, menus and tool bar. Nothing here writes or
// deletes a file.
void TMainForm::AfterProjectLoaded(const QString& file, int dialect, bool announce) {
  ShowMessage(TakeStagesFromFile(model_, ToNativePath(file), dialect).message);
  // The design file beside it: one that does not read is told, and left as
  // it is until the user changes the design settings.
  TellUnreadDesignFile(design_.Open(ToNativePath(file)));
  UpdateCaption();
  const QString plot = FromNativePath(ChangeExtension(ToNativePath(file), ".kt4p"));
  QString results;  // why the results beside the project are not shown
  if (QFileInfo(plot).isFile()) {
    const TPlotReadFailure failure = ReadPlotData(plot);
    if (!failure.message.empty())
      results = tr("The results in %1 could not be read, so no graphs are shown until the project is analysed "
                   "again:\n%2")
                    .arg(QFileInfo(plot).fileName(),
                         FromNativePath(failure.detail.empty() ? failure.message : failure.detail));
  } else {
    graphs_.ClearLinePoints();
    plot_loaded_ = false;
  }
  if (announce) {
    QString text =
        tr("Data file: %1, has been read by KESTRA 2013").arg(FromNativePath(DisplayName(ToNativePath(file))));
    if (model_.ReadInPart()) text += "\n" + FromNativePath(ReadInPartNote());
    if (!results.isEmpty()) text += "\n\n" + results;
    Prompts().Information(this, text);
  } else if (!results.isEmpty()) {
    Prompts().Information(this, results);
  }
  UpdateStageDisplay();
}

bool TMainForm::FileSave() {
  TProgramData& p = model_.Project();
  if (IsNewProjectName(p.FileName) || HasOlderExtension(p.FileName)) return FileSaveAs();
  if (model_.ReadInPart()) {
    switch (Prompts().Question(this, FromNativePath(ReadInPartSaveQuestion(p.FileName)), true)) {
      case TAnswer::Yes:
        break;
      case TAnswer::No:
        return FileSaveAs();
      default:
        return false;
    }
  }
  const TFileResult result = SaveProject(model_);
  ShowMessage(result.message);
  const bool design = result.ok && SaveDesignFile(p.FileName);
  UpdateCaption();
  return result.ok && design;
}

void TMainForm::TellUnreadDesignFile(const std::string& message) {
  if (!message.empty())
    Prompts().Information(this, tr("The design file could not be read, so the design uses the default settings "
                                   "until they are changed; the file is left as it is:\n%1")
                                    .arg(FromNativePath(message)));
}

bool TMainForm::SaveDesignFile(const std::string& project_file) {
  const TResult written = design_.Save(project_file);
  if (written) return true;
  // The project file is saved, its design settings are not: still to save.
  ShowMessage(written.message);
  model_.MarkModified();
  return false;
}

bool TMainForm::FileSaveAs() {
  const std::string current = model_.Project().FileName;
  const std::string offered = HasOlderExtension(current) ? ChangeExtension(current, ".kt4d") : current;
  const QFileInfo offered_info(FromNativePath(offered));
  TFileDialogRequest request;
  request.title = tr("Save %1 As").arg(FromNativePath(DisplayName(offered)));
  request.directory = IsNewProjectName(current) ? QDir::currentPath() : offered_info.absolutePath();
  request.file_name = offered_info.fileName();
  request.filters = FileFilters();
  request.filter_index = 0;
  // A name typed without extension becomes a project file of the current
  // format, which is what the first filter offers.
  request.default_suffix = "kt4d";
  const QString chosen = Prompts().SaveFileName(this, request);
  if (chosen.isEmpty()) return false;
  const QString path = QFileInfo(chosen).absoluteFilePath();
  if (const std::string refused = OwnStageFileMessage(ToNativePath(path)); !refused.empty()) {
    ShowMessage(refused);
    return false;
  }
  const TFileResult result = SaveProjectAs(model_, ToNativePath(path));
  if (!result) {
    ShowMessage(result.message);
    return false;
  }
  // The design settings go with the project; a project without any of its
  // own takes what lies beside its new name (usually nothing), as the tools
  // and the report will.
  const bool had_design = design_.Exists();
  const bool design = SaveDesignFile(ToNativePath(path));
  if (!had_design) TellUnreadDesignFile(design_.Open(ToNativePath(path)));
  UpdateCaption();
  EnterRecentFile(path);
  CloseAllChildren();
  UpdateCommands();
  return design;
}

void TMainForm::EnterRecentFile(const QString& file) {
  if (recent_.Enter(ToNativePath(file))) StoreSettings();
}

void TMainForm::StoreSettings() { WriteSettings(*settings_, ToNativePath(editor_path_), recent_); }

TMainForm::TPlotReadFailure TMainForm::ReadPlotData(const QString& plot_file) {
  const TPlotProject project = PlotProjectOf(model_.Project(), model_.Tables().NewSoil());
  TPlotReadFailure failure;
  TPlotReadInfo info;
  plot_loaded_ = ReadPlotFile(
      ToNativePath(plot_file), true, project, graphs_,
      [&failure](const std::string& message) { failure.message = message; }, &info);
  if (plot_loaded_) return {};
  failure.detail = info.Detail == failure.message ? std::string() : info.Detail;
  for (char& c : failure.detail)
    if (c == '\r') c = '\n';
  return failure;
}

void TMainForm::StartUp(const QStringList& arguments) {
  const std::string name = arguments.isEmpty() ? std::string() : StartupFileName(ToNativePath(arguments.front()));
  const std::string refused = OwnStageFileMessage(name);
  ShowMessage(refused);
  if (refused.empty() && !name.empty() && QFileInfo(FromNativePath(name)).isFile()) {
    const QString path = QFileInfo(FromNativePath(name)).absoluteFilePath();
    // Start-up announces nothing, so the reader's message says what reading
    // in part means.
    std::string message = OpenProjectFile(model_, ToNativePath(path), 1);
    if (model_.ReadInPart()) message += "\n" + ReadInPartNote();
    ShowMessage(message);
    AfterProjectLoaded(path, 1, false);
  } else {
    model_.NewProject();
    UpdateCaption();
    UpdateStageDisplay();
  }
}

// ---------------------------------------------------------------------------
// Window events

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (settings_read_) return;
  settings_read_ = true;
  std::string editor = ToNativePath(editor_path_);
  ReadSettings(*settings_, editor, recent_);
  editor_path_ = FromNativePath(editor);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (!CommitPendingEdits() || !AskToSave()) {
    event->ignore();
    return;
  }
  StoreSettings();
  CloseAllChildren();
  event->accept();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  QString file;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) {
      file = url.toLocalFile();
      break;
    }
  }
  if (file.isEmpty() || !AskToSave()) return;
  OpenFile(file, DialectForFileName(ToNativePath(file)));
}

// ---------------------------------------------------------------------------
// Stages

void TMainForm::ShowStageOptions(bool modal) {
  if (!CommitPendingEdits()) return;
  if (modal) {
    TdlgStageOptions dialog(model_.Project().StageCount(), this);
    if (dialog.exec() == QDialog::Accepted) ApplyStageCount(dialog.StageCount());
    return;
  }
  if (!stage_options_) {
    stage_options_ = new TdlgStageOptions(model_.Project().StageCount(), this);
    stage_options_->setAttribute(Qt::WA_DeleteOnClose);
    connect(stage_options_, &QDialog::accepted, this, [this] { ApplyStageCount(stage_options_->StageCount()); });
  }
  stage_options_->show();
  stage_options_->raise();
}

void TMainForm::ApplyStageCount(int count) {
  ShowMessage(ChangeStageCount(model_, count).message);
  model_.CommitEdit(StepName(Action(TCommand::kStagedOptions)->text()));
  UpdateStageDisplay();
}

void TMainForm::SwitchStage(int stage) {
  if (!CommitPendingEdits()) {
    UpdateStageDisplay();
    return;
  }
  ShowMessage(SwitchToStage(model_, stage).message);
  UpdateStageDisplay();
}

void TMainForm::UpdateCurrentStage() { ShowMessage(kestra::UpdateCurrentStage(model_).message); }

void TMainForm::CopyPreviousStage() {
  const TFileResult result = kestra::CopyPreviousStage(model_, [this](const std::string& question) {
    return Prompts().Question(this, FromNativePath(question), false) == TAnswer::Yes;
  });
  ShowMessage(result.message);
  UpdateStageDisplay();
}

// ---------------------------------------------------------------------------
// Run

void TMainForm::RunAnalysis() {
  if (!CommitPendingEdits()) return;
  if (!FileSave()) {
    // A cancelled Save As of a never-saved project ends the run silently;
    // a failed save has shown its message. Either way the file on disk is
    // not the project, so it is not analysed.
    if (IsNewProjectName(model_.Project().FileName) || !HasOlderExtension(model_.Project().FileName)) return;
  }
  const std::string file = model_.Project().FileName;
  if (IsNewProjectName(file)) return;

  TEngineRunner runner;
  runner.LibraryPath = ToNativePath(library_path_);
  runner.Busy = [](bool busy) {
    if (busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  };
  const TRunOutcome outcome = runner.Run(file);
  // One message for the run: a run that stopped on an error (named in the
  // message) leaves plot data that are not whole, which says nothing more;
  // a failed read of the plot data of a run that went through is told in
  // the same message.
  std::string message = outcome.message;
  if (outcome.kind == TRunOutcome::TKind::kCompleted && outcome.plot_written) {
    const TPlotReadFailure failure = ReadPlotData(FromNativePath(ChangeExtension(file, ".kt4p")));
    if (!failure.message.empty() && outcome.report_error.empty()) {
      message += "\n" + failure.message;
      if (!failure.detail.empty()) message += "\n" + failure.detail;
    }
  }
  ShowMessage(message);
  if (outcome.kind == TRunOutcome::TKind::kCompleted)
    UpdateResultsSummary(file);
  else
    summary_->ShowMessage(tr("No results: the analysis did not run to its end."));
  if (!summary_dock_->isVisible()) {
    summary_dock_->show();
    resizeDocks({summary_dock_}, {180}, Qt::Vertical);  // the child windows keep the room
  }
  UpdateCommands();
}

// ---------------------------------------------------------------------------
// Report

void TMainForm::ExportReport() {
  if (!CommitPendingEdits()) return;
  // The report is of the project file, as a run is: saved first.
  if (!FileSave()) return;
  const std::string project = model_.Project().FileName;
  if (IsNewProjectName(project)) return;
  const QFileInfo info(FromNativePath(project));
  TFileDialogRequest request;
  request.title = tr("Export Report");
  request.directory = info.absolutePath();
  request.file_name = info.completeBaseName() + ".pdf";
  request.filters = {tr("PDF Document (*.pdf)"), tr("HTML Page (*.html)")};
  request.filter_index = 0;
  request.default_suffix = "pdf";
  QString chosen = Prompts().SaveFileName(this, request);
  if (chosen.isEmpty()) return;
  const QString suffix = QFileInfo(chosen).suffix().toLower();
  if (suffix != "pdf" && suffix != "html" && suffix != "htm") chosen += request.filter_index == 1 ? ".html" : ".pdf";
  const std::string target = ToNativePath(QFileInfo(chosen).absoluteFilePath());

  std::string text;
  try {
    text = JoinLines(ReadFileLines(project));
  } catch (const std::exception& e) {
    ShowMessage(e.what());
    return;
  }
  const TDesignFileRead design = ReadDesignFile(DesignFilePath(project));
  if (!design.result) {
    ShowMessage(design.result.message);
    return;
  }
  TDynamicLibrary library;
  TEngineEntryPoints entry;
  if (const TResult bound = BindMemoryEntry(ToNativePath(library_path_), library, entry); !bound) {
    ShowMessage(bound.message);
    return;
  }
  TReportRequest report;
  report.project_path = project;
  report.project_text = text;
  report.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
  report.program_version = kProgramVersion;
  report.design = design.settings;
  report.design_file = design.from_file ? DesignFilePath(project) : "";
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TResult written;
  try {
    const TReportOutcome outcome = BuildReport(report, EngineOf(entry));
    written = WriteReport(target, outcome.document, PaperOfLocale(), "KESTRA " + report.program_version);
  } catch (const std::exception& e) {
    written = TResult::Error(std::string("The report cannot be made: ") + e.what());
  }
  QApplication::restoreOverrideCursor();
  if (!written) ShowMessage(written.message);
}

// ---------------------------------------------------------------------------
// Design

TfrmDesignChecks* TMainForm::DesignChecksWindow() const { return checks_.data(); }

bool TMainForm::ProjectTextInMemory(std::string& text, std::string& why) {
  TProgramData& p = model_.Project();
  if (p.StageCount() <= 1) {
    text = ProjectFileText(p, model_.Tables());
    return true;
  }
  // A staged project's other stages are in their files: the project as saved.
  if (IsNewProjectName(p.FileName)) {
    why = tr("Save the staged project first: its stages are designed as saved.").toStdString();
    return false;
  }
  try {
    text = JoinLines(ReadFileLines(p.FileName));
  } catch (const std::exception& e) {
    why = e.what();
    return false;
  }
  return true;
}

void TMainForm::DesignOptions() {
  if (!design_.Broken().empty() &&
      Prompts().Question(this,
                         tr("The design file could not be read:\n%1\n\nSettings chosen now replace it when the "
                            "project is saved. Go on?")
                             .arg(FromNativePath(design_.Broken())),
                         false) != TAnswer::Yes)
    return;
  const TDesignUnits units = TDesignUnits::For(model_.Project().UnitSystem());
  TdlgDesignOptions dialog(design_.Settings(), QString::fromStdString(units.length), this);
  if (dialog.exec() != QDialog::Accepted) return;
  if (design_.Change(dialog.Settings())) {
    model_.MarkModified();
    UpdateCaption();
  }
}

bool TMainForm::DesignInMemory(TDesignReport& report, QString& why) {
  if (!design_.Broken().empty()) {
    why = FromNativePath(design_.Broken());
    return false;
  }
  std::string text, reason;
  if (!ProjectTextInMemory(text, reason)) {
    why = FromNativePath(reason);
    return false;
  }
  const std::string project = model_.Project().FileName;
  TDesignRequest request;
  request.project_path = project;
  request.project_text = text;
  request.design_file = design_.Exists() ? DesignFilePath(project) : "";
  request.settings = design_.Settings();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const TResult made = RunDesignInMemory(ToNativePath(library_path_), request, report);
  QApplication::restoreOverrideCursor();
  if (!made) why = FromNativePath(made.message);
  return made.ok;
}

void TMainForm::DesignChecks() {
  if (!checks_) {
    checks_ = new TfrmDesignChecks;
    checks_->OpenGraph = [this](TCheckRow::TGraph graph) { OpenCheckGraph(static_cast<int>(graph)); };
  }
  TDesignReport report;
  QString why;
  if (DesignInMemory(report, why))
    checks_->ShowReport(report);
  else
    checks_->ShowError(why);
  ShowChild(checks_);
}

void TMainForm::RequiredEmbedment() {
  if (!embedment_) embedment_ = new TfrmRequiredEmbedment;
  TDesignReport report;
  QString why;
  if (DesignInMemory(report, why))
    embedment_->ShowReport(report);
  else
    embedment_->ShowError(why);
  ShowChild(embedment_);
}

TfrmRequiredEmbedment* TMainForm::RequiredEmbedmentWindow() const { return embedment_.data(); }

void TMainForm::ShowDesignGraph(int graph) {
  const auto which = static_cast<TDesignGraph>(graph);
  TDesignReport report;
  QString why;
  if (!DesignInMemory(report, why)) {
    Prompts().Information(this, tr("The design could not be made:\n%1").arg(why));
    return;
  }
  if (const std::string gap = DesignGraphGap(report, which); !gap.empty()) {
    Prompts().Information(this, FromNativePath(gap));
    return;
  }
  // A window open on the graph drew the ranges of the last design: it is
  // let go before the graph takes the new one, and a new window opens.
  TGraphPlot& plot = DesignGraphOf(graphs_, which);
  plot.WindowClosed();
  FillDesignGraph(report, which, graphs_);
  plot.Show();
}

void TMainForm::RefreshDesignGraphs() {
  const TDesignGraph graphs[] = {TDesignGraph::kUtilisation, TDesignGraph::kEnvelope, TDesignGraph::kNetPressure};
  bool open = false;
  for (TDesignGraph which : graphs) open = open || DesignGraphOf(graphs_, which).WindowExists();
  if (!open) return;
  TDesignReport report;
  QString why;
  const bool designed = DesignInMemory(report, why);
  for (TDesignGraph which : graphs) {
    TGraphPlot& plot = DesignGraphOf(graphs_, which);
    if (!plot.WindowExists()) continue;
    const bool drawn = designed && DesignGraphGap(report, which).empty();
    if (drawn) FillDesignGraph(report, which, graphs_);
    plot.ResultsChanged(!drawn);
  }
}

void TMainForm::OpenCheckGraph(int graph) {
  if (!plot_loaded_) {
    Prompts().Information(this, tr("Run the analysis to see the graphs of the checks."));
    return;
  }
  switch (static_cast<TCheckRow::TGraph>(graph)) {
    case TCheckRow::TGraph::kDeflection:
      graphs_.pltDef.Show();
      break;
    case TCheckRow::TGraph::kMoment:
      graphs_.pltMom.Show();
      break;
    case TCheckRow::TGraph::kShear:
      graphs_.pltShear.Show();
      break;
    case TCheckRow::TGraph::kPressure:
      graphs_.pltLD.Show();
      break;
    default:
      break;
  }
}

void TMainForm::UpdateResultsSummary(const std::string& file) {
  std::string text;
  try {
    text = JoinLines(ReadFileLines(file));
  } catch (const std::exception& e) {
    summary_->ShowMessage(FromNativePath(e.what()));
    return;
  }
  const std::string library = ToNativePath(library_path_);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::vector<TProblemRun> problems;
  QString verdict;
  bool analysed = false;
  if (design_.Exists() && design_.Broken().empty()) {
    TDesignRequest request;
    request.project_path = file;
    request.project_text = text;
    request.design_file = DesignFilePath(file);
    request.settings = design_.Settings();
    TDesignReport report;
    if (const TResult made = RunDesignInMemory(library, request, report); made) {
      problems = report.characteristic.problems;
      analysed = true;
      const std::vector<std::string> failures = report.Failures();
      verdict = failures.empty()       ? tr("Design: PASS, every check passes.")
                : failures.size() == 1 ? tr("Design: FAIL, 1 check fails:")
                                       : tr("Design: FAIL, %1 checks fail:").arg(failures.size());
      for (const std::string& f : failures) verdict += "\n" + FromNativePath(f);
    } else {
      verdict = tr("The design checks could not be made: %1").arg(FromNativePath(made.message));
    }
  }
  QString message;
  if (!analysed) {
    TEngineRun run;
    if (const TResult r = AnalyseInMemory(library, text, run); r)
      problems = run.problems;
    else
      message = FromNativePath(r.message);
  }
  QApplication::restoreOverrideCursor();
  if (!message.isEmpty()) {
    summary_->ShowMessage(message);
    return;
  }
  const TProgramData& p = model_.Project();
  std::vector<TSummaryLine> lines;
  for (const TProblemSummary& s : ProblemSummaries(problems))
    lines.push_back({FromNativePath(ProblemLabel(s.number, p.StageCount(), p.LongTermAnalysis())), s});
  summary_->ShowRun(lines, problems.empty() ? p.UnitSystem() : problems.front().unit_code, verdict);
}

}  // namespace kestra
