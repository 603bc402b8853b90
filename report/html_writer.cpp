// The report as one self-contained HTML page: inline CSS, no scripts, no
// external resources, so it opens and prints anywhere without the program.
#include <string>
#include <string_view>
#include <vector>

#include "report/report_text.h"
#include "report/report_writers.h"

namespace eco::report {
namespace {

// Several rules depend on the markup below. tr.r drops the bottom border and td.f the top one, so
// a result and its formula read as one box; in print, tr.g holds a group title to its first row
// and tr.f a formula to its result. The class u keeps line breaks and lets each text set its own
// direction. Renaming a class on one side silently drops its rule.
constexpr std::string_view kStyle = R"css(
body { font-family: "Liberation Sans", "DejaVu Sans", Arial, sans-serif; font-size: 10pt; margin: 1.5em; color: #000; }
h1 { font-size: 14pt; }
h2 { font-size: 12pt; margin-top: 1.5em; }
table { border-collapse: collapse; width: 100%; margin-bottom: 1em; }
th, td { border: 1px solid #444; padding: 2px 4px; vertical-align: top; text-align: left; }
thead th { background: #e8e8e8; }
th.group { background: #f4f4f4; }
tr.total td { font-style: italic; }
table.heading th { width: 14em; background: #f4f4f4; }
td.mass { white-space: nowrap; text-align: right; }
td.code { white-space: nowrap; }
td.f { border-top: none; padding-left: 1.5em; }
tr.r td { border-bottom: none; }
.u { white-space: pre-wrap; unicode-bidi: plaintext; overflow-wrap: anywhere; }
.fr { white-space: pre-wrap; overflow-wrap: break-word; }
.fs { white-space: pre-wrap; overflow-wrap: break-word; font-size: 8.5pt; color: #333; }
.missing { color: #666; font-style: italic; }
.stop { border: 1px solid #a00; padding: 4px; }
.note { font-size: 9pt; }
table.sign { width: auto; }
table.sign th, table.sign td { border: none; padding: 6px 8px 6px 0; }
@page { size: A4; margin: 15mm; }
@media print {
  body { margin: 0; }
  thead { display: table-header-group; }
  tr, tbody.r { break-inside: avoid; page-break-inside: avoid; }
  tr.f { break-before: avoid; page-break-before: avoid; }
  tr.g { break-after: avoid; page-break-after: avoid; }
  h2 { break-after: avoid; page-break-after: avoid; }
  .first { break-after: page; page-break-after: always; }
}
)css";

// Collects the page in one string, where the method called decides on escaping. A data value
// passed to Tag would become part of the markup.
class Page {
 public:
  // A text the user or the data supplied: escaped, its control characters
  // made visible.
  void Text(std::string_view text) { AppendHtmlText(out_, text); }
  // Markup of this file's own, never user data.
  void Tag(std::string_view markup) { out_ += markup; }
  // Every call here gives tag and cls as literals; data belongs in text. A call that replaces the
  // default class has to name u again to keep its line-break and direction rules.
  void Cell(std::string_view tag, std::string_view text, std::string_view cls = "u") {
    AppendHtmlCell(out_, tag, text, cls);
  }
  const std::string& Bytes() const { return out_; }

 private:
  std::string out_;
};

void HeaderRow(Page& p, std::initializer_list<const char*> columns) {
  p.Tag("<thead><tr>");
  for (const char* c : columns) p.Cell("th", c, "h");
  p.Tag("</tr></thead>\n");
}

void LabeledTable(Page& p, const std::vector<LabeledText>& lines, std::string_view table_class) {
  p.Tag("<table class=\"");
  p.Tag(table_class);
  p.Tag("\"><tbody>\n");
  for (const LabeledText& line : lines) {
    p.Tag("<tr>");
    p.Cell("th", line.label, "h");
    // Values marked typed pass through Isolated. A missing one keeps class u and gains the grey
    // italic of class missing.
    p.Cell("td", line.typed ? Isolated(line.text) : line.text, line.missing ? "u missing" : "u");
    p.Tag("</tr>\n");
  }
  p.Tag("</tbody></table>\n");
}

void Summary(Page& p, const Report& r) {
  p.Tag("<h2>");
  p.Text(label::kSummary);
  p.Tag("</h2>\n<table>");
  HeaderRow(p, {label::kSheet, label::kSheetTotal, label::kNonZero, label::kState});
  p.Tag("<tbody>\n");
  for (const ResultSheet& s : r.sheets) {
    const SheetSummary sum = Summarise(s, r.heading.decimal_separator);
    p.Tag("<tr>");
    p.Cell("td", s.title);
    p.Cell("td", sum.total, "u mass");
    // With 5 non-zero results among 12 rows the cell reads "5 из 12".
    p.Cell("td", std::to_string(sum.nonzero) + " из " + std::to_string(sum.rows), "u mass");
    p.Cell("td", SheetState(s), s.stop ? "u stopped" : "u");
    p.Tag("</tr>\n");
  }
  p.Tag("</tbody></table>\n<p class=\"note\">");
  p.Text(label::kRoundingNote);
  p.Tag("</p>\n");
}

void Inputs(Page& p, const Report& r) {
  p.Tag("<h2>");
  p.Text(label::kInputs);
  p.Tag("</h2>\n<table>");
  HeaderRow(p, {label::kCaption, label::kText, label::kUnit, label::kNote});
  p.Tag("<tbody>\n");
  for (const InputGroup& g : r.inputs) {
    // A group title is a row inside the single inputs table, so its colspan has to match the four
    // header columns.
    p.Tag("<tr class=\"g\">");
    p.Tag("<th class=\"group u\" colspan=\"4\">");
    p.Text(g.title.empty() ? label::kUntitledGroup : g.title);
    p.Tag("</th></tr>\n");
    for (const InputRow& row : g.rows) {
      p.Tag(row.is_total ? "<tr class=\"total\">" : "<tr>");
      p.Cell("td", row.caption);
      p.Cell("td", Isolated(row.text));
      p.Cell("td", row.unit);
      p.Cell("td", InputNote(row));
      p.Tag("</tr>\n");
    }
  }
  p.Tag("</tbody></table>\n");
}

void Sheet(Page& p, const ResultSheet& s, const std::string& separator) {
  p.Tag("<h2 class=\"u\">");
  p.Text(s.title);
  p.Tag("</h2>\n<table>");
  HeaderRow(p, {label::kCode, label::kName, label::kMass, label::kUnrounded});
  // Each result opens a tbody of its own, hence no shared tbody around the loop as in the other
  // tables.
  for (const ResultLine& row : s.rows) {
    // A result and its formula lines stay together on a page.
    p.Tag("<tbody class=\"r\"><tr class=\"r\">");
    p.Cell("td", row.code, "code");
    p.Cell("td", row.name);
    // Tests whether a mass exists, not its size, so a computed zero still prints. Without a mass,
    // the empty last cell keeps the row at four columns.
    if (row.mass) {
      p.Cell("td", row.mass->text, "u mass");
      p.Cell("td", UnroundedText(row.mass->value, separator), "u mass");
    } else {
      p.Cell("td", label::kNotComputed, "u mass missing");
      p.Cell("td", "", "u mass");
    }
    p.Tag("</tr>\n");
    // The same test as in the PDF writer's Result, so both formats explain the same rows. The
    // Russian formula is preferred when there is one, but formula_ru alone does not open this row.
    if (!row.formula.empty() || !row.substituted.empty()) {
      p.Tag("<tr class=\"f\"><td class=\"f\" colspan=\"4\">");
      p.Cell("div", row.formula_ru.empty() ? row.formula : row.formula_ru, "fr");
      p.Cell("div", row.substituted, "fs");
      p.Tag("</td></tr>\n");
    }
    p.Tag("</tbody>\n");
  }
  p.Tag("</table>\n");
  // A stopped sheet still lists its rows above, and the box follows them. The sentence is
  // optional; the three lines after it appear even when their values are empty.
  if (s.stop) {
    p.Tag("<div class=\"stop\"><b>");
    p.Text(label::kStopped);
    p.Tag("</b><br>\n");
    if (!s.stop->sentence.empty()) {
      p.Cell("span", s.stop->sentence);
      p.Tag("<br>\n");
    }
    // The value sits in a span of class u, so its line breaks survive and its text direction does
    // not affect the label.
    const auto line = [&](const char* name, const std::string& value) {
      p.Text(name);
      p.Tag(": ");
      p.Cell("span", value);
      p.Tag("<br>\n");
    };
    line(label::kStopResult, s.stop->result);
    line(label::kStopCause, s.stop->cause);
    line(label::kStopMessage, s.stop->message);
    p.Tag("</div>\n");
  }
}

void SignatureBlock(Page& p, const ReportHeading& h) {
  p.Tag("<h2>");
  p.Text(label::kSignature);
  p.Tag("</h2>\n");
  LabeledTable(p, SignatureLines(h), "sign");
}

}  // namespace

// The whole page is composed in memory before the PendingFile is created, so an exception while
// composing happens before any output is started.
void WriteHtml(const Report& report, const std::string& path) {
  Page p;
  p.Tag("<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
  p.Text(report.heading.title);
  p.Tag("</title>\n<style>");
  // Goes in through Tag because browsers do not decode entities inside a style element; escaped
  // quotes would break the CSS.
  p.Tag(kStyle);
  p.Tag("</style>\n</head>\n<body>\n<h1 class=\"u\">");
  p.Text(report.heading.title);
  p.Tag("</h1>\n");
  // The heading table and the summary share this div, whose page break makes the inputs start on a
  // new printed page.
  p.Tag("<div class=\"first\">\n");
  LabeledTable(p, HeadingLines(report.heading), "heading");
  Summary(p, report);
  p.Tag("</div>\n");
  Inputs(p, report);
  for (const ResultSheet& s : report.sheets) Sheet(p, s, report.heading.decimal_separator);
  SignatureBlock(p, report.heading);
  p.Tag("</body>\n</html>\n");

  PendingFile file(path);
  file.WriteAll(p.Bytes());
  file.Commit();
}

}  // namespace eco::report
