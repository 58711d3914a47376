#include "report/report_builder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "base/units.h"
#include "base/word_reader.h"
#include "data/main_model.h"
#include "data/project_reader.h"
#include "data/stages.h"
#include "design/design_check.h"
#include "design/envelope.h"
#include "report/report_format.h"
#include "results/graph_set.h"
#include "results/plot_project.h"
#include "results/plot_reader.h"

namespace kestra {
namespace {

using Row = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Reading the project

// The lines of a text (CR LF, LF or CR end a line).
std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

std::string JoinedLines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// The project as read from its text, and its stages after the first, each
// read on from the one before as the program loads them.
struct TProjectModels {
  // Shared: the report's drawings of the wall hold the stage they draw.
  std::shared_ptr<TMainModel> main;
  std::vector<std::shared_ptr<TMainModel>> stages;  // stage 1 is `main`
  std::string read_message;                         // "" when read whole

  const TMainModel& Stage(std::size_t k) const { return k == 0 ? *main : *stages.at(k - 1); }
  TMainModel& Stage(std::size_t k) { return k == 0 ? *main : *stages.at(k - 1); }
  std::shared_ptr<const TMainModel> Shared(std::size_t k) const { return k == 0 ? main : stages.at(k - 1); }
  std::size_t StageCount() const { return 1 + stages.size(); }
};

TProjectModels ReadModels(const TReportRequest& request) {
  TProjectModels m;
  const int dialect = DialectForFileName(request.project_path);
  auto reader = [&](const std::string& text) {
    return [&, text](TProgramData& p, TProgramTables& t, const std::string&, int d) {
      return ReadProjectText(p, t, text, d);
    };
  };
  m.main = std::make_shared<TMainModel>();
  m.read_message = m.main->OpenProject(request.project_path, dialect, reader(request.project_text));
  const int n_stages = m.main->Project().StageCount();
  if (n_stages <= 1) return m;
  const auto stages = SplitStageLines(TextLines(request.project_text), n_stages);
  for (std::size_t k = 1; k < stages.size(); ++k) {
    auto stage = std::make_shared<TMainModel>();
    // The stage before, then this stage's file read over it.
    (void)stage->OpenProject(request.project_path, dialect, reader(request.project_text));
    for (std::size_t j = 1; j <= k; ++j) {
      stage->Project().SetCurrentStage(static_cast<int>(j + 1));
      stage->Project().StageFilesHaveEICount = dialect == kDialectCurrent;
      const std::string message = ReadStageText(stage->Project(), stage->Tables(), JoinedLines(stages[j]));
      stage->Project().StageFilesHaveEICount = true;
      stage->Tables().FillToMinRows();
      if (!message.empty() && m.read_message.empty())
        m.read_message = message + " (construction stage " + std::to_string(j + 1) + ")";
    }
    m.stages.push_back(std::move(stage));
  }
  return m;
}

// ---------------------------------------------------------------------------
// Input tables

struct TUnitsOf {
  int code;
  std::string operator()(std::string_view unit_string) const { return unit_label(unit_string, code); }
};

std::string Head(const std::string& text, const std::string& unit) { return text + " (" + unit + ")"; }

// A depth in the tables' height unit (L2) from a length in the project's
// length unit (L): feet from inches in English units.
double ToHeight(const TProgramData& p, long double length) {
  return static_cast<double>(p.UnitSystem() == kUnitsEnglish ? length / 12.0L : length);
}

double NodeDepth(const TProgramData& p, int node) {
  return ToHeight(p, static_cast<long double>(node) * p.IncrementLength);
}

double F(const TGridTable& t, int column, int row) { return static_cast<double>(t.Cell(column, row).AsFloat()); }
int I(const TGridTable& t, int column, int row) { return t.Cell(column, row).AsInteger(); }

std::string Choice(const TGridTable& t, int column, int row) {
  const auto* e = dynamic_cast<const TEnumColumn*>(&t.Column(column));
  const int k = t.Cell(column, row).AsInteger();
  if (e != nullptr && k >= 1 && k <= static_cast<int>(e->Choices().size())) {
    std::string s = e->Choices()[static_cast<std::size_t>(k - 1)];
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  return std::to_string(k);
}

const char* kSoilNames[] = {"Soft clay", "Stiff clay with free water", "Stiff clay without free water",
                            "Sand",      "Silt (c-phi soil)",          "Strong rock",
                            "Weak rock"};

std::string SoilName(int type) {
  return type >= 1 && type <= 7 ? kSoilNames[type - 1] : "Soil type " + std::to_string(type);
}

std::string EarthPressureText(const TProgramData& p) {
  if (p.UserEarthPressure || p.EarthPressureOption == 1) return "specified by the user";
  if (p.EarthPressureOption == 2) return "generated, triangular distribution";
  if (p.EarthPressureOption == 3) return "generated, trapezoidal distribution (anchored walls)";
  return "none";
}

std::string PYText(const TProgramData& p) {
  if (p.GeneratePY) return "generated from the soil layers";
  if (p.ApplyExternalPY) return "specified by the user";
  return "none";
}

void WallTables(TReportDocument& doc, const TMainModel& model) {
  const TProgramData& p = model.Project();
  const TUnitsOf u{p.UnitSystem()};
  doc.Heading(2, "Wall geometry and stiffness");
  TReportTable wall;
  wall.numeric = {false, true};
  const long double length = static_cast<long double>(p.IncrementCount) * p.IncrementLength;
  wall.rows = {
      {"Wall length, L (" + u("L2") + ")", Readable(ToHeight(p, length))},
      {"Free height (excavation depth), H (" + u("L2") + ")", Readable(ToHeight(p, p.FreeHeight))},
      {"Embedment below the excavation, L - H (" + u("L2") + ")", Readable(ToHeight(p, length - p.FreeHeight))},
      {"Increments (nodes)", std::to_string(p.IncrementCount)},
      {"Increment length (" + u("L") + ")", Readable(static_cast<double>(p.IncrementLength))},
      {"Width for active earth pressure, Wa (" + u("L") + ")", Readable(static_cast<double>(p.ActiveWidth))},
      {"Width for p-y soil resistance, Wp (" + u("L") + ")", Readable(static_cast<double>(p.ResistanceWidth))},
      {"Slope of the backfill, beta (deg)", Readable(static_cast<double>(p.BackfillSlope))},
      {"Modification factor for active earth pressure (-)", Readable(static_cast<double>(p.ActiveFactor))},
      {"Maximum allowable deflection (" + u("L") + ")", Readable(static_cast<double>(p.MaxDeflection))},
      {"Deflection closure tolerance (" + u("L") + ")", Readable(static_cast<double>(p.ClosureTolerance))},
      {"Earth pressure", EarthPressureText(p)},
      {"p-y curves", PYText(p)},
  };
  doc.Table(std::move(wall));

  const TGridTable& t = model.Tables().PileSect();
  TReportTable ei;
  ei.header = {"From node",
               "To node",
               Head("Depth from", u("L2")),
               Head("Depth to", u("L2")),
               "Variation",
               Head("Flexural stiffness EI", u("F-L^2"))};
  ei.numeric = {true, true, true, true, false, true};
  for (int r = 0; r < t.RowCount(); ++r)
    ei.rows.push_back({std::to_string(I(t, 0, r)), std::to_string(I(t, 1, r)), Readable(NodeDepth(p, I(t, 0, r))),
                       Readable(NodeDepth(p, I(t, 1, r))), I(t, 2, r) == 2 ? "linear to next" : "constant",
                       Readable(F(t, 3, r))});
  doc.Paragraph("Wall stiffness by node range (node 0 is the top of the wall):");
  doc.Table(std::move(ei));

  if (p.ApplyEICurves) {
    const TGridTable& c = model.Tables().MEICurves2();
    TReportTable curves;
    curves.header = {"Curve", "From node", "To node", Head("Bending moment", u("F-L")),
                     Head("Flexural rigidity", u("F-L^2"))};
    for (int r = 0; r < c.RowCount(); ++r) {
      const TGridTable* points = c.Cell(2, r).AsTable();
      const int n = points ? points->RowCount() : 0;
      for (int k = 0; k < n; ++k)
        curves.rows.push_back({std::to_string(r + 1), std::to_string(I(c, 0, r)), std::to_string(I(c, 1, r)),
                               Readable(F(*points, 0, k)), Readable(F(*points, 1, k))});
    }
    curves.numeric = {true, true, true, true, true};
    doc.Paragraph("Nonlinear moment vs EI curves:");
    doc.Table(std::move(curves));
  }
}

// Columns of the soil parameters: unit string, header, and where each soil
// type keeps the value in its parameter table (-1: not a parameter of it).
struct TSoilColumn {
  const char* header;
  const char* unit;
  int clay, sand, silt, rock, weak_rock;
};
constexpr TSoilColumn kSoilColumns[] = {
    {"Total unit weight", "F/L2^3", 0, 0, 0, 0, 0},
    {"Cohesive strength", "F/L2^2", 1, -1, 2, -1, -1},
    {"Friction angle", "deg", -1, 1, 1, -1, -1},
    {"E50", "-", 2, -1, 3, -1, -1},
    {"k (p-y)", "F/L^3", 3, 2, 4, -1, -1},
    {"Uniaxial compressive strength", "F/L^2", -1, -1, -1, 1, 1},
    {"krm", "-", -1, -1, -1, -1, 2},
    {"Elastic modulus", "F/L^2", -1, -1, -1, -1, 3},
    {"RQD", "%", -1, -1, -1, -1, 4},
};

int SoilColumnIndex(const TSoilColumn& c, int type) {
  switch (type) {
    case 1:
    case 2:
    case 3:
      return c.clay;
    case 4:
      return c.sand;
    case 5:
      return c.silt;
    case 6:
      return c.rock;
    case 7:
      return c.weak_rock;
    default:
      return -1;
  }
}

void SoilTable(TReportDocument& doc, const TProgramData& p, const TGridTable& layers) {
  const TUnitsOf u{p.UnitSystem()};
  std::vector<int> types(static_cast<std::size_t>(std::max(0, layers.RowCount())));
  for (int r = 0; r < layers.RowCount(); ++r) types[static_cast<std::size_t>(r)] = I(layers, 0, r);
  std::vector<const TSoilColumn*> used;
  for (const TSoilColumn& c : kSoilColumns)
    if (std::any_of(types.begin(), types.end(), [&](int t) { return SoilColumnIndex(c, t) >= 0; })) used.push_back(&c);
  TReportTable t;
  t.header = {"Layer", "Soil type", Head("Top", u("L2")), Head("Bottom", u("L2")), "At"};
  t.numeric = {true, false, true, true, false};
  for (const TSoilColumn* c : used) {
    const std::string unit = std::string(c->unit).find_first_of("FL") == std::string::npos ? c->unit : u(c->unit);
    t.header.push_back(Head(c->header, unit));
    t.numeric.push_back(true);
  }
  double top = 0;
  for (int r = 0; r < layers.RowCount(); ++r) {
    const double bottom = F(layers, 1, r);
    const TGridTable* params = layers.Cell(2, r).AsTable();
    for (int at = 0; at < 2; ++at) {
      Row row = {at == 0 ? std::to_string(r + 1) : "", at == 0 ? SoilName(types[static_cast<std::size_t>(r)]) : "",
                 at == 0 ? Readable(top) : "", at == 0 ? Readable(bottom) : "", at == 0 ? "top" : "bottom"};
      for (const TSoilColumn* c : used) {
        const int k = SoilColumnIndex(*c, types[static_cast<std::size_t>(r)]);
        row.push_back(params != nullptr && k >= 0 && k < params->ColumnCount() && at < params->RowCount()
                          ? Readable(F(*params, k, at))
                          : "");
      }
      t.rows.push_back(std::move(row));
    }
    top = bottom;
  }
  doc.Table(std::move(t));
}

void SoilTables(TReportDocument& doc, const TMainModel& model) {
  const TProgramData& p = model.Project();
  doc.Heading(2, "Soil layers");
  if (!p.SoilDataUsed()) {
    doc.Paragraph("The project generates neither earth pressure nor p-y curves: no soil layer is used.");
    return;
  }
  doc.Paragraph(
      "Each layer's parameters at its top and at its bottom; depths below the top of the wall; the excavation "
      "side's ground is at the free height.");
  SoilTable(doc, p, model.Tables().NewSoil());
  if (p.LongTermAnalysis()) {
    doc.Paragraph("Soil layers of the long-term analysis:");
    SoilTable(doc, p, model.Tables().LongSoil());
  }
}

void WaterTable(TReportDocument& doc, const TProgramData& p) {
  const TUnitsOf u{p.UnitSystem()};
  doc.Heading(2, "Water levels");
  TReportTable t;
  t.numeric = {false, true};
  t.rows = {
      {"Depth to the water table, backfill side, DWb (" + u("L2") + ")", Readable(ToHeight(p, p.WaterDepthBackfill))},
      {"Depth to the water table, excavation side, DWe (" + u("L2") + ")",
       Readable(ToHeight(p, p.WaterDepthExcavation))}};
  doc.Table(std::move(t));
}

const char* kSurchargeUnits[] = {"F", "F/L", "F/L^2"};
const char* kSurchargeNames[] = {"Point load", "Line load", "Strip load"};

void LoadTables(TReportDocument& doc, const TMainModel& model, int project_units) {
  const TProgramData& p = model.Project();
  const TUnitsOf u{p.UnitSystem()};
  doc.Heading(2, "Surcharges and loads");
  TReportTable s;
  s.numeric = {false, true};
  s.rows.push_back({"Uniform distributed load at the top of the backfill (" + u("F/L2^2") + ")",
                    Readable(static_cast<double>(p.UnitSystem() == kUnitsEnglish ? p.SurfacePressure * 144.0L
                                                                                 : p.SurfacePressure))});
  doc.Table(std::move(s));
  bool any = false;
  if (p.ApplySurcharges) {
    const TGridTable& t = model.Tables().SurchargeTable();
    TReportTable table;
    table.header = {"Type",
                    Head("Point load", u("F")),
                    Head("Line load", u("F/L")),
                    Head("Strip load", u("F/L^2")),
                    Head("Distance from the wall, X", u("L1")),
                    Head("Width of strip, W", u("L1"))};
    for (int r = 0; r < t.RowCount(); ++r) {
      const int kind = std::clamp(I(t, 0, r), 1, 3);
      // The magnitude column keeps the numbers of the file's units on a unit
      // switch; the report converts them by the load's kind.
      const double magnitude = F(t, 1, r) * unit_factor(project_units, p.UnitSystem(), kSurchargeUnits[kind - 1]);
      Row row = {kSurchargeNames[kind - 1], "", "", "", Readable(F(t, 2, r)), kind == 3 ? Readable(F(t, 3, r)) : ""};
      row[static_cast<std::size_t>(kind)] = Readable(magnitude);
      table.rows.push_back(std::move(row));
    }
    doc.Paragraph("Additional surcharge loads on the backfill:");
    doc.Table(std::move(table));
    any = true;
  }
  if (p.ApplyConcentratedLoads) {
    const TGridTable& t = model.Tables().BoundCond();
    TReportTable table;
    table.header = {"From node",
                    "To node",
                    Head("Depth from", u("L2")),
                    Head("Depth to", u("L2")),
                    "Variation",
                    Head("Lateral load", u("F")),
                    Head("Moment", u("F-L")),
                    Head("Axial load", u("F"))};
    table.numeric = {true, true, true, true, false, true, true, true};
    for (int r = 0; r < t.RowCount(); ++r)
      table.rows.push_back({std::to_string(I(t, 1, r)), std::to_string(I(t, 2, r)), Readable(NodeDepth(p, I(t, 1, r))),
                            Readable(NodeDepth(p, I(t, 2, r))), I(t, 0, r) == 2 ? "linear to next" : "constant",
                            Readable(F(t, 3, r)), Readable(F(t, 4, r)), Readable(F(t, 5, r))});
    doc.Paragraph("Concentrated loads on the wall:");
    doc.Table(std::move(table));
    any = true;
  }
  if (p.UserEarthPressure) {
    auto pressure = [&](const TGridTable& t, const std::string& what) {
      TReportTable table;
      table.header = {Head("Depth", u("L2")), Head("Lateral distributed line load", u("F/L2"))};
      table.numeric = {true, true};
      for (int r = 0; r < t.RowCount(); ++r) table.rows.push_back({Readable(F(t, 0, r)), Readable(F(t, 1, r))});
      doc.Paragraph(what);
      doc.Table(std::move(table));
    };
    pressure(model.Tables().DistLoad(), "Earth pressure specified by the user:");
    if (p.LongTermAnalysis()) pressure(model.Tables().LongDist(), "Earth pressure of the long-term analysis:");
    any = true;
  }
  if (!any) doc.Paragraph("No further loads on the wall.");
}

void SupportTables(TReportDocument& doc, const TMainModel& model) {
  const TProgramData& p = model.Project();
  const TUnitsOf u{p.UnitSystem()};
  doc.Heading(2, "Anchors and springs");
  bool any = false;
  if (p.ApplySprings) {
    const TGridTable& t = model.Tables().SoilStrength();
    TReportTable table;
    table.header = {"From node",
                    "To node",
                    Head("Depth from", u("L2")),
                    Head("Depth to", u("L2")),
                    "Variation",
                    Head("Lateral spring stiffness", u("F/L")),
                    Head("Rotational spring stiffness", u("F-L/RAD."))};
    table.numeric = {true, true, true, true, false, true, true};
    for (int r = 0; r < t.RowCount(); ++r)
      table.rows.push_back({std::to_string(I(t, 1, r)), std::to_string(I(t, 2, r)), Readable(NodeDepth(p, I(t, 1, r))),
                            Readable(NodeDepth(p, I(t, 2, r))), I(t, 0, r) == 2 ? "linear to next" : "constant",
                            Readable(F(t, 3, r)), Readable(F(t, 4, r))});
    doc.Paragraph("Lateral springs (anchors, struts) and rotational springs at nodes:");
    doc.Table(std::move(table));
    any = true;
  }
  if (p.ApplyRestraints) {
    const TGridTable& t = model.Tables().SoilLayer();
    TReportTable table;
    table.header = {"Case", "Node", Head("Depth", u("L2")), Head("Deflection", u("L")), Head("Slope", "rad")};
    for (int r = 0; r < t.RowCount(); ++r)
      table.rows.push_back({Choice(t, 0, r), std::to_string(I(t, 1, r)), Readable(NodeDepth(p, I(t, 1, r))),
                            Readable(F(t, 2, r)), Readable(F(t, 3, r))});
    doc.Paragraph("Prescribed deflections and slopes:");
    doc.Table(std::move(table));
    any = true;
  }
  if (p.ApplyExternalPY) {
    const TGridTable& t = model.Tables().PYCurves2();
    TReportTable table;
    table.header = {"Node", Head("Depth", u("L2")), "Points", "p-multiplier (-)", "y-multiplier (-)"};
    for (int r = 0; r < t.RowCount(); ++r) {
      const TGridTable* points = t.Cell(1, r).AsTable();
      table.rows.push_back({std::to_string(I(t, 0, r)), Readable(NodeDepth(p, I(t, 0, r))),
                            std::to_string(points ? points->RowCount() : 0), Readable(F(t, 2, r)),
                            Readable(F(t, 3, r))});
    }
    doc.Paragraph("p-y curves specified by the user:");
    doc.Table(std::move(table));
    any = true;
  }
  if (p.ApplyPYMod) {
    const TGridTable& t = model.Tables().PYMod();
    TReportTable table;
    table.header = {Head("Depth", u("L2")), "p-multiplier (-)", "y-multiplier (-)"};
    table.numeric = {true, true, true};
    for (int r = 0; r < t.RowCount(); ++r)
      table.rows.push_back({Readable(F(t, 0, r)), Readable(F(t, 1, r)), Readable(F(t, 2, r))});
    doc.Paragraph("p-y modification factors:");
    doc.Table(std::move(table));
    any = true;
  }
  if (!any) doc.Paragraph("The wall has no anchor, spring or prescribed restraint.");
}

std::string SpringsText(const TMainModel& model) {
  const TProgramData& p = model.Project();
  if (!p.ApplySprings) return "none";
  const TGridTable& t = model.Tables().SoilStrength();
  std::string s;
  for (int r = 0; r < t.RowCount(); ++r) {
    if (!s.empty()) s += "; ";
    s += Readable(NodeDepth(p, I(t, 1, r))) + " (" + Readable(F(t, 3, r)) + ")";
  }
  return s.empty() ? "none" : s;
}

void StageTable(TReportDocument& doc, const TProjectModels& models) {
  const TProgramData& first = models.main->Project();
  const TUnitsOf u{first.UnitSystem()};
  if (first.LongTermAnalysis()) {
    doc.Heading(2, "Problems");
    doc.Paragraph(
        "The project is analysed twice: short term with the soil layers above, and long term with the soil "
        "layers (and user earth pressure) of the long-term analysis; every other value is shared.");
    return;
  }
  if (models.StageCount() <= 1) return;
  doc.Heading(2, "Stages");
  doc.Paragraph("The construction stages, each analysed in turn with the data of its stage:");
  TReportTable t;
  t.header = {"Stage",
              Head("Excavation depth, H", u("L2")),
              Head("Water table, backfill", u("L2")),
              Head("Water table, excavation", u("L2")),
              Head("Surface load", u("F/L2^2")),
              "Soil layers",
              Head("Springs at depth", u("L2")) + ", stiffness (" + u("F/L") + ")",
              "Concentrated loads"};
  t.numeric = {true, true, true, true, true, true, false, true};
  for (std::size_t k = 0; k < models.StageCount(); ++k) {
    const TMainModel& m = models.Stage(k);
    const TProgramData& p = m.Project();
    t.rows.push_back({std::to_string(k + 1), Readable(ToHeight(p, p.FreeHeight)),
                      Readable(ToHeight(p, p.WaterDepthBackfill)), Readable(ToHeight(p, p.WaterDepthExcavation)),
                      Readable(static_cast<double>(p.UnitSystem() == kUnitsEnglish ? p.SurfacePressure * 144.0L
                                                                                   : p.SurfacePressure)),
                      std::to_string(m.Tables().NewSoil().RowCount()), SpringsText(m),
                      p.ApplyConcentratedLoads ? std::to_string(m.Tables().BoundCond().RowCount()) : "0"});
  }
  doc.Table(std::move(t));
}

// ---------------------------------------------------------------------------
// Results

// A graph definition with the captions and options of `from` and only the
// lines `lines` of its Lines.
std::shared_ptr<TGraphPlot> GraphOfLines(const TGraphPlot& from, const std::vector<std::size_t>& lines) {
  auto g = std::make_shared<TGraphPlot>();
  g->Caption = from.Caption;
  g->CurveName = from.CurveName;
  g->XCaption = from.XCaption;
  g->YCaption = from.YCaption;
  g->XUnits = from.XUnits;
  g->YUnits = from.YUnits;
  g->XOnTop = from.XOnTop;
  g->ShowLegend = from.ShowLegend;
  g->SizeFont = from.SizeFont;
  g->LegendFont = from.LegendFont;
  g->WidthLine = from.WidthLine;
  g->Markers = from.Markers;
  g->SetUnits(from.Units());
  g->Lines.SetLineCount(lines.size());
  g->Lines.SetPointCount(from.Lines.PointCount());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const TLine& src = from.Lines.Line(lines[k]);
    TLine& dst = g->Lines.Line(k);
    dst.Name = from.DisplayName(src);
    dst.Value = src.Value;
    for (std::size_t j = 0; j < src.PointCount(); ++j) dst.SetPoint(j, src.Point(j).X, src.Point(j).Y);
  }
  return g;
}

// The program's graphs of the run, in the report's units.
struct TRunGraphs {
  TGraphSet set;
  bool loaded = false;
};

void ScaleLines(TGraphPlot& g, double fx, double fy) {
  for (TLineList* list : {&g.Lines, &g.Lines2, &g.Lines3})
    for (TLine& line : *list)
      for (std::size_t j = 0; j < line.PointCount(); ++j) line.SetPoint(j, line.Point(j).X * fx, line.Point(j).Y * fy);
}

void ReadRunGraphs(TRunGraphs& graphs, const std::string& plot_text, const TMainModel& model,
                   const TResultUnits& units) {
  if (plot_text.empty()) return;
  TWordReader words = TWordReader::FromText(plot_text);
  TPlotReadInfo info;
  graphs.loaded =
      ReadPlotWords(words, false, PlotProjectOf(model.Project(), model.Tables().NewSoil()), graphs.set, {}, &info);
  if (!graphs.loaded || units.Project() == units.Display()) return;
  const double depth = units.FromGraph(TQuantity::kDepth, 1);
  TGraphSet& s = graphs.set;
  ScaleLines(s.pltDef, units.FromGraph(TQuantity::kDeflection, 1), depth);
  ScaleLines(s.pltMom, units.FromGraph(TQuantity::kMoment, 1), depth);
  ScaleLines(s.pltShear, units.FromGraph(TQuantity::kShear, 1), depth);
  ScaleLines(s.pltSoil, units.FromGraph(TQuantity::kReaction, 1), depth);
  ScaleLines(s.pltLD, units.FromGraph(TQuantity::kPressure, 1), depth);
  s.SetResultCaptions(units.Display());
  s.SetUnits(units.Display());
}

std::string ProblemName(const TProgramData& p, int number, int n_problems) {
  if (p.LongTermAnalysis())
    return number == 1 ? "Short term" : number == 2 ? "Long term" : "Problem " + std::to_string(number);
  if (p.StageCount() > 1) return "Stage " + std::to_string(number);
  (void)n_problems;
  return "Problem " + std::to_string(number);
}

struct TExtreme {
  double max = 0, max_depth = 0, min = 0, min_depth = 0;
  bool any = false;
};

TExtreme ExtremeOf(const std::vector<double>& values, const std::vector<double>& depths) {
  TExtreme e;
  for (std::size_t j = 0; j < values.size() && j < depths.size(); ++j) {
    if (!std::isfinite(values[j]) || !std::isfinite(depths[j])) continue;
    if (!e.any || values[j] > e.max) e.max = values[j], e.max_depth = depths[j];
    if (!e.any || values[j] < e.min) e.min = values[j], e.min_depth = depths[j];
    e.any = true;
  }
  return e;
}

TExtreme PressureExtreme(const TGraphPlot& ld, std::size_t line) {
  TExtreme e;
  if (line >= ld.Lines.LineCount()) return e;
  std::vector<double> v, d;
  for (const TFloatPoint& pt : ld.Lines.Line(line).Points()) {
    v.push_back(static_cast<double>(pt.X));
    d.push_back(static_cast<double>(pt.Y));
  }
  return ExtremeOf(v, d);
}

constexpr double kGraphWidth = 3.25, kGraphHeight = 3.7;

TPictureRequest GraphPicture(std::shared_ptr<TGraphPlot> graph, const std::string& caption) {
  TPictureRequest r;
  r.graph = std::move(graph);
  r.caption = caption;
  r.width_in = kGraphWidth;
  r.height_in = kGraphHeight;
  return r;
}

void MaximaTable(TReportDocument& doc, const std::vector<std::pair<std::string, TExtreme>>& columns,
                 const std::string& depth_unit, const std::vector<std::pair<int, int>>* problems = nullptr) {
  TReportTable t;
  t.header.push_back("");
  for (const auto& c : columns) t.header.push_back(c.first);
  Row max = {"Maximum"}, max_at = {"at depth (" + depth_unit + ")"}, min = {"Minimum"},
      min_at = {"at depth (" + depth_unit + ")"};
  Row max_in = {"in problem"}, min_in = {"in problem"};
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const TExtreme& e = columns[k].second;
    max.push_back(e.any ? Readable(e.max) : "-");
    max_at.push_back(e.any ? Readable(e.max_depth) : "-");
    min.push_back(e.any ? Readable(e.min) : "-");
    min_at.push_back(e.any ? Readable(e.min_depth) : "-");
    if (problems) {
      max_in.push_back(std::to_string((*problems)[k].first));
      min_in.push_back(std::to_string((*problems)[k].second));
    }
  }
  t.rows = {max, max_at, min, min_at};
  if (problems) {
    t.rows.insert(t.rows.begin() + 2, max_in);
    t.rows.push_back(min_in);
  }
  doc.Table(std::move(t));
}

std::vector<double> Scaled(const std::vector<double>& v, const TResultUnits& u, TQuantity q) {
  std::vector<double> out;
  out.reserve(v.size());
  for (const double x : v) out.push_back(u.FromEngine(q, x));
  return out;
}

void ProblemResults(TReportDocument& doc, const TProblemRun& run, std::size_t index, const std::string& name,
                    const TRunGraphs& graphs, const TResultUnits& u) {
  doc.Heading(2, name);
  if (!run.reached_results) {
    doc.Paragraph("The analysis stopped before the results of this problem.", TParagraphStyle::kError);
    return;
  }
  if (!run.converged) {
    doc.Paragraph("The deflections did not close within the tolerance (" + std::to_string(run.iterations) +
                      " iterations): the results of this problem are not valid and are left out of this report "
                      "and of the envelopes; the engine's report in the appendix lists them.",
                  TParagraphStyle::kError);
    return;
  }
  doc.Paragraph("Converged in " + std::to_string(run.iterations) +
                (run.iterations == 1 ? " iteration." : " iterations."));
  const std::vector<double> depth = Scaled(run.depth, u, TQuantity::kDepth);
  std::vector<std::pair<std::string, TExtreme>> columns = {
      {Head("Deflection", u.Label(TQuantity::kDeflection)),
       ExtremeOf(Scaled(run.deflection, u, TQuantity::kDeflection), depth)},
      {Head("Moment", u.Label(TQuantity::kMoment)), ExtremeOf(Scaled(run.moment, u, TQuantity::kMoment), depth)},
      {Head("Shear", u.Label(TQuantity::kShear)), ExtremeOf(Scaled(run.shear, u, TQuantity::kShear), depth)},
      {Head("Soil reaction per station", u.Label(TQuantity::kReaction)),
       ExtremeOf(Scaled(run.soil_reaction, u, TQuantity::kReaction), depth)},
  };
  if (graphs.loaded)
    columns.push_back(
        {Head("Earth pressure", u.Label(TQuantity::kPressure)), PressureExtreme(graphs.set.pltLD, index)});
  MaximaTable(doc, columns, u.Label(TQuantity::kDepth));
  if (!graphs.loaded) return;
  const TGraphSet& g = graphs.set;
  std::vector<TPictureRequest> pictures;
  auto add = [&](const TGraphPlot& graph, const char* what) {
    if (index < graph.Lines.LineCount())
      pictures.push_back(GraphPicture(GraphOfLines(graph, {index}), std::string(what) + ", " + name));
  };
  add(g.pltDef, "Deflection");
  add(g.pltMom, "Moment");
  add(g.pltShear, "Shear");
  add(g.pltSoil, "Soil reaction");
  add(g.pltLD, "Earth pressure");
  for (std::size_t k = 0; k < pictures.size(); k += 2)
    doc.Pictures(
        std::vector<TPictureRequest>(pictures.begin() + static_cast<std::ptrdiff_t>(k),
                                     pictures.begin() + static_cast<std::ptrdiff_t>(std::min(k + 2, pictures.size()))));
}

// The envelope of one quantity as a graph of two lines.
std::shared_ptr<TGraphPlot> EnvelopeGraph(const TGraphPlot& style, const TEnvelope& e, const TEnvelopeQuantity& q,
                                          const TResultUnits& u, TQuantity quantity) {
  auto g = GraphOfLines(style, {});
  g->Lines.SetLineCount(2);
  g->Lines.SetPointCount(e.depth.size());
  g->Lines.Line(0).Name = "Maximum";
  g->Lines.Line(1).Name = "Minimum";
  for (std::size_t j = 0; j < e.depth.size(); ++j) {
    const double d = u.FromEngine(TQuantity::kDepth, e.depth[j]);
    g->Lines.Line(0).SetPoint(j, j < q.max.size() ? u.FromEngine(quantity, q.max[j]) : 0, d);
    g->Lines.Line(1).SetPoint(j, j < q.min.size() ? u.FromEngine(quantity, q.min[j]) : 0, d);
  }
  return g;
}

TExtreme EnvelopeExtreme(const TEnvelopeQuantity& q, const TResultUnits& u, TQuantity quantity) {
  TExtreme e;
  e.any = true;
  e.max = u.FromEngine(quantity, q.overall_max);
  e.min = u.FromEngine(quantity, q.overall_min);
  e.max_depth = u.FromEngine(TQuantity::kDepth, q.depth_max);
  e.min_depth = u.FromEngine(TQuantity::kDepth, q.depth_min);
  return e;
}

void Envelopes(TReportDocument& doc, const TEngineRun& run, const TRunGraphs& graphs, const TResultUnits& u,
               const TProgramData& p) {
  doc.Heading(1, p.StageCount() > 1 ? "Envelopes over the stages" : "Envelopes over the problems");
  if (run.problems.size() < 2) {
    doc.Paragraph("The project has one problem: its results above are the envelope.");
    return;
  }
  const TEnvelope e = EnvelopeOf(run.problems);
  if (!e.valid) {
    doc.Paragraph("No problem converged: there is no envelope.", TParagraphStyle::kError);
    return;
  }
  std::string used;
  for (const int k : e.problems_used) used += (used.empty() ? "" : ", ") + std::to_string(k);
  doc.Paragraph(
      "At every depth the largest and the smallest value of the problems " + used +
      (e.problems_left_out.empty() ? std::string(".") : std::string("; problems that did not converge are left out.")));
  const std::vector<std::pair<TQuantity, const TEnvelopeQuantity*>> quantities = {
      {TQuantity::kDeflection, &e.deflection},
      {TQuantity::kMoment, &e.moment},
      {TQuantity::kShear, &e.shear},
      {TQuantity::kReaction, &e.soil_reaction}};
  const char* names[] = {"Deflection", "Moment", "Shear", "Soil reaction per station"};
  std::vector<std::pair<std::string, TExtreme>> columns;
  std::vector<std::pair<int, int>> problems;
  for (std::size_t k = 0; k < quantities.size(); ++k) {
    columns.push_back(
        {Head(names[k], u.Label(quantities[k].first)), EnvelopeExtreme(*quantities[k].second, u, quantities[k].first)});
    problems.push_back({quantities[k].second->problem_of_max, quantities[k].second->problem_of_min});
  }
  MaximaTable(doc, columns, u.Label(TQuantity::kDepth), &problems);
  if (!graphs.loaded) return;
  const TGraphSet& g = graphs.set;
  std::vector<TPictureRequest> pictures = {
      GraphPicture(EnvelopeGraph(g.pltDef, e, e.deflection, u, TQuantity::kDeflection), "Envelope of deflection"),
      GraphPicture(EnvelopeGraph(g.pltMom, e, e.moment, u, TQuantity::kMoment), "Envelope of moment"),
      GraphPicture(EnvelopeGraph(g.pltShear, e, e.shear, u, TQuantity::kShear), "Envelope of shear"),
      GraphPicture(EnvelopeGraph(g.pltSoil, e, e.soil_reaction, u, TQuantity::kReaction), "Envelope of soil reaction")};
  doc.Pictures({pictures[0], pictures[1]});
  doc.Pictures({pictures[2], pictures[3]});
}

// ---------------------------------------------------------------------------
// Design checks

std::string Verdict(TCheckState s) {
  switch (s) {
    case TCheckState::kPass:
      return "PASS";
    case TCheckState::kFail:
      return "FAIL";
    case TCheckState::kNotApplicable:
      return "not applicable";
    default:
      return "not requested";
  }
}

void DesignChecks(TReportDocument& doc, const TReportRequest& request, const TDesignReport* design,
                  const std::string& design_error, const TResultUnits& u) {
  doc.Heading(1, "Design checks");
  doc.Paragraph("Design settings: " +
                (request.design_file.empty()
                     ? std::string("no design file, the defaults")
                     : "the design file " + std::filesystem::path(request.design_file).filename().string()) +
                ". Moments, shears and forces per modelled width of wall.");
  if (design == nullptr) {
    doc.Paragraph("The design checks could not be made: " + design_error, TParagraphStyle::kError);
    return;
  }
  const std::string depth = u.Label(TQuantity::kDepth);
  auto at = [&](double engine_depth) { return WithUnit(u.FromEngine(TQuantity::kDepth, engine_depth), depth); };

  // Every combination's analysis.
  doc.Heading(2, "Design combinations");
  TReportTable c;
  c.header = {"Combination",
              "Factor sets",
              Head("Largest moment", u.Label(TQuantity::kMoment)),
              Head("at depth", depth),
              Head("Largest shear", u.Label(TQuantity::kShear)),
              Head("Largest deflection", u.Label(TQuantity::kDeflection)),
              "Verdict"};
  c.numeric = {false, false, true, true, true, true, false};
  auto combination_row = [&](const TCombinationResult& r) {
    const std::string sets = r.combination.sets + (r.combination.factor_on == TFactorOn::kEffects ? " (effects)" : "");
    if (!r.converged || !r.envelope.valid) return Row{r.combination.name, sets, "-", "-", "-", "-", "FAIL"};
    const TEnvelope& e = r.envelope;
    return Row{r.combination.name,
               sets,
               Readable(u.FromEngine(TQuantity::kMoment, e.moment.Extreme())),
               Readable(u.FromEngine(TQuantity::kDepth, e.moment.ExtremeDepth())),
               Readable(u.FromEngine(TQuantity::kShear, e.shear.Extreme())),
               Readable(u.FromEngine(TQuantity::kDeflection, e.deflection.Extreme())),
               r.combination.name == "none" ? "-" : "PASS"};
  };
  c.rows.push_back(combination_row(design->characteristic));
  for (const TCombinationResult& r : design->combinations)
    if (r.combination.name != "none") c.rows.push_back(combination_row(r));
  doc.Table(std::move(c));
  for (const TCombinationResult& r : design->combinations) {
    if (!r.converged) doc.Paragraph(r.combination.name + " fails: " + r.failure, TParagraphStyle::kError);
    for (const std::string& n : r.notes) doc.Paragraph(r.combination.name + ": " + n, TParagraphStyle::kNote);
  }

  // The checks with their utilisations.
  doc.Heading(2, "Checks");
  TReportTable t;
  t.header = {"Check", "Utilisation (-)", "Verdict", "What governs"};
  t.numeric = {false, true, false, false};
  const TSectionResult& s = design->section;
  if (s.state != TCheckState::kNotRequested) {
    const bool values = s.state == TCheckState::kPass || s.state == TCheckState::kFail;
    const std::string section = s.name + ", " + s.grade + ", class " + std::to_string(s.section_class);
    const TCheckState bending =
        values ? (s.utilisation_bending <= 1 ? TCheckState::kPass : TCheckState::kFail) : s.state;
    const TCheckState shear = values ? (s.utilisation_shear <= 1 ? TCheckState::kPass : TCheckState::kFail) : s.state;
    t.rows.push_back({"Bending resistance (" + section + "), M_Rd = " +
                          WithUnit(u.FromEngine(TQuantity::kMoment, s.moment_resistance), u.Label(TQuantity::kMoment)),
                      values ? Readable(s.utilisation_bending) : "-", Verdict(bending),
                      values ? s.bending_combination + " at " + at(s.bending_depth) + " (problem " +
                                   std::to_string(s.bending_problem) + ")"
                             : ""});
    t.rows.push_back({"Shear resistance, V_Rd = " +
                          WithUnit(u.FromEngine(TQuantity::kShear, s.shear_resistance), u.Label(TQuantity::kShear)),
                      values ? Readable(s.utilisation_shear) : "-", Verdict(shear),
                      values ? s.shear_combination + " at " + at(s.shear_depth) + " (problem " +
                                   std::to_string(s.shear_problem) + ")"
                             : ""});
  }
  const TDeflectionResult& d = design->deflection;
  if (d.state != TCheckState::kNotRequested) {
    const bool values = d.state != TCheckState::kNotApplicable && d.limit > 0;
    const std::string unit = u.Label(TQuantity::kDeflection);
    t.rows.push_back({"Deflection, limit " + WithUnit(u.FromEngine(TQuantity::kDeflection, d.limit), unit),
                      values ? Readable(std::fabs(d.value) / d.limit) : "-", Verdict(d.state),
                      values ? WithUnit(u.FromEngine(TQuantity::kDeflection, std::fabs(d.value)), unit) + " at " +
                                   at(d.depth) + " (problem " + std::to_string(d.problem) + ")"
                             : ""});
  }
  const TLimitEquilibriumCheck& le = design->limit_equilibrium;
  {
    std::string what = "Embedment by limit equilibrium";
    if (!le.method.empty()) what += " (" + le.method + (le.safety_format.empty() ? "" : ", " + le.safety_format) + ")";
    const bool values = le.state == TCheckState::kPass || (le.state == TCheckState::kFail && le.embedment_design > 0);
    std::string util = "-", governs = le.reason;
    if (values) {
      if (le.embedment_available && *le.embedment_available > 0)
        util = Readable(le.embedment_design / *le.embedment_available);
      governs = "D0 " + at(le.embedment_theoretical) + ", D " + at(le.embedment_design) +
                (le.embedment_available ? ", available " + at(*le.embedment_available) : std::string()) + " (problem " +
                std::to_string(le.problem) + ")";
      if (le.anchor_force)
        governs +=
            "; anchor force " + WithUnit(u.FromEngine(TQuantity::kShear, *le.anchor_force), u.Label(TQuantity::kShear));
    }
    t.rows.push_back({what, util, Verdict(le.state), governs});
  }
  const TSpringEmbedmentResult& se = design->spring_embedment;
  if (se.state != TCheckState::kNotRequested) {
    std::string util = "-", governs = se.reason;
    if (se.critical_toe_depth && se.ratio && *se.ratio > 0) {
      util = Readable(se.required_ratio / *se.ratio);
      governs = "critical toe depth " + at(*se.critical_toe_depth) + ", toe " + at(se.actual_toe_depth) +
                ", embedment ratio " + Readable(*se.ratio) + " (at least " + Readable(se.required_ratio) + ")";
    }
    t.rows.push_back({"Embedment on the spring model (" + se.combination + ")", util, Verdict(se.state), governs});
  }
  doc.Table(std::move(t));
  for (const std::string& w : s.warnings) doc.Paragraph("Section: " + w, TParagraphStyle::kNote);
  for (const std::string& n : le.notes) doc.Paragraph("Limit equilibrium: " + n, TParagraphStyle::kNote);

  const std::vector<std::string> failures = design->Failures();
  if (failures.empty()) {
    doc.Paragraph("PASS: every check passes.", TParagraphStyle::kVerdict);
  } else {
    doc.Paragraph(
        "FAIL: " + std::to_string(failures.size()) + (failures.size() == 1 ? " check fails." : " checks fail."),
        TParagraphStyle::kVerdict);
    for (const std::string& f : failures) doc.Paragraph(f, TParagraphStyle::kError);
  }
}

// ---------------------------------------------------------------------------
// Messages in words

std::string Flattened(const std::string& text) {
  std::string s;
  for (const char c : text) s += c == '\n' ? ' ' : c;
  return s;
}

std::string MessageInWords(const std::string& message) {
  auto has = [&](const char* part) { return message.find(part) != std::string::npos; };
  const std::string quoted = " (the engine: \"" + Flattened(message) + "\")";
  if (has("DEFLECTION OFF Q - W CURVES"))
    return "The deflection of a station went beyond the last point of its p-y curve; the soil resistance there was "
           "taken at the curve's end" +
           quoted + ".";
  if (has("MAX ALLOWABLE DEFLECTION EXCEEDED"))
    return "The deflection exceeded the maximum allowable deflection: the wall found no equilibrium with the soil "
           "(a mechanism), and the results of that problem are not valid" +
           quoted + ".";
  if (has("SOLUTION NOT CLOSED"))
    return "The deflections did not close within the tolerance in the iterations allowed: the results of that "
           "problem are not converged" +
           quoted + ".";
  if (has("NO STIFFNESS OR SUPPORT"))
    return "Stations of the wall have neither stiffness nor support; check the wall stiffness, the springs and the "
           "restraints" +
           quoted + ".";
  if (has("BACKFILL SLOPE ANGLE"))
    return "The slope of the backfill is not below the friction angle of a sand layer: the active earth pressure "
           "coefficient cannot be taken from it" +
           quoted + ".";
  if (has("Net active pressure is negative"))
    return "The net active earth pressure came out negative at some depth (cohesion exceeds the earth pressure "
           "there)" +
           quoted + ".";
  if (has("BEYOND THE EXTENT OF THE"))
    return "A depth lies below the deepest soil layer given; the deepest layer's strength was used there" + quoted +
           ".";
  if (has("DEFLECTION IS LESS THAN"))
    return "At a p-y curve's first points the deflection is almost zero; the engine used the initial soil modulus "
           "there" +
           quoted + ".";
  return "The engine warns: " + Flattened(message) + ".";
}

}  // namespace

