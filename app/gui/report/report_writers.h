// The calculation report's writers: the PDF (pages laid out and painted
// here, with page numbers, a table of contents and an outline) and the HTML
// file (pictures inline as SVG). Both draw every picture with the routine
// that draws it elsewhere: graphs with the graph windows' renderer, the wall
// with the Side View's. Both write through ReplaceFile, so a failed write
// leaves no partial file and the previous file as it was.
#pragma once

#include <QSizeF>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "report/pdf_outline.h"
#include "report/report_document.h"

class QPainter;
class QRectF;

namespace kestra {

enum class TPaper { kA4, kLetter };

/// The paper of the user's locale: Letter where it is the custom (the
/// C library's LC_PAPER where it tells, else the territory: United States,
/// Canada, Mexico, Chile, Colombia, Venezuela, the Philippines and a few
/// more), A4 elsewhere.
TPaper PaperOfLocale();
/// "a4" or "letter" (any case); nullopt for anything else.
std::optional<TPaper> PaperOfName(const std::string& name);

/// The report as PDF bytes: its pages, and the outline (every heading) when
/// it could be added (`outline_note` then stays empty; otherwise it says why
/// the PDF has none). `outline`, when given, receives the outline's entries.
std::string ReportPdf(const TReportDocument& document, TPaper paper, const std::string& creator,
                      std::string* outline_note = nullptr, std::vector<TPdfOutlineEntry>* outline = nullptr);

/// The report as HTML text.
std::string ReportHtmlText(const TReportDocument& document);

/// Writes the report to `path`: PDF when its extension is .pdf, HTML for
/// .html or .htm (any case). Fails, writing nothing, for another extension
/// or when the file cannot be written (the message names it). A PDF that
/// could get no outline is written without one, and `note` says why.
TResult WriteReport(const std::string& path, const TReportDocument& document, TPaper paper, const std::string& creator,
                    std::string* note = nullptr);

/// Draws one picture of the report into `target` at `resolution` pixels per
/// inch.
void DrawReportPicture(QPainter& painter, const TPictureRequest& picture, const QRectF& target, int resolution);

/// One picture as SVG text, at 96 pixels per inch.
std::string ReportPictureSvg(const TPictureRequest& picture);

}  // namespace kestra
