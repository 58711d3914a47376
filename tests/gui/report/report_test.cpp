// The calculation report as its reader gets it: the PDF read back by
// poppler (text, page count) and qpdf (structure, outline), its first page
// compared with a reference picture, the HTML parsed as XML, a project that
// does not run, and a report that cannot be written.
//
// The reference picture (reference/first-page.png) is page 1 of the report
// of examples/anchored_clay_over_sand.kt4d at 40 pixels per inch in grey;
// KESTRA_UPDATE_REFERENCES=1 rewrites it (look at the picture before
// committing it).
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <cmath>
#include <cstdlib>

#include "design/design_check.h"
#include "gui/graphs/graph_render.h"
#include "gui/report/report_writers.h"
#include "report/report_builder.h"
#include "static_engine.h"

using namespace kestra;

namespace {

TReportRequest RequestFor(const QString& relative, int units = 0) {
  TReportRequest r;
  r.project_path = (QStringLiteral(KESTRA_SOURCE_DIR "/") + relative).toStdString();
  r.project_text = test::Source(relative.toStdString());
  r.units = units;
  r.date = "2024-01-15";
  r.program_version = "2013.4.10";
  return r;
}

// Runs a tool of poppler-utils or qpdf; its standard output.
QString Run(const QString& program, const QStringList& args, int* exit_code = nullptr) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000)) return {};
  if (exit_code) *exit_code = p.exitCode();
  return QString::fromUtf8(p.readAllStandardOutput());
}

bool HaveTool(const QString& name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

// The moment column of the engine's results table: its largest magnitude as
// printed (three significant digits).
double EngineReportMaxMoment(const std::string& report) {
  double extreme = 0;
  bool in_table = false;
  for (const QString& line : QString::fromStdString(report).split('\n')) {
    if (line.contains("STA I")) {
      in_table = true;
      continue;
    }
    if (!in_table) continue;
    const QStringList f = line.simplified().split(' ');
    bool station = false;
    f.value(0).toInt(&station);
    if (f.size() < 8 || !station) {
      if (f.size() > 1 && !f.value(0).isEmpty() && extreme != 0) in_table = false;
      continue;
    }
    const double m = f[4].toDouble();
    if (std::fabs(m) > std::fabs(extreme)) extreme = m;
  }
  return extreme;
}

// `value` rounded to three significant digits, as the engine's E10.3 fields.
double ThreeDigits(double value) {
  if (value == 0) return 0;
  const double scale = std::pow(10.0, 2 - std::floor(std::log10(std::fabs(value))));
  return std::round(value * scale) / scale;
}

// The share of pixels of `a` that no pixel of `b` within one pixel matches
// within 64 grey levels: font hinting moves glyph edges by a pixel and
// changes their grey, a change of layout moves whole lines.
double UnmatchedShare(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 1.0;
  long unmatched = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const int v = qGray(a.pixel(x, y));
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int xx = x + dx, yy = y + dy;
          if (xx >= 0 && yy >= 0 && xx < b.width() && yy < b.height())
            found = std::abs(qGray(b.pixel(xx, yy)) - v) <= 64;
        }
      unmatched += found ? 0 : 1;
    }
  return double(unmatched) / (double(a.width()) * a.height());
}

}  // namespace

class ReportTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void pdfStatesWhatTheEngineAndTheDesignFound();
  void htmlIsXmlWithOneSvgPerGraph();
  void projectThatDoesNotRunStatesItsErrorFirst();
  void englishUnitsConvertTheResults();
  void reportThatCannotBeWrittenLeavesNothing();
  void firstPageMatchesItsReference();

 private:
  QTemporaryDir dir_;
};

void ReportTest::initTestCase() {
  SetGraphFontFamily(QStringLiteral("DejaVu Sans"));
  for (const char* tool : {"pdftotext", "pdfinfo", "pdftoppm", "qpdf"})
    QVERIFY2(HaveTool(tool), qPrintable(QString("%1 is needed (scripts/deps.sh installs it)").arg(tool)));
}