TReportOutcome BuildReport(const TReportRequest& request, const TEngine& engine) {
  TReportOutcome out;
  TReportDocument& doc = out.document;
  TProjectModels models = ReadModels(request);
  const int project_units = models.main->Project().UnitSystem();
  const TResultUnits units(project_units, request.units == 0 ? project_units : request.units);

  // The analysis, with the texts for the graphs and the appendix.
  const TEngineRun run = engine(request.project_text, true);
  out.analysed = run.Completed();
  TRunGraphs graphs;
  ReadRunGraphs(graphs, run.plot, *models.main, units);

  // The design, on the project as given.
  std::optional<TDesignReport> design;
  std::string design_error;
  if (out.analysed) {
    TDesignRequest d;
    d.project_path = request.project_path;
    d.project_text = request.project_text;
    d.design_file = request.design_file;
    d.settings = request.design;
    TDesignReport r;
    try {
      if (const TResult result = RunDesign(d, engine, r); result) {
        design = std::move(r);
      } else {
        design_error = result.message;
      }
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      design_error = std::string("the design failed: ") + e.what();
    }
  } else {
    design_error = "the analysis of the project did not run to its end.";
  }
  out.checks_pass = design && design->AllPass();

  // Every table shows the report's units.
  for (std::size_t k = 0; k < models.StageCount(); ++k) models.Stage(k).SetUnits(units.Display());
  const TMainModel& model = *models.main;
  const TProgramData& p = model.Project();

  // Title block.
  const std::string file_name = std::filesystem::path(request.project_path).filename().string();
  doc.title.title = p.Title().empty() ? file_name : p.Title();
  doc.title.items = {{"Project", p.Title()},
                     {"File", file_name},
                     {"Date", request.date},
                     {"Program", "KESTRA " + request.program_version},
                     {"Engineer", request.design.engineer.empty() ? "-" : request.design.engineer},
                     {"Job number", request.design.job_number.empty() ? "-" : request.design.job_number},
                     {"Units", units.Display() == kUnitsEnglish ? "English (lbs, in; depths in ft)"
                               : units.Display() == kUnitsSI    ? "SI (kN, m)"
                                                                : "the project's own (F, L)"}};

  // Input.
  doc.Heading(1, "Input");
  if (!models.read_message.empty())
    doc.Paragraph("The project file could not be read whole: " + Flattened(models.read_message) +
                      " The tables show what was read.",
                  TParagraphStyle::kError);
  WallTables(doc, model);
  SoilTables(doc, model);
  WaterTable(doc, p);
  LoadTables(doc, model, project_units);
  SupportTables(doc, model);
  StageTable(doc, models);

  // Drawing.
  doc.Heading(1, "Drawing of the wall");
  doc.Paragraph("To scale; depths below the top of the wall.");
  for (std::size_t k = 0; k < models.StageCount(); ++k) {
    TPictureRequest r;
    r.wall = models.Shared(k);
    r.caption = models.StageCount() > 1 ? "The wall in stage " + std::to_string(k + 1) : "The wall";
    r.width_in = 6.4;
    r.height_in = 5.0;
    doc.Pictures({r});
  }

  // Results: the error first.
  doc.Heading(1, "Results");
  if (!run.error.empty()) {
    out.error = Flattened(run.error);
    doc.Paragraph("The analysis stopped on an error in the project's data: " + out.error +
                      (run.problems.empty() || !run.problems.front().reached_results
                           ? ". There are no results."
                           : ". The problems before it have their results below."),
                  TParagraphStyle::kError);
  } else if (run.status == TEngineRun::TStatus::kInternalError) {
    out.error = "a fault inside the engine stopped the analysis";
    doc.Paragraph("The analysis stopped: " + out.error + ".", TParagraphStyle::kError);
  } else if (!models.read_message.empty()) {
    out.error = "The project file could not be read whole: " + Flattened(models.read_message);
  }
  if (out.analysed)
    doc.Paragraph(run.status == TEngineRun::TStatus::kWarnings
                      ? "The analysis ran to its end with warnings (stated below under Warnings and convergence)."
                      : "The analysis ran to its end without warnings.");
  if (!graphs.loaded && out.analysed)
    doc.Paragraph("The plot data of the run could not be read: no graph is drawn.", TParagraphStyle::kError);
  const std::size_t n_problems = run.problems.size();
  for (std::size_t k = 0; k < n_problems; ++k)
    ProblemResults(doc, run.problems[k], k, ProblemName(p, run.problems[k].number, static_cast<int>(n_problems)),
                   graphs, units);

  if (out.analysed) Envelopes(doc, run, graphs, units, p);
  DesignChecks(doc, request, design ? &*design : nullptr, design_error, units);

  // Warnings and convergence.
  doc.Heading(1, "Warnings and convergence");
  int n_said = 0;
  if (!run.error.empty()) {
    doc.Paragraph("The analysis stopped on an error in the project's data: " + Flattened(run.error) + ".",
                  TParagraphStyle::kError);
    ++n_said;
  }
  for (std::size_t k = 0; k < n_problems; ++k) {
    const TProblemRun& r = run.problems[k];
    const std::string name = ProblemName(p, r.number, static_cast<int>(n_problems));
    if (r.reached_results && !r.converged) {
      doc.Paragraph(name + " did not converge: the deflections did not close within the tolerance after " +
                        std::to_string(r.iterations) + " iterations.",
                    TParagraphStyle::kError);
      ++n_said;
    } else if (r.reached_results) {
      doc.Paragraph(name + " converged in " + std::to_string(r.iterations) + " iterations.");
    }
  }
  for (const std::string& w : run.warnings) {
    doc.Paragraph(MessageInWords(w));
    ++n_said;
  }
  if (n_said == 0) doc.Paragraph("The engine gave no warning.");

  // Appendix.
  doc.Heading(1, "Appendix: the engine's report");
  if (run.report.empty()) {
    doc.Paragraph("The engine gave no report.");
  } else {
    doc.Paragraph("The engine's report as it writes it, with its own digits, in the project's units.");
    doc.Verbatim(ReportTextToUtf8(run.report));
  }
  return out;
}

}  // namespace kestra
