// The model's headers come before Qt's: Qt defines `slots` as a macro.
#include "data/main_model.h"

#include "gui/report/report_writers.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <clocale>
#include <cmath>

#if defined(__GLIBC__)
#include <langinfo.h>
#endif

#include "base/replace_file.h"
#include "gui/graphs/graph_render.h"
#include "gui/graphs/side_view_render.h"
#include "report/report_html.h"

namespace kestra {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The page's drawing resolution: ten device units per point.
constexpr int kResolution = 720;
constexpr double kPt = kResolution / 72.0;

QFont Font(double points, bool bold = false, bool italic = false, bool mono = false) {
  QFont f(mono ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
  if (mono) f.setStyleHint(QFont::Monospace);
  // No ligatures: a reader who searches or copies "stiff" must find it.
  f.setStyleStrategy(QFont::PreferNoShaping);
  f.setPointSizeF(points);
  f.setBold(bold);
  f.setItalic(italic);
  return f;
}

// Lays the document out on pages and paints them. Run twice: first to
// learn the page of every heading and the page count, then to paint with
// the contents and the page numbers filled in.
class TPageComposer {
 public:
  TPageComposer(QPdfWriter& writer, QPainter* painter, const TReportDocument& doc)
      : writer_(writer), p_(painter), doc_(doc) {
    const QRect r = writer.pageLayout().paintRectPixels(kResolution);
    width_ = r.width();
    bottom_ = r.height() - 16 * kPt;  // the footer's band
  }

  // The pages of each heading from the pass before, and the page count.
  std::vector<int> heading_pages;
  int n_pages_known = 0;
  // What this pass found.
  std::vector<TPdfOutlineEntry> outline;
  int Pages() const { return page_ + 1; }

  void Compose() {
    TitleBlock();
    Contents();
    std::size_t heading = 0;
    for (const TBlock& b : doc_.blocks) {
      switch (b.kind) {
        case TBlockKind::kHeading:
          Heading(b, heading++);
          break;
        case TBlockKind::kParagraph:
          Paragraph(b);
          break;
        case TBlockKind::kTable:
          Table(b.table);
          break;
        case TBlockKind::kPictures:
          Pictures(b.pictures);
          break;
        case TBlockKind::kVerbatim:
          Verbatim(b.text);
          break;
        case TBlockKind::kPageBreak:
          NewPage();
          break;
      }
    }
    Footer();
  }

 private:
  bool Painting() const { return p_ != nullptr; }

  void NewPage() {
    Footer();
    if (Painting()) writer_.newPage();
    ++page_;
    y_ = 0;
  }

  void Footer() {
    if (!Painting() || footed_ == page_) return;
    footed_ = page_;
    p_->save();
    p_->setFont(Font(7.5));
    p_->setPen(QColor(0x55, 0x55, 0x55));
    const QRectF band(0, bottom_ + 6 * kPt, width_, 10 * kPt);
    p_->drawLine(QPointF(0, bottom_ + 4 * kPt), QPointF(width_, bottom_ + 4 * kPt));
    const QFontMetricsF fm(p_->font(), &writer_);
    p_->drawText(band, Qt::AlignLeft | Qt::AlignVCenter,
                 fm.elidedText(Q(doc_.title.title), Qt::ElideRight, width_ * 0.7));
    p_->drawText(band, Qt::AlignRight | Qt::AlignVCenter,
                 QString("Page %1 of %2").arg(page_ + 1).arg(std::max(n_pages_known, page_ + 1)));
    p_->restore();
  }

  // Room for `height` on this page, or a new page.
  void Need(double height) {
    if (y_ > 0 && y_ + height > bottom_) NewPage();
  }

  // Lines of `text` wrapped to `width` in `font`.
  QStringList Wrap(const QString& text, const QFont& font, double width) const {
    const QFontMetricsF fm(font, &writer_);
    QStringList lines;
    for (const QString& paragraph : text.split('\n')) {
      QString line;
      for (const QString& word : paragraph.split(' ', Qt::SkipEmptyParts)) {
        const QString tried = line.isEmpty() ? word : line + ' ' + word;
        if (!line.isEmpty() && fm.horizontalAdvance(tried) > width) {
          lines << line;
          line = word;
        } else {
          line = tried;
        }
      }
      lines << line;
    }
    return lines;
  }

  void TextLines(const QString& text, const QFont& font, const QColor& colour, double indent = 0) {
    const QFontMetricsF fm(font, &writer_);
    for (const QString& line : Wrap(text, font, width_ - indent)) {
      Need(fm.lineSpacing());
      if (Painting()) {
        p_->setFont(font);
        p_->setPen(colour);
        p_->drawText(QPointF(indent, y_ + fm.ascent()), line);
      }
      y_ += fm.lineSpacing();
    }
  }

  void TitleBlock() {
    const QFont title = Font(18, true);
    TextLines(Q(doc_.title.title), title, Qt::black);
    y_ += 4 * kPt;
    if (Painting()) {
      p_->setPen(QPen(Qt::black, 1.2 * kPt));
      p_->drawLine(QPointF(0, y_), QPointF(width_, y_));
    }
    y_ += 8 * kPt;
    TReportTable items;
    for (const auto& [item, value] : doc_.title.items) items.rows.push_back({item, value});
    items.numeric = {false, false};
    Table(items, 10);
    y_ += 8 * kPt;
  }

  void Contents() {
    const QFont head = Font(13, true);
    TextLines("Contents", head, Qt::black);
    y_ += 4 * kPt;
    const auto headings = doc_.Headings();
    for (std::size_t k = 0; k < headings.size(); ++k) {
      const TBlock& h = *headings[k];
      const QFont font = Font(h.level == 1 ? 10 : 9, h.level == 1);
      const QFontMetricsF fm(font, &writer_);
      Need(fm.lineSpacing());
      if (Painting()) {
        const double indent = h.level == 1 ? 0 : 14 * kPt;
        const QString number = k < heading_pages.size() ? QString::number(heading_pages[k] + 1) : QString();
        p_->setFont(font);
        p_->setPen(Qt::black);
        const double right = width_ - fm.horizontalAdvance(number);
        const QString text = fm.elidedText(Q(h.text), Qt::ElideRight, right - indent - 20 * kPt);
        p_->drawText(QPointF(indent, y_ + fm.ascent()), text);
        p_->drawText(QPointF(right, y_ + fm.ascent()), number);
        // Dotted leader between the heading and its page.
        p_->setPen(QPen(QColor(0x99, 0x99, 0x99), 0.6 * kPt, Qt::DotLine));
        const double from = indent + fm.horizontalAdvance(text) + 4 * kPt, to = right - 4 * kPt;
        if (to > from) p_->drawLine(QPointF(from, y_ + fm.ascent()), QPointF(to, y_ + fm.ascent()));
      }
      y_ += fm.lineSpacing() * (h.level == 1 ? 1.15 : 1.0);
    }
  }

  void Heading(const TBlock& b, std::size_t index) {
    (void)index;
    const QFont font = Font(b.level == 1 ? 15 : 11.5, true);
    const QFontMetricsF fm(font, &writer_);
    if (b.level == 1) {
      if (y_ > 0) NewPage();
    } else {
      y_ += y_ > 0 ? 10 * kPt : 0;
      Need(fm.lineSpacing() + 70 * kPt);  // not alone at the foot of a page
    }
    const QRectF paint = writer_.pageLayout().paintRectPoints();
    const QRectF full = writer_.pageLayout().fullRectPoints();
    outline.push_back({b.text, b.level, page_, full.height() - (paint.top() + y_ / kPt) + 4});
    TextLines(Q(b.text), font, Qt::black);
    if (b.level == 1 && Painting()) {
      p_->setPen(QPen(QColor(0x88, 0x88, 0x88), 0.8 * kPt));
      p_->drawLine(QPointF(0, y_ + 2 * kPt), QPointF(width_, y_ + 2 * kPt));
    }
    y_ += (b.level == 1 ? 8 : 3) * kPt;
  }

  void Paragraph(const TBlock& b) {
    QFont font = Font(9.5);
    QColor colour = Qt::black;
    if (b.style == TParagraphStyle::kError) font.setBold(true), colour = QColor(0xB0, 0, 0);
    if (b.style == TParagraphStyle::kNote) font.setItalic(true), colour = QColor(0x44, 0x44, 0x44);
    if (b.style == TParagraphStyle::kVerdict) font = Font(11, true);
    TextLines(Q(b.text), font, colour);
    y_ += 4 * kPt;
  }

  // Column widths: each column's widest text, shrunk towards its longest
  // word when the table is wider than the page.
  std::vector<double> ColumnWidths(const TReportTable& t, const QFont& font, const QFont& head) const {
    const QFontMetricsF fm(font, &writer_), hm(head, &writer_);
    const std::size_t n = t.rows.empty() ? t.header.size() : t.rows.front().size();
    std::vector<double> natural(n, 0), least(n, 0);
    const double pad = 9 * kPt;  // the cell's margins and a point to spare
    auto consider = [&](const std::string& text, std::size_t k, const QFontMetricsF& m, bool wraps_freely) {
      const QString s = Q(text);
      double word = 0;
      for (const QString& w : s.split(' ', Qt::SkipEmptyParts)) word = std::max(word, m.horizontalAdvance(w));
      least[k] = std::max(least[k], word + pad);
      natural[k] = std::max(natural[k],
                            (wraps_freely ? std::min(m.horizontalAdvance(s), 90 * kPt) : m.horizontalAdvance(s)) + pad);
    };
    for (std::size_t k = 0; k < t.header.size() && k < n; ++k) consider(t.header[k], k, hm, true);
    for (const auto& row : t.rows)
      for (std::size_t k = 0; k < row.size() && k < n; ++k) consider(row[k], k, fm, false);
    double sum_natural = 0, sum_least = 0;
    for (std::size_t k = 0; k < n; ++k) {
      natural[k] = std::max(natural[k], least[k]);
      sum_natural += natural[k];
      sum_least += least[k];
    }
    if (sum_natural <= width_) return natural;
    std::vector<double> w(n);
    if (sum_least >= width_) {
      for (std::size_t k = 0; k < n; ++k) w[k] = least[k] * width_ / sum_least;
      return w;
    }
    const double share = (width_ - sum_least) / (sum_natural - sum_least);
    for (std::size_t k = 0; k < n; ++k) w[k] = least[k] + (natural[k] - least[k]) * share;
    return w;
  }

  double RowHeight(const std::vector<std::string>& cells, const std::vector<double>& w, const QFont& font) const {
    const QFontMetricsF fm(font, &writer_);
    double h = fm.height();
    for (std::size_t k = 0; k < cells.size() && k < w.size(); ++k)
      h = std::max(h, fm.boundingRect(QRectF(0, 0, w[k] - 8 * kPt, 1e7), Qt::TextWordWrap, Q(cells[k])).height());
    return h + 4 * kPt;
  }

  void Row(const std::vector<std::string>& cells, const std::vector<double>& w, const QFont& font, double h,
           bool header, const std::vector<bool>& numeric, bool key_column) {
    if (!Painting()) return;
    double x = 0;
    p_->setFont(font);
    for (std::size_t k = 0; k < cells.size() && k < w.size(); ++k) {
      const QRectF cell(x, y_, w[k], h);
      if (header) p_->fillRect(cell, QColor(0xEE, 0xEE, 0xEE));
      if (key_column && k == 0) p_->fillRect(cell, QColor(0xF6, 0xF6, 0xF6));
      p_->setPen(QPen(QColor(0x99, 0x99, 0x99), 0.5 * kPt));
      p_->drawRect(cell);
      p_->setPen(Qt::black);
      const bool right = !header && k < numeric.size() && numeric[k];
      p_->drawText(cell.adjusted(4 * kPt, 2 * kPt, -4 * kPt, -2 * kPt),
                   Qt::TextWordWrap | Qt::AlignTop | (right ? Qt::AlignRight : Qt::AlignLeft), Q(cells[k]));
      x += w[k];
    }
  }

  void Table(const TReportTable& t, double points = 8) {
    const QFont font = Font(points), head = Font(points, true);
    const std::vector<double> w = ColumnWidths(t, font, head);
    const double header_h = t.header.empty() ? 0 : RowHeight(t.header, w, head);
    auto header = [&] {
      if (t.header.empty()) return;
      Row(t.header, w, head, header_h, true, t.numeric, false);
      y_ += header_h;
    };
    Need(header_h + (t.rows.empty() ? 0 : RowHeight(t.rows.front(), w, font)));
    header();
    for (const auto& row : t.rows) {
      const double h = RowHeight(row, w, font);
      if (y_ + h > bottom_) {
        NewPage();
        header();
      }
      Row(row, w, font, h, false, t.numeric, t.header.empty());
      y_ += h;
    }
    y_ += 8 * kPt;
  }

  void Pictures(const std::vector<TPictureRequest>& pictures) {
    const double gap = 10 * kPt;
    double total = gap * static_cast<double>(pictures.size() - 1), tallest = 0;
    for (const TPictureRequest& p : pictures) total += p.width_in * kResolution;
    const double shrink = std::min(1.0, width_ / total);
    for (const TPictureRequest& p : pictures) tallest = std::max(tallest, p.height_in * kResolution * shrink);
    const QFont caption = Font(8, false, true);
    const QFontMetricsF fm(caption, &writer_);
    const double height = std::min(tallest, bottom_ - fm.lineSpacing() - 6 * kPt);
    Need(height + fm.lineSpacing() + 6 * kPt);
    double x = (width_ - total * shrink) / 2;
    for (const TPictureRequest& p : pictures) {
      const double w = p.width_in * kResolution * shrink;
      const double h = std::min(p.height_in * kResolution * shrink, height);
      if (Painting()) {
        const QRect target(static_cast<int>(x), static_cast<int>(y_), static_cast<int>(w), static_cast<int>(h));
        DrawReportPicture(*p_, p, target, kResolution);
        p_->setFont(caption);
        p_->setPen(Qt::black);
        p_->drawText(QRectF(x, y_ + height + 2 * kPt, w, fm.lineSpacing()), Qt::AlignHCenter | Qt::AlignTop,
                     Q(p.caption));
      }
      x += w + gap * shrink;
    }
    y_ += height + fm.lineSpacing() + 10 * kPt;
  }

  void Verbatim(const std::string& text) {
    const QStringList lines = Q(text).split('\n');
    // The widest line fits the page, down to 5 points; wider lines wrap.
    double points = 7;
    {
      const QFontMetricsF fm(Font(points, false, false, true), &writer_);
      double widest = 0;
      for (const QString& l : lines) widest = std::max(widest, fm.horizontalAdvance(l));
      if (widest > width_) points = std::max(5.0, points * width_ / widest);
    }
    const QFont font = Font(points, false, false, true);
    const QFontMetricsF fm(font, &writer_);
    const int per_line = std::max(20, static_cast<int>(width_ / std::max(1.0, fm.horizontalAdvance('M'))));
    for (QString line : lines) {
      do {
        const QString part = line.left(per_line);
        line.remove(0, per_line);
        Need(fm.lineSpacing());
        if (Painting()) {
          p_->setFont(font);
          p_->setPen(Qt::black);
          p_->drawText(QPointF(0, y_ + fm.ascent()), part);
        }
        y_ += fm.lineSpacing();
      } while (!line.isEmpty());
    }
  }

  QPdfWriter& writer_;
  QPainter* p_;
  const TReportDocument& doc_;
  double width_ = 0, bottom_ = 0, y_ = 0;
  int page_ = 0;
  int footed_ = -1;
};

void SetUpWriter(QPdfWriter& writer, TPaper paper, const TReportDocument& doc, const std::string& creator) {
  writer.setResolution(kResolution);
  writer.setTitle(Q(doc.title.title));
  writer.setCreator(Q(creator));
  const QPageSize size(paper == TPaper::kLetter ? QPageSize::Letter : QPageSize::A4);
  writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(18, 16, 18, 14), QPageLayout::Millimeter));
}