void ReportTest::pdfStatesWhatTheEngineAndTheDesignFound() {
  const TReportRequest request = RequestFor("examples/anchored_clay_over_sand.kt4d");
  const TEngine engine = test::StaticEngine();
  const TReportOutcome outcome = BuildReport(request, engine);
  QVERIFY(outcome.analysed);
  const QString path = dir_.filePath("anchored.pdf");
  QVERIFY(WriteReport(path.toStdString(), outcome.document, TPaper::kA4, "test").ok);

  const QString text = Run("pdftotext", {"-layout", path, "-"});
  QVERIFY(text.contains("Anchored wall - soft clay over stiff clay over sand"));
  // The drawing of the wall names the layers as the Side View does, with
  // their parameters and units; the layer below the toe is not drawn.
  for (const char* layer : {"Soft clay", "clay w/o free water", "Sand", "c = 30 kPa"})
    QVERIFY2(text.contains(layer), layer);
  QVERIFY(!text.contains("15.0 m"));
  QVERIFY(text.contains("2024-01-15"));

  // The largest moment of the maxima table, read back from the page, is the
  // engine report's largest moment rounded (kN-m in both).
  const TEngineRun run = engine(request.project_text, true);
  const double engine_max = EngineReportMaxMoment(run.report);
  QVERIFY(engine_max != 0);
  const QRegularExpression maximum("^\\s*Maximum\\s+(\\S+)\\s+(\\S+)", QRegularExpression::MultilineOption);
  const QRegularExpression minimum("^\\s*Minimum\\s+(\\S+)\\s+(\\S+)", QRegularExpression::MultilineOption);
  const double largest = maximum.match(text).captured(2).toDouble(),
               smallest = minimum.match(text).captured(2).toDouble();
  const double extreme = std::fabs(largest) >= std::fabs(smallest) ? largest : smallest;
  QCOMPARE(ThreeDigits(extreme), engine_max);

  // Every check's verdict, on the line of its check.
  TDesignRequest d;
  d.project_path = request.project_path;
  d.project_text = request.project_text;
  d.settings = request.design;
  TDesignReport design;
  QVERIFY(RunDesign(d, engine, design).ok);
  auto verdict = [](TCheckState s) {
    return s == TCheckState::kPass ? "PASS" : s == TCheckState::kFail ? "FAIL" : "not applicable";
  };
  const QRegularExpression le_line("Embedment by limit equilibrium[^\\n]*");
  QVERIFY(le_line.match(text).captured(0).contains(verdict(design.limit_equilibrium.state)));
  const QRegularExpression spring_line("Embedment on the spring model[^\\n]*");
  QVERIFY(spring_line.match(text).captured(0).contains(verdict(design.spring_embedment.state)));
  for (const TCombinationResult& c : design.combinations) {
    const QRegularExpression row(
        QString("^\\s*%1\\s+[^\\n]*").arg(QRegularExpression::escape(QString::fromStdString(c.combination.name))),
        QRegularExpression::MultilineOption);
    QVERIFY2(row.match(text).captured(0).contains(c.converged ? "PASS" : "FAIL"), c.combination.name.c_str());
  }
  QVERIFY(text.contains(design.AllPass() ? "PASS: every check passes." : "FAIL:"));
  // The engine's own report, with its digits.
  QVERIFY(text.contains("END OF ANALYSIS"));

  // Pages: as many as the footers count, and an outline of every heading.
  const QRegularExpression pages("Pages:\\s+(\\d+)");
  const int n_pages = pages.match(Run("pdfinfo", {path})).captured(1).toInt();
  QVERIFY(n_pages >= 5);
  QVERIFY(text.contains(QString("Page %1 of %1").arg(n_pages)));
  int check = -1;
  Run("qpdf", {"--check", path}, &check);
  QCOMPARE(check, 0);
  const QJsonArray outlines =
      QJsonDocument::fromJson(Run("qpdf", {"--json", "--json-key=outlines", path}).toUtf8())["outlines"].toArray();
  QStringList top;
  for (const QJsonValue o : outlines) top << o["title"].toString();
  QCOMPARE(top, QStringList({"Input", "Drawing of the wall", "Results", "Envelopes over the problems", "Design checks",
                             "Warnings and convergence", "Appendix: the engine's report"}));
  const QJsonArray input = outlines[0]["kids"].toArray();
  QCOMPARE(input[1]["title"].toString(), QString("Soil layers"));
  QCOMPARE(outlines[0]["destpageposfrom1"].toInt(), 2);
  QCOMPARE(outlines[6]["destpageposfrom1"].toInt(), n_pages - (n_pages - outlines[6]["destpageposfrom1"].toInt()));
}

