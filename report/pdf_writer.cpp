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
#include <QBuffer>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTextBlock>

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

// The report is a column of units, each laid out on its own at the page's
// width and never split between pages: a heading, a table's header row, one
// table row (a result with its formula lines), a block of lines. Pages are
// filled unit by unit; a unit that does not fit starts the next page, under
// its table's header row again. Only a unit taller than a whole page (a
// table row holding very long texts) runs on over pages.
struct Unit {
  std::unique_ptr<QTextDocument> doc;
  const QTextDocument* header = nullptr;  // repeated above it on a new page
  bool new_page = false;
  bool keep_with_next = false;
  double height = 0;
};

class Builder {
 public:
  Builder(QPaintDevice* device, double width, double px_per_point) : device_(device), width_(width), pt_(px_per_point) {
    body_ = CharFormat(8.5);
    bold_ = CharFormat(8.5, true);
    small_ = CharFormat(7.5);
    small_.setForeground(QColor(0x33, 0x33, 0x33));
  }

  std::vector<Unit>& Units() { return units_; }

  QTextCursor NewUnit(bool new_page = false, bool keep_with_next = false, const QTextDocument* header = nullptr) {
    Unit u;
    u.doc = std::make_unique<QTextDocument>();
    u.doc->setUndoRedoEnabled(false);
    u.doc->documentLayout()->setPaintDevice(device_);
    u.doc->setDocumentMargin(0);
    u.doc->setDefaultFont(ReportFont(8.5));
    u.doc->setTextWidth(width_);
    u.header = header;
    u.new_page = new_page;
    u.keep_with_next = keep_with_next;
    units_.push_back(std::move(u));
    return QTextCursor(units_.back().doc.get());
  }

  void Title(std::string_view text) {
    QTextCursor c = NewUnit(false, true);
    QTextBlockFormat block;
    block.setBottomMargin(6 * pt_);
    c.setBlockFormat(block);
    c.insertText(Q(text), CharFormat(14, true));
  }

  void Heading(std::string_view text, bool new_page) {
    QTextCursor c = NewUnit(new_page, true);
    QTextBlockFormat block;
    block.setTopMargin(10 * pt_);
    block.setBottomMargin(4 * pt_);
    c.setBlockFormat(block);
    c.insertText(Q(text), CharFormat(11.5, true));
  }