bool EndsWith(const QString& path, const char* suffix) { return path.endsWith(suffix, Qt::CaseInsensitive); }

}  // namespace

TPaper PaperOfLocale() {
#if defined(__GLIBC__) && defined(_NL_PAPER_WIDTH)
  // The C library knows the paper of LC_PAPER (in millimetres).
  const char* saved = std::setlocale(LC_PAPER, nullptr);
  const std::string previous = saved ? saved : "C";
  if (std::setlocale(LC_PAPER, "") != nullptr) {
    const auto width = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
    std::setlocale(LC_PAPER, previous.c_str());
    const QString name = qEnvironmentVariable("LC_ALL", qEnvironmentVariable("LC_PAPER", qEnvironmentVariable("LANG")));
    // The "C" and POSIX locales say A4 without meaning it; the territory
    // decides then.
    if (!name.isEmpty() && name != "C" && name != "POSIX" && !name.startsWith("C.")) {
      if (width == 216) return TPaper::kLetter;
      if (width == 210) return TPaper::kA4;
    }
  } else {
    std::setlocale(LC_PAPER, previous.c_str());
  }
#endif
  switch (QLocale::system().territory()) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::Mexico:
    case QLocale::Chile:
    case QLocale::Colombia:
    case QLocale::Venezuela:
    case QLocale::Philippines:
    case QLocale::PuertoRico:
    case QLocale::CostaRica:
    case QLocale::Guatemala:
    case QLocale::Panama:
    case QLocale::ElSalvador:
    case QLocale::DominicanRepublic:
      return TPaper::kLetter;
    default:
      return TPaper::kA4;
  }
}

