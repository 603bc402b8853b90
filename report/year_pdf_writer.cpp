// The year's report as PDF, painted by Qt on landscape A4: the heading, then
// per sheet its table (header repeated on each page) and its bar chart.
// Laid out twice, first to count the pages for the footer "стр. N из M",
// then to paint. Coordinates are points; texts are drawn as plain text.
#include <algorithm>
#include <string>
#include <vector>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include "report/pdf_font.h"
#include "report/report_text.h"
#include "report/year_chart.h"
#include "report/year_writers.h"

namespace eco::report {
namespace {

// The length is passed explicitly, so the conversion does not depend on a terminating zero.
QString Q(std::string_view text) {
  const std::string visible = VisibleText(text);
  return QString::fromUtf8(visible.data(), static_cast<qsizetype>(visible.size()));
}

// The gap between a cell's border and its text on each side. RowHeight measures and Row draws with
// the same gap; if they differed, text would wrap differently than measured. A column of 68 leaves
// 64 for text.
constexpr double kPad = 2;

struct Column {
  QString head;
  double width;
  bool right = false;
};

// A cursor that moves down the page and breaks to the next one. With a null painter it does the
// same measuring and counting but draws nothing, so each change of y_ or page_ must stay outside
// the painter tests, or the two passes would disagree on the number of pages.
class Pages {
 public:
  // The writer is needed even without a painter, as the device the fonts are measured for. The
  // bottom 18 points are kept for the footer, so height_ is the limit for content.
  Pages(QPdfWriter* writer, QPainter* painter, double width, double height, int total)
      : writer_(writer), p_(painter), width_(width), height_(height - 18), total_(total) {}

  int Count() const { return page_; }
  double Width() const { return width_; }

  // The footer comes first: after newPage the painter already draws on the next page.
  void NewPage() {
    Footer();
    if (p_) writer_->newPage();
    ++page_;
    y_ = 0;
  }
  // The last page has no NewPage after it to draw its footer, so this must be called once, at the
  // end of the layout.
  void Finish() { Footer(); }
  // Room for `h` more points on this page, else a new one; true when new.
  bool Ensure(double h) {
    // At the top of a page the answer is no even for a block taller than the page, since another
    // page would offer no more room. Without that test such a block would leave an empty page
    // before it.
    if (y_ + h <= height_ || y_ == 0) return false;
    NewPage();
    return true;
  }
  double Y() const { return y_; }
  void Advance(double h) { y_ += h; }

  // Wrapped text across the width; its height.
  double Paragraph(const QString& text, const QFont& font, double gap_after = 4) {
    const QFontMetricsF m(font, writer_);
    // The huge height leaves only the width to limit the text, so the result is its full wrapped
    // height.
    const QRectF r = m.boundingRect(QRectF(0, 0, width_, 1e6), Qt::TextWordWrap, text);
    // May reset y_ and, through the footer, change the font; position and font are therefore taken
    // after it. The gap is not counted, so a paragraph still fits when only its gap runs past the
    // limit.
    Ensure(r.height());
    if (p_) {
      p_->setFont(font);
      p_->drawText(QRectF(0, y_, width_, r.height() + 1), Qt::TextWordWrap, text);
    }
    y_ += r.height() + gap_after;
    return r.height();
  }

  // One table row; the height of its tallest cell.
  void Row(const std::vector<Column>& columns, const std::vector<QString>& cells, const QFont& font, QColor fill,
           const std::vector<Column>* header = nullptr, const QFont* header_font = nullptr) {
    // Measured before anything is drawn, because the row is kept whole and its borders need the
    // final height.
    const double h = RowHeight(columns, cells, font);
    // The inner call passes no header, so the repetition ends after one level. header_font is
    // dereferenced here and must be given whenever header is.
    if (Ensure(h) && header) Row(*header, HeadTexts(*header), *header_font, QColor(0xE8, 0xE8, 0xE8));
    if (p_) {
      double x = 0;
      p_->setFont(font);
      for (std::size_t i = 0; i < columns.size(); ++i) {
        const QRectF cell(x, y_, columns[i].width, h);
        // An invalid colour means no fill. The fill must come before the border and the text,
        // which it would cover.
        if (fill.isValid()) p_->fillRect(cell, fill);
        p_->setPen(QPen(Qt::black, 0.4));
        p_->drawRect(cell);
        p_->drawText(cell.adjusted(kPad, kPad, -kPad, -kPad),
                     Qt::TextWordWrap | (columns[i].right ? Qt::AlignRight : Qt::AlignLeft), cells[i]);
        x += columns[i].width;
      }
    }
    y_ += h;
  }