  // Label and value lines in two columns, without rules.
  void Lines(const std::vector<LabeledText>& lines, double label_width, double top_margin = 0) {
    QTextCursor c = NewUnit();
    QTextTableFormat f;
    f.setBorder(0);
    f.setCellPadding(1.5 * pt_);
    f.setCellSpacing(0);
    f.setTopMargin(top_margin * pt_);
    f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    f.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, label_width),
                                 QTextLength(QTextLength::PercentageLength, 100 - label_width)});
    QTextTable* t = c.insertTable(static_cast<int>(lines.size()), 2, f);
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
      const LabeledText& line = lines[static_cast<std::size_t>(i)];
      t->cellAt(i, 0).firstCursorPosition().insertText(Q(line.label), bold_);
      QTextCharFormat value = body_;
      if (line.missing) value.setForeground(QColor(0x66, 0x66, 0x66));
      Insert(t->cellAt(i, 1).firstCursorPosition(), line.typed ? Isolated(line.text) : line.text, value);
    }
  }

  void Paragraph(std::string_view text, const QTextCharFormat& format, double top_margin = 0) {
    QTextCursor c = NewUnit();
    QTextBlockFormat block;
    block.setTopMargin(top_margin * pt_);
    c.setBlockFormat(block);
    Insert(c, text, format);
  }

  // A ruled table of `rows` rows in a unit of its own; the caller fills it.
  QTextTable* Table(QTextCursor c, int rows, const std::vector<double>& widths) {
    QTextTableFormat f;
    f.setBorder(0.5 * pt_);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    f.setBorderBrush(Qt::black);
    f.setCellSpacing(0);
    f.setCellPadding(2 * pt_);
    f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QList<QTextLength> constraints;
    for (double w : widths) constraints.append(QTextLength(QTextLength::PercentageLength, w));
    f.setColumnWidthConstraints(constraints);
    return c.insertTable(rows, static_cast<int>(widths.size()), f);
  }

  // The header row of a table: a unit that later rows repeat on new pages.
  const QTextDocument* Header(std::initializer_list<const char*> columns, const std::vector<double>& widths) {
    QTextCursor c = NewUnit(false, true);
    QTextTable* t = Table(c, 1, widths);
    int col = 0;
    for (const char* h : columns) {
      QTextTableCell cell = t->cellAt(0, col++);
      QTextTableCellFormat cf = cell.format().toTableCellFormat();
      cf.setBackground(QColor(0xE8, 0xE8, 0xE8));
      cell.setFormat(cf);
      cell.firstCursorPosition().insertText(Q(h), bold_);
    }
    return units_.back().doc.get();
  }

  // Laying out a long paragraph, worse still inside a table cell, costs time
  // that grows with the square of its length; a long text therefore shows
  // only its beginning in the cell and is printed whole in the appendix, cut
  // into short paragraphs.
  void Insert(QTextCursor cursor, std::string_view text, const QTextCharFormat& format, bool unbroken = false) {
    QString q = Q(text);
    if (q.size() > kInlineLimit) {
      const qsizetype chars = q.toUcs4().size();
      long_texts_.push_back(q);
      qsizetype shown = kInlinePrefix;
      if (q[shown - 1].isHighSurrogate()) --shown;
      q = q.left(shown) +
          QStringLiteral(" … [полный текст, %1 знаков, в приложении под № %2]").arg(chars).arg(long_texts_.size());
    }
    if (unbroken) {
      QTextBlockFormat block = cursor.blockFormat();
      block.setNonBreakableLines(true);
      cursor.setBlockFormat(block);
    }
    cursor.insertText(q, format);
  }
  void Cell(QTextTable* table, int row, int col, std::string_view text, bool bold = false, bool unbroken = false) {
    Insert(table->cellAt(row, col).firstCursorPosition(), text, bold ? bold_ : body_, unbroken);
  }

  // A result: its row, and under it, across the table, the formula and in a
  // smaller line the values put in.
  void Result(const QTextDocument* header, const std::vector<double>& widths, const ResultLine& line,
              const std::string& separator) {
    QTextCursor c = NewUnit(false, false, header);
    const bool explained = !line.formula.empty() || !line.substituted.empty();
    QTextTable* t = Table(c, explained ? 2 : 1, widths);
    Cell(t, 0, 0, line.code, false, true);
    Cell(t, 0, 1, line.name);
    if (line.mass) {
      Cell(t, 0, 2, line.mass->text, false, true);
      Cell(t, 0, 3, UnroundedText(line.mass->value, separator), false, true);
    } else {
      Cell(t, 0, 2, label::kNotComputed);
    }
    if (!explained) return;
    t->mergeCells(1, 0, 1, static_cast<int>(widths.size()));
    QTextCursor f = t->cellAt(1, 0).firstCursorPosition();
    Insert(f, line.formula_ru.empty() ? line.formula : line.formula_ru, body_);
    f.insertBlock(QTextBlockFormat(), small_);
    Insert(f, line.substituted, small_);
  }

  void Appendix() {
    if (long_texts_.empty()) return;
    Heading(kAppendix, true);
    for (std::size_t i = 0; i < long_texts_.size(); ++i) {
      const QString& text = long_texts_[i];
      QTextCursor c = NewUnit(false, true);
      QTextBlockFormat block;
      block.setTopMargin(6 * pt_);
      c.setBlockFormat(block);
      c.insertText(QStringLiteral("№ %1").arg(i + 1), bold_);
      for (qsizetype at = 0; at < text.size();) {
        qsizetype n = std::min<qsizetype>(kInlineLimit, text.size() - at);
        if (at + n < text.size() && text[at + n - 1].isHighSurrogate()) --n;
        QTextCursor p = NewUnit();
        p.insertText(text.mid(at, n), body_);
        at += n;
      }
      units_.back().keep_with_next = false;
    }
  }

  const QTextCharFormat& Body() const { return body_; }
  const QTextCharFormat& Small() const { return small_; }

 private:
  QPaintDevice* device_;
  double width_;
  double pt_;
  QTextCharFormat body_, bold_, small_;
  std::vector<QString> long_texts_;
  std::vector<Unit> units_;
};

