// The report as PDF through Qt's own writer: a QTextDocument built with
// plain-text inserts (no user text is ever parsed as markup), paginated by
// the document layout and painted page by page so that each page gets its
// footer "стр. N из M".
#include <algorithm>
#include <clocale>
#include <memory>
#include <vector>
#include <string>

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "report/report_text.h"
#include "report/pdf_font.h"
#include "report/report_writers.h"

namespace eco::report {
namespace {

constexpr qsizetype kInlineLimit = 2000;  // UTF-16 units shown in a table cell
constexpr qsizetype kInlinePrefix = 300;  // what a cell shows of a longer text
constexpr const char* kAppendix = "Приложение. Полные тексты";

QString Q(std::string_view text) {
  const std::string visible = VisibleText(text);
  return QString::fromUtf8(visible.data(), static_cast<qsizetype>(visible.size()));
}

// Liberation Sans first; DejaVu Sans for what it lacks or when it is missing.
QFont ReportFont(double points, bool bold = false) {
  static const QStringList families = [] {
    const char* const files[] = {
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    };
    if (!QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")) ||
        !QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans")))
      for (const char* f : files) QFontDatabase::addApplicationFont(QString::fromLatin1(f));
    return QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
  }();
  QFont font;
  font.setFamilies(families);
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

QTextCharFormat CharFormat(double points, bool bold = false) {
  QTextCharFormat f;
  f.setFont(ReportFont(points, bold));
  return f;
}

class Builder {
 public:
  Builder(QTextDocument& doc, double px_per_point) : cursor_(&doc), pt_(px_per_point) {
    body_ = CharFormat(8.5);
    bold_ = CharFormat(8.5, true);
  }

  void Title(std::string_view text) {
    QTextBlockFormat block;
    block.setBottomMargin(6 * pt_);
    cursor_.setBlockFormat(block);
    cursor_.insertText(Q(text), CharFormat(14, true));
  }

  void Heading(std::string_view text, bool new_page) {
    QTextBlockFormat block;
    block.setTopMargin(10 * pt_);
    block.setBottomMargin(4 * pt_);
    if (new_page) block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor_.insertBlock(block, CharFormat(11.5, true));
    cursor_.insertText(Q(text));
  }

  void Line(const char* name, std::string_view value) {
    cursor_.insertBlock(QTextBlockFormat(), body_);
    cursor_.insertText(Q(name) + QStringLiteral(": "), bold_);
    cursor_.insertText(Q(value), body_);
  }

  // A ruled table, its first row the header repeated on every page;
  // widths in percent.
  QTextTable* Table(int rows, std::initializer_list<const char*> header, std::initializer_list<double> widths) {
    QTextTableFormat f;
    f.setHeaderRowCount(1);
    f.setBorder(0.5 * pt_);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    f.setBorderBrush(Qt::black);
    f.setCellSpacing(0);
    f.setCellPadding(2 * pt_);
    f.setTopMargin(2 * pt_);
    f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QList<QTextLength> constraints;
    for (double w : widths) constraints.append(QTextLength(QTextLength::PercentageLength, w));
    f.setColumnWidthConstraints(constraints);
    cursor_.insertBlock(QTextBlockFormat(), body_);  // not the heading's page break again
    QTextTable* table = cursor_.insertTable(rows + 1, static_cast<int>(header.size()), f);
    int col = 0;
    for (const char* h : header) {
      QTextTableCell cell = table->cellAt(0, col++);
      QTextTableCellFormat cf = cell.format().toTableCellFormat();
      cf.setBackground(QColor(0xE8, 0xE8, 0xE8));
      cell.setFormat(cf);
      cell.firstCursorPosition().insertText(Q(h), bold_);
    }
    return table;
  }

  // Laying out a long paragraph, worse still inside a table cell, costs time
  // that grows with the square of its length; a long text therefore shows
  // only its beginning in the cell and is printed whole in the appendix, cut
  // into short paragraphs.
  void Cell(QTextTable* table, int row, int col, std::string_view text, bool bold = false) {
    QString q = Q(text);
    if (q.size() > kInlineLimit) {
      const qsizetype chars = q.toUcs4().size();
      long_texts_.push_back(q);
      qsizetype shown = kInlinePrefix;
      if (q[shown - 1].isHighSurrogate()) --shown;
      q = q.left(shown) +
          QStringLiteral(" … [полный текст, %1 знаков, в приложении под № %2]").arg(chars).arg(long_texts_.size());
    }
    table->cellAt(row, col).firstCursorPosition().insertText(q, bold ? bold_ : body_);
  }

  void Appendix() {
    if (long_texts_.empty()) return;
    Heading(kAppendix, true);
    for (std::size_t i = 0; i < long_texts_.size(); ++i) {
      const QString& text = long_texts_[i];
      QTextBlockFormat block;
      block.setTopMargin(6 * pt_);
      cursor_.insertBlock(block, bold_);
      cursor_.insertText(QStringLiteral("№ %1").arg(i + 1));
      for (qsizetype at = 0; at < text.size();) {
        qsizetype n = std::min<qsizetype>(kInlineLimit, text.size() - at);
        if (at + n < text.size() && text[at + n - 1].isHighSurrogate()) --n;
        cursor_.insertBlock(QTextBlockFormat(), body_);
        cursor_.insertText(text.mid(at, n));
        at += n;
      }
    }
  }

  // Back to the end of the document, after the last table.
  void End() { cursor_.movePosition(QTextCursor::End); }

 private:
  QTextCursor cursor_;
  double pt_;
  QTextCharFormat body_, bold_;
  std::vector<QString> long_texts_;
};

void Build(QTextDocument& doc, const Report& r, double pt) {
  Builder b(doc, pt);
  const ReportHeading& h = r.heading;
  b.Title(h.title);
  b.Line(label::kPeriodFile, h.period_file ? *h.period_file : label::kNoPeriodFile);
  b.Line(label::kWrittenAt, h.written_at);
  b.Line(label::kVersion, h.program_version);
  b.Line(label::kSeparator, "«" + h.decimal_separator + "»");

  b.Heading(label::kInputs, false);
  int rows = 0;
  for (const InputGroup& g : r.inputs) rows += 1 + static_cast<int>(g.rows.size());
  QTextTable* t = b.Table(rows, {label::kCaption, label::kText, label::kUnit, label::kNote}, {48, 22, 10, 20});
  int row = 1;
  for (const InputGroup& g : r.inputs) {
    t->mergeCells(row, 0, 1, 4);
    b.Cell(t, row++, 0, g.title.empty() ? label::kUntitledGroup : g.title, true);
    for (const InputRow& in : g.rows) {
      b.Cell(t, row, 0, in.caption);
      b.Cell(t, row, 1, in.text);
      b.Cell(t, row, 2, in.unit);
      if (in.is_total) b.Cell(t, row, 3, label::kTotal);
      ++row;
    }
  }
  b.End();

  for (const ResultSheet& s : r.sheets) {
    b.Heading(s.title, true);
    QTextTable* rt =
        b.Table(static_cast<int>(s.rows.size()),
                {label::kCode, label::kName, label::kMass, label::kFormula, label::kSubstituted}, {11, 29, 14, 20, 26});
    int i = 1;
    for (const ResultLine& line : s.rows) {
      b.Cell(rt, i, 0, line.code);
      b.Cell(rt, i, 1, line.name);
      b.Cell(rt, i, 2, line.mass ? line.mass->text : label::kNotComputed);
      b.Cell(rt, i, 3, line.formula);
      b.Cell(rt, i, 4, line.substituted);
      ++i;
    }
    b.End();
    if (s.stop) {
      b.Heading(label::kStopped, false);
      b.Line(label::kStopResult, s.stop->result);
      b.Line(label::kStopCause, s.stop->cause);
      b.Line(label::kStopMessage, s.stop->message);
    }
  }
  b.Appendix();
}

}  // namespace

void EnsureGuiApplication() {
  QCoreApplication* existing = QCoreApplication::instance();
  if (qobject_cast<QGuiApplication*>(existing)) return;
  if (existing)
    throw EReportError("Для записи PDF нужен QGuiApplication, а создан QCoreApplication",
                       "Writing PDF needs a QGuiApplication, but a QCoreApplication exists");
  static int argc = 3;
  static char arg0[] = "ecocalc-report", arg1[] = "-platform", arg2[] = "offscreen";
  static char* argv[] = {arg0, arg1, arg2, nullptr};
  // Qt sets the C locale from the environment; the rest of the program may
  // rely on the one it had.
  const std::string locale = std::setlocale(LC_ALL, nullptr);
  // Destroyed at exit, before Qt's own globals, so that its font caches are freed.
  static const std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
  std::setlocale(LC_ALL, locale.c_str());
}

void WritePdf(const Report& report, const std::string& path) {
  EnsureGuiApplication();
  PendingFile file(path);
  {
    QPdfWriter writer(QString::fromStdString(file.TempPath()));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 12, 12, 12), QPageLayout::Millimeter);
    writer.setResolution(600);
    writer.setTitle(Q(report.heading.title));
    writer.setCreator(Q("ecocalc " + report.heading.program_version));

    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setDocumentMargin(4);
    doc.setDefaultFont(ReportFont(8.5));
    doc.setUndoRedoEnabled(false);
    // The page size first, so that the document is laid out once.
    const double width = writer.width();
    const double footer = 16 * writer.resolution() / 72.0;
    const double page_height = writer.height() - footer;
    doc.setPageSize(QSizeF(width, page_height));
    {
      // One edit block: laid out once at the end, not after every insert.
      // Lengths in text formats are 1/96 inch, scaled to the device by the layout.
      QTextCursor edit(&doc);
      edit.beginEditBlock();
      Build(doc, report, 96.0 / 72.0);
      edit.endEditBlock();
    }

    const int pages = doc.pageCount();

    QPainter painter;
    if (!painter.begin(&writer)) ThrowCannotCreate(path, "QPdfWriter");
    const QFont footer_font = ReportFont(8);
    for (int i = 0; i < pages; ++i) {
      if (i > 0) writer.newPage();
      painter.save();
      const QRectF clip(0, i * page_height, width, page_height);
      painter.translate(0, -clip.top());
      QAbstractTextDocumentLayout::PaintContext context;
      context.clip = clip;
      painter.setClipRect(clip);
      doc.documentLayout()->draw(&painter, context);
      painter.restore();
      painter.setFont(footer_font);
      painter.drawText(QRectF(0, page_height, width, footer), Qt::AlignHCenter | Qt::AlignBottom,
                       QStringLiteral("стр. %1 из %2").arg(i + 1).arg(pages));
    }
    if (!painter.end()) ThrowCannotWrite(path, "QPdfWriter");
  }
  file.Commit();
}

}  // namespace eco::report

namespace eco::report {

QFont PdfReportFont(double points, bool bold) { return ReportFont(points, bold); }

}  // namespace eco::report