  static std::vector<QString> HeadTexts(const std::vector<Column>& columns) {
    std::vector<QString> out;
    for (const Column& c : columns) out.push_back(c.head);
    return out;
  }

  // Null in the counting pass; callers must test it before drawing.
  QPainter* Painter() { return p_; }

 private:
  // Texts wrap within the column less both paddings, which are added back at the end: a tallest
  // text of 20 points gives a row of 24. `cells` must have at least as many entries as `columns`.
  double RowHeight(const std::vector<Column>& columns, const std::vector<QString>& cells, const QFont& font) const {
    const QFontMetricsF m(font, writer_);
    double h = 0;
    for (std::size_t i = 0; i < columns.size(); ++i)
      h = std::max(h,
                   m.boundingRect(QRectF(0, 0, columns[i].width - 2 * kPad, 1e6), Qt::TextWordWrap, cells[i]).height());
    return h + 2 * kPad;
  }

  void Footer() {
    if (!p_) return;
    p_->setFont(PdfReportFont(8));
    p_->drawText(QRectF(0, height_, width_, 18), Qt::AlignHCenter | Qt::AlignBottom,
                 QStringLiteral("стр. %1 из %2").arg(page_).arg(total_));
  }

  QPdfWriter* writer_;
  QPainter* p_;
  double width_, height_;
  int total_;
  // Starts at 1, so Count is right for a report that never breaks a page.
  int page_ = 1;
  double y_ = 0;
};

// Keeps the chart on one page by asking for its whole height first. The layout is computed in the
// counting pass as well, since its height decides the page break and the advance.
void Chart(Pages& pages, const YearReportSheet& sheet, const YearChart& chart, const std::string& separator) {
  const ChartLayout l = LayOutChart(chart, sheet, pages.Width(), separator);
  pages.Ensure(l.height);
  QPainter* p = pages.Painter();
  if (p) {
    p->save();
    // Layout coordinates start at the chart's own corner. Y is read after Ensure, which may have
    // moved to a new page; restore then undoes the shift and the pens.
    p->translate(0, pages.Y());
    p->setFont(PdfReportFont(9, true));
    p->drawText(QPointF(0, 12), Q(year_label::kChart));
    p->setFont(PdfReportFont(7.5));
    for (const ChartLayout::Legend& g : l.legend) {
      p->fillRect(QRectF(g.box.x, g.box.y, g.box.w, g.box.h), QColor(QString::fromStdString(g.colour)));
      p->drawText(QPointF(g.box.x + g.box.w + 4, g.box.y + g.box.h - 1), Q(g.label));
    }
    p->setPen(QPen(QColor(0xCC, 0xCC, 0xCC), 0.4));
    for (const ChartLayout::Tick& t : l.ticks) p->drawLine(QPointF(t.x, l.plot.y), QPointF(t.x, l.plot.y + l.plot.h));
    // The pen also colours text, so it returns to black between the grey grid and the labels.
    p->setPen(Qt::black);
    // A box of 80 points centred on the tick: a tick at 300 gets 260 to 340.
    for (const ChartLayout::Tick& t : l.ticks)
      p->drawText(QRectF(t.x - 40, l.plot.y + l.plot.h + 2, 80, 12), Qt::AlignHCenter | Qt::AlignTop, Q(t.text));
    // label_y is a text baseline; the box ends 2 points below it, leaving room for descenders.
    for (const ChartLayout::Category& c : l.categories)
      p->drawText(QRectF(0, c.label_y - 10, l.plot.x - 6, 12), Qt::AlignRight | Qt::AlignBottom, Q(c.label));
    for (const ChartLayout::Bar& b : l.bars)
      p->fillRect(QRectF(b.box.x, b.box.y, b.box.w, b.box.h), QColor(QString::fromStdString(b.colour)));
    p->setPen(QPen(Qt::black, 0.6));
    p->drawLine(QPointF(l.zero_x, l.plot.y), QPointF(l.zero_x, l.plot.y + l.plot.h));
    p->restore();
  }
  pages.Advance(l.height + 6);
}

// Runs once per pass and must place the same blocks both times, so it may depend only on the
// report and the page width, not on whether there is a painter.
void Lay(Pages& pages, const YearReport& r) {
  const QFont body = PdfReportFont(7.5), bold = PdfReportFont(7.5, true);
  pages.Paragraph(Q(r.title), PdfReportFont(14, true), 8);
  for (const auto& [name, value] : r.heading) pages.Paragraph(Q(name) + QStringLiteral(": ") + Q(value), body, 1);
  pages.Advance(4);
  pages.Paragraph(Q(r.adds_up), PdfReportFont(8, true), 8);

  // The name column takes what the fixed ones leave. Four quarters with a comparison fix 50 + 5 *
  // 68 + 136 + 52 + 72 = 650 points of the roughly 774 between the margins, so about 124 remain
  // for names.
  const double mass = 68, fixed = 50 + mass * static_cast<double>(r.quarter_labels.size() + 1) +
                                  (r.compared ? 2 * mass + 52 + 72 : 0);
  // Row pairs cells with columns by index, so the cells built below must follow this order and the
  // same `compared` condition.
  std::vector<Column> columns = {{Q(label::kCode), 50}, {Q(label::kName), pages.Width() - fixed}};
  for (const std::string& q : r.quarter_labels) columns.push_back({Q(q + ", т"), mass, true});
  columns.push_back({Q(r.year_label + ", т"), mass, true});
  if (r.compared) {
    columns.push_back({Q(r.last_year_label + ", т"), mass, true});
    columns.push_back({Q(year_label::kChange), mass, true});
    columns.push_back({Q(year_label::kPercent), 52, true});
    columns.push_back({Q(year_label::kMark), 72});
  }
  bool first = true;
  for (const YearReportSheet& s : r.sheets) {
    if (!first) pages.NewPage();
    first = false;
    // Keeps a sheet's title from standing alone at the bottom of the page with its table on the
    // next.
    pages.Ensure(60);
    pages.Paragraph(Q(s.title), PdfReportFont(11.5, true), 4);
    pages.Row(columns, Pages::HeadTexts(columns), bold, QColor(0xE8, 0xE8, 0xE8));
    for (const YearReportLine& l : s.lines) {
      std::vector<QString> cells = {Q(l.code), Q(l.name)};
      for (const YearCell& q : l.quarters) cells.push_back(Q(q.text));
      cells.push_back(Q(l.year.text));
      if (r.compared) {
        cells.push_back(Q(l.last_year.text));
        cells.push_back(Q(l.change.text));
        cells.push_back(Q(l.percent));
        cells.push_back(Q(l.mark));
      }
      pages.Row(columns, cells, body, l.mark.empty() ? QColor() : QColor(0xFF, 0xF3, 0xCD), &columns, &bold);
    }
    pages.Advance(6);
    for (const std::string& note : s.notes) pages.Paragraph(Q(note), bold, 3);
    if (s.chart)
      Chart(pages, s, *s.chart, r.decimal_separator);
    else
      pages.Paragraph(Q(year_label::kNoChart), body);
  }
  pages.Finish();
}

}  // namespace

// The application must exist before any font is made or measured.
void WriteYearPdf(const YearReport& report, const std::string& path) {
  EnsureGuiApplication();
  PendingFile file(path);
  // Built in memory and written through the checked file: Qt's PDF writer
  // does not report a failed write (a full disk gave a cut file).
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&bytes);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                                     QPageLayout::Millimeter));
    // One device unit is one point, the unit of the fonts and the layout.
    writer.setResolution(72);
    writer.setTitle(Q(report.title));
    writer.setCreator(QStringLiteral("ecocalc"));
    // Read after page layout and resolution are set, as both determine these numbers: at 72 units
    // per inch, A4 landscape less its margins is about 774 by 527.
    const double width = writer.width(), height = writer.height();

    // The counting pass draws no footer, so its total of 0 is never shown.
    Pages count(&writer, nullptr, width, height, 0);
    Lay(count, report);

    QPainter painter;
    if (!painter.begin(&writer)) ThrowCannotCreate(path, "QPdfWriter");
    Pages pages(&writer, &painter, width, height, count.Count());
    Lay(pages, report);
    // Ended explicitly to learn of a failure, which the destructor could not report. The block
    // then destroys painter and writer before the buffer is read, so the PDF is complete by then.
    if (!painter.end()) ThrowCannotWrite(path, "QPdfWriter");
  }
  file.WriteAll(std::string_view(bytes.data().constData(), static_cast<std::size_t>(bytes.data().size())));
  file.Commit();
}

void WriteYearReport(const YearReport& report, const std::string& path) {
  if (ReportFormatOf(path) == ReportFormat::kPdf)
    WriteYearPdf(report, path);
  else
    WriteYearReportWithoutGui(report, path);
}

}  // namespace eco::report