void Build(Builder& b, const Report& r) {
  const ReportHeading& h = r.heading;
  b.Title(h.title);
  b.Lines(HeadingLines(h), 28);

  // The first page: every sheet in one line.
  b.Heading(label::kSummary, false);
  {
    const std::vector<double> widths{40, 18, 14, 28};
    QTextCursor c = b.NewUnit();
    QTextTable* t = b.Table(c, 1 + static_cast<int>(r.sheets.size()), widths);
    int col = 0;
    for (const char* name : {label::kSheet, label::kSheetTotal, label::kNonZero, label::kState}) {
      QTextTableCell cell = t->cellAt(0, col);
      QTextTableCellFormat cf = cell.format().toTableCellFormat();
      cf.setBackground(QColor(0xE8, 0xE8, 0xE8));
      cell.setFormat(cf);
      b.Cell(t, 0, col++, name, true);
    }
    int row = 1;
    for (const ResultSheet& s : r.sheets) {
      const SheetSummary sum = Summarise(s, h.decimal_separator);
      b.Cell(t, row, 0, s.title);
      b.Cell(t, row, 1, sum.total, false, true);
      b.Cell(t, row, 2, std::to_string(sum.nonzero) + " из " + std::to_string(sum.rows), false, true);
      b.Cell(t, row, 3, SheetState(s), s.stop.has_value());
      ++row;
    }
  }
  b.Paragraph(label::kRoundingNote, b.Small(), 4);

  b.Heading(label::kInputs, true);
  {
    const std::vector<double> widths{48, 22, 10, 20};
    const QTextDocument* header = b.Header({label::kCaption, label::kText, label::kUnit, label::kNote}, widths);
    for (const InputGroup& g : r.inputs) {
      QTextCursor c = b.NewUnit(false, true, header);
      QTextTable* t = b.Table(c, 1, {100});
      b.Cell(t, 0, 0, g.title.empty() ? label::kUntitledGroup : g.title, true);
      for (const InputRow& in : g.rows) {
        QTextCursor rc = b.NewUnit(false, false, header);
        QTextTable* rt = b.Table(rc, 1, widths);
        b.Cell(rt, 0, 0, in.caption);
        b.Cell(rt, 0, 1, Isolated(in.text));
        b.Cell(rt, 0, 2, in.unit, false, true);
        b.Cell(rt, 0, 3, InputNote(in));
      }
    }
  }

  for (const ResultSheet& s : r.sheets) {
    b.Heading(s.title, true);
    // Room for the longest code on one line: 13-digit waste codes need more.
    std::size_t longest_code = 0;
    for (const ResultLine& line : s.rows) longest_code = std::max(longest_code, line.code.size());
    const double code = longest_code > 6 ? 16 : 9;
    const std::vector<double> widths{code, 100 - code - 16 - 28, 16, 28};
    const QTextDocument* header = b.Header({label::kCode, label::kName, label::kMass, label::kUnrounded}, widths);
    for (const ResultLine& line : s.rows) b.Result(header, widths, line, h.decimal_separator);
    if (s.stop) {
      b.Heading(label::kStopped, false);
      std::vector<LabeledText> lines;
      if (!s.stop->sentence.empty()) b.Paragraph(s.stop->sentence, b.Body());
      lines.push_back({label::kStopResult, s.stop->result});
      lines.push_back({label::kStopCause, s.stop->cause});
      lines.push_back({label::kStopMessage, s.stop->message});
      b.Lines(lines, 28);
    }
  }

  b.Heading(label::kSignature, false);
  b.Lines(SignatureLines(h), 28, 2);
  b.Appendix();
}

// Where each unit goes: its page and its top on that page.
struct Placement {
  int page;
  double top;
  bool with_header;
};