std::optional<TPaper> PaperOfName(const std::string& name) {
  const QString n = Q(name).toLower();
  if (n == "a4") return TPaper::kA4;
  if (n == "letter") return TPaper::kLetter;
  return std::nullopt;
}

void DrawReportPicture(QPainter& painter, const TPictureRequest& picture, const QRectF& target, int resolution) {
  if (picture.wall) {
    // As the Side View draws it, in the graphs' font at its size on the
    // screen (12 pixels at 96 per inch, scaled to the surface).
    QFont font(GraphFontFamily());
    font.setPixelSize(12);
    DrawSideViewPicture(painter, picture.wall->Project(), picture.wall->Tables(), target.toRect(), resolution, font);
    return;
  }
  if (!picture.graph) return;
  const auto view = InitialGraphView(*picture.graph);
  if (!view) {
    painter.save();
    painter.setPen(Qt::black);
    painter.drawRect(target);
    painter.drawText(target, Qt::AlignCenter | Qt::TextWordWrap, "This graph cannot be drawn: its range is empty.");
    painter.restore();
    return;
  }
  TGraphRenderer(*picture.graph, *view).render(painter, target.toRect(), resolution, TDrawSurface::Picture);
}

std::string ReportPictureSvg(const TPictureRequest& picture) {
  constexpr int kDpi = 96;
  const QSize size(static_cast<int>(std::lround(picture.width_in * kDpi)),
                   static_cast<int>(std::lround(picture.height_in * kDpi)));
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setResolution(kDpi);
  svg.setTitle(Q(picture.caption));
  QPainter painter;
  if (!painter.begin(&svg)) return {};
  DrawReportPicture(painter, picture, QRectF(QPoint(0, 0), size), kDpi);
  painter.end();
  return buffer.data().toStdString();
}