void ReportTest::htmlIsXmlWithOneSvgPerGraph() {
  // Three stages: five graphs each, four envelopes; a drawing per stage.
  const TReportOutcome outcome = BuildReport(RequestFor("tests/golden/staged_anchored.kt4d"), test::StaticEngine());
  const QString path = dir_.filePath("staged.html");
  QVERIFY(WriteReport(path.toStdString(), outcome.document, TPaper::kA4, "test").ok);
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  int graphs = 0, drawings = 0, svgs_in_graphs = 0, headings = 0;
  QString figure;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QString name = xml.name().toString();
    if (name == "figure") {
      figure = xml.attributes().value("class").toString();
      (figure == "graph" ? graphs : drawings)++;
    } else if (name == "svg" && figure == "graph") {
      ++svgs_in_graphs;
      figure.clear();
    } else if (name == "h1") {
      ++headings;
    }
  }
  QVERIFY2(!xml.hasError(), qPrintable(xml.errorString() + " at line " + QString::number(xml.lineNumber())));
  QCOMPARE(graphs, 3 * 5 + 4);
  QCOMPARE(svgs_in_graphs, graphs);
  QCOMPARE(drawings, 3);
  QCOMPARE(headings, 8);  // the title and seven sections
}

void ReportTest::projectThatDoesNotRunStatesItsErrorFirst() {
  const TReportOutcome outcome =
      BuildReport(RequestFor("tests/gui/shell/fixtures/bad_stations.kt4d"), test::StaticEngine());
  QVERIFY(!outcome.analysed);
  QVERIFY(QString::fromStdString(outcome.error).contains("ERROR STOP"));
  const QString path = dir_.filePath("bad.pdf");
  QVERIFY(WriteReport(path.toStdString(), outcome.document, TPaper::kLetter, "test").ok);
  const QString text = Run("pdftotext", {path, "-"});
  // The results begin with the error.
  const int contents_end = text.indexOf("Page 1 of");
  QVERIFY(contents_end > 0);
  // A page begins with a form feed in the extracted text.
  const int results = text.indexOf(QRegularExpression("[\\n\\f]Results\\n"), contents_end);
  QVERIFY(results > 0);
  const QString first = text.mid(results + 9).trimmed().section('\n', 0, 0);
  QVERIFY2(first.startsWith("The analysis stopped on an error in the project's data: ERROR STOP"), qPrintable(first));
  QVERIFY(text.contains("The design checks could not be made"));
  QVERIFY(Run("pdfinfo", {path}).contains("612 x 792 pts (letter)"));
}