// `rule`: the thickness of a table's rule, by which a row is drawn over the
// row above it so that the two rules between them make one line.
std::vector<Placement> Paginate(std::vector<Unit>& units, double page_height, double rule, int& pages) {
  std::vector<Placement> out;
  out.reserve(units.size());
  for (Unit& u : units) u.height = u.doc->size().height();
  int page = 0;
  double y = 0;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const Unit& u = units[i];
    double need = u.height;
    // A heading goes with what follows it.
    for (std::size_t k = i; units[k].keep_with_next && k + 1 < units.size(); ++k) need += units[k + 1].height;
    if (y > 0 && (u.new_page || (y + std::min(need, page_height) > page_height))) {
      ++page;
      y = 0;
    }
    bool with_header = false;
    if (y == 0 && u.header && i > 0 && units[i - 1].doc.get() != u.header) {
      with_header = true;
      y += u.header->size().height();
    } else if (y > 0 && u.header && (units[i - 1].doc.get() == u.header || units[i - 1].header == u.header)) {
      y -= rule;
    }
    out.push_back({page, y, with_header});
    y += u.height;
    // Taller than a page: it runs on.
    while (y > page_height) {
      ++page;
      y -= page_height;
    }
  }
  pages = page + 1;
  return out;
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
  // Into memory first: QPdfWriter does not report a failed write to its
  // file (a full disk left a cut-off PDF reported as written); the bytes
  // then go out through the checked write.
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 12, 12, 12), QPageLayout::Millimeter);
    writer.setResolution(600);
    writer.setTitle(Q(report.heading.title));
    writer.setCreator(Q("ecocalc " + report.heading.program_version));

    const double width = writer.width();
    const double footer = 16 * writer.resolution() / 72.0;
    const double page_height = writer.height() - footer;
    // Lengths in text formats are 1/96 inch, scaled to the device by the layout.
    Builder builder(&writer, width, 96.0 / 72.0);
    Build(builder, report);
    std::vector<Unit>& units = builder.Units();
    int pages = 0;
    const double rule = 0.5 * writer.resolution() / 72.0;  // the tables' 0.5 pt border
    const std::vector<Placement> places = Paginate(units, page_height, rule, pages);

    QPainter painter;
    if (!painter.begin(&writer)) ThrowCannotCreate(path, "QPdfWriter");
    const QFont footer_font = ReportFont(8);
    int page = 0;
    const auto footer_line = [&] {
      painter.setClipping(false);
      painter.setFont(footer_font);
      painter.drawText(QRectF(0, page_height, width, footer), Qt::AlignHCenter | Qt::AlignBottom,
                       QStringLiteral("стр. %1 из %2").arg(page + 1).arg(pages));
    };
    const auto draw = [&](const QTextDocument* doc, double top, double offset) {
      painter.save();
      const QRectF clip(0, 0, width, page_height);
      painter.setClipRect(clip);
      painter.translate(0, top - offset);
      QAbstractTextDocumentLayout::PaintContext context;
      context.clip = QRectF(0, offset - top, width, page_height);
      doc->documentLayout()->draw(&painter, context);
      painter.restore();
    };
    for (std::size_t i = 0; i < units.size(); ++i) {
      const Placement& at = places[i];
      while (page < at.page) {
        footer_line();
        writer.newPage();
        ++page;
      }
      if (at.with_header) draw(units[i].header, at.top - units[i].header->size().height(), 0);
      draw(units[i].doc.get(), at.top, 0);
      // A unit taller than the page goes on on the pages after.
      double shown = page_height - at.top;
      while (shown < units[i].height) {
        footer_line();
        writer.newPage();
        ++page;
        draw(units[i].doc.get(), 0, shown);
        shown += page_height;
      }
    }
    footer_line();
    if (!painter.end()) ThrowCannotWrite(path, "QPdfWriter");
  }
  file.WriteAll(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  file.Commit();
}

}  // namespace eco::report

namespace eco::report {

QFont PdfReportFont(double points, bool bold) { return ReportFont(points, bold); }

}  // namespace eco::report
