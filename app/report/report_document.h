// The calculation report as a document description: headings, paragraphs,
// tables with their units in the headers, pictures as requests to draw and
// verbatim blocks, in reading order. The report builder fills one; the
// writers (PDF and HTML) lay it out, each in its own way, and draw every
// picture with the routine that draws it in the program's windows.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kestra {

class TGraphPlot;
class TMainModel;

/// A picture as a request to draw: a graph definition (drawn by the graph
/// windows' routine) or the wall of a project (a stage) as entered, drawn to
/// scale by the Side View's routine, with its size on the page.
struct TPictureRequest {
  std::shared_ptr<const TGraphPlot> graph;
  std::shared_ptr<const TMainModel> wall;
  std::string caption;
  double width_in = 6.0, height_in = 4.0;
  /// Graph pictures are counted and named as such by the writers.
  bool IsGraph() const { return graph != nullptr; }
};

struct TReportTable {
  /// One text per column, with the unit in parentheses where the column
  /// holds a quantity ("Depth (ft)"); an empty header makes a list of
  /// items and values without a header row.
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  /// Columns of numbers (aligned right).
  std::vector<bool> numeric;
};

enum class TBlockKind {
  kHeading,    // level 1 or 2; every heading is in the contents and outline
  kParagraph,  // wrapped text
  kTable,
  kPictures,  // one picture, or several side by side
  kVerbatim,  // monospace text kept line for line
  kPageBreak,
};

enum class TParagraphStyle { kNormal, kNote, kError, kVerdict };

struct TBlock {
  TBlockKind kind = TBlockKind::kParagraph;
  int level = 1;
  std::string text;
  /// A heading's anchor: unique in the document, letters, digits and '-'.
  std::string anchor;
  TParagraphStyle style = TParagraphStyle::kNormal;
  TReportTable table;
  std::vector<TPictureRequest> pictures;
};

/// What a title block shows, item by item.
struct TTitleBlock {
  std::string title;
  std::vector<std::pair<std::string, std::string>> items;
};

class TReportDocument {
 public:
  TTitleBlock title;
  std::vector<TBlock> blocks;

  /// Appends a heading with an anchor made from its text (made unique).
  void Heading(int level, const std::string& text);
  void Paragraph(const std::string& text, TParagraphStyle style = TParagraphStyle::kNormal);
  /// A table; `numeric` defaults to every column but the first.
  void Table(TReportTable table);
  void Pictures(std::vector<TPictureRequest> pictures);
  void Verbatim(const std::string& text);
  void PageBreak();

  /// The headings in order (level, text, anchor), for contents and outline.
  std::vector<const TBlock*> Headings() const;
  /// Every picture of the document in order.
  std::vector<const TPictureRequest*> AllPictures() const;

 private:
  std::vector<std::string> anchors_;
};

}  // namespace kestra