std::string ReportPdf(const TReportDocument& doc, TPaper paper, const std::string& creator, std::string* outline_note,
                      std::vector<TPdfOutlineEntry>* outline) {
  // First pass: where every heading falls and how many pages there are.
  std::vector<int> heading_pages;
  int n_pages = 0;
  {
    QBuffer scratch;
    scratch.open(QIODevice::WriteOnly);
    QPdfWriter writer(&scratch);
    SetUpWriter(writer, paper, doc, creator);
    TPageComposer measure(writer, nullptr, doc);
    measure.Compose();
    for (const TPdfOutlineEntry& e : measure.outline) heading_pages.push_back(e.page);
    n_pages = measure.Pages();
  }
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  std::vector<TPdfOutlineEntry> entries;
  {
    QPdfWriter writer(&buffer);
    SetUpWriter(writer, paper, doc, creator);
    QPainter painter(&writer);
    TPageComposer compose(writer, &painter, doc);
    compose.heading_pages = heading_pages;
    compose.n_pages_known = n_pages;
    compose.Compose();
    painter.end();
    entries = std::move(compose.outline);
  }
  std::string pdf = buffer.data().toStdString();
  const TResult r = AddPdfOutline(pdf, entries);
  if (outline_note) *outline_note = r ? std::string() : r.message;
  if (outline) *outline = entries;
  return pdf;
}

std::string ReportHtmlText(const TReportDocument& doc) { return ReportHtml(doc, ReportPictureSvg); }

TResult WriteReport(const std::string& path, const TReportDocument& doc, TPaper paper, const std::string& creator,
                    std::string* note) {
  const QString name = Q(path);
  if (EndsWith(name, ".pdf")) return ReplaceFile(path, ReportPdf(doc, paper, creator, note));
  if (EndsWith(name, ".html") || EndsWith(name, ".htm")) return ReplaceFile(path, ReportHtmlText(doc));
  return TResult::Error(path + ": a report is written as .pdf or .html");
}

}  // namespace kestra