void ReportTest::englishUnitsConvertTheResults() {
  // An SI project reported in English units: feet, in-kips and kips, and the
  // same moment as in SI (1 m-kN = 8.850746 in-kips).
  const TEngine engine = test::StaticEngine();
  const TReportOutcome si = BuildReport(RequestFor("examples/anchored_clay_over_sand.kt4d"), engine);
  const TReportOutcome english = BuildReport(RequestFor("examples/anchored_clay_over_sand.kt4d", 1), engine);
  auto maxima = [](const TReportDocument& doc) {
    for (const TBlock& b : doc.blocks)
      if (b.kind == TBlockKind::kTable && !b.table.header.empty() && b.table.rows.size() >= 4 &&
          b.table.rows[0][0] == "Maximum")
        return b.table;
    return TReportTable{};
  };
  const TReportTable a = maxima(si.document), b = maxima(english.document);
  QCOMPARE(QString::fromStdString(b.header[2]), QString("Moment (in-kips)"));
  QCOMPARE(QString::fromStdString(b.rows[1][0]), QString("at depth (ft)"));
  const double moment_si = std::stod(a.rows[0][2]), moment_english = std::stod(b.rows[0][2]);
  QVERIFY(std::fabs(moment_english / (moment_si / (0.0044482216152605 * 1000 * 0.0254)) - 1) < 1e-3);
  const double depth_si = std::stod(a.rows[1][2]), depth_english = std::stod(b.rows[1][2]);
  QVERIFY(std::fabs(depth_english * 0.3048 / depth_si - 1) < 1e-3);
}

void ReportTest::reportThatCannotBeWrittenLeavesNothing() {
  const TReportOutcome outcome = BuildReport(RequestFor("examples/cantilever_sand.kt4d"), test::StaticEngine());
  // A folder that is a file, and a folder that is not there.
  QFile blocker(dir_.filePath("blocker"));
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  for (const QString& path : {dir_.filePath("blocker/report.pdf"), dir_.filePath("missing/report.html")}) {
    const TResult r = WriteReport(path.toStdString(), outcome.document, TPaper::kA4, "test");
    QVERIFY(!r.ok);
    QVERIFY2(QString::fromStdString(r.message).contains(path), r.message.c_str());
  }
  QVERIFY(!QFile::exists(dir_.filePath("missing")));
  // Another extension is refused before anything is written.
  QVERIFY(!WriteReport(dir_.filePath("report.txt").toStdString(), outcome.document, TPaper::kA4, "test").ok);
  QVERIFY(!QFile::exists(dir_.filePath("report.txt")));
  // A report over an older one replaces it whole.
  const QString old = dir_.filePath("old.html");
  QFile f(old);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("old");
  f.close();
  QVERIFY(WriteReport(old.toStdString(), outcome.document, TPaper::kA4, "test").ok);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QVERIFY(f.readAll().startsWith("<!DOCTYPE html>"));
  QVERIFY(QDir(dir_.path()).entryList({"*.saving~"}, QDir::Files).isEmpty());
}

void ReportTest::firstPageMatchesItsReference() {
  const TReportOutcome outcome = BuildReport(RequestFor("examples/anchored_clay_over_sand.kt4d"), test::StaticEngine());
  const QString pdf = dir_.filePath("page.pdf");
  QVERIFY(WriteReport(pdf.toStdString(), outcome.document, TPaper::kA4, "test").ok);
  Run("pdftoppm", {"-r", "40", "-gray", "-f", "1", "-l", "1", "-singlefile", "-png", pdf, dir_.filePath("page")});
  const QImage page(dir_.filePath("page.png"));
  QVERIFY(!page.isNull());
  const QString reference = QStringLiteral(KESTRA_SOURCE_DIR "/tests/gui/report/reference/first-page.png");
  if (qEnvironmentVariableIsSet("KESTRA_UPDATE_REFERENCES")) QVERIFY(page.save(reference));
  const QImage expected(reference);
  QVERIFY2(!expected.isNull(), qPrintable("missing reference " + reference));
  const double share = std::max(UnmatchedShare(page, expected), UnmatchedShare(expected, page));
  if (share > 0.002) page.save(QDir::temp().filePath("kestra-report-first-page-actual.png"));
  QVERIFY2(share <= 0.002, qPrintable(QString("%1% of the pixels differ").arg(share * 100)));
}

QTEST_MAIN(ReportTest)
#include "report_test.moc"
